#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include "ui/FilePath.h"

namespace ui {

// Characters that end a file name's extension when searching backwards.
template <typename Char>
inline constexpr Char kWindowsDelimiters[] = {Char('.'), Char('\\'), Char(':'), Char()};
template <typename Char>
inline constexpr Char kPosixDelimiters[] = {Char('.'), Char('/'), Char()};

// The placement file's name for `path`: an extension (the text from a last
// delimiter that is a '.' not at the very start) is replaced by ".ini",
// otherwise ".ini" is appended.
template <typename Char>
std::basic_string<Char> IniFileName(std::basic_string_view<Char> path,
                                    std::type_identity_t<std::basic_string_view<Char>> delimiters) {
  const auto last = path.find_last_of(delimiters);
  if (last != path.npos && last != 0 && path[last] == Char('.')) path = path.substr(0, last);
  std::basic_string<Char> result(path);
  for (const char c : std::string_view(".ini")) result += Char(c);
  return result;
}

// IniFileName with the delimiters of the platform the program runs on.
FilePath PlacementFileFor(const FilePath& executable);

}  // namespace ui
