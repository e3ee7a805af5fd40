/*
 * Checks IniFileName, which replaces an executable path's extension with .ini under a given
 * delimiter set. The check also confirms that narrow and wide strings agree, and that
 * PlacementFileFor applies the build platform's set. The table shows the rule: the last dot after
 * the last delimiter starts the extension, unless it is the path's first character. For example,
 * "/home/u/.hidden" becomes "/home/u/.ini", while ".hidden" becomes ".hidden.ini". A path with no
 * such dot gets ".ini" appended.
 */
#include "ui/FileName.h"

#include <gtest/gtest.h>

#include <string>

namespace {

enum class Rules { Windows, Posix };

struct Case {
  Rules rules;
  std::string executable;
  std::string expected;
};

// Lets gtest name a failing parameter by its rule set and path.
void PrintTo(const Case& c, std::ostream* os) {
  *os << (c.rules == Rules::Windows ? "Windows " : "POSIX ") << c.executable;
}

// Narrow delimiters only; the wide test picks its own set.
std::string_view Delimiters(Rules rules) {
  return rules == Rules::Windows ? ui::kWindowsDelimiters<char> : ui::kPosixDelimiters<char>;
}

class IniFileNameTest : public testing::TestWithParam<Case> {};

TEST_P(IniFileNameTest, NarrowAndWideAgree) {
  const Case& c = GetParam();
  EXPECT_EQ(ui::IniFileName(std::string_view(c.executable), Delimiters(c.rules)), c.expected);

  // Copying each char into a wchar_t widens only ASCII correctly, which every table entry is.
  const std::wstring executable(c.executable.begin(), c.executable.end());
  const std::wstring expected(c.expected.begin(), c.expected.end());
  const std::wstring_view delimiters =
      c.rules == Rules::Windows ? ui::kWindowsDelimiters<wchar_t> : ui::kPosixDelimiters<wchar_t>;
  EXPECT_EQ(ui::IniFileName(std::wstring_view(executable), delimiters), expected);
}

// Under Windows rules ":" separates, so "C:.exe" keeps "C:" and its dot is replaced, while "C:"
// alone gains ".ini".
INSTANTIATE_TEST_SUITE_P(
    Table, IniFileNameTest,
    testing::Values(Case{Rules::Windows, R"(C:\Tools\clock.exe)", R"(C:\Tools\clock.ini)"},
                    Case{Rules::Windows, R"(C:\my.dir\clock)", R"(C:\my.dir\clock.ini)"},
                    Case{Rules::Windows, R"(C:\Tools\clock.tar.exe)", R"(C:\Tools\clock.tar.ini)"},
                    Case{Rules::Windows, "C:clock.exe", "C:clock.ini"},
                    Case{Rules::Windows, "C:.exe", "C:.ini"}, Case{Rules::Windows, "C:", "C:.ini"},
                    // "/" separates nothing on Windows, so the dot before it still counts.
                    Case{Rules::Windows, "C:/my.dir/clock", "C:/my.ini"},
                    Case{Rules::Windows, ".exe", ".exe.ini"},
                    Case{Rules::Windows, "clock.", "clock.ini"}, Case{Rules::Windows, "", ".ini"},
                    Case{Rules::Posix, "/opt/my.tools/clock", "/opt/my.tools/clock.ini"},
                    Case{Rules::Posix, "/usr/bin/clock.bin", "/usr/bin/clock.ini"},
                    Case{Rules::Posix, "/usr/bin/clock", "/usr/bin/clock.ini"},
                    Case{Rules::Posix, ".hidden", ".hidden.ini"},
                    // Only a dot that starts the whole path is kept, not one starting a name.
                    Case{Rules::Posix, "/home/u/.hidden", "/home/u/.ini"},
                    Case{Rules::Posix, "./clock", "./clock.ini"},
                    Case{Rules::Posix, "clock", "clock.ini"},
                    // Backslashes and colons are ordinary name characters here.
                    Case{Rules::Posix, R"(/a.b\clock)", R"(/a.ini)"},
                    Case{Rules::Posix, "/a.b:clock", "/a.ini"}));

// The Windows branch also passes a non-ASCII directory, which the table's char-by-char widening
// could not express.
TEST(PlacementFileFor, UsesThisPlatformsRules) {
#ifdef _WIN32
  EXPECT_EQ(ui::PlacementFileFor(LR"(C:\my.tools\clock)"), LR"(C:\my.tools\clock.ini)");
  EXPECT_EQ(ui::PlacementFileFor(LR"(C:\Tools\clock.exe)"), LR"(C:\Tools\clock.ini)");
  EXPECT_EQ(ui::PlacementFileFor(L"C:\\\u6642\u8a08\\clock.exe"), L"C:\\\u6642\u8a08\\clock.ini");
#else
  EXPECT_EQ(ui::PlacementFileFor("/opt/my.tools/clock"), "/opt/my.tools/clock.ini");
  EXPECT_EQ(ui::PlacementFileFor("/usr/bin/clock.bin"), "/usr/bin/clock.ini");
#endif
}

}  // namespace
