#include "ui/StrToInt.h"

namespace ui {
namespace {

template <typename Char>
int DigitValue(Char c, int base) {
  if (c >= Char('0') && c <= Char('9')) return static_cast<int>(c - Char('0'));
  if (base == 16 && c >= Char('a') && c <= Char('f')) return static_cast<int>(c - Char('a')) + 10;
  if (base == 16 && c >= Char('A') && c <= Char('F')) return static_cast<int>(c - Char('A')) + 10;
  return -1;
}

template <typename Char>
std::optional<std::int32_t> Parse(std::basic_string_view<Char> text) {
  // A leading "0x" needs no step of its own: the prefix rule below reads it
  // the same way ("0x" alone is 0, "0x" with digits is hexadecimal).
  const auto start = text.find_first_not_of(Char(' '));
  if (start == text.npos) return std::nullopt;
  text.remove_prefix(start);

  int base = 10;
  bool negative = false;
  const Char first = text.front();
  if (first == Char('$') || first == Char('x') || first == Char('X')) {
    base = 16;
    text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
  } else if (first == Char('0') && text.size() > 1 &&
             (text[1] == Char('x') || text[1] == Char('X'))) {
    base = 16;
    text.remove_prefix(2);
  } else if (first == Char('+') || first == Char('-')) {
    negative = first == Char('-');
    text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
  }

  // Stop accumulating once past the largest magnitude either kind accepts, so
  // arbitrarily long digit strings cannot overflow.
  const std::uint64_t limit = base == 16 ? 0xFFFF'FFFFu : 2'147'483'648u;
  std::uint64_t magnitude = 0;
  for (const Char c : text) {
    const int digit = DigitValue(c, base);
    if (digit < 0) return std::nullopt;
    magnitude = magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
    if (magnitude > limit) return std::nullopt;
  }

  if (base == 16) return static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude));
  if (negative) return static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude));
  if (magnitude > 2'147'483'647u) return std::nullopt;
  return static_cast<std::int32_t>(magnitude);
}

}  // namespace

std::optional<std::int32_t> TryStrToInt(std::string_view text) { return Parse(text); }

std::optional<std::int32_t> TryStrToInt(std::wstring_view text) { return Parse(text); }

}  // namespace ui
