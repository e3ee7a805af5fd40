#include "ui/posix/WriteLocks.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "ui/posix/PlacementLocation.h"
#include "ui/posix/SafeFile.h"

namespace ui {
namespace {

namespace fs = std::filesystem;

// A folder of the user's own, which nobody else may enter.
FileDescriptor OwnFolder(const fs::path& folder) {
  // Made when missing; whatever stands there is checked below.
  ::mkdir(folder.c_str(), 0700);
  FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat status {};
  if (fd.get() < 0 || ::fstat(fd.get(), &status) != 0 || status.st_uid != ::geteuid() ||
      (status.st_mode & 077) != 0) {
    return FileDescriptor(-1);
  }
  return fd;
}

// The folder of this user's lock files for `file`: in the runtime folder, else the program's own
// folder in the configuration folder (where the file goes there), made as at the first close, so
// that nothing but the program's folder is left in the user's home.
FileDescriptor OwnLockFolder(const fs::path& file) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && fs::path(runtime).is_absolute()) {
    FileDescriptor folder = OwnFolder(fs::path(runtime) / "ini-write-locks");
    if (folder.get() >= 0) return folder;
  }
  const auto config = UserConfigHome();
  if (!config) return FileDescriptor(-1);
  ::mkdir(config->c_str(), 0700);
  return OwnFolder(InConfigFolder(file, *config).parent_path());
}

// FNV-1a: the same name for the same file in every build.
std::uint64_t NameHash(const std::string& name) {
  std::uint64_t hash = 14695981039346656037ULL;
  for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
  return hash;
}

// Held while it exists; removed again by its holder, so that no lock files pile up.
class OwnLock {
 public:
  OwnLock(FileDescriptor folder, std::string name, FileDescriptor fd)
      : folder_(std::move(folder)), name_(std::move(name)), fd_(std::move(fd)) {}
  OwnLock(const OwnLock&) = delete;
  OwnLock& operator=(const OwnLock&) = delete;
  // Removed while still held: a writer waiting on the removed file then takes a new one.
  ~OwnLock() { ::unlinkat(folder_.get(), name_.c_str(), 0); }

 private:
  FileDescriptor folder_;
  std::string name_;
  FileDescriptor fd_;
};

// What changes at each write of a file: its replacement, or its change in place.
struct FileVersion {
  dev_t device = 0;
  ino_t inode = 0;
  std::int64_t modifiedNs = 0;
  off_t size = 0;
  bool operator==(const FileVersion&) const = default;
};

FileVersion VersionOf(const fs::path& file) {
  struct stat status {};
  if (::stat(file.c_str(), &status) != 0) return {};
  return {status.st_dev, status.st_ino,
          std::int64_t{status.st_mtim.tv_sec} * 1'000'000'000 + status.st_mtim.tv_nsec,
          status.st_size};
}

// Whether an exclusive lock on the own lock `fd` was had while its holder kept writing `file`.
// The user's clocks write one key after the other, each in well under a second even on a slow
// disk; a holder that has not written for three seconds is stopped or hung, and the close goes
// on under the folder's lock alone. One that writes on and on is given half a minute.
bool LockWhileTheHolderWrites(int fd, const fs::path& file) {
  constexpr auto kLongestPause = std::chrono::milliseconds(3000);
  constexpr auto kLongestWait = std::chrono::seconds(30);
  constexpr auto kRetry = std::chrono::milliseconds(5);
  const auto started = std::chrono::steady_clock::now();
  auto lastWrite = started;
  FileVersion seen = VersionOf(file);
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    const auto now = std::chrono::steady_clock::now();
    if (const FileVersion version = VersionOf(file); version != seen) {
      seen = version;
      lastWrite = now;
    }
    if (now - lastWrite >= kLongestPause || now - started >= kLongestWait) return false;
    std::this_thread::sleep_for(kRetry);
  }
  return true;
}

std::unique_ptr<OwnLock> LockOwnWriters(const fs::path& file) {
  FileDescriptor folder = OwnLockFolder(file);
  const fs::path fileFolderPath = file.has_parent_path() ? file.parent_path() : ".";
  struct stat fileFolder {};
  if (folder.get() < 0 || ::stat(fileFolderPath.c_str(), &fileFolder) != 0) return nullptr;
  // The folder by its identity, so that every path to one file takes one lock.
  const std::string name = std::to_string(fileFolder.st_dev) + "-" +
                           std::to_string(fileFolder.st_ino) + "-" +
                           std::to_string(NameHash(file.filename().string())) + ".lock";
  for (;;) {
    FileDescriptor fd(
        ::openat(folder.get(), name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fd.get() < 0) return nullptr;
    if (!LockWhileTheHolderWrites(fd.get(), file)) return nullptr;
    // The holder before removed it: the lock is the file that stands there now.
    struct stat held {
    }, named{};
    if (::fstat(fd.get(), &held) == 0 &&
        ::fstatat(folder.get(), name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
      return std::make_unique<OwnLock>(std::move(folder), name, std::move(fd));
    }
  }
}

// Every writer of the folder's files takes it, other users' too; anyone who may read the folder
// can hold it, so it is waited for a while only.
FileDescriptor LockFolderOf(const fs::path& file) {
  constexpr auto kLongestWait = std::chrono::milliseconds(2000);
  constexpr auto kRetry = std::chrono::milliseconds(5);
  const fs::path folder = file.has_parent_path() ? file.parent_path() : ".";
  FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  const auto giveUp = std::chrono::steady_clock::now() + kLongestWait;
  while (fd.get() >= 0 && ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
    if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= giveUp) {
      fd = FileDescriptor(-1);
    } else {
      std::this_thread::sleep_for(kRetry);
    }
  }
  return fd;
}

struct WriteLocks {
  std::unique_ptr<OwnLock> own;
  FileDescriptor folder;
};

}  // namespace

std::shared_ptr<void> LockWritersOf(const fs::path& file) {
  auto own = LockOwnWriters(file);
  return std::make_shared<WriteLocks>(WriteLocks{std::move(own), LockFolderOf(file)});
}

}  // namespace ui
