#include "ui/posix/LocalClock.h"

#include <cstdint>
#include <ctime>

#include "ui/posix/System.h"

namespace ui {

TTimeOfDay LocalClock::Read(Monotonic::time_point now) { return Read(now, WallClockNow()); }

TTimeOfDay LocalClock::Read(Monotonic::time_point now, const std::timespec& wall) {
  if (!nextZoneLookup_ || now >= *nextZoneLookup_) {
    tzset();
    nextZoneLookup_ = now + kZoneLookupPeriod;
    span_.reset();
  }
  // A wall clock set to another time, forward or back, leaves the span at once.
  if (!span_ || wall.tv_sec < span_->From || wall.tv_sec > span_->Last)
    span_ = SpanFrom(wall.tv_sec);
  TTimeOfDay time = span_->Start;
  time.Second = static_cast<std::uint16_t>(time.Second + (wall.tv_sec - span_->From));
  time.Millisecond = static_cast<std::uint16_t>(wall.tv_nsec / 1'000'000);
  return time;
}

// To the end of the local minute, where the zone's offset holds to its last second; where it
// changes within the minute (a switch of daylight saving at an odd second), or at a leap
// second, only `second` itself.
LocalClock::Span LocalClock::SpanFrom(std::time_t second) {
  const std::tm start = LocalCalendarTime(second);
  const Span alone{second, second, TimeOfDayOf(start, 0)};
  if (start.tm_sec >= 59) return alone;
  const std::time_t last = second + (59 - start.tm_sec);
  const std::tm end = LocalCalendarTime(last);
  if (end.tm_gmtoff != start.tm_gmtoff || end.tm_sec != 59 || end.tm_min != start.tm_min ||
      end.tm_hour != start.tm_hour)
    return alone;
  return {second, last, alone.Start};
}

}  // namespace ui
