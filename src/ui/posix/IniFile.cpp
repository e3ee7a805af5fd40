#include "ui/IniFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <exception>
#include <string>
#include <system_error>
#include <thread>

#include "ui/IniText.h"
#include "ui/StrToInt.h"
#include "ui/posix/PlacementLocation.h"
#include "ui/posix/SafeFile.h"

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

// A lock on the folder that all writers of its placement files take, so that the
// writes of one object reach the file together. Anyone who may read the folder
// can hold it too, so it is waited for a while only (a close of another clock
// takes a small part of that), and the writes go on without it after that.
// Folders that cannot be opened or locked go unlocked.
std::shared_ptr<void> LockFolderOf(const std::filesystem::path& file) {
  constexpr auto kLongestWait = std::chrono::milliseconds(2000);
  constexpr auto kRetry = std::chrono::milliseconds(5);
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
  auto fd =
      std::make_shared<FileDescriptor>(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  const auto giveUp = std::chrono::steady_clock::now() + kLongestWait;
  while (fd->get() >= 0 && ::flock(fd->get(), LOCK_EX | LOCK_NB) != 0) {
    if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= giveUp) {
      *fd = FileDescriptor(-1);
    } else {
      std::this_thread::sleep_for(kRetry);
    }
  }
  // Held or not, it is not tried again by the same object.
  return fd;
}

}  // namespace

// A file that cannot be made beside an installed program goes to the user's configuration folder.
TIniFile::TIniFile(FilePath fileName) : fileName_(PlacementLocation(fileName).native()) {}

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
    if (!writeLock_) writeLock_ = LockFolderOf(target);
    const auto old = OpenRegularFile(target, false);
    if (old) RequireWritable(target, old->access.mode);
    const IniEdit edit = PlanIniValue(old ? BytesOf(*old) : BytesOf(std::string_view()), section,
                                      ident, std::to_string(value));
    const FileWriter write = [&](const auto& put) {
      char buffer[64 * 1024];
      for (std::uint64_t at = 0; old && at < edit.keep;) {
        const std::size_t got = ReadAt(old->fd.get(), at, buffer,
                                       std::min<std::uint64_t>(sizeof buffer, edit.keep - at));
        if (got == 0) break;
        put(std::string_view(buffer, got));
        at += got;
      }
      put(edit.insert);
      for (std::uint64_t at = edit.resume; old;) {
        const std::size_t got = ReadAt(old->fd.get(), at, buffer, sizeof buffer);
        if (got == 0) break;
        put(std::string_view(buffer, got));
        at += got;
      }
    };
    try {
      ReplaceFile(target, write, old ? &*old : nullptr);
    } catch (const std::system_error& error) {
      // A file that may be written but not replaced is written where it is.
      if (!old || !CannotReplace(error)) throw;
      RewriteInPlace(target, *old, edit.keep, edit.insert, edit.resume);
    }
  } catch (const std::system_error& error) {
    throw EIniFileException("cannot write \"" + fileName_ + "\": " + error.what());
  }
}

}  // namespace ui
