#include "ui/IniText.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "ui/AsciiText.h"
#include "ui/FileBlock.h"

namespace ui {
namespace {

template <typename Char>
using View = std::basic_string_view<Char>;

template <typename Char>
bool IsLineBreak(Char c) {
  return c == Char('\r') || c == Char('\n');
}

// How the file's characters are stored after its BOM.
enum class Order { kBytes, kLittleEndian, kBigEndian };

struct Encoding {
  Order order;
  std::size_t bom;
};

bool IsAsciiText(unsigned char c) {
  return c == '\t' || c == '\r' || c == '\n' || (c >= 0x20 && c < 0x7F);
}

Encoding EncodingOf(const IniBytes& file) {
  unsigned char b[6] = {};
  const std::size_t got = file(0, reinterpret_cast<char*>(b), sizeof b);
  if (got >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) return {Order::kBytes, 3};
  if (got >= 2 && b[0] == 0xFF && b[1] == 0xFE) return {Order::kLittleEndian, 2};
  if (got >= 2 && b[0] == 0xFE && b[1] == 0xFF) return {Order::kBigEndian, 2};
  // Without a BOM, two characters of ASCII text tell; a single one could be the start of
  // single-byte text that was given a line after it, and so could two whose second is a line
  // break that the next character's zero byte does not follow: "\0=\0" and a new line.
  const auto breakTold = [&](unsigned char second, std::size_t zero) {
    return !IsLineBreak(second) || got <= zero || b[zero] == 0;
  };
  if (got >= 4 && IsAsciiText(b[0]) && b[1] == 0 && IsAsciiText(b[2]) && b[3] == 0 &&
      breakTold(b[2], 5))
    return {Order::kLittleEndian, 0};
  if (got >= 4 && b[0] == 0 && IsAsciiText(b[1]) && b[2] == 0 && IsAsciiText(b[3]) &&
      breakTold(b[3], 4))
    return {Order::kBigEndian, 0};
  return {Order::kBytes, 0};
}

// A line's content is [begin, end) in characters; its line ending runs up to next.
template <typename Char>
struct Line {
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
  std::uint64_t next = 0;
  // Empty when longer than kLongestIniLine; valid until the next line is read.
  View<Char> content;
  bool tooLong = false;
  Char ending[2] = {};
  std::size_t endingSize = 0;

  View<Char> Ending() const { return View<Char>(ending, endingSize); }
};

// The file's lines one after the other, read in blocks. A line that lies in one block is
// looked at where it lies; only one that spans blocks is copied, so reading costs little more
// per line than finding its end. An odd byte at the end of a UTF-16 file is no character.
template <typename Char>
class LineReader {
 public:
  LineReader(const IniBytes& file, Encoding encoding)
      : file_(file), order_(encoding.order), offset_(encoding.bom) {}

  // The next line into `line`; false at the end of the file.
  bool Read(Line<Char>& line) {
    if (next_ == chars_.size() && !Fill()) return false;
    line.begin = position_;
    carry_.clear();
    bool carried = false;
    std::uint64_t length = 0;
    for (;;) {
      const std::size_t lineBreak = NextLineBreak();
      const std::size_t count = lineBreak - next_;
      const bool ends = lineBreak < chars_.size();
      length += count;
      if (!carried && ends) {
        line.content = View<Char>(chars_.data() + next_, count);
      } else {
        // Kept up to the longest line that counts; a longer one is a comment.
        carried = true;
        const std::size_t room = kLongestIniLine - std::min(kLongestIniLine, carry_.size());
        carry_.append(chars_.data() + next_, std::min(count, room));
      }
      next_ = lineBreak;
      position_ += count;
      if (ends || !Fill()) break;
    }
    if (carried) line.content = carry_;
    line.tooLong = length > kLongestIniLine;
    line.end = position_;
    line.endingSize = 0;
    if (next_ < chars_.size()) {
      const Char c = chars_[next_++];
      ++position_;
      line.ending[line.endingSize++] = c;
      if (c == Char('\r') && next_ == chars_.size()) {
        // Its LF may begin the next block, which replaces the one the content lies in.
        if (!carried) {
          carry_.assign(line.content);
          line.content = carry_;
        }
        Fill();
      }
      if (c == Char('\r') && next_ < chars_.size() && chars_[next_] == Char('\n')) {
        ++next_;
        ++position_;
        line.ending[line.endingSize++] = Char('\n');
      }
    }
    line.next = position_;
    if (line.tooLong) line.content = {};
    return true;
  }

 private:
  // Where the next CR or LF of the block is, or its end. For single bytes a short line's end
  // is found byte by byte; beyond that each of the two is searched at memchr's speed and
  // remembered, so every byte is searched once.
  std::size_t NextLineBreak() {
    if constexpr (sizeof(Char) == 1) {
      constexpr std::size_t kShortLine = 32;
      const std::size_t near = std::min(chars_.size(), next_ + kShortLine);
      for (std::size_t at = next_; at < near; ++at) {
        if (IsLineBreak(chars_[at])) return at;
      }
      const auto find = [this, near](std::size_t& at, char c) {
        if (at != kUnknown && at >= near) return at;
        const void* found = std::memchr(chars_.data() + near, c, chars_.size() - near);
        at = found ? static_cast<std::size_t>(static_cast<const Char*>(found) - chars_.data())
                   : chars_.size();
        return at;
      };
      return std::min(find(lf_, '\n'), find(cr_, '\r'));
    } else {
      const auto begin = chars_.begin() + static_cast<std::ptrdiff_t>(next_);
      return static_cast<std::size_t>(
          std::find_if(begin, chars_.end(), [](Char c) { return IsLineBreak(c); }) -
          chars_.begin());
    }
  }

  bool Fill() {
    const std::size_t unit = sizeof(Char);
    // Read into as it is, never cleared first: a start reads a small file four times.
    if (!bytes_) bytes_ = std::make_unique_for_overwrite<char[]>(kFileBlock);
    const std::size_t got = file_(offset_, bytes_.get(), kFileBlock);
    const std::size_t count = got / unit;
    if (count == 0) return false;
    offset_ += count * unit;
    chars_.resize(count);
    next_ = 0;
    lf_ = cr_ = kUnknown;
    if constexpr (sizeof(Char) == 1) {
      std::memcpy(chars_.data(), bytes_.get(), count);
      return true;
    }
    for (std::size_t i = 0; i < count; ++i) {
      const auto first = static_cast<unsigned char>(bytes_[2 * i]);
      const auto second = static_cast<unsigned char>(bytes_[2 * i + 1]);
      chars_[i] = static_cast<Char>(order_ == Order::kLittleEndian ? first | second << 8
                                                                   : first << 8 | second);
    }
    return true;
  }

  const IniBytes& file_;
  Order order_;
  std::uint64_t offset_;
  std::uint64_t position_ = 0;
  std::unique_ptr<char[]> bytes_;
  std::vector<Char> chars_;
  std::size_t next_ = 0;
  std::basic_string<Char> carry_;
  static constexpr std::size_t kUnknown = static_cast<std::size_t>(-1);
  std::size_t lf_ = kUnknown;
  std::size_t cr_ = kUnknown;
};

template <typename Char>
struct Location {
  // The key's value, blanks excluded and quotes included, as characters [first, second).
  std::optional<std::pair<std::uint64_t, std::uint64_t>> value;
  std::basic_string<Char> valueText;
  // Without the key but with the section: just after the section's last
  // non-blank line, where a new key line belongs.
  std::optional<std::uint64_t> insertAt;
  // For lines to be added: the first line ending, the length, and whether it
  // ends with a line break. Only worked out when the key is missing.
  std::basic_string<Char> firstLineEnding;
  std::uint64_t size = 0;
  bool endsWithLineBreak = false;
};

template <typename Char>
Location<Char> Locate(const IniBytes& file, Encoding encoding, View<Char> section, View<Char> key,
                      bool forEdit) {
  LineReader<Char> reader(file, encoding);
  Location<Char> where;
  bool inSection = false;
  bool searching = true;
  bool first = true;
  Line<Char> line;
  while (reader.Read(line)) {
    if (first) {
      first = false;
      where.firstLineEnding = line.Ending();
    }
    where.size = line.next;
    where.endsWithLineBreak = line.next > line.end;
    if (!searching) continue;
    const View<Char> content = TrimBlanks(line.content);
    if (content.empty() && !line.tooLong) continue;
    if (!line.tooLong && content.front() == Char('[')) {
      const auto close = content.find(Char(']'));
      if (close != content.npos) {
        // Later sections of the same name are never looked at.
        if (inSection) {
          if (!forEdit) return where;
          searching = false;
          continue;
        }
        inSection = EqualsIgnoringAsciiCase(TrimBlanks(content.substr(1, close - 1)), section);
        if (inSection) where.insertAt = line.next;
        continue;
      }
    }
    if (!inSection) continue;
    where.insertAt = line.next;
    if (line.tooLong || content.front() == Char(';')) continue;
    const auto equals = content.find(Char('='));
    if (equals == content.npos ||
        !EqualsIgnoringAsciiCase(TrimBlanks(content.substr(0, equals)), key))
      continue;
    const View<Char> value = TrimBlanks(content.substr(equals + 1));
    const auto valueBegin =
        line.begin + static_cast<std::uint64_t>(value.data() - line.content.data());
    where.value.emplace(valueBegin, valueBegin + value.size());
    where.valueText = value;
    return where;
  }
  return where;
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
    const bool pair = cp <= 0xDBFF && cp >= 0xD800 && i + 1 < units.size() &&
                      units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF;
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
    const std::size_t length = lead < 0x80                    ? 1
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

std::u16string ToUtf16(std::string_view utf8) { return Utf8ToUtf16(utf8); }

void AppendEncoded(std::string& out, std::u16string_view units, Order order) {
  for (const char16_t unit : units) {
    const char lo = static_cast<char>(unit & 0xFF);
    const char hi = static_cast<char>(unit >> 8);
    out += order == Order::kLittleEndian ? lo : hi;
    out += order == Order::kLittleEndian ? hi : lo;
  }
}

template <typename Char>
std::basic_string_view<Char> Unquoted(std::basic_string_view<Char> value) {
  const bool quoted = value.size() >= 2 && value.front() == value.back() &&
                      (value.front() == Char('"') || value.front() == Char('\''));
  return quoted ? value.substr(1, value.size() - 2) : value;
}

// The edit in characters of the file's own kind.
template <typename Char>
std::pair<std::pair<std::uint64_t, std::uint64_t>, std::basic_string<Char>> EditOf(
    const Location<Char>& where, View<Char> section, View<Char> key, View<Char> value) {
  if (where.value) return {*where.value, std::basic_string<Char>(value)};
  // Windows writes CRLF; a file that already has line endings keeps its kind.
  const std::basic_string<Char> eol = where.firstLineEnding.empty()
                                          ? std::basic_string<Char>{Char('\r'), Char('\n')}
                                          : where.firstLineEnding;
  const std::uint64_t at = where.insertAt.value_or(where.size);
  std::basic_string<Char> insert;
  if (at == where.size && where.size > 0 && !where.endsWithLineBreak) insert += eol;
  if (!where.insertAt) {
    insert += Char('[');
    insert += section;
    insert += Char(']');
    insert += eol;
  }
  insert += key;
  insert += Char('=');
  insert += value;
  insert += eol;
  return {{at, at}, insert};
}

}  // namespace

IniBytes BytesOf(std::string_view bytes) {
  return [bytes](std::uint64_t offset, char* buffer, std::size_t size) -> std::size_t {
    if (offset >= bytes.size()) return 0;
    const std::string_view part = bytes.substr(static_cast<std::size_t>(offset), size);
    std::memcpy(buffer, part.data(), part.size());
    return part.size();
  };
}

std::string GetIniValue(const IniBytes& file, std::string_view section, std::string_view key) {
  const Encoding encoding = EncodingOf(file);
  if (encoding.order == Order::kBytes) {
    const auto where = Locate<char>(file, encoding, section, key, false);
    return std::string(Unquoted<char>(where.valueText));
  }
  const auto where = Locate<char16_t>(file, encoding, ToUtf16(section), ToUtf16(key), false);
  return Utf16ToUtf8(Unquoted<char16_t>(where.valueText));
}

std::string GetIniValue(std::string_view fileBytes, std::string_view section,
                        std::string_view key) {
  return GetIniValue(BytesOf(fileBytes), section, key);
}

IniEdit PlanIniValue(const IniBytes& file, std::string_view section, std::string_view key,
                     std::string_view value) {
  const Encoding encoding = EncodingOf(file);
  if (encoding.order == Order::kBytes) {
    const auto where = Locate<char>(file, encoding, section, key, true);
    auto [range, insert] = EditOf<char>(where, section, key, value);
    return {encoding.bom + range.first, std::move(insert), encoding.bom + range.second};
  }
  const std::u16string wideSection = ToUtf16(section), wideKey = ToUtf16(key);
  const auto where = Locate<char16_t>(file, encoding, wideSection, wideKey, true);
  const auto [range, insert] = EditOf<char16_t>(where, wideSection, wideKey, ToUtf16(value));
  IniEdit edit{encoding.bom + 2 * range.first, {}, encoding.bom + 2 * range.second};
  AppendEncoded(edit.insert, insert, encoding.order);
  return edit;
}

std::string SetIniValue(std::string_view fileBytes, std::string_view section, std::string_view key,
                        std::string_view value) {
  const IniEdit edit = PlanIniValue(BytesOf(fileBytes), section, key, value);
  std::string result(fileBytes.substr(0, static_cast<std::size_t>(edit.keep)));
  result += edit.insert;
  result += fileBytes.substr(static_cast<std::size_t>(edit.resume));
  return result;
}

}  // namespace ui
