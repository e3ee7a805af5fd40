#pragma once

#include <string>
#include <string_view>

// File bytes of UTF-16 text in either byte order, with its byte order mark unless told not to
// (Windows writes a Unicode INI file as a BOM, then UTF-16LE).
std::string Utf16Le(std::u16string_view text, bool bom = true);
std::string Utf16Be(std::u16string_view text, bool bom = true);
