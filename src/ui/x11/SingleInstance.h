#pragma once

#include <X11/Xlib.h>

#include "ui/FilePath.h"
#include "ui/x11/Connection.h"
#include "ui/x11/XHandles.h"

namespace ui::x11 {

// One program per placement file on a display: a selection named after the file's path, held
// by the program's window while it runs. A second start finds the holder there and raises it.
class SingleInstance {
 public:
  explicit SingleInstance(Connection& connection) : connection_(connection) {}

  // True once this process holds the file's selection: until its window exists, through a
  // window of its own that is never shown. False after raising the window of the program that
  // holds it, or when that program has shown no window of its class within ten seconds.
  bool Claim(const FilePath& file);
  // The program's window takes the selection over from the placeholder, if this process holds it.
  void HandTo(::Window window);

 private:
  Connection& connection_;
  ::Atom selection_ = None;
  WindowHandle placeholder_;
};

}  // namespace ui::x11
