/*
 * Decodes a PNG held in memory with cairo and renders it at each requested square size into the
 * _NET_WM_ICON layout. PngReader feeds cairo from a span. Each size is painted into a fresh ARGB32
 * surface, and its premultiplied pixels are turned back into straight alpha, one value per long.
 */
#include "ui/x11/WindowIcon.h"

#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "ui/cairo/CairoHandles.h"

namespace ui::x11 {

namespace {

struct PngReader {
  std::span<const unsigned char> rest;

  static cairo_status_t Read(void* closure, unsigned char* data, unsigned int length) {
    auto& self = *static_cast<PngReader*>(closure);
    // A request for more than the remaining bytes fails the read, and cairo then reports an error
    // status on the surface.
    if (length > self.rest.size()) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, self.rest.data(), length);
    self.rest = self.rest.subspan(length);
    return CAIRO_STATUS_SUCCESS;
  }
};

std::uint32_t Unpremultiply(std::uint32_t argb) {
  const std::uint32_t a = argb >> 24;
  // Fully transparent pixels become zero, which also avoids dividing by zero.
  if (a == 0) return 0;
  // Rounded division: with a = 128 and a premultiplied channel of 64, (64 × 255 + 64) / 128 gives
  // 128.
  const auto channel = [a](std::uint32_t c) { return (c * 255 + a / 2) / a; };
  return a << 24 | channel(argb >> 16 & 0xFF) << 16 | channel(argb >> 8 & 0xFF) << 8 |
         channel(argb & 0xFF);
}

}  // namespace

std::vector<unsigned long> IconProperty(std::span<const unsigned char> png,
                                        std::span<const int> sizes) {
  PngReader reader{png};
  const cairo::SurfacePtr picture(
      cairo_image_surface_create_from_png_stream(&PngReader::Read, &reader));
  if (cairo_surface_status(picture.get()) != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("the window icon is not a readable PNG picture");
  const int width = cairo_image_surface_get_width(picture.get());
  const int height = cairo_image_surface_get_height(picture.get());

  std::vector<unsigned long> property;
  for (const int size : sizes) {
    const cairo::SurfacePtr scaled(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size));
    {
      const cairo::ContextPtr cr(cairo_create(scaled.get()));
      // Width and height scale separately, so a non-square picture is stretched to the square.
      cairo_scale(cr.get(), static_cast<double>(size) / width, static_cast<double>(size) / height);
      cairo_set_source_surface(cr.get(), picture.get(), 0, 0);
      cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_GOOD);
      // The filter samples beyond the edge; padding keeps the border as opaque as the picture.
      cairo_pattern_set_extend(cairo_get_source(cr.get()), CAIRO_EXTEND_PAD);
      cairo_paint(cr.get());
    }
    // Flushed so cairo's drawing is in memory before the raw pixels are read.
    cairo_surface_flush(scaled.get());
    const unsigned char* data = cairo_image_surface_get_data(scaled.get());
    const int stride = cairo_image_surface_get_stride(scaled.get());
    property.push_back(static_cast<unsigned long>(size));
    property.push_back(static_cast<unsigned long>(size));
    for (int y = 0; y < size; ++y) {
      // Rows lie stride bytes apart, which can exceed size × 4; each pixel is a native-endian
      // 32-bit ARGB word.
      const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
      for (int x = 0; x < size; ++x) property.push_back(Unpremultiply(row[x]));
    }
  }
  return property;
}

}  // namespace ui::x11
