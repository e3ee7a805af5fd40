/*
 * Converts text between UTF-8 and UTF-16 with the Win32 code-page functions, each in two passes: a
 * call with no buffer measures the result, then a second writes into a string of exactly that
 * length.
 */
#include "ui/win32/WideText.h"

#include <windows.h>

#include <cstddef>
#include <limits>
#include <stdexcept>

namespace ui::win32 {

std::wstring Widen(std::string_view utf8) {
  if (utf8.empty()) return {};
  // The Win32 calls take lengths as int, so longer input throws instead of wrapping to a negative
  // count.
  if (utf8.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    throw std::length_error("text too long to convert");
  const int bytes = static_cast<int>(utf8.size());
  // An explicit byte count rather than -1 leaves the terminator out of the result: "é", two bytes,
  // measures one unit.
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), bytes, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), bytes, wide.data(), length);
  return wide;
}

std::string Narrow(std::wstring_view utf16) {
  if (utf16.empty()) return {};
  if (utf16.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    throw std::length_error("text too long to convert");
  const int units = static_cast<int>(utf16.size());
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, utf16.data(), units, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, utf16.data(), units, narrow.data(), length, nullptr, nullptr);
  return narrow;
}

}  // namespace ui::win32
