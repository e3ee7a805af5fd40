#pragma once

#include <string>

namespace ui {

// A file's path as the system's file functions take it: UTF-16 on Windows, the name's bytes
// elsewhere. Plain text rather than std::filesystem::path, whose conversions would bring the
// C++ runtime's locale code into a static Windows program, two thirds of its size.
#ifdef _WIN32
using PathChar = wchar_t;
#else
using PathChar = char;
#endif
using FilePath = std::basic_string<PathChar>;

}  // namespace ui
