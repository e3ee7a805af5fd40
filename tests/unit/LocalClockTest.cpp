#include "ui/posix/LocalClock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace ui {
namespace {

using namespace std::chrono_literals;

// Sets TZ for one test and puts the old value back after it.
class LocalClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* tz = std::getenv("TZ")) saved_ = tz;
  }
  void TearDown() override {
    if (saved_)
      setenv("TZ", saved_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  static void SetZone(const char* tz) { setenv("TZ", tz, 1); }

  // How many hours the clock's reading is ahead of UTC, read within one UTC hour.
  static int HoursAheadOfUtc(LocalClock& clock, LocalClock::Monotonic::time_point now) {
    for (;;) {
      const int before = UtcHour();
      const TTimeOfDay local = clock.Read(now);
      if (UtcHour() == before) return (local.Hour - before + 24) % 24;
    }
  }

 private:
  static int UtcHour() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    return utc.tm_hour;
  }
  std::optional<std::string> saved_;
};

TEST_F(LocalClockTest, TheFirstReadingTakesTheZoneAsItIs) {
  const LocalClock::Monotonic::time_point start{};
  LocalClock earlier;
  SetZone("UTC0");
  EXPECT_EQ(HoursAheadOfUtc(earlier, start), 0);
  SetZone("XYZ-9");
  LocalClock fresh;
  EXPECT_EQ(HoursAheadOfUtc(fresh, start), 9);
}

TEST_F(LocalClockTest, AChangedZoneShowsOnceAMinuteHasPassedAndNotBefore) {
  const LocalClock::Monotonic::time_point start{};
  LocalClock clock;
  SetZone("UTC0");
  ASSERT_EQ(HoursAheadOfUtc(clock, start), 0);
  SetZone("XYZ-9");
  EXPECT_EQ(HoursAheadOfUtc(clock, start + 500ms), 0);
  EXPECT_EQ(HoursAheadOfUtc(clock, start + 59s), 0);
  EXPECT_EQ(HoursAheadOfUtc(clock, start + 90s), 9);
  // The next look-up comes a minute after the last one.
  SetZone("XYZ-3");
  EXPECT_EQ(HoursAheadOfUtc(clock, start + 149s), 9);
  EXPECT_EQ(HoursAheadOfUtc(clock, start + 150s), 3);
}

// The zone's own conversion of `second`, as the clock would show it.
TTimeOfDay Converted(std::time_t second) {
  std::tm local{};
  localtime_r(&second, &local);
  return {static_cast<std::uint16_t>(local.tm_hour), static_cast<std::uint16_t>(local.tm_min),
          static_cast<std::uint16_t>(local.tm_sec), 0};
}

// The first second within a year after `from` whose offset from UTC differs from the second
// before it; `from` itself where there is none.
std::time_t NextOffsetChange(std::time_t from) {
  const auto offset = [](std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    return local.tm_gmtoff;
  };
  constexpr std::time_t kHour = 3600, kYear = 366 * 24 * kHour;
  std::time_t before = from, after = from + kHour;
  while (offset(after) == offset(from)) {
    if (after > from + kYear) return from;
    before = after, after += kHour;
  }
  while (after - before > 1) {
    const std::time_t middle = before + (after - before) / 2;
    (offset(middle) == offset(from) ? before : after) = middle;
  }
  return after;
}

// Ticks every half second across a change of the zone's offset and a minute either side, then
// wall-clock jumps back and forth: each reading shows what the zone makes of that second.
TEST_F(LocalClockTest, EveryReadingShowsTheZonesTimeOfThatSecond) {
  constexpr std::time_t kStartOf2026 = 1767225600;
  // The minute that ended 2016 had a leap second, which zones counting them show as 23:59:60.
  constexpr std::time_t kLastMinuteOf2016 = 1483228800 - 60;
  struct Case {
    const char* zone;
    std::time_t from;
  };
  const std::vector<Case> cases{
      {"UTC0", kStartOf2026},
      {"CET-1CEST,M3.5.0,M10.5.0/3", kStartOf2026},
      // Local minutes that do not start at UTC's, as under a zone's old mean solar time.
      {"LMT-0:19:32XYZ-1:19:32,M3.5.0,M10.5.0/3", kStartOf2026},
      // A switch in the middle of a local minute.
      {"ABC-1DEF,M3.5.0/2:00:30,M10.5.0/3:00:17", kStartOf2026},
      {"right/UTC", kLastMinuteOf2016 + 26},
  };
  for (const auto& [zone, from] : cases) {
    SCOPED_TRACE(zone);
    SetZone(zone);
    tzset();
    const std::time_t change = NextOffsetChange(from);
    const LocalClock::Monotonic::time_point start{};
    LocalClock clock;
    std::vector<std::timespec> readings;
    for (std::time_t t = change - 130; t < change + 130; ++t) {
      readings.push_back({t, 0});
      readings.push_back({t, 500'000'000});
    }
    for (const std::time_t t : {change + 3600, change - 1, change - 7200, change + 59, change})
      readings.push_back({t, 999'999'999});
    for (const std::timespec& wall : readings) {
      const TTimeOfDay shown = clock.Read(start, wall);
      const TTimeOfDay expected = Converted(wall.tv_sec);
      ASSERT_EQ(shown.Hour, expected.Hour) << wall.tv_sec - change;
      ASSERT_EQ(shown.Minute, expected.Minute) << wall.tv_sec - change;
      ASSERT_EQ(shown.Second, expected.Second) << wall.tv_sec - change;
      ASSERT_EQ(shown.Millisecond, wall.tv_nsec / 1'000'000);
    }
  }
}

}  // namespace
}  // namespace ui
