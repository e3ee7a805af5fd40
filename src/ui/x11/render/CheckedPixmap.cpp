#include "ui/x11/render/CheckedPixmap.h"

#include <X11/Xlib-xcb.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace ui::x11 {

PixmapHandle CreateCheckedPixmap(Display* display, ::Drawable drawable, int depth, int width,
                                 int height) {
  // Xlib's queue goes first to keep the requests in order.
  XFlush(display);
  xcb_connection_t* xcb = XGetXCBConnection(display);
  const xcb_pixmap_t id = xcb_generate_id(xcb);
  // X ids have 29 bits; Xlib keeps them in a long, xcb in 32 bits.
  const std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(
      xcb_request_check(xcb, xcb_create_pixmap_checked(xcb, static_cast<std::uint8_t>(depth), id,
                                                       static_cast<xcb_drawable_t>(drawable),
                                                       static_cast<std::uint16_t>(width),
                                                       static_cast<std::uint16_t>(height))),
      &std::free);
  if (error) return {};
  return {display, id};
}

}  // namespace ui::x11
