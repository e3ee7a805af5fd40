// Any bytes as the placement file: reading never fails, a value never spans lines, text
// files read as a model of the rules says, and the clock gets what TryStrToInt makes of the
// value, or the default.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Require.h"
#include "ui/IniFile.h"
#include "ui/IniText.h"
#include "ui/StrToInt.h"
#include "ui/posix/SafeFile.h"

namespace {

// What the clock reads, and names that probe the matching: case, non-ASCII, empty.
constexpr std::string_view kSections[] = {"Form", "fORM", "時計", ""};
constexpr std::string_view kKeys[] = {"X", "Y", "W", "H", "w", "時計", ""};
constexpr std::string_view kPlacement[] = {"X", "Y", "W", "H"};

// The reading rules written out on their own: lines end at CR, LF or CRLF and lose the
// blanks around them; "[name]" (anything may follow) opens a section and only the first
// section of a name counts; in it, ";" starts a comment, and the first "key = value" line
// of the key gives the value, less one pair of matching quotes. Names match in any ASCII case.
std::string ModelValue(std::string_view text, std::string_view section, std::string_view key) {
  const auto trim = [](std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    return first == s.npos ? std::string_view()
                           : s.substr(first, s.find_last_not_of(" \t") - first + 1);
  };
  const auto same = [](std::string_view a, std::string_view b) {
    const auto lower = [](char c) {
      return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
  };
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::vector<std::string_view> lines;
  for (std::size_t start = 0; start <= text.size();) {
    const auto end = std::min(text.find_first_of("\r\n", start), text.size());
    lines.push_back(text.substr(start, end - start));
    start = end + (text.substr(end).starts_with("\r\n") ? 2 : 1);
  }
  enum { kBefore, kInside } state = kBefore;
  for (const std::string_view raw : lines) {
    // Too long to keep: a comment.
    if (raw.size() > ui::kLongestIniLine) continue;
    const std::string_view line = trim(raw);
    if (line.starts_with('[') && line.find(']') != line.npos) {
      if (state == kInside) return {};
      if (same(trim(line.substr(1, line.find(']') - 1)), section)) state = kInside;
      continue;
    }
    if (state != kInside || line.empty() || line.starts_with(';')) continue;
    const auto equals = line.find('=');
    if (equals == line.npos || !same(trim(line.substr(0, equals)), key)) continue;
    std::string_view value = trim(line.substr(equals + 1));
    if (value.size() >= 2 && value.front() == value.back() &&
        (value.front() == '"' || value.front() == '\'')) {
      value = value.substr(1, value.size() - 2);
    }
    return std::string(value);
  }
  return {};
}

// A file of its own for one input, removed afterwards.
class ScratchFile {
 public:
  explicit ScratchFile(std::string_view bytes) {
    std::string name = (std::filesystem::temp_directory_path() / "fuzz-ini-XXXXXX").string();
    const ui::FileDescriptor fd(::mkstemp(name.data()));
    Require(fd.get() >= 0, "mkstemp");
    path_ = name;
    Require(::write(fd.get(), bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()),
            "write");
  }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  ~ScratchFile() { ::unlink(path_.c_str()); }

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // UTF-16 by BOM, or by two first characters of ASCII text in either byte order.
  const auto text = [](char c) {
    return c == '\t' || c == '\r' || c == '\n' || (c >= 0x20 && c < 0x7F);
  };
  const bool utf16 =
      bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF") ||
      (size >= 4 && ((text(bytes[0]) && bytes[1] == 0 && text(bytes[2]) && bytes[3] == 0) ||
                     (bytes[0] == 0 && text(bytes[1]) && bytes[2] == 0 && text(bytes[3]))));

  for (const std::string_view section : kSections) {
    for (const std::string_view key : kKeys) {
      const std::string value = ui::GetIniValue(bytes, section, key);
      Require(value.find_first_of("\r\n") == value.npos, "a value lies on one line");
      Require(utf16 || value == ModelValue(bytes, section, key),
              "the value is the one the rules give");
    }
  }

  const ScratchFile file(bytes);
  const ui::TIniFile ini(file.Path());
  for (const std::string_view key : kPlacement) {
    const auto number = ui::TryStrToInt(ui::GetIniValue(bytes, "Form", key));
    // Two defaults tell a value equal to one of them from a missing one.
    for (const std::int32_t fallback : {std::numeric_limits<std::int32_t>::min(), 7}) {
      Require(ini.ReadInteger("Form", key, fallback) == number.value_or(fallback),
              "the file reads as TryStrToInt of its text, or the default");
    }
  }
  return 0;
}
