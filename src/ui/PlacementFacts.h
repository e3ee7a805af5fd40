#pragma once

#include "ui/FilePath.h"

namespace ui {

// What a platform finds out about the placement file beside the program: what decides whether
// it stays there (PlacementFile, ui/PlacementFile.h).
struct PlacementFacts {
  bool installed = false;            // the program is the installed one
  bool folderRefusesWrites = false;  // the file's folder exists and this user may not write it
  bool fileThere = false;            // something already stands at the file's path
  FilePath inConfigFolder;           // its path in the user's configuration folder, if it has one
};

}  // namespace ui
