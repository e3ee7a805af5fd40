#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace ui {

// Reading and editing of INI file bytes the way the Windows private-profile
// functions treat them. The encoding comes from the first bytes: a UTF-8 BOM
// is skipped and kept; UTF-16LE and UTF-16BE are told by their BOM, or without
// one by two first characters of ASCII text in that byte order, and are read
// as UTF-8 and stay in their order when edited. Anything else is single-byte
// text. Section and key names match without regard to ASCII case; the first
// matching section and the first matching key in it count. A line longer than
// kLongestIniLine characters counts as a comment, so memory stays bounded.
// Both functions take time linear in the size of their input and accept any
// bytes.

// A bound on one line, not a block size (FileBlock.h): the reader carries a long line over
// as many blocks as it takes, and either size may change without the other.
inline constexpr std::size_t kLongestIniLine = 64 * 1024;

// Copies up to `size` bytes from `offset` on into `buffer`; fewer only at the end.
using IniBytes = std::function<std::size_t(std::uint64_t offset, char* buffer, std::size_t size)>;

IniBytes BytesOf(std::string_view bytes);

// The value of `key` in `section` with surrounding blanks and one pair of
// matching quotes removed; empty when the section or key is missing.
std::string GetIniValue(const IniBytes& file, std::string_view section, std::string_view key);
std::string GetIniValue(std::string_view fileBytes, std::string_view section, std::string_view key);

// An edit of a file: the new file is its bytes before `keep`, then `insert`,
// then its bytes from `resume` on.
struct IniEdit {
  std::uint64_t keep;
  std::string insert;
  std::uint64_t resume;
};

// How to set `key` in `section` to `value`. Only the old value's bytes are
// replaced, or a "key=value" line (and a "[section]" line) is inserted; every
// other byte stays as it was. New lines use the file's first line ending, or
// CRLF. `section`, `key` and `value` are UTF-8 and hold no line breaks; `key`
// holds no '='.
IniEdit PlanIniValue(const IniBytes& file, std::string_view section, std::string_view key,
                     std::string_view value);

// `fileBytes` with the edit of PlanIniValue made.
std::string SetIniValue(std::string_view fileBytes, std::string_view section, std::string_view key,
                        std::string_view value);

}  // namespace ui
