#include "ui/posix/PlacementLocation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <system_error>

namespace ui {
namespace {

namespace fs = std::filesystem;

// Relative or empty values are ignored, as the XDG base directory rules say.
std::optional<fs::path> ConfigHome(const char* xdgConfigHome, const char* home) {
  if (xdgConfigHome != nullptr && fs::path(xdgConfigHome).is_absolute())
    return fs::path(xdgConfigHome);
  if (home != nullptr && fs::path(home).is_absolute()) return fs::path(home) / ".config";
  return std::nullopt;
}

std::optional<fs::path> ConfigHome() {
  return ConfigHome(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

bool RefusesWrites(const fs::path& folder) {
  std::error_code error;
  if (!fs::is_directory(folder, error)) return false;  // a missing folder fails as before
  if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0) return false;
  return errno == EACCES || errno == EPERM || errno == EROFS;
}

bool SomethingAt(const fs::path& file) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(file, error);
  // What cannot be looked at counts as there: it is not ours to move away from.
  return status.type() != fs::file_type::not_found;
}

void MakeFolderForUser(const fs::path& folder) {
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    throw std::system_error(errno, std::generic_category(),
                            "cannot make \"" + folder.string() + "\"");
}

}  // namespace

fs::path ChoosePlacementLocation(const fs::path& file, const PlacementFacts& facts) {
  if (!facts.folderRefusesWrites || facts.fileThere) return file;
  const auto configHome = ConfigHome(facts.xdgConfigHome, facts.home);
  if (!configHome) return file;
  return *configHome / file.stem() / file.filename();
}

fs::path PlacementLocation(const fs::path& file) {
  return ChoosePlacementLocation(file, {RefusesWrites(file.parent_path()), SomethingAt(file),
                                        std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")});
}

void CreatePlacementFolder(const fs::path& file) {
  const auto configHome = ConfigHome();
  if (!configHome || file.parent_path().parent_path() != *configHome) return;
  MakeFolderForUser(*configHome);
  MakeFolderForUser(file.parent_path());
}

}  // namespace ui
