#include "ui/IniFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <exception>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <system_error>

#include "ui/ErrorText.h"
#include "ui/IniText.h"
#include "ui/StrToInt.h"
#include "ui/posix/PlacementLocation.h"
#include "ui/posix/SafeFile.h"
#include "ui/posix/WriteLocks.h"

namespace ui {
namespace {

// Windows' read-only attribute binds administrators too, so a file without
// any write bit is not written even by root.
void RequireWritable(const std::filesystem::path& file, mode_t mode) {
  if ((mode & 0222) == 0) {
    throw std::system_error(std::make_error_code(std::errc::permission_denied),
                            "the file is read-only");
  }
  if (::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0) {
    throw std::system_error(errno, std::generic_category(), "the file may not be written");
  }
}

IniBytes BytesOf(const OpenedFile& file) {
  return [fd = file.fd.get()](std::uint64_t offset, char* buffer, std::size_t size) {
    return ReadAt(fd, offset, buffer, size);
  };
}

}  // namespace

std::int32_t TIniFile::ReadInteger(std::string_view section, std::string_view ident,
                                   std::int32_t defaultValue) const {
  std::string text;
  try {
    if (const auto file = OpenRegularFile(fileName_))
      text = GetIniValue(BytesOf(*file), section, ident);
  } catch (const std::exception&) {
    // A file that cannot be read reads as empty, so the default applies.
  }
  return TryStrToInt(text).value_or(defaultValue);
}

void TIniFile::WriteInteger(std::string_view section, std::string_view ident, std::int32_t value) {
  try {
    if (fileName_.empty()) throw std::system_error(ENOENT, std::generic_category(), "no file");
    CreatePlacementFolder(fileName_);
    // The link stays; the file it leads to is replaced.
    const std::filesystem::path target = ResolveSymlinks(fileName_);
    if (!writeLock_) writeLock_ = LockWritersOf(target);
    // Resolved already: a link here is one put in its place since.
    const auto old = OpenRegularFile(target, LastLink::Refused);
    if (old) RequireWritable(target, old->access.mode);
    const IniEdit edit = PlanIniValue(old ? BytesOf(*old) : BytesOf(std::string_view()), section,
                                      ident, std::to_string(value));
    const FileWriter write = [&](const FileSink& put) {
      if (old) put.Copy(old->fd.get(), 0, edit.keep);
      put(edit.insert);
      if (old) put.Copy(old->fd.get(), edit.resume, std::numeric_limits<std::uint64_t>::max());
    };
    try {
      ReplaceFile(target, write, old ? &*old : nullptr);
    } catch (const std::system_error& error) {
      // A file that may be written but not replaced is written where it is.
      if (!old || !CannotReplace(error)) throw;
      RewriteInPlace(target, *old, edit.keep, edit.insert, edit.resume);
    }
  } catch (const std::system_error& error) {
    throw EIniFileException(CannotWrite(fileName_, error.what()));
  }
}

}  // namespace ui
