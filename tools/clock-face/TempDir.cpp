/*
 * Creates a uniquely named directory under the system temporary directory through mkdtemp, and
 * deletes it with everything inside when destroyed, ignoring removal errors.
 */
#include "TempDir.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

namespace clock_face {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "clock-face-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr)
    throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace clock_face
