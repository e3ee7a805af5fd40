#pragma once

#include <X11/Xlib.h>

#include "ui/x11/XHandles.h"

namespace ui::x11 {

// A pixmap on the screen of `drawable`, or none when the server refuses it: a checked
// request, so that a refusal comes back here instead of to Xlib's error handler.
PixmapHandle CreateCheckedPixmap(Display* display, ::Drawable drawable, int depth, int width,
                                 int height);

}  // namespace ui::x11
