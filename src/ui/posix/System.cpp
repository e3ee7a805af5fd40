#include "ui/posix/System.h"

#include <sys/auxv.h>

#include <cerrno>
#include <ctime>
#include <system_error>

namespace ui {

// The path the program was started from, as given to exec, or to the dynamic loader when
// started through it (the loader then reports it in the same place). Unlike /proc/self/exe
// it names neither the loader nor, after an upgrade replaced the file, a " (deleted)" one.
std::filesystem::path ExecutablePath() {
  const auto* started = reinterpret_cast<const char*>(::getauxval(AT_EXECFN));
  if (started == nullptr || *started == '\0') return std::filesystem::canonical("/proc/self/exe");
  // Relative to the folder the program started in, which it never leaves.
  return std::filesystem::weakly_canonical(std::filesystem::absolute(started));
}

TTimeOfDay LocalTimeOfDay() {
  // localtime_r is not bound to re-read TZ; tzset makes a changed zone count.
  tzset();
  return LocalTimeOfDayInLoadedZone();
}

TTimeOfDay LocalTimeOfDayInLoadedZone() {
  timespec now{};
  if (clock_gettime(CLOCK_REALTIME, &now) != 0)
    throw std::system_error(errno, std::generic_category(), "clock_gettime");
  std::tm local{};
  if (localtime_r(&now.tv_sec, &local) == nullptr)
    throw std::system_error(errno, std::generic_category(), "localtime_r");
  return {static_cast<std::uint16_t>(local.tm_hour), static_cast<std::uint16_t>(local.tm_min),
          static_cast<std::uint16_t>(local.tm_sec),
          static_cast<std::uint16_t>(now.tv_nsec / 1'000'000)};
}

}  // namespace ui
