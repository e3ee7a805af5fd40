#pragma once

#include <string>
#include <string_view>

namespace ui::win32 {

// UTF-8 to the UTF-16 that the wide Win32 functions take; invalid bytes become U+FFFD.
std::wstring Widen(std::string_view utf8);

// UTF-16 from the wide Win32 functions to UTF-8; unpaired surrogates become U+FFFD.
std::string Narrow(std::wstring_view utf16);

}  // namespace ui::win32
