#pragma once

#include <filesystem>
#include <optional>

namespace ui {

// What decides where a placement file is kept.
struct PlacementFacts {
  bool folderRefusesWrites = false;  // the folder exists and this user may not write into it
  bool fileThere = false;            // something already stands at the file's path
  const char* xdgConfigHome = nullptr;
  const char* home = nullptr;
  bool installed = false;             // the folder is the program's installed one
  const char* accountHome = nullptr;  // the user's home in the password database
};

// The user's configuration folder, spelt one way: $XDG_CONFIG_HOME, else the home folder's
// .config, the home being $HOME or, without one, the user's entry in the password database.
// Relative values are ignored, as the XDG base directory rules say.
std::optional<std::filesystem::path> ConfigHome(const PlacementFacts& facts);
// ConfigHome for this user, from the environment and the password database.
std::optional<std::filesystem::path> UserConfigHome();

// An installed program keeps its placement in the user's configuration folder: in a folder
// named after the file, $XDG_CONFIG_HOME/<name>/<name>.ini. Elsewhere a file that cannot be
// made where it was asked for, in a folder the user may not write, goes there too. Anything
// else stays where it was asked for. Empty when an installed program has no configuration
// folder: it never uses the file beside itself.
std::filesystem::path ChoosePlacementLocation(const std::filesystem::path& file,
                                              const PlacementFacts& facts);

// ChoosePlacementLocation with the facts of this system and this user.
std::filesystem::path PlacementLocation(const std::filesystem::path& file);

// Before the first write into the configuration folder: makes the file's folders there, for
// the user alone. Leaves every other path alone.
void CreatePlacementFolder(const std::filesystem::path& file);

}  // namespace ui
