#include "ui/FileName.h"

namespace ui {

std::filesystem::path PlacementFileFor(const std::filesystem::path& executable) {
  using Char = std::filesystem::path::value_type;
  const std::basic_string_view<Char> delimiters =
      std::filesystem::path::preferred_separator == Char('\\') ? kWindowsDelimiters<Char>
                                                               : kPosixDelimiters<Char>;
  return IniFileName(std::basic_string_view<Char>(executable.native()), delimiters);
}

}  // namespace ui
