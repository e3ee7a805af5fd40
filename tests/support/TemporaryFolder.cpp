#include "TemporaryFolder.h"

#ifdef _WIN32
#include <random>
#else
#include <stdlib.h>

#include <cerrno>
#endif
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
// Windows gives each user a temporary folder of their own, so a fresh name is enough; a name
// that is taken is drawn again.
fs::path MakeFreshFolder(std::string_view prefix) {
  std::random_device seed;
  std::mt19937_64 draw(seed());
  for (;;) {
    const fs::path folder =
        fs::temp_directory_path() / (std::string(prefix) + "-" + std::to_string(draw()));
    if (fs::create_directory(folder)) return folder;
  }
}
#else
fs::path MakeFreshFolder(std::string_view prefix) {
  std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr)
    throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
  return pattern;
}
#endif

}  // namespace

TemporaryFolder::TemporaryFolder(std::string_view prefix) : path_(MakeFreshFolder(prefix)) {}

TemporaryFolder::~TemporaryFolder() {
  // The folders are walked before they are removed, so each one is given back its owner's
  // permissions before it is entered.
  std::error_code error;
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, error);
  for (auto entry = fs::recursive_directory_iterator(path_, error);
       !error && entry != fs::end(entry); entry.increment(error)) {
    if (entry->is_directory(error) && !entry->is_symlink(error)) {
      fs::permissions(entry->path(), fs::perms::owner_all, fs::perm_options::add, error);
    }
  }
  fs::remove_all(path_, error);
}
