#pragma once

#include <algorithm>
#include <string_view>

namespace ui {

// Text rules that look at ASCII alone, for any character type: names and keys compare
// without regard to case, and the blanks around them (spaces and tabs) do not count.

template <typename Char>
constexpr Char FoldAscii(Char c) {
  return c >= Char('A') && c <= Char('Z') ? Char(c - Char('A') + Char('a')) : c;
}

template <typename Char>
constexpr bool EqualsIgnoringAsciiCase(std::basic_string_view<Char> a,
                                       std::basic_string_view<Char> b) {
  return std::ranges::equal(a, b, [](Char x, Char y) { return FoldAscii(x) == FoldAscii(y); });
}

template <typename Char>
constexpr std::basic_string_view<Char> TrimBlanks(std::basic_string_view<Char> s) {
  auto blank = [](Char c) { return c == Char(' ') || c == Char('\t'); };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace ui
