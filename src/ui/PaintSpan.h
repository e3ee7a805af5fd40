#pragma once

#include <cstddef>
#include <cstdint>

namespace ui {

// What a form paints, numbered in paint order: 0 is its background, then its controls from
// kFirstControl on, each followed by its children. A span holds those from Begin to before End.
inline constexpr std::size_t kFirstControl = 1;
struct TPaintSpan {
  std::size_t Begin = 0;
  std::size_t End = 0;

  static constexpr TPaintSpan Everything() { return {0, SIZE_MAX}; }
  bool IsEmpty() const { return Begin >= End; }
  bool Holds(std::size_t number) const { return number >= Begin && number < End; }
};

}  // namespace ui
