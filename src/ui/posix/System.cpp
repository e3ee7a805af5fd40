#include "ui/posix/System.h"

#include <cerrno>
#include <ctime>
#include <system_error>

namespace ui {

std::filesystem::path ExecutablePath() {
  return std::filesystem::read_symlink("/proc/self/exe");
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
