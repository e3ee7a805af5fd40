#include "ui/IniFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <string>
#include <system_error>

#include "ui/IniText.h"
#include "ui/StrToInt.h"
#include "ui/posix/PlacementLocation.h"
#include "ui/posix/SafeFile.h"

namespace ui {
namespace {

// A placement file holds a few dozen bytes. A larger file is not used at all:
// parsing only its start could cut a number short and misread it, and
// rewriting it from that start would lose the rest.
constexpr std::size_t kMaxFileSize = 1024 * 1024;

// Windows' read-only attribute binds administrators too, so a file without
// any write bit is not written even by root.
void RequireWritable(const std::filesystem::path& file, mode_t mode) {
  if ((mode & 0222) == 0) {
    throw std::system_error(std::make_error_code(std::errc::permission_denied), "the file is read-only");
  }
  if (::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0) {
    throw std::system_error(errno, std::generic_category(), "the file may not be written");
  }
}

}  // namespace

// A file that cannot be made beside an installed program goes to the user's configuration folder.
TIniFile::TIniFile(std::filesystem::path fileName) : fileName_(PlacementLocation(fileName)) {}

std::int32_t TIniFile::ReadInteger(std::string_view section, std::string_view ident,
                                   std::int32_t defaultValue) const {
  std::string text;
  try {
    if (const auto contents = ReadRegularFile(fileName_, kMaxFileSize)) {
      text = GetIniValue(contents->bytes, section, ident);
    }
  } catch (const std::exception&) {
    // A file that cannot be read reads as empty, so the default applies.
  }
  return TryStrToInt(text).value_or(defaultValue);
}

void TIniFile::WriteInteger(std::string_view section, std::string_view ident, std::int32_t value) {
  try {
    CreatePlacementFolder(fileName_);
    // The link stays; the file it leads to is replaced.
    const std::filesystem::path target = ResolveSymlinks(fileName_);
    const auto old = ReadRegularFile(target, kMaxFileSize);
    if (old) RequireWritable(target, old->access.mode);
    const std::string_view oldBytes = old ? std::string_view(old->bytes) : std::string_view();
    const std::string newBytes = SetIniValue(oldBytes, section, ident, std::to_string(value));
    ReplaceFile(target, newBytes, old ? std::optional(old->access) : std::nullopt);
  } catch (const std::system_error& error) {
    throw EIniFileException("cannot write \"" + fileName_.string() + "\": " + error.what());
  }
}

}  // namespace ui
