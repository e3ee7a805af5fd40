#include "ui/StrToInt.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <optional>
#include <string>
#include <string_view>

namespace {

struct Case {
  std::string text;
  std::optional<std::int32_t> expected;
};

// Test names are built from this, so long texts are shortened and control characters shown as
// codes.
void PrintTo(const Case& c, std::ostream* os) {
  const std::string_view shown = std::string_view(c.text).substr(0, 24);
  *os << '"';
  for (const char ch : shown) {
    if (static_cast<unsigned char>(ch) < 0x20) {
      *os << "\\x" << std::hex << std::setw(2) << std::setfill('0') << int{ch} << std::dec;
    } else {
      *os << ch;
    }
  }
  *os << '"';
  if (shown.size() < c.text.size()) *os << " (" << c.text.size() << " characters)";
}

class TryStrToIntTest : public testing::TestWithParam<Case> {};

TEST_P(TryStrToIntTest, NarrowAndWideAgree) {
  const Case& c = GetParam();
  EXPECT_EQ(ui::TryStrToInt(std::string_view(c.text)), c.expected);
  const std::wstring wide(c.text.begin(), c.text.end());
  EXPECT_EQ(ui::TryStrToInt(std::wstring_view(wide)), c.expected);
}

constexpr std::nullopt_t kFails = std::nullopt;

// `count` copies of `c` between two texts. Appended rather than concatenated, which MinGW's GCC
// 12 takes for an overlapping copy (-Wrestrict).
std::string Padded(std::string_view before, std::size_t count, char c,
                   std::string_view after = {}) {
  std::string text(before);
  text.append(count, c);
  text.append(after);
  return text;
}

INSTANTIATE_TEST_SUITE_P(
    Table, TryStrToIntTest,
    testing::Values(
        // decimal
        Case{"100", 100}, Case{"-20", -20}, Case{"+7", 7}, Case{"010", 10}, Case{"0", 0},
        Case{"-0", 0}, Case{"2147483647", 2147483647}, Case{"-2147483648", -2147483647 - 1},
        Case{"2147483648", kFails}, Case{"-2147483649", kFails}, Case{"99999999999", kFails},
        Case{"000000000000000000002147483647", 2147483647}, Case{std::string(10000, '9'), kFails},
        Case{Padded("-", 10000, '9'), kFails},
        // hexadecimal prefixes
        Case{"0x1F", 31}, Case{"0X1f", 31}, Case{"$1F", 31}, Case{"x1F", 31}, Case{"X1F", 31},
        Case{"$abcdef", 0xABCDEF}, Case{"0x", 0}, Case{"0X", 0}, Case{" 0x", 0}, Case{" 0x10", 16},
        // hexadecimal range: 32 bits taken as signed
        Case{"$FFFFFFFF", -1}, Case{"$80000000", -2147483647 - 1}, Case{"$7FFFFFFF", 2147483647},
        Case{"$0000000FF", 255}, Case{Padded("$", 10000, '0', "1"), 1}, Case{"$123456789", kFails},
        Case{"$100000000", kFails}, Case{Padded("$", 10000, 'F'), kFails},
        // nothing to convert
        Case{"", kFails}, Case{" ", kFails}, Case{"-", kFails}, Case{"+", kFails},
        Case{"$", kFails}, Case{"x", kFails}, Case{" $", kFails},
        // one prefix or sign only
        Case{"-0x5", kFails}, Case{"+$5", kFails}, Case{"$-5", kFails}, Case{"0x-5", kFails},
        Case{"--5", kFails}, Case{"+-5", kFails}, Case{"$$5", kFails}, Case{"0x$5", kFails},
        Case{"0xx5", kFails},
        // blanks: leading spaces only
        Case{" 12", 12}, Case{"   -12", -12}, Case{"\t12", kFails}, Case{"12 ", kFails},
        Case{"- 12", kFails}, Case{"$ 12", kFails},
        // not digits of the kind
        Case{"1e3", kFails}, Case{"12.5", kFails}, Case{"1F", kFails}, Case{"$1G", kFails},
        Case{"1,000", kFails},
        Case{std::string("1\0"
                         "2",
                         3),
             kFails}));

// Characters beyond 8 bits must not alias ASCII digits when narrowed.
TEST(TryStrToIntWide, RejectsCharactersThatNarrowToDigits) {
  EXPECT_EQ(ui::TryStrToInt(std::wstring_view(L"1\x0131")), std::nullopt);       // low byte '1'
  EXPECT_EQ(ui::TryStrToInt(std::wstring_view(L"\xFF11\xFF12")), std::nullopt);  // fullwidth digits
}

}  // namespace
