#include "ui/AsciiText.h"

#include <gtest/gtest.h>

#include <string_view>

namespace ui {
namespace {

using namespace std::string_view_literals;

TEST(AsciiText, FoldsOnlyTheAsciiCapitals) {
  EXPECT_TRUE(EqualsIgnoringAsciiCase("Form1"sv, "fORM1"sv));
  EXPECT_TRUE(EqualsIgnoringAsciiCase(u"Form"sv, u"FORM"sv));
  // The neighbours of A and Z, and letters beyond ASCII, stay as they are.
  EXPECT_FALSE(EqualsIgnoringAsciiCase("@["sv, "`{"sv));
  EXPECT_FALSE(EqualsIgnoringAsciiCase(u"\u00C9"sv, u"\u00E9"sv));
  EXPECT_FALSE(EqualsIgnoringAsciiCase("Form"sv, "Form1"sv));
}

TEST(AsciiText, TrimsSpacesAndTabsAtTheEndsOnly) {
  EXPECT_EQ(TrimBlanks(" \t W = 1 \t"sv), "W = 1"sv);
  EXPECT_EQ(TrimBlanks(u"\tX\t"sv), u"X"sv);
  EXPECT_EQ(TrimBlanks(" \t "sv), ""sv);
  EXPECT_EQ(TrimBlanks("\rX\n"sv), "\rX\n"sv) << "line breaks are not blanks";
}

}  // namespace
}  // namespace ui
