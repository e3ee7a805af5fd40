// Any text as an integer: TryStrToInt agrees with a model of the rules written out here on
// its own, for narrow and wide text, and reads back the decimal and hexadecimal text of any
// 32-bit integer.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "Require.h"
#include "ui/StrToInt.h"

namespace {

template <typename Char>
int Digit(Char c, int base) {
  constexpr std::string_view kDigits = "0123456789abcdef";
  for (int i = 0; i < base; ++i) {
    const char digit = kDigits[static_cast<std::size_t>(i)];
    if (c == Char(digit) || (i >= 10 && c == Char(digit - 'a' + 'A'))) return i;
  }
  return -1;
}

// Spaces, then one of: [+|-]digits, $hex, x hex, X hex, 0x[hex], 0X[hex]; nothing after.
// Decimal must fit; hexadecimal may use all 32 bits, read as signed.
template <typename Char>
std::optional<std::int32_t> Model(std::basic_string_view<Char> text) {
  while (!text.empty() && text.front() == Char(' ')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  int base = 10;
  bool negative = false;
  bool digitsNeeded = true;
  if (text.size() >= 2 && text[0] == Char('0') && (text[1] == Char('x') || text[1] == Char('X'))) {
    base = 16;
    digitsNeeded = false;
    text.remove_prefix(2);
  } else if (text[0] == Char('$') || text[0] == Char('x') || text[0] == Char('X')) {
    base = 16;
    text.remove_prefix(1);
  } else if (text[0] == Char('+') || text[0] == Char('-')) {
    negative = text[0] == Char('-');
    text.remove_prefix(1);
  }
  if (text.empty() && digitsNeeded) return std::nullopt;
  for (const Char c : text) {
    if (Digit(c, base) < 0) return std::nullopt;
  }
  while (!text.empty() && text.front() == Char('0')) text.remove_prefix(1);
  // More significant digits than the largest value has cannot fit.
  if (text.size() > (base == 16 ? 8u : 10u)) return std::nullopt;
  std::int64_t magnitude = 0;
  for (const Char c : text) magnitude = magnitude * base + Digit(c, base);
  if (base == 16) return static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude));
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

std::string Hex(const char* format, std::int32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, format, static_cast<unsigned>(value));
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view narrow(reinterpret_cast<const char*>(data), size);
  Require(ui::TryStrToInt(narrow) == Model(narrow), "narrow text reads as the model says");

  // Pairs of bytes as wide characters, so that non-ASCII ones next to digits come up.
  std::wstring wide(size / 2, L'\0');
  for (std::size_t i = 0; i < wide.size(); ++i)
    wide[i] = static_cast<wchar_t>(data[2 * i] | data[2 * i + 1] << 8);
  Require(ui::TryStrToInt(std::wstring_view(wide)) == Model(std::wstring_view(wide)),
          "wide text reads as the model says");

  if (size >= 4) {
    const std::uint32_t bits = std::uint32_t{data[0]} | std::uint32_t{data[1]} << 8 |
                               std::uint32_t{data[2]} << 16 | std::uint32_t{data[3]} << 24;
    const auto value = static_cast<std::int32_t>(bits);
    for (const std::string& text : {std::to_string(value), "  " + std::to_string(value),
                                    Hex("$%X", value), Hex("0x%08x", value), Hex("x%x", value)}) {
      Require(ui::TryStrToInt(text) == value, "the text of an integer reads back");
    }
  }
  return 0;
}
