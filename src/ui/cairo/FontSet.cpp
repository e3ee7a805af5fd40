#include "ui/cairo/FontSet.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace ui::cairo {

namespace {

FontOptionsPtr UnhintedOptions() {
  FontOptionsPtr options(cairo_font_options_create());
  // Unhinted outlines and advances: widths scale linearly with the size and do not depend on
  // the transform the text is drawn under.
  cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_antialias(options.get(), CAIRO_ANTIALIAS_GRAY);
  return options;
}

}  // namespace

FontSet::FontSet() : options_(UnhintedOptions()) {}

// The family's face is the font the match found for "sans-serif" itself: matched again by its
// family name, it would cost start-up as much again.
std::string FontSet::DefaultFamily() {
  const PatternPtr match = config_.Match("sans-serif");
  FcChar8* name = nullptr;
  if (FcPatternGetString(match.get(), FC_FAMILY, 0, &name) != FcResultMatch)
    throw std::runtime_error("fontconfig's sans-serif font has no family name");
  std::string family = reinterpret_cast<const char*>(name);
  if (!faces_.contains(family)) Keep(family, match);
  return family;
}

cairo_font_face_t* FontSet::Face(const std::string& family) {
  if (const auto found = faces_.find(family); found != faces_.end()) return found->second.get();
  return Keep(family, config_.Match(family));
}

cairo_font_face_t* FontSet::Keep(const std::string& family, const PatternPtr& match) {
  FontFacePtr face(cairo_ft_font_face_create_for_pattern(match.get()));
  if (cairo_font_face_status(face.get()) != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("cairo could not open the font for \"" + family + "\"");
  return faces_.emplace(family, std::move(face)).first->second.get();
}

// Unhinted advances grow in proportion to the size, so text beyond any screen is measured at
// a size FreeType handles well (at sizes near 2^28 cairo's font set-up leaks) and scaled up.
float FontSet::TextWidth(std::string_view utf8, const TFontSpec& font) {
  constexpr double kLargestMeasured = 4096;
  const double measured = std::min<double>(font.Size, kLargestMeasured);
  cairo_matrix_t size;
  cairo_matrix_init_scale(&size, measured, measured);
  cairo_matrix_t identity;
  cairo_matrix_init_identity(&identity);
  const ScaledFontPtr scaled(
      cairo_scaled_font_create(Face(font.Family), &size, &identity, options_.get()));
  cairo_text_extents_t extents{};
  cairo_scaled_font_text_extents(scaled.get(), std::string(utf8).c_str(), &extents);
  return static_cast<float>(extents.x_advance * (font.Size / measured));
}

}  // namespace ui::cairo
