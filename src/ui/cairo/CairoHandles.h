/*
 * Gives each cairo and fontconfig handle type a std::unique_ptr whose deleter calls that library's
 * own release function, so the owner releases its reference once, when it goes out of scope.
 */
#pragma once

#include <memory>

#include <cairo.h>
#include <fontconfig/fontconfig.h>

namespace ui::cairo {

// Owning handles: each releases its reference with the library's own call.
template <auto Release>
struct Releaser {
  // The release function is fixed as a template argument, so the deleter carries no state and one
  // template serves every handle type.
  template <class T>
  void operator()(T* handle) const noexcept {
    // unique_ptr calls its deleter only for a non-null pointer, so Release is never given null.
    Release(handle);
  }
};

using ContextPtr = std::unique_ptr<cairo_t, Releaser<cairo_destroy>>;
using SurfacePtr = std::unique_ptr<cairo_surface_t, Releaser<cairo_surface_destroy>>;
using FontFacePtr = std::unique_ptr<cairo_font_face_t, Releaser<cairo_font_face_destroy>>;
using ScaledFontPtr = std::unique_ptr<cairo_scaled_font_t, Releaser<cairo_scaled_font_destroy>>;
using FontOptionsPtr = std::unique_ptr<cairo_font_options_t, Releaser<cairo_font_options_destroy>>;
using PatternPtr = std::unique_ptr<FcPattern, Releaser<FcPatternDestroy>>;
using FcConfigPtr = std::unique_ptr<FcConfig, Releaser<FcConfigDestroy>>;

}  // namespace ui::cairo
