#pragma once

#include <string>

#include "ui/cairo/CairoHandles.h"

namespace ui::cairo {

// This desktop's fontconfig set-up, loaded once and asked for fonts by family name.
class FontConfig {
 public:
  FontConfig();

  // The installed font fontconfig picks for a family, after its substitutions (so "Segoe UI"
  // becomes a font this desktop has).
  PatternPtr Match(const std::string& family) const;

 private:
  FcConfigPtr config_;
};

}  // namespace ui::cairo
