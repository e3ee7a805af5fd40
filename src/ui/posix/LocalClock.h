#pragma once

#include <chrono>
#include <ctime>
#include <optional>

#include "ui/Types.h"

namespace ui {

// The local time of day for a program that reads it twice a second. Looking the time zone
// up again (tzset, which stats the zone file each time) is what such a reading would cost
// most, so it is done on the first reading and then at most once a minute: a change of the
// zone shows within a minute, a change of daylight saving within the zone at once.
// The wall clock is read at every reading; the zone converts it only once a local minute,
// since within one the time of day counts on with the wall clock's seconds.
class LocalClock {
 public:
  using Monotonic = std::chrono::steady_clock;

  // `now` is the monotonic time of the call; it decides when the zone is looked up again.
  TTimeOfDay Read(Monotonic::time_point now);
  // The same for the wall clock at `wall`.
  TTimeOfDay Read(Monotonic::time_point now, const std::timespec& wall);

 private:
  // Wall-clock seconds From to Last, over which the time of day is Start counted on.
  struct Span {
    std::time_t From;
    std::time_t Last;
    TTimeOfDay Start;
  };
  static Span SpanFrom(std::time_t second);

  static constexpr std::chrono::minutes kZoneLookupPeriod{1};
  std::optional<Monotonic::time_point> nextZoneLookup_;
  std::optional<Span> span_;
};

}  // namespace ui
