#pragma once

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "ui/Types.h"

namespace ui {

// The running program's file where it is now, with links resolved; once that file is gone
// (replaced by an upgrade), the path it was started from.
std::filesystem::path ExecutablePath();
// The words the program was started with, its name first, as the kernel keeps them.
std::vector<std::string> ProgramArguments();
// Read afresh at each call, so that a change of time zone or daylight saving shows at once.
TTimeOfDay LocalTimeOfDay();
// CLOCK_REALTIME.
std::timespec WallClockNow();
// `second` of the wall clock in the time zone as last looked up (by tzset), without looking at
// it again.
std::tm LocalCalendarTime(std::time_t second);
// The time of day of a calendar time, `nanoseconds` past its second.
TTimeOfDay TimeOfDayOf(const std::tm& local, long nanoseconds);

}  // namespace ui
