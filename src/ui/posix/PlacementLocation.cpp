#include "ui/posix/PlacementLocation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>
#include <utility>

#include "ui/posix/UserAccount.h"

namespace ui {
namespace {

namespace fs = std::filesystem;

// "/home/u/.config/", "/home/u//.config" and "/home/u/./.config" are one folder.
fs::path Normalised(const fs::path& folder) {
  fs::path normal = folder.lexically_normal();
  if (!normal.has_filename() && normal.has_relative_path()) normal = normal.parent_path();
  return normal;
}

bool IsAbsolute(const char* path) { return path != nullptr && fs::path(path).is_absolute(); }

// A service or `env -i` starts without HOME; the XDG implementations then ask the password
// database, and so does this.
std::optional<std::string> AccountHome() {
  std::optional<UserAccount> account = ThisUsersAccount();
  if (!account || account->home.empty()) return std::nullopt;
  return std::move(account->home);
}

// This user's facts that make the configuration folder: the environment and the account.
struct UserFacts {
  const char* xdgConfigHome = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  std::optional<std::string> accountHome =
      home == nullptr || *home == '\0' ? AccountHome() : std::nullopt;

  ConfigFolderFacts Facts() const {
    return {xdgConfigHome, home, accountHome ? accountHome->c_str() : nullptr};
  }
};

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

// The build names where, from the installed program's folder, its desktop entry lies; a
// program with that file at that place is the installed one, wherever its tree was unpacked.
bool InstalledIn(const fs::path& folder) {
#ifdef CLOCK_INSTALLED_MARK
  return ::faccessat(AT_FDCWD, (folder / CLOCK_INSTALLED_MARK).c_str(), F_OK, 0) == 0;
#else
  (void)folder;
  return false;
#endif
}

void MakeFolderForUser(const fs::path& folder) {
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    throw std::system_error(errno, std::generic_category(),
                            "cannot make \"" + folder.string() + "\"");
}

}  // namespace

std::optional<fs::path> ConfigHome(const ConfigFolderFacts& facts) {
  if (IsAbsolute(facts.xdgConfigHome)) return Normalised(facts.xdgConfigHome);
  if (IsAbsolute(facts.home)) return Normalised(fs::path(facts.home) / ".config");
  if (facts.home == nullptr || *facts.home == '\0') {
    if (IsAbsolute(facts.accountHome)) return Normalised(fs::path(facts.accountHome) / ".config");
  }
  return std::nullopt;
}

std::optional<fs::path> UserConfigHome() { return ConfigHome(UserFacts().Facts()); }

fs::path InConfigFolder(const fs::path& file, const fs::path& configHome) {
  return configHome / file.stem() / file.filename();
}

PlacementFacts FindPlacementFacts(const fs::path& beside) {
  PlacementFacts facts;
  facts.installed = InstalledIn(beside.parent_path());
  facts.folderRefusesWrites = RefusesWrites(beside.parent_path());
  facts.fileThere = SomethingAt(beside);
  if (const auto configHome = UserConfigHome())
    facts.inConfigFolder = InConfigFolder(beside, *configHome).native();
  return facts;
}

void CreatePlacementFolder(const fs::path& file) {
  const auto configHome = UserConfigHome();
  if (!configHome || Normalised(file.parent_path().parent_path()) != *configHome) return;
  MakeFolderForUser(*configHome);
  MakeFolderForUser(file.parent_path());
}

}  // namespace ui
