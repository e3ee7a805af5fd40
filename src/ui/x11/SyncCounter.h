#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/sync.h>

#include <optional>

namespace ui::x11 {

// The counter through which a window tells the window manager that it has drawn the size it
// was given (_NET_WM_SYNC_REQUEST), so that a compositing manager shows each size only once
// it is drawn. A server without the XSync extension gives no counter.
class SyncCounter {
 public:
  explicit SyncCounter(Display* display);
  ~SyncCounter();
  SyncCounter(const SyncCounter&) = delete;
  SyncCounter& operator=(const SyncCounter&) = delete;

  // 0 when there is no counter.
  XID Id() const { return counter_; }
  // The manager's number for the configure it is about to send: two 32-bit halves.
  void Expect(long low, long high);
  // The configure the number belongs to has come.
  void Configured() { configured_ = expected_.has_value(); }
  // Once the frame for the new size is drawn: sets the counter to the number expected, if
  // its configure has come.
  void Acknowledge();

 private:
  Display* display_;
  XSyncCounter counter_ = 0;
  std::optional<XSyncValue> expected_;
  bool configured_ = false;
};

}  // namespace ui::x11
