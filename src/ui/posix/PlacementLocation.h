#pragma once

#include <filesystem>
#include <optional>

#include "ui/PlacementFacts.h"

namespace ui {

// What the user's configuration folder is made of.
struct ConfigFolderFacts {
  const char* xdgConfigHome = nullptr;
  const char* home = nullptr;
  const char* accountHome = nullptr;  // the user's home in the password database
};

// The user's configuration folder, spelt one way: $XDG_CONFIG_HOME, else the home folder's
// .config, the home being $HOME or, without one, the user's entry in the password database.
// Relative values are ignored, as the XDG base directory rules say.
std::optional<std::filesystem::path> ConfigHome(const ConfigFolderFacts& facts);
// ConfigHome for this user, from the environment and the password database.
std::optional<std::filesystem::path> UserConfigHome();

// Where `file` goes in the configuration folder `configHome`: in a folder named after it,
// <configHome>/<name>/<name>.ini.
std::filesystem::path InConfigFolder(const std::filesystem::path& file,
                                     const std::filesystem::path& configHome);

// The facts of this system and this user for the placement file `beside` the program.
PlacementFacts FindPlacementFacts(const std::filesystem::path& beside);

// Before the first write into the configuration folder: makes the file's folders there, for
// the user alone. Leaves every other path alone.
void CreatePlacementFolder(const std::filesystem::path& file);

}  // namespace ui
