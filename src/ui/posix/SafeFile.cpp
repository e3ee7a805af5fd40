#include "ui/posix/SafeFile.h"

#include <acl/libacl.h>
#include <attr/error_context.h>
#include <attr/libattr.h>
#include <fcntl.h>
#include <linux/falloc.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "ui/FileBlock.h"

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

// Removes a writer's own temporary file left by a writer of the same user killed
// before its rename: one that can be locked, as a live writer holds its lock.
// Whether it went.
bool RemoveIfLeftOver(int folder, const std::string& name) {
  const FileDescriptor fd(
      ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0 || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return false;
  // Only while the name still stands for the file that was locked.
  struct stat locked {
  }, named{};
  return ::fstat(fd.get(), &locked) == 0 && S_ISREG(locked.st_mode) &&
         locked.st_uid == ::geteuid() &&
         ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         locked.st_dev == named.st_dev && locked.st_ino == named.st_ino &&
         ::unlinkat(folder, name.c_str(), 0) == 0;
}

// A new, uniquely named file in a folder, removed again unless Keep() is
// called once it has been renamed into place. Its name is first the user's own
// (the user id in it), so a killed writer's file is found without searching the
// folder and replaced by the next; a random one where that is taken. It stays
// locked while open, which tells the next writer that its writer is alive.
class TemporaryFile {
 public:
  TemporaryFile(int folder, const std::string& besideName, mode_t mode) : folder_(folder) {
    std::random_device random;
    const std::string own = TemporaryName(besideName, ::geteuid());
    // The own name, once more after a dead writer's file there is removed; then random
    // names, where collisions need another process picking the same one.
    int ownTries = 2;
    for (int attempt = 0; attempt < 100; ++attempt) {
      const bool useOwn = ownTries-- > 0;
      const std::string name =
          useOwn ? own : TemporaryName(besideName, static_cast<unsigned>(random()));
      FileDescriptor fd(
          ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
      if (fd.get() < 0) {
        if (errno != EEXIST) ThrowErrno("cannot create a file beside it");
        if (useOwn && !RemoveIfLeftOver(folder, own)) ownTries = 0;
        continue;
      }
      // Left unlocked where the file system has no locks; RemoveIfLeftOver cannot lock there
      // either. Held by someone else already (root may open any file): a name to leave to them.
      if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        ::unlinkat(folder, name.c_str(), 0);
        ownTries = 0;
        continue;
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

// All of `bytes`, at `at` or, without it, where the file's offset stands: again after a signal
// and after a write of less.
void WriteAll(int fd, std::string_view bytes, std::optional<std::uint64_t> at) {
  for (std::size_t done = 0; done < bytes.size();) {
    const std::string_view rest = bytes.substr(done);
    const ssize_t written =
        at ? ::pwrite(fd, rest.data(), rest.size(), static_cast<off_t>(*at + done))
           : ::write(fd, rest.data(), rest.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) ThrowErrno("cannot write the new contents");
    done += static_cast<std::size_t>(written);
  }
}

}  // namespace

void FileSink::operator()(std::string_view bytes) const { WriteAll(fd_, bytes, std::nullopt); }

void FileSink::Copy(int from, std::uint64_t offset, std::uint64_t length) const {
  constexpr std::uint64_t kLargestCopy = 1 << 30;
  auto at = static_cast<off64_t>(offset);
  while (length > 0) {
    const ssize_t copied = ::copy_file_range(
        from, &at, fd_, nullptr, static_cast<std::size_t>(std::min(length, kLargestCopy)), 0);
    if (copied == 0) return;
    if (copied > 0) {
      length -= static_cast<std::uint64_t>(copied);
      continue;
    }
    if (errno == EINTR) continue;
    // Between file systems, or where the kernel cannot: through the program.
    if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
      ThrowErrno("cannot copy the old contents");
    std::vector<char> buffer(kFileBlock);
    while (length > 0) {
      const std::size_t got =
          ReadAt(from, static_cast<std::uint64_t>(at), buffer.data(),
                 static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), length)));
      if (got == 0) return;
      WriteAll(fd_, std::string_view(buffer.data(), got), std::nullopt);
      at += static_cast<off64_t>(got);
      length -= got;
    }
  }
}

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

std::optional<OpenedFile> OpenRegularFile(const std::filesystem::path& file, LastLink link) {
  const int noFollow = link == LastLink::Refused ? O_NOFOLLOW : 0;
  FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | noFollow));
  if (fd.get() < 0) {
    if (errno == ENOENT) return std::nullopt;
    ThrowErrno("cannot open");
  }
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0) ThrowErrno("cannot inspect");
  if (!S_ISREG(status.st_mode)) {
    throw std::system_error(std::make_error_code(std::errc::invalid_argument),
                            "not a regular file");
  }
  return OpenedFile{std::move(fd),
                    {static_cast<mode_t>(status.st_mode & 07777), status.st_uid, status.st_gid},
                    status.st_dev,
                    status.st_ino};
}

std::size_t ReadAt(int fd, std::uint64_t offset, char* buffer, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = ::pread(fd, buffer + done, size - done, static_cast<off_t>(offset + done));
    if (got < 0) {
      if (errno == EINTR) continue;
      ThrowErrno("cannot read");
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

namespace {

// The kernel's rule for links in shared folders (fs.protected_symlinks), applied
// whatever the setting: the stricter choice where it is off.
void RequireFollowable(const std::filesystem::path& link, const struct stat& linkStatus) {
  if (linkStatus.st_uid == ::geteuid()) return;
  const std::filesystem::path folder = link.has_parent_path() ? link.parent_path() : ".";
  struct stat folderStatus {};
  if (::stat(folder.c_str(), &folderStatus) != 0) ThrowErrno("cannot inspect " + folder.string());
  const bool shared = (folderStatus.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
  if (shared && folderStatus.st_uid != linkStatus.st_uid) {
    throw std::system_error(EACCES, std::generic_category(),
                            "another user's link in a shared folder: " + link.string());
  }
}

}  // namespace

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
    if (links == kMaxLinks)
      throw std::system_error(ELOOP, std::generic_category(), "too many symbolic links");
    RequireFollowable(current, status);
    std::error_code error;
    const std::filesystem::path target = std::filesystem::read_symlink(current, error);
    if (error) throw std::system_error(error, "cannot read the link " + current.string());
    current = target.is_absolute() ? target : current.parent_path() / target;
  }
}

namespace {

// The first failure that the copying functions report, which go on after one.
struct CopyErrors {
  error_context context{&Note, nullptr, nullptr};
  int first = 0;

  static void Note(error_context* context, const char*, ...) {
    auto* self = reinterpret_cast<CopyErrors*>(context);
    if (self->first == 0) self->first = errno != 0 ? errno : EIO;
  }
};

// The attributes that the system's rules (/etc/xattr.conf) say go with a file's contents, then
// its access list, which also sets the group bits of the mode.
void CopyAttributes(const std::filesystem::path& fromName, int from, const std::string& toName,
                    int to) {
  CopyErrors errors;
  if (::attr_copy_fd(fromName.c_str(), from, toName.c_str(), to, nullptr, &errors.context) != 0 ||
      ::perm_copy_fd(fromName.c_str(), from, toName.c_str(), to, &errors.context) != 0) {
    errno = errors.first != 0 ? errors.first : EIO;
    ThrowErrno("cannot keep the file's attributes");
  }
}

}  // namespace

void ReplaceFile(const std::filesystem::path& target, const FileWriter& write,
                 const OpenedFile* old, const std::function<void()>& beforeRename) {
  const std::filesystem::path folderPath = target.has_parent_path() ? target.parent_path() : ".";
  // Held open from the start: renaming and flushing then happen in this very folder.
  const FileDescriptor folder(::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() < 0) ThrowErrno("cannot open the folder");
  const std::string name = target.filename().string();

  // A new file holds nothing private yet and takes the folder's defaults; a copy of
  // an old one stays its writer's alone until it has the old one's access.
  TemporaryFile temporary(folder.get(), name, old ? 0600 : 0644);
  write(FileSink(temporary.fd()));
  if (old) {
    // Root rewriting a user's file must not take it from the user; anyone else may not give
    // a file away and keeps the new one as theirs. The mode follows, as chown may clear bits.
    if (::fchown(temporary.fd(), old->access.owner, old->access.group) != 0 && errno != EPERM)
      ThrowErrno("cannot set the owner");
    if (::fchmod(temporary.fd(), old->access.mode) != 0) ThrowErrno("cannot set the mode");
    CopyAttributes(target, old->fd.get(), temporary.name(), temporary.fd());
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

void ReplaceFile(const std::filesystem::path& target, std::string_view bytes, const OpenedFile* old,
                 const std::function<void()>& beforeRename) {
  ReplaceFile(
      target, [bytes](const auto& put) { put(bytes); }, old, beforeRename);
}

bool CannotReplace(const std::system_error& error) {
  if (error.code().category() != std::generic_category()) return false;
  switch (error.code().value()) {
    case EACCES:
    case EPERM:
    case EROFS:
    case ENAMETOOLONG:
    case EBUSY:
    case EXDEV:
    case ENOTSUP:
      return true;
    default:
      return false;
  }
}

namespace {

// Moves the bytes [from, end) of a file to start at `to`, in blocks, starting at the end that
// is not overwritten before it is read. The gap they leave, before them when they move down,
// after them when they move up, is made blanks in the same write as the block beside it, so
// that the lines on either side read as before.
void MoveTail(int fd, std::uint64_t from, std::uint64_t end, std::uint64_t to) {
  const std::size_t down = to > from ? static_cast<std::size_t>(to - from) : 0;
  const std::size_t up = from > to ? static_cast<std::size_t>(from - to) : 0;
  std::vector<char> block(down + kFileBlock + up, ' ');
  const std::uint64_t length = end - from;
  for (std::uint64_t done = 0; done < length;) {
    const std::size_t size =
        static_cast<std::size_t>(std::min<std::uint64_t>(kFileBlock, length - done));
    // Growing: back to front; shrinking: front to back.
    const std::uint64_t at = down > 0 ? length - done - size : done;
    if (ReadAt(fd, from + at, block.data() + down, size) != size) {
      throw std::system_error(EIO, std::generic_category(),
                              "the file changed while it was rewritten");
    }
    const std::size_t before = at == 0 ? down : 0;
    const std::size_t after = at + size == length ? up : 0;
    std::fill_n(block.data() + down + size, after, ' ');
    WriteAll(fd, std::string_view(block.data() + down - before, before + size + after),
             to + at - before);
    done += size;
  }
}

}  // namespace

void RewriteInPlace(const std::filesystem::path& target, const OpenedFile& old, std::uint64_t keep,
                    std::string_view insert, std::uint64_t resume) {
  // Read too: the tail is moved through it.
  const FileDescriptor rw(::open(target.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (rw.get() < 0) ThrowErrno("cannot open to write");
  struct stat status {};
  if (::fstat(rw.get(), &status) != 0) ThrowErrno("cannot inspect");
  if (status.st_dev != old.device || status.st_ino != old.inode) {
    throw std::system_error(EAGAIN, std::generic_category(), "the file was replaced meanwhile");
  }
  const auto size = static_cast<std::uint64_t>(status.st_size);
  const std::uint64_t oldLength = resume - keep;
  const std::uint64_t newSize = size - oldLength + insert.size();
  // Full disks and quotas fail here, before anything is changed; the size stays, so that a
  // kill leaves no zero bytes at the end.
  if (newSize > size &&
      ::fallocate(rw.get(), FALLOC_FL_KEEP_SIZE, static_cast<off_t>(size),
                  static_cast<off_t>(newSize - size)) != 0 &&
      errno != EOPNOTSUPP && errno != ENOSYS && errno != EINVAL) {
    ThrowErrno("no room for the new contents");
  }
  // Each step leaves the old value or the new one: a longer value is written once the rest
  // has moved down behind blanks, which the old value reads through; a shorter one is written
  // first, blanks after it, and then the rest moves up.
  if (insert.size() > oldLength) {
    MoveTail(rw.get(), resume, size, keep + insert.size());
    WriteAll(rw.get(), insert, keep);
  } else {
    // A 32-bit program cannot hold blanks for an old value of more than 4 GiB.
    const std::uint64_t blanks = oldLength - insert.size();
    if (!std::in_range<std::size_t>(blanks)) throw std::length_error("the old value is too long");
    WriteAll(rw.get(), std::string(insert) + std::string(static_cast<std::size_t>(blanks), ' '), keep);
    if (insert.size() < oldLength) {
      MoveTail(rw.get(), resume, size, keep + insert.size());
      if (::ftruncate(rw.get(), static_cast<off_t>(newSize)) != 0) ThrowErrno("cannot shorten");
    }
  }
  if (::fsync(rw.get()) != 0) ThrowErrno("cannot flush the new contents");
}

}  // namespace ui
