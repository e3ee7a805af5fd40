#include "ui/FileName.h"

namespace ui {

// Windows paths are the UTF-16 ones.
FilePath PlacementFileFor(const FilePath& executable) {
  const std::basic_string_view<PathChar> delimiters =
      std::is_same_v<PathChar, wchar_t> ? kWindowsDelimiters<PathChar> : kPosixDelimiters<PathChar>;
  return IniFileName(std::basic_string_view<PathChar>(executable), delimiters);
}

}  // namespace ui
