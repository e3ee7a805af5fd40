#include "ui/posix/System.h"

#include <fcntl.h>
#include <link.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "ui/posix/SafeFile.h"

namespace ui {
namespace {

namespace fs = std::filesystem;

// Where the program's own headers are mapped: in the program's file, also when the dynamic
// loader was started with the program as its argument (/proc/self/exe then names the loader).
std::uintptr_t ProgramHeaders() {
  std::uintptr_t headers = 0;
  // The first object is the program itself.
  ::dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* found) {
        *static_cast<std::uintptr_t*>(found) = reinterpret_cast<std::uintptr_t>(info->dlpi_phdr);
        return 1;
      },
      &headers);
  return headers;
}

// All of a file the kernel makes up as it is read, whose size it does not tell; empty when it
// cannot be read. Through read(2), not iostreams, whose locale code alone would double the
// program's size.
std::string ReadMadeUpFile(const char* path) {
  const FileDescriptor file(::open(path, O_RDONLY | O_CLOEXEC));
  std::string text;
  if (file.get() < 0) return text;
  char block[4096];
  for (;;) {
    const ssize_t n = ::read(file.get(), block, sizeof block);
    if (n > 0)
      text.append(block, static_cast<std::size_t>(n));
    else if (n == 0 || errno != EINTR)
      return text;
  }
}

// The program's file under the name it has now, as the kernel keeps it for the mapping: it
// follows renames of the file and its folders, and names the file of a start by descriptor.
// nullopt when the file was deleted or replaced (" (deleted)"), or its name reaches it no more.
// The name is checked by the file's device and inode on the same line: the kernel writes a
// newline in it as "\012", which could name a look-alike.
std::optional<fs::path> RunningFile() {
  const std::uintptr_t headers = ProgramHeaders();
  const std::string maps = ReadMadeUpFile("/proc/self/maps");
  for (std::string_view rest = maps; !rest.empty();) {
    const std::size_t lineEnd = std::min(rest.find('\n'), rest.size());
    const std::string line(rest.substr(0, lineEnd));
    rest.remove_prefix(std::min(lineEnd + 1, rest.size()));
    std::uintptr_t start = 0, end = 0;
    unsigned major = 0, minor = 0;
    unsigned long long inode = 0;
    int nameAt = 0;
    // start-end perms offset major:minor inode name
    if (std::sscanf(line.c_str(), "%" SCNxPTR "-%" SCNxPTR " %*s %*s %x:%x %llu %n", &start,
                    &end, &major, &minor, &inode, &nameAt) < 5 ||
        headers < start || headers >= end || nameAt == 0) {
      continue;
    }
    const std::string name = line.substr(static_cast<std::size_t>(nameAt));
    if (name.empty() || name.front() != '/' || name.ends_with(" (deleted)")) return std::nullopt;
    struct stat status {};
    if (::stat(name.c_str(), &status) != 0 || status.st_dev != makedev(major, minor) ||
        status.st_ino != inode)
      return std::nullopt;
    return fs::path(name);
  }
  return std::nullopt;
}

}  // namespace

// The running file where it is now. Once it is gone, as after an upgrade replaced it, the
// path it was started from, as given to exec (or to the dynamic loader, which reports it in
// the same place): the placement of that path.
fs::path ExecutablePath() {
  if (auto running = RunningFile()) return *running;
  const auto* started = reinterpret_cast<const char*>(::getauxval(AT_EXECFN));
  if (started == nullptr || *started == '\0')
    throw std::system_error(ENOENT, std::generic_category(), "the program's file is gone");
  const fs::path name(started);
  // A start by descriptor names the descriptor, which is no path to the program.
  if (name.parent_path() == "/dev/fd" || name.parent_path() == "/proc/self/fd")
    throw std::system_error(ENOENT, std::generic_category(), "the program's file is gone");
  // Relative to the folder the program started in, which it never leaves.
  return fs::weakly_canonical(fs::absolute(name));
}

std::vector<std::string> ProgramArguments() {
  const std::string text = ReadMadeUpFile("/proc/self/cmdline");
  std::vector<std::string> arguments;
  // Each word ends with a NUL.
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\0', at), text.size());
    arguments.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return arguments;
}

TTimeOfDay LocalTimeOfDay() {
  // localtime_r is not bound to re-read TZ; tzset makes a changed zone count.
  tzset();
  const std::timespec now = WallClockNow();
  return TimeOfDayOf(LocalCalendarTime(now.tv_sec), now.tv_nsec);
}

std::timespec WallClockNow() {
  std::timespec now{};
  if (clock_gettime(CLOCK_REALTIME, &now) != 0)
    throw std::system_error(errno, std::generic_category(), "clock_gettime");
  return now;
}

std::tm LocalCalendarTime(std::time_t second) {
  std::tm local{};
  if (localtime_r(&second, &local) == nullptr)
    throw std::system_error(errno, std::generic_category(), "localtime_r");
  return local;
}

TTimeOfDay TimeOfDayOf(const std::tm& local, long nanoseconds) {
  return {static_cast<std::uint16_t>(local.tm_hour), static_cast<std::uint16_t>(local.tm_min),
          static_cast<std::uint16_t>(local.tm_sec),
          static_cast<std::uint16_t>(nanoseconds / 1'000'000)};
}

}  // namespace ui
