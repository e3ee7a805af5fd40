/*
 * RAII owners for Xlib things: DisplayPtr closes a connection, XResource holds a server id
 * together with the display and the function that frees it, and XMemory frees memory that Xlib
 * allocated.
 */
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/Xrender.h>

#include <memory>
#include <utility>

namespace ui::x11 {

struct DisplayCloser {
  void operator()(Display* display) const noexcept { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

// A server resource this client made, freed on the connection that made it.
template <class Id, auto Free>
class XResource {
 public:
  XResource() = default;
  // The display must outlive the handle, as it is used to free the id.
  XResource(Display* display, Id id) : display_(display), id_(id) {}
  // The source is left holding Id{}, so its destructor frees nothing; declaring the move members
  // leaves copying deleted, so only one handle holds each id.
  XResource(XResource&& other) noexcept
      : display_(other.display_), id_(std::exchange(other.id_, Id{})) {}
  XResource& operator=(XResource&& other) noexcept {
    if (this != &other) {
      // The id held before is freed before the other's is taken.
      Reset();
      display_ = other.display_;
      id_ = std::exchange(other.id_, Id{});
    }
    return *this;
  }
  ~XResource() { Reset(); }

  Id get() const { return id_; }
  // Id{} stands for holding nothing.
  explicit operator bool() const { return id_ != Id{}; }

 private:
  void Reset() noexcept {
    // An empty handle calls no free function.
    if (id_ != Id{}) Free(display_, id_);
    id_ = Id{};
  }

  Display* display_ = nullptr;
  Id id_{};
};

using WindowHandle = XResource<::Window, XDestroyWindow>;
using PixmapHandle = XResource<::Pixmap, XFreePixmap>;
using GcHandle = XResource<::GC, XFreeGC>;
using PictureHandle = XResource<::Picture, XRenderFreePicture>;

// Memory that Xlib handed out, such as property data.
struct XFreer {
  void operator()(void* data) const noexcept { XFree(data); }
};
template <class T>
using XMemory = std::unique_ptr<T, XFreer>;

}  // namespace ui::x11
