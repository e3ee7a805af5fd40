// The cheapest X client that keeps time as the clock does: a window of the given size at the
// top-left corner, its background painted by the server, and a wake-up every 500 ms that reads
// the local time and does nothing with it. bench/idle.sh measures it as the floor of waking.
// Usage: noop WIDTH HEIGHT
#include <X11/Xlib.h>
#include <poll.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: noop WIDTH HEIGHT\n", stderr);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fputs("noop: cannot open the display\n", stderr);
    return 1;
  }
  const int screen = DefaultScreen(display);
  const ::Window window = XCreateSimpleWindow(
      display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(std::atoi(argv[1])),
      static_cast<unsigned>(std::atoi(argv[2])), 0, 0, BlackPixel(display, screen));
  XSelectInput(display, window, ExposureMask);
  XMapWindow(display, window);
  XFlush(display);
  pollfd connection{ConnectionNumber(display), POLLIN, 0};
  // Events Xlib has read already do not show on the socket.
  for (;;) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
    }
    if (poll(&connection, 1, 500) == 0) {
      const std::time_t now = std::time(nullptr);
      std::tm local{};
      localtime_r(&now, &local);
    }
  }
}
