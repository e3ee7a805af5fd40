#pragma once

#include "ui/FilePath.h"
#include "ui/PlacementFacts.h"

namespace ui {

class Platform;

// Where the window's placement is kept: the one rule, which ReadIni and WriteIni ask afresh for
// each call. The file lies beside the program and bears its name with ".ini" (PlacementFileFor),
// and stays there on Windows and for the portable Linux program. Elsewhere it lies in the user's
// configuration folder, $XDG_CONFIG_HOME/<name>/<name>.ini, else ~/.config/<name>/<name>.ini,
// root included:
// - for the installed Linux program (its desktop entry at ../share/applications/<id>.desktop
//   from its folder), which without a configuration folder has no file, never the one beside it;
// - for a portable one whose folder this user may not write and that holds no file yet.
// Empty, no file, when the program's path cannot be worked out.
FilePath PlacementFile(Platform& platform) noexcept;

// PlacementFile's choice, from what the platform found out about the file beside the program.
FilePath ChoosePlacementFile(const FilePath& beside, const PlacementFacts& facts);

}  // namespace ui
