/*
 * Decides where the placement file lives: PlacementFile gathers the program's path and the
 * platform's facts, and ChoosePlacementFile applies the rule.
 */
#include "ui/PlacementFile.h"

#include "ui/FileName.h"
#include "ui/Platform.h"

namespace ui {

FilePath PlacementFile(Platform& platform) noexcept {
  try {
    const FilePath beside = PlacementFileFor(platform.ExecutablePath());
    return ChoosePlacementFile(beside, platform.PlacementFactsFor(beside));
  } catch (...) {
    // Any throw from the platform yields an empty path, which means no file.
    return {};
  }
}

FilePath ChoosePlacementFile(const FilePath& beside, const PlacementFacts& facts) {
  if (facts.installed) return facts.inConfigFolder;
  const bool cannotBeMadeBeside = facts.folderRefusesWrites && !facts.fileThere;
  if (cannotBeMadeBeside && !facts.inConfigFolder.empty()) return facts.inConfigFolder;
  return beside;
}

}  // namespace ui
