/*
 * Checks that XftDpi reads the Xft.dpi value from resource text laid out like RESOURCE_MANAGER,
 * and that ScaleForDpi turns a dpi into a scale. The table fixes what is accepted: the exact name,
 * or the loose bindings *dpi and Xft*dpi, which the exact name outranks; the last of repeated
 * lines; and only finite numbers from 24 to 960 with nothing trailing. Everything else expects no
 * value, including another program's resource, a different letter case, a line starting with "!"
 * and a missing colon.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include "ui/x11/XftDpi.h"

namespace ui::x11 {
namespace {

struct Case {
  const char* name;
  const char* resources;
  // std::nullopt here means XftDpi is expected to find no usable dpi.
  std::optional<double> dpi;
};

// Named in test listings by the case, not by its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class XftDpiCase : public ::testing::TestWithParam<Case> {};

// Each table row runs as its own test, listed under its name field.
TEST_P(XftDpiCase, ReadsTheDesktopsDpi) { EXPECT_EQ(XftDpi(GetParam().resources), GetParam().dpi); }

// As xrdb leaves RESOURCE_MANAGER: "name:\tvalue" lines, sorted.
INSTANTIATE_TEST_SUITE_P(
    Cases, XftDpiCase,
    ::testing::Values(Case{"None", "", std::nullopt},
                      Case{"AmongOthers", "Xcursor.size:\t24\nXft.dpi:\t144\nXft.hinting:\t1\n",
                           144},
                      Case{"Fractional", "Xft.dpi: 120.5", 120.5},
                      Case{"SpacesAround", "  Xft.dpi  :   192  \n", 192},
                      Case{"LastLineWins", "Xft.dpi:\t96\nXft.dpi:\t192\n", 192},
                      Case{"OtherResourceWithTheSameEnding", "MyApp.Xft.dpi:\t200\n", std::nullopt},
                      Case{"CaseMatters", "xft.dpi:\t200\n", std::nullopt},
                      Case{"NotANumber", "Xft.dpi:\thigh\n", std::nullopt},
                      Case{"TrailingJunk", "Xft.dpi:\t96dpi\n", std::nullopt},
                      Case{"Zero", "Xft.dpi:\t0\n", std::nullopt},
                      Case{"Negative", "Xft.dpi:\t-96\n", std::nullopt},
                      Case{"Least", "Xft.dpi:\t24\n", 24},
                      Case{"Most", "Xft.dpi:\t960\n", 960},
                      Case{"BelowTheLeast", "Xft.dpi:\t23.9\n", std::nullopt},
                      Case{"AboveTheMost", "Xft.dpi:\t960.1\n", std::nullopt},
                      Case{"TypoForNinetySix", "Xft.dpi:\t9600\n", std::nullopt},
                      Case{"Denormal", "Xft.dpi:\t4.9e-324\n", std::nullopt},
                      Case{"Huge", "Xft.dpi:\t1e300\n", std::nullopt},
                      Case{"Tiny", "Xft.dpi:\t1e-300\n", std::nullopt},
                      Case{"NotANumberSpelled", "Xft.dpi:\tnan\n", std::nullopt},
                      Case{"Infinite", "Xft.dpi:\tinf\n", std::nullopt},
                      Case{"AnyProgramsDpi", "*dpi:\t192\n", 192},
                      Case{"LooseBindingInside", "Xft*dpi:\t192\n", 192},
                      Case{"TheExactNameBeatsTheLooseOne", "*dpi:\t192\nXft.dpi:\t144\n", 144},
                      Case{"OtherProgramsDpi", "XTerm*dpi:\t192\n", std::nullopt},
                      Case{"CommentedOut", "! Xft.dpi:\t192\n", std::nullopt},
                      Case{"NoColon", "Xft.dpi 192\n", std::nullopt}),
    [](const ::testing::TestParamInfo<Case>& test) { return test.param.name; });

TEST(ScaleForDpi, NinetySixIsOneAndNothingSetIsOne) {
  EXPECT_EQ(ScaleForDpi(96), 1.0);
  // 144 / 96 gives 1.5, and an unset dpi gets the same scale as 96.
  EXPECT_EQ(ScaleForDpi(144), 1.5);
  EXPECT_EQ(ScaleForDpi(std::nullopt), 1.0);
}

}  // namespace
}  // namespace ui::x11
