#pragma once

#include <string>
#include <string_view>

namespace ui {

// Reading and editing of INI file bytes the way the Windows private-profile
// functions treat them. Files in UTF-16LE (with BOM) are read as UTF-8 and
// stay UTF-16LE when edited; a UTF-8 BOM is skipped and kept. Section and key
// names match without regard to ASCII case; the first matching section and
// the first matching key in it count. Both functions take time linear in the
// size of their input and accept any bytes.

// The value of `key` in `section` with surrounding blanks and one pair of
// matching quotes removed; empty when the section or key is missing.
std::string GetIniValue(std::string_view fileBytes, std::string_view section, std::string_view key);

// `fileBytes` with `key` in `section` set to `value`. Only the old value's
// bytes are replaced, or a "key=value" line (and a "[section]" line) is
// inserted; every other byte stays as it was. New lines use the file's first
// line ending, or CRLF. `section`, `key` and `value` are UTF-8 and hold no
// line breaks; `key` holds no '='.
std::string SetIniValue(std::string_view fileBytes, std::string_view section, std::string_view key,
                        std::string_view value);

}  // namespace ui
