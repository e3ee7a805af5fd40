#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

namespace ui::win32 {

// The whole path of a module's file (the program's for null), however long: read again into
// a larger buffer for as long as the system cuts it short. Throws when it cannot be read.
std::wstring ModuleFileName(HMODULE module, std::size_t firstCapacity = MAX_PATH + 1);

}  // namespace ui::win32
