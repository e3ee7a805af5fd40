#include "ui/IniText.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>

namespace ui {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";

template <typename Char>
using View = std::basic_string_view<Char>;

template <typename Char>
bool IsBlank(Char c) {
  return c == Char(' ') || c == Char('\t');
}

template <typename Char>
bool IsLineBreak(Char c) {
  return c == Char('\r') || c == Char('\n');
}

template <typename Char>
View<Char> Trim(View<Char> s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

template <typename Char>
Char FoldAscii(Char c) {
  return c >= Char('A') && c <= Char('Z') ? Char(c - Char('A') + Char('a')) : c;
}

template <typename Char>
bool EqualsIgnoringCase(View<Char> a, View<Char> b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](Char x, Char y) { return FoldAscii(x) == FoldAscii(y); });
}

// A line's content is [begin, end); its line ending runs up to next.
struct Line {
  std::size_t begin;
  std::size_t end;
  std::size_t next;
};

template <typename Char>
Line LineAt(View<Char> text, std::size_t begin) {
  std::size_t end = begin;
  while (end < text.size() && !IsLineBreak(text[end])) ++end;
  std::size_t next = end;
  if (next < text.size()) {
    const bool crlf = text[next] == Char('\r') && next + 1 < text.size() && text[next + 1] == Char('\n');
    next += crlf ? 2 : 1;
  }
  return {begin, end, next};
}

template <typename Char>
View<Char> FirstLineEnding(View<Char> text) {
  const Line first = LineAt(text, 0);
  return text.substr(first.end, first.next - first.end);
}

struct Location {
  // The key's value, blanks excluded and quotes included, as [first, second).
  std::optional<std::pair<std::size_t, std::size_t>> value;
  // Without the key but with the section: just after the section's last
  // non-blank line, where a new key line belongs.
  std::optional<std::size_t> insertAt;
};

template <typename Char>
Location Locate(View<Char> text, View<Char> section, View<Char> key) {
  Location where;
  bool inSection = false;
  for (std::size_t pos = 0; pos < text.size();) {
    const Line line = LineAt(text, pos);
    pos = line.next;
    const View<Char> content = Trim(text.substr(line.begin, line.end - line.begin));
    if (content.empty()) continue;
    if (content.front() == Char('[')) {
      const auto close = content.find(Char(']'));
      if (close != content.npos) {
        // Later sections of the same name are never looked at.
        if (inSection) break;
        inSection = EqualsIgnoringCase(Trim(content.substr(1, close - 1)), section);
        if (inSection) where.insertAt = line.next;
        continue;
      }
    }
    if (!inSection) continue;
    where.insertAt = line.next;
    if (content.front() == Char(';')) continue;
    const auto equals = content.find(Char('='));
    if (equals == content.npos || !EqualsIgnoringCase(Trim(content.substr(0, equals)), key)) continue;
    const View<Char> value = Trim(content.substr(equals + 1));
    const auto first = static_cast<std::size_t>(value.data() - text.data());
    where.value.emplace(first, first + value.size());
    return where;
  }
  return where;
}

template <typename Char>
View<Char> ValueOf(View<Char> text, View<Char> section, View<Char> key) {
  const Location where = Locate(text, section, key);
  if (!where.value) return {};
  View<Char> value = text.substr(where.value->first, where.value->second - where.value->first);
  const bool quoted = value.size() >= 2 && value.front() == value.back() &&
                      (value.front() == Char('"') || value.front() == Char('\''));
  return quoted ? value.substr(1, value.size() - 2) : value;
}

template <typename Char>
std::basic_string<Char> Edit(View<Char> text, View<Char> section, View<Char> key, View<Char> value) {
  const Location where = Locate(text, section, key);
  std::basic_string<Char> result;
  if (where.value) {
    result.append(text.substr(0, where.value->first));
    result.append(value);
    result.append(text.substr(where.value->second));
    return result;
  }

  // Windows writes CRLF; a file that already has line endings keeps its kind.
  constexpr Char kCrLf[] = {Char('\r'), Char('\n')};
  const View<Char> found = FirstLineEnding(text);
  const View<Char> eol = found.empty() ? View<Char>(kCrLf, 2) : found;

  const std::size_t at = where.insertAt.value_or(text.size());
  result.append(text.substr(0, at));
  if (at == text.size() && !text.empty() && !IsLineBreak(text.back())) result.append(eol);
  if (!where.insertAt) {
    result += Char('[');
    result.append(section);
    result += Char(']');
    result.append(eol);
  }
  result.append(key);
  result += Char('=');
  result.append(value);
  result.append(eol);
  result.append(text.substr(at));
  return result;
}

void AppendUtf8(std::string& out, char32_t cp) {
  const auto put = [&out](char32_t byte) { out += static_cast<char>(byte); };
  if (cp < 0x80) {
    put(cp);
  } else if (cp < 0x800) {
    put(0xC0 | cp >> 6);
    put(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    put(0xE0 | cp >> 12);
    put(0x80 | (cp >> 6 & 0x3F));
    put(0x80 | (cp & 0x3F));
  } else {
    put(0xF0 | cp >> 18);
    put(0x80 | (cp >> 12 & 0x3F));
    put(0x80 | (cp >> 6 & 0x3F));
    put(0x80 | (cp & 0x3F));
  }
}

bool IsSurrogate(char32_t cp) { return cp >= 0xD800 && cp <= 0xDFFF; }

// Unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view units) {
  std::string out;
  for (std::size_t i = 0; i < units.size(); ++i) {
    char32_t cp = units[i];
    const bool pair = cp <= 0xDBFF && cp >= 0xD800 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
                      units[i + 1] <= 0xDFFF;
    if (pair) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (units[++i] - 0xDC00);
    } else if (IsSurrogate(cp)) {
      cp = 0xFFFD;
    }
    AppendUtf8(out, cp);
  }
  return out;
}

// Each byte that does not start a valid sequence becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view bytes) {
  constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  std::u16string out;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    const std::size_t length = lead < 0x80                  ? 1
                               : lead >= 0xC2 && lead <= 0xDF ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    bool valid = length > 0 && i + length <= bytes.size();
    char32_t cp = length == 1 ? lead : lead & (0xFFu >> (length + 1));
    for (std::size_t k = 1; valid && k < length; ++k) {
      const auto c = static_cast<unsigned char>(bytes[i + k]);
      valid = (c & 0xC0) == 0x80;
      cp = cp << 6 | (c & 0x3F);
    }
    valid = valid && cp >= kSmallest[length] && cp <= 0x10FFFF && !IsSurrogate(cp);
    if (!valid) {
      out += u'\uFFFD';
      ++i;
      continue;
    }
    i += length;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

// An odd trailing byte is left out.
std::u16string DecodeUtf16Le(std::string_view bytes) {
  std::u16string units(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                     static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
  }
  return units;
}

void AppendUtf16Le(std::string& out, std::u16string_view units) {
  for (const char16_t unit : units) {
    out += static_cast<char>(unit & 0xFF);
    out += static_cast<char>(unit >> 8);
  }
}

}  // namespace

std::string GetIniValue(std::string_view fileBytes, std::string_view section, std::string_view key) {
  if (fileBytes.starts_with(kUtf16LeBom)) {
    const std::u16string text = DecodeUtf16Le(fileBytes.substr(kUtf16LeBom.size()));
    return Utf16ToUtf8(ValueOf<char16_t>(text, Utf8ToUtf16(section), Utf8ToUtf16(key)));
  }
  if (fileBytes.starts_with(kUtf8Bom)) fileBytes.remove_prefix(kUtf8Bom.size());
  return std::string(ValueOf<char>(fileBytes, section, key));
}

std::string SetIniValue(std::string_view fileBytes, std::string_view section, std::string_view key,
                        std::string_view value) {
  std::string result;
  if (fileBytes.starts_with(kUtf16LeBom)) {
    const std::string_view payload = fileBytes.substr(kUtf16LeBom.size());
    const std::u16string edited = Edit<char16_t>(DecodeUtf16Le(payload), Utf8ToUtf16(section),
                                                 Utf8ToUtf16(key), Utf8ToUtf16(value));
    result = kUtf16LeBom;
    AppendUtf16Le(result, edited);
    // A stray odd byte stays the file's last.
    if (payload.size() % 2 != 0) result += payload.back();
    return result;
  }
  const std::size_t bom = fileBytes.starts_with(kUtf8Bom) ? kUtf8Bom.size() : 0;
  result = fileBytes.substr(0, bom);
  result += Edit<char>(fileBytes.substr(bom), section, key, value);
  return result;
}

}  // namespace ui
