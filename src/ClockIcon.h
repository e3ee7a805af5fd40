#pragma once

#include "ui/AppIdentity.h"

// The clock's window icon, in the form its platform takes: built into the Linux program from
// res/clock.png at build time, named as a resource of res/clock.rc in the Windows program.
ui::TIcon ClockIcon();
