// Any bytes as the placement file, one key set to an integer: the key then reads as that
// integer, every other key reads as before, and the file is the old one with only the key's
// old value replaced, or with a "key=value" line (after a "[section]" line when the section
// was missing) inserted where the section ends.
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "Require.h"
#include "ui/IniText.h"

namespace {

template <typename Char>
using View = std::basic_string_view<Char>;
template <typename Char>
using Text = std::basic_string<Char>;

// A name in both encodings a file may use.
struct Name {
  std::string_view utf8;
  std::u16string_view utf16;
  View<char> In(char) const { return utf8; }
  View<char16_t> In(char16_t) const { return utf16; }
};

struct Key {
  Name section;
  Name key;
};

constexpr Name kForm{"Form", u"Form"};
constexpr Name kClock{"時計", u"時計"};
constexpr Name kOther{"Other", u"Other"};
constexpr Name kX{"X", u"X"}, kY{"Y", u"Y"}, kW{"W", u"W"}, kH{"H", u"H"};

constexpr Key kWritten[] = {
    {kForm, kX}, {kForm, kH}, {{"fORM", u"fORM"}, {"w", u"w"}}, {kClock, kClock}, {kOther, kX},
};
constexpr Name kReadSections[] = {kForm, kClock, kOther};
constexpr Name kReadKeys[] = {kX, kY, kW, kH, kClock};

template <typename Char>
bool IsBreak(Char c) {
  return c == Char('\r') || c == Char('\n');
}
template <typename Char>
bool IsBlank(Char c) {
  return c == Char(' ') || c == Char('\t');
}
template <typename Char>
View<Char> Trim(View<Char> s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}
template <typename Char>
Char Lower(Char c) {
  return c >= Char('A') && c <= Char('Z') ? Char(c + (Char('a') - Char('A'))) : c;
}
template <typename Char>
bool SameName(View<Char> a, View<Char> b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

template <typename Char>
Text<Char> Widen(std::string_view ascii) {
  return Text<Char>(ascii.begin(), ascii.end());
}

// New lines take the file's first line ending, or CRLF.
template <typename Char>
Text<Char> NewLineEnding(View<Char> text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == Char('\r'))
      return Widen<Char>(i + 1 < text.size() && text[i + 1] == Char('\n') ? "\r\n" : "\r");
    if (text[i] == Char('\n')) return Widen<Char>("\n");
  }
  return Widen<Char>("\r\n");
}

// Whether `after` is `before` with some run of units at `at` replaced by `inserted`, for an
// `at` that `fits(at, removedCount)` accepts.
template <typename Char, typename Fits>
bool IsSplice(View<Char> before, View<Char> after, View<Char> inserted, const Fits& fits) {
  if (after.size() < inserted.size() || after.size() - inserted.size() > before.size())
    return false;
  const std::size_t removed = before.size() - (after.size() - inserted.size());
  const std::size_t shorter = std::min(before.size(), after.size());
  std::size_t prefix = 0;
  while (prefix < shorter && before[prefix] == after[prefix]) ++prefix;
  std::size_t suffix = 0;
  while (suffix < shorter && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
    ++suffix;
  // Up to `at` both agree, and from the end of the removed run on as well.
  const std::size_t lowest =
      before.size() - removed > suffix ? before.size() - removed - suffix : 0;
  const std::size_t highest = std::min(prefix, before.size() - removed);
  for (std::size_t at = lowest; at <= highest; ++at) {
    if (after.substr(at, inserted.size()) == inserted && fits(at, removed)) return true;
  }
  return false;
}

template <typename Char>
bool StartsLine(View<Char> text, std::size_t at) {
  if (at == 0) return true;
  if (!IsBreak(text[at - 1])) return false;
  return !(text[at - 1] == Char('\r') && at < text.size() && text[at] == Char('\n'));
}

// The old value was the whole value of a line "key = value" (blanks aside).
template <typename Char>
bool IsValueOf(View<Char> text, std::size_t at, std::size_t length, View<Char> key) {
  const View<Char> old = text.substr(at, length);
  for (const Char c : old) {
    if (IsBreak(c)) return false;
  }
  if (Trim(old) != old) return false;
  std::size_t lineStart = at;
  while (lineStart > 0 && !IsBreak(text[lineStart - 1])) --lineStart;
  std::size_t lineEnd = at + length;
  while (lineEnd < text.size() && !IsBreak(text[lineEnd])) ++lineEnd;
  if (!Trim(text.substr(at + length, lineEnd - at - length)).empty()) return false;
  const View<Char> head = Trim(text.substr(lineStart, at - lineStart));
  if (head.empty() || head.back() != Char('=')) return false;
  const View<Char> name = Trim(head.substr(0, head.size() - 1));
  return name.find(Char('=')) == name.npos && SameName(name, key);
}

template <typename Char>
bool OnlyTheKeyChanged(View<Char> before, View<Char> after, const Key& written, View<Char> value) {
  const View<Char> section = written.section.In(Char());
  const View<Char> key = written.key.In(Char());
  const bool replaced = IsSplice(before, after, value, [&](std::size_t at, std::size_t removed) {
    return IsValueOf(before, at, removed, key);
  });
  if (replaced) return true;

  const Text<Char> eol = NewLineEnding(before);
  const Text<Char> line = Text<Char>(key) + Char('=') + Text<Char>(value) + eol;
  const Text<Char> header = Char('[') + Text<Char>(section) + Char(']') + eol;
  const bool openLastLine = !before.empty() && !IsBreak(before.back());
  for (const Text<Char>& lines : {line, header + line}) {
    const auto inserted = [&](const Text<Char>& text, bool ending) {
      return IsSplice(before, after, View<Char>(text), [&](std::size_t at, std::size_t removed) {
        if (removed != 0) return false;
        return ending ? at == before.size() && openLastLine
                      : StartsLine(before, at) && !(at == before.size() && openLastLine);
      });
    };
    if (inserted(lines, false) || inserted(eol + lines, true)) return true;
  }
  return false;
}

std::u16string Utf16Units(std::string_view bytes, bool bigEndian) {
  std::u16string units(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    const auto first = static_cast<unsigned char>(bytes[2 * i]);
    const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
    units[i] = static_cast<char16_t>(bigEndian ? first << 8 | second : first | second << 8);
  }
  return units;
}

// UTF-16 by BOM, or by two first characters of ASCII text in either byte order.
struct Utf16Kind {
  bool bigEndian;
  std::size_t bom;
};
std::optional<Utf16Kind> Utf16KindOf(std::string_view bytes) {
  const auto text = [](char c) {
    return c == '\t' || c == '\r' || c == '\n' || (c >= 0x20 && c < 0x7F);
  };
  if (bytes.starts_with("\xFF\xFE")) return Utf16Kind{false, 2};
  if (bytes.starts_with("\xFE\xFF")) return Utf16Kind{true, 2};
  if (bytes.size() < 4) return std::nullopt;
  // A line break as the second character tells only where the next character's zero follows.
  const auto told = [&](char second, std::size_t zero) {
    return (second != '\r' && second != '\n') || bytes.size() <= zero || bytes[zero] == 0;
  };
  if (text(bytes[0]) && bytes[1] == 0 && text(bytes[2]) && bytes[3] == 0 && told(bytes[2], 5))
    return Utf16Kind{false, 0};
  if (bytes[0] == 0 && text(bytes[1]) && bytes[2] == 0 && text(bytes[3]) && told(bytes[3], 4))
    return Utf16Kind{true, 0};
  return std::nullopt;
}

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Compares in the file's own code units; a BOM and a stray odd byte of UTF-16 stay as they were.
bool OnlyTheKeyChanged(std::string_view before, std::string_view after, const Key& written,
                       std::string_view value) {
  if (const auto kind = Utf16KindOf(before)) {
    if (after.substr(0, kind->bom) != before.substr(0, kind->bom) ||
        after.size() % 2 != before.size() % 2)
      return false;
    if (before.size() % 2 != 0 && after.back() != before.back()) return false;
    const std::u16string old = Utf16Units(before.substr(kind->bom), kind->bigEndian);
    const std::u16string edited = Utf16Units(after.substr(kind->bom), kind->bigEndian);
    return OnlyTheKeyChanged<char16_t>(old, edited, written, Widen<char16_t>(value));
  }
  const std::size_t bom = before.starts_with(kUtf8Bom) ? kUtf8Bom.size() : 0;
  if (after.substr(0, bom) != before.substr(0, bom)) return false;
  return OnlyTheKeyChanged<char>(before.substr(bom), after.substr(bom), written, value);
}

bool IsWrittenKey(const Name& section, const Name& key, const Key& written) {
  return SameName(section.utf8, written.section.utf8) && SameName(key.utf8, written.key.utf8);
}

// Varies with the input, so values of every length get written.
std::int32_t ValueFrom(std::string_view bytes) {
  std::uint32_t hash = 2166136261u;
  for (const char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return static_cast<std::int32_t>(hash >> (hash % 32));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view before(reinterpret_cast<const char*>(data), size);
  const std::int32_t number = ValueFrom(before);
  std::string read[std::size(kReadSections)][std::size(kReadKeys)];
  for (std::size_t s = 0; s < std::size(kReadSections); ++s) {
    for (std::size_t k = 0; k < std::size(kReadKeys); ++k)
      read[s][k] = ui::GetIniValue(before, kReadSections[s].utf8, kReadKeys[k].utf8);
  }

  for (const Key& written : kWritten) {
    for (const std::int32_t integer : {number, std::numeric_limits<std::int32_t>::min()}) {
      const std::string value = std::to_string(integer);
      const std::string after =
          ui::SetIniValue(before, written.section.utf8, written.key.utf8, value);
      Require(ui::GetIniValue(after, written.section.utf8, written.key.utf8) == value,
              "the key reads as written");
      Require(OnlyTheKeyChanged(before, after, written, value),
              "nothing but the key's value changed");
      for (std::size_t s = 0; s < std::size(kReadSections); ++s) {
        for (std::size_t k = 0; k < std::size(kReadKeys); ++k) {
          if (IsWrittenKey(kReadSections[s], kReadKeys[k], written)) continue;
          Require(ui::GetIniValue(after, kReadSections[s].utf8, kReadKeys[k].utf8) == read[s][k],
                  "other keys read as before");
        }
      }
    }
  }

  // The clock's close: four keys, one after the other, all read back afterwards.
  const Name placement[] = {kX, kY, kW, kH};
  const auto valueOf = [number](std::size_t i) {
    return std::to_string(static_cast<std::int32_t>(static_cast<std::uint32_t>(number) + i));
  };
  std::string file(before);
  for (std::size_t i = 0; i < std::size(placement); ++i)
    file = ui::SetIniValue(file, "Form", placement[i].utf8, valueOf(i));
  for (std::size_t i = 0; i < std::size(placement); ++i) {
    Require(ui::GetIniValue(file, "Form", placement[i].utf8) == valueOf(i),
            "the whole placement reads back");
  }
  return 0;
}
