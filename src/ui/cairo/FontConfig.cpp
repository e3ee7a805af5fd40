/*
 * Loads fontconfig's configuration and installed fonts once at construction and resolves a family
 * name to an installed font by building a pattern, applying substitutions, then matching.
 */
#include "ui/cairo/FontConfig.h"

#include <fontconfig/fontconfig.h>

#include <new>
#include <stdexcept>

namespace ui::cairo {

FontConfig::FontConfig() : config_(FcInitLoadConfigAndFonts()) {
  if (!config_) throw std::runtime_error("fontconfig could not load its configuration");
}

PatternPtr FontConfig::Match(const std::string& family) const {
  PatternPtr wanted(FcPatternCreate());
  if (!wanted) throw std::bad_alloc();
  FcPatternAddString(wanted.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  // The configuration's substitutions and then the defaults fill the pattern in before FcFontMatch
  // compares it with the installed fonts.
  FcConfigSubstitute(config_.get(), wanted.get(), FcMatchPattern);
  FcDefaultSubstitute(wanted.get());
  FcResult result = FcResultNoMatch;
  PatternPtr match(FcFontMatch(config_.get(), wanted.get(), &result));
  if (!match) throw std::runtime_error("fontconfig has no font for \"" + family + "\"");
  return match;
}

}  // namespace ui::cairo
