#include "ui/posix/StandardStreams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace ui {

void OpenStandardStreams() {
  for (int stream = 0; stream <= 2; ++stream) {
    if (fcntl(stream, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is this one, as those below it are open. It stays open for
    // the life of the process, as a standard stream does.
    const int opened = open("/dev/null", O_RDWR);
    if (opened != stream && opened != -1) close(opened);
  }
}

}  // namespace ui
