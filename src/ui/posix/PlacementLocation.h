#pragma once

#include <filesystem>

namespace ui {

// What decides where a placement file is kept.
struct PlacementFacts {
  bool folderRefusesWrites = false;  // the folder exists and this user may not write into it
  bool fileThere = false;            // something already stands at the file's path
  const char* xdgConfigHome = nullptr;
  const char* home = nullptr;
};

// A file that cannot be made where it was asked for, in a folder the user may not write,
// lives in the user's configuration folder instead: $XDG_CONFIG_HOME (else ~/.config), in
// a folder named after the file. Anything else stays where it was asked for.
std::filesystem::path ChoosePlacementLocation(const std::filesystem::path& file,
                                              const PlacementFacts& facts);

// ChoosePlacementLocation with the facts of this system and this user.
std::filesystem::path PlacementLocation(const std::filesystem::path& file);

// Before the first write into the configuration folder: makes the file's folders there, for
// the user alone. Leaves every other path alone.
void CreatePlacementFolder(const std::filesystem::path& file);

}  // namespace ui
