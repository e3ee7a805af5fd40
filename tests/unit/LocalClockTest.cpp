#include "ui/posix/LocalClock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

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

}  // namespace
}  // namespace ui
