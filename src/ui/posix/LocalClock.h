#pragma once

#include <chrono>
#include <optional>

#include "ui/Types.h"

namespace ui {

// The local time of day for a program that reads it twice a second. Looking the time zone
// up again (tzset, which stats the zone file each time) is what such a reading would cost
// most, so it is done on the first reading and then at most once a minute: a change of the
// zone shows within a minute, a change of daylight saving within the zone at once.
class LocalClock {
 public:
  using Monotonic = std::chrono::steady_clock;

  // `now` is the monotonic time of the call; it decides when the zone is looked up again.
  TTimeOfDay Read(Monotonic::time_point now);

 private:
  static constexpr std::chrono::minutes kZoneLookupPeriod{1};
  std::optional<Monotonic::time_point> nextZoneLookup_;
};

}  // namespace ui
