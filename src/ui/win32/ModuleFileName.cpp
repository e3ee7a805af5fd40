#include "ui/win32/ModuleFileName.h"

#include <algorithm>
#include <limits>

#include "ui/win32/Handles.h"

namespace ui::win32 {

std::wstring ModuleFileName(HMODULE module, std::size_t firstCapacity) {
  // A path has at most 32767 characters; the buffer grows past that only to see it end.
  constexpr std::size_t kLongestPath = 32768;
  std::wstring path(std::max<std::size_t>(firstCapacity, 1), L'\0');
  for (;;) {
    const DWORD capacity =
        static_cast<DWORD>(std::min<std::size_t>(path.size(), std::numeric_limits<DWORD>::max()));
    const DWORD length = GetModuleFileNameW(module, path.data(), capacity);
    if (length == 0) ThrowLastError("GetModuleFileNameW");
    // A path that fills the buffer has been cut short, its terminator with it.
    if (length < capacity) {
      path.resize(length);
      return path;
    }
    if (path.size() > kLongestPath) ThrowLastError("GetModuleFileNameW");
    path.resize(path.size() * 2);
  }
}

}  // namespace ui::win32
