#include "ClockIcon.h"

// The icon resource that res/clock.rc builds into the program.
ui::TIcon ClockIcon() { return {.Argb = {}, .ResourceName = "MAINICON"}; }
