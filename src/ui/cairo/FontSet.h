#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "ui/Canvas.h"
#include "ui/cairo/CairoHandles.h"
#include "ui/cairo/FontConfig.h"

namespace ui::cairo {

// The fonts a backend draws with: one FreeType face per family, made from one fontconfig match
// on first use and kept, and the font options under which measured and drawn advances are the
// same unrounded values.
class FontSet : public TextMeasurer {
 public:
  FontSet();

  // The desktop's default sans-serif family, whose face comes from the same match.
  std::string DefaultFamily();
  // Stays valid as long as the font set.
  cairo_font_face_t* Face(const std::string& family);
  const cairo_font_options_t* Options() const { return options_.get(); }

  float TextWidth(std::string_view utf8, const TFontSpec& font) override;

 private:
  cairo_font_face_t* Keep(const std::string& family, const PatternPtr& match);

  FontConfig config_;
  FontOptionsPtr options_;
  std::map<std::string, FontFacePtr, std::less<>> faces_;
};

}  // namespace ui::cairo
