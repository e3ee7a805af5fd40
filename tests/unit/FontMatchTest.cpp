// A program of its own: it counts fontconfig's matches through FcFontMatch, which it replaces
// with one that forwards to the library's.
#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <string>

#include "ui/cairo/FontSet.h"

namespace {

int matches = 0;

}  // namespace

extern "C" FcPattern* FcFontMatch(FcConfig* config, FcPattern* pattern, FcResult* result) {
  ++matches;
  using Match = FcPattern* (*)(FcConfig*, FcPattern*, FcResult*);
  const auto library = reinterpret_cast<Match>(dlsym(RTLD_NEXT, "FcFontMatch"));
  return library(config, pattern, result);
}

namespace ui::cairo {
namespace {

// Each match reads through all the desktop's fonts: at start-up, the default family's is the
// only one, however often the face is drawn and measured.
TEST(FontMatch, TheDefaultFamilyIsMatchedOnceForItsNameAndItsFace) {
  FontSet fonts;
  matches = 0;
  const std::string family = fonts.DefaultFamily();
  EXPECT_NE(fonts.Face(family), nullptr);
  EXPECT_GT(fonts.TextWidth("12", {family, 20}), 0);
  EXPECT_EQ(fonts.Face(family), fonts.Face(family));
  EXPECT_EQ(matches, 1);
}

TEST(FontMatch, AnotherFamilyIsMatchedOnceWhenFirstUsed) {
  FontSet fonts;
  matches = 0;
  fonts.TextWidth("12", {"monospace", 20});
  fonts.TextWidth("3", {"monospace", 30});
  fonts.Face("monospace");
  EXPECT_EQ(matches, 1);
}

}  // namespace
}  // namespace ui::cairo
