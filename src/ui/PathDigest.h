#pragma once

#include <string>

#include "ui/FilePath.h"

namespace ui {

// A short name for a file's path, where the path itself does not fit or should not show (an X
// selection's atom, a Windows object's name): 16 hexadecimal digits of FNV-1a over its code units.
std::string PathDigest(const FilePath& path);

}  // namespace ui
