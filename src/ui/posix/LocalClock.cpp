#include "ui/posix/LocalClock.h"

#include <ctime>

#include "ui/posix/System.h"

namespace ui {

TTimeOfDay LocalClock::Read(Monotonic::time_point now) {
  if (!nextZoneLookup_ || now >= *nextZoneLookup_) {
    tzset();
    nextZoneLookup_ = now + kZoneLookupPeriod;
  }
  return LocalTimeOfDayInLoadedZone();
}

}  // namespace ui
