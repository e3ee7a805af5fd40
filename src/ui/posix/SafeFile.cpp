#include "ui/posix/SafeFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <random>
#include <system_error>

namespace ui {
namespace {

[[noreturn]] void ThrowErrno(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

// ".clock.ini.1a2b3c4d.tmp" beside "clock.ini".
std::string TemporaryName(const std::string& besideName, unsigned number) {
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, ".%08x.tmp", number);
  return "." + besideName + suffix;
}

bool IsTemporaryName(std::string_view name, const std::string& besideName) {
  const std::string pattern = TemporaryName(besideName, 0);
  if (name.size() != pattern.size()) return false;
  const std::size_t digits = besideName.size() + 2;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const bool digit = i >= digits && i < digits + 8;
    if (digit ? !std::isxdigit(static_cast<unsigned char>(name[i])) : name[i] != pattern[i]) return false;
  }
  return true;
}

// A new, uniquely named file in a folder, removed again unless Keep() is
// called once it has been renamed into place. It stays locked while open,
// which tells RemoveLeftovers that its writer is alive.
class TemporaryFile {
 public:
  TemporaryFile(int folder, const std::string& besideName) : folder_(folder) {
    std::random_device random;
    // Collisions need another process picking the same random name.
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::string name = TemporaryName(besideName, static_cast<unsigned>(random()));
      FileDescriptor fd(::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
      if (fd.get() < 0) {
        if (errno != EEXIST) ThrowErrno("cannot create a file beside it");
        continue;
      }
      // Left unlocked where the file system has no locks; RemoveLeftovers cannot lock there either.
      while (::flock(fd.get(), LOCK_EX) != 0 && errno == EINTR) {
      }
      // Another writer may have taken it for a leftover before the lock: then take another.
      struct stat status {};
      if (::fstat(fd.get(), &status) != 0) ThrowErrno("cannot inspect a file beside it");
      if (status.st_nlink == 0) continue;
      fd_ = std::move(fd);
      name_ = name;
      return;
    }
    throw std::system_error(EEXIST, std::generic_category(), "cannot find a free temporary name");
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (!name_.empty()) ::unlinkat(folder_, name_.c_str(), 0);
  }

  int fd() const noexcept { return fd_.get(); }
  const std::string& name() const noexcept { return name_; }
  void Close() { fd_.Close(); }
  void Keep() noexcept { name_.clear(); }

 private:
  int folder_;
  std::string name_;
  FileDescriptor fd_{-1};
};

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      ThrowErrno("cannot write the new contents");
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

// Removes the temporary files of writers killed before their rename. A live
// writer holds the lock on its file, so only those of dead ones can be locked.
// A leftover that cannot be removed does no harm: nothing reads it.
void RemoveLeftovers(int folder, const std::filesystem::path& folderPath, const std::string& besideName) {
  std::error_code error;
  for (std::filesystem::directory_iterator it(folderPath, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (!IsTemporaryName(name, besideName)) continue;
    const FileDescriptor fd(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0 || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) continue;
    // Only while the name still stands for the file that was locked.
    struct stat locked {}, named {};
    if (::fstat(fd.get(), &locked) == 0 && ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        locked.st_dev == named.st_dev && locked.st_ino == named.st_ino) {
      ::unlinkat(folder, name.c_str(), 0);
    }
  }
}

}  // namespace

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

FileDescriptor::~FileDescriptor() {
  if (fd_ >= 0) ::close(fd_);
}

void FileDescriptor::Close() {
  const int fd = std::exchange(fd_, -1);
  if (fd >= 0 && ::close(fd) != 0) ThrowErrno("cannot close");
}

std::optional<FileContents> ReadRegularFile(const std::filesystem::path& file, std::size_t maxSize) {
  const FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ENOENT) return std::nullopt;
    ThrowErrno("cannot open");
  }
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0) ThrowErrno("cannot inspect");
  if (!S_ISREG(status.st_mode)) {
    throw std::system_error(std::make_error_code(std::errc::invalid_argument), "not a regular file");
  }
  FileContents contents{{}, {static_cast<mode_t>(status.st_mode & 07777), status.st_uid, status.st_gid}};
  // The size fstat saw may change while reading, so the limit applies to what arrives.
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      ThrowErrno("cannot read");
    }
    if (got == 0) return contents;
    if (contents.bytes.size() + static_cast<std::size_t>(got) > maxSize) {
      throw std::system_error(std::make_error_code(std::errc::file_too_large),
                              "larger than " + std::to_string(maxSize) + " bytes");
    }
    contents.bytes.append(buffer, static_cast<std::size_t>(got));
  }
}

std::filesystem::path ResolveSymlinks(const std::filesystem::path& file) {
  // The kernel gives up after as many.
  constexpr int kMaxLinks = 40;
  std::filesystem::path current = file;
  for (int links = 0;; ++links) {
    struct stat status {};
    if (::lstat(current.c_str(), &status) != 0) {
      if (errno == ENOENT) return current;
      ThrowErrno("cannot inspect " + current.string());
    }
    if (!S_ISLNK(status.st_mode)) return current;
    if (links == kMaxLinks) throw std::system_error(ELOOP, std::generic_category(), "too many symbolic links");
    std::error_code error;
    const std::filesystem::path target = std::filesystem::read_symlink(current, error);
    if (error) throw std::system_error(error, "cannot read the link " + current.string());
    current = target.is_absolute() ? target : current.parent_path() / target;
  }
}

void ReplaceFile(const std::filesystem::path& target, std::string_view bytes, std::optional<FileAccess> access,
                 const std::function<void()>& beforeRename) {
  const std::filesystem::path folderPath = target.has_parent_path() ? target.parent_path() : ".";
  // Held open from the start: renaming and flushing then happen in this very folder.
  const FileDescriptor folder(::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() < 0) ThrowErrno("cannot open the folder");
  const std::string name = target.filename().string();

  RemoveLeftovers(folder.get(), folderPath, name);
  TemporaryFile temporary(folder.get(), name);
  WriteAll(temporary.fd(), bytes);
  if (access) {
    // Root rewriting a user's file must not take it from the user; anyone else may not give
    // a file away and keeps the new one as theirs. The mode follows, as chown may clear bits.
    if (::fchown(temporary.fd(), access->owner, access->group) != 0 && errno != EPERM)
      ThrowErrno("cannot set the owner");
    if (::fchmod(temporary.fd(), access->mode) != 0) ThrowErrno("cannot set the mode");
  }
  if (::fsync(temporary.fd()) != 0) ThrowErrno("cannot flush the new contents");
  if (beforeRename) beforeRename();
  if (::renameat(folder.get(), temporary.name().c_str(), folder.get(), name.c_str()) != 0) {
    ThrowErrno("cannot move the new contents into place");
  }
  temporary.Keep();
  // Open, and so locked, until renamed.
  temporary.Close();
  // EINVAL: the file system cannot flush folders, nothing more to do there.
  if (::fsync(folder.get()) != 0 && errno != EINVAL) ThrowErrno("cannot flush the folder");
}

}  // namespace ui
