/*
 * Checks the UTF-16 and UTF-8 conversions, and that SystemMessage gives the system's own text for
 * an error code. The text is compared against FormatMessageW's wide output with its trailing line
 * break and spaces cut. It also checks that ThrowLastError puts the call's name before that text.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "ui/win32/Handles.h"
#include "ui/win32/WideText.h"

namespace {

using ui::win32::Narrow;
using ui::win32::SystemMessage;
using ui::win32::Widen;

TEST(Narrow, GivesUtf8ForUtf16) {
  struct Case {
    std::wstring utf16;
    std::string utf8;
  };
  for (const Case& c :
       {Case{L"", ""}, Case{L"clock", "clock"}, Case{L"\u6642\u8a08", "\u6642\u8a08"},
        Case{L"\U0001F570", "\U0001F570"}, Case{L"a\xD800z", "a\xEF\xBF\xBDz"}}) {
    EXPECT_EQ(Narrow(c.utf16), c.utf8);
  }
  EXPECT_EQ(Widen(Narrow(L"Fehler: \u00fc\u00e9\u6642")), L"Fehler: \u00fc\u00e9\u6642");
}

// The system's own text, as UTF-16 in the user's language, becomes the message unchanged: a
// message read through the ANSI code page and decoded as UTF-8 garbles every letter it lacks.
TEST(SystemMessage, IsTheSystemsUtf16TextAsUtf8WithoutItsLineBreak) {
  for (const DWORD code : {DWORD{ERROR_FILE_NOT_FOUND}, DWORD{ERROR_ACCESS_DENIED},
                           DWORD{ERROR_INVALID_WINDOW_HANDLE}}) {
    SCOPED_TRACE(code);
    wchar_t text[512] = {};
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, text, 512, nullptr);
    ASSERT_GT(length, 0U);
    std::wstring expected(text, length);
    // The same trailing characters SystemMessage is expected to leave off.
    while (!expected.empty() &&
           (expected.back() == L'\n' || expected.back() == L'\r' || expected.back() == L' '))
      expected.pop_back();
    const std::string message = SystemMessage(code);
    EXPECT_EQ(Widen(message), expected);
    EXPECT_FALSE(message.empty());
  }
}

TEST(SystemMessage, ThrowLastErrorNamesTheCallAndTheSystemsText) {
  SetLastError(ERROR_FILE_NOT_FOUND);
  try {
    ui::win32::ThrowLastError("CreateFileW");
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "CreateFileW: " + SystemMessage(ERROR_FILE_NOT_FOUND));
  }
  // SystemMessage gives an empty string for this code rather than throwing.
  EXPECT_TRUE(SystemMessage(0xE0FFFFFF).empty());
}

}  // namespace
