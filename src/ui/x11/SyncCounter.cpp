/*
 * Creates an XSync counter starting at zero when the server has the extension. The counter is set
 * to the manager's announced value only after that configure has arrived and the frame is drawn.
 */
#include "ui/x11/SyncCounter.h"

namespace ui::x11 {

SyncCounter::SyncCounter(Display* display) : display_(display) {
  int eventBase = 0, errorBase = 0, major = 0, minor = 0;
  if (!XSyncQueryExtension(display, &eventBase, &errorBase) ||
      !XSyncInitialize(display, &major, &minor))
    return;
  XSyncValue zero;
  XSyncIntToValue(&zero, 0);
  counter_ = XSyncCreateCounter(display, zero);
}

SyncCounter::~SyncCounter() {
  if (counter_ != 0) XSyncDestroyCounter(display_, counter_);
}

void SyncCounter::Expect(long low, long high) {
  XSyncValue value;
  // The low half goes as unsigned and the high half as signed int, as XSyncValue holds them.
  XSyncIntsToValue(&value, static_cast<unsigned>(low), static_cast<int>(high));
  expected_ = value;
  configured_ = false;
}

void SyncCounter::Acknowledge() {
  if (!configured_ || counter_ == 0) return;
  XSyncSetCounter(display_, counter_, *expected_);
  expected_.reset();
  configured_ = false;
}

}  // namespace ui::x11
