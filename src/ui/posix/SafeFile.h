#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace ui {

// Owns a file descriptor and closes it once.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) noexcept : fd_(fd) {}
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  ~FileDescriptor();

  int get() const noexcept { return fd_; }

  // Closes now and reports the error, which the destructor has to drop.
  void Close();

 private:
  int fd_;
};

// What a replacement keeps of the file it replaces.
struct FileAccess {
  mode_t mode;  // permission bits only
  uid_t owner;
  gid_t group;
};

struct FileContents {
  std::string bytes;
  FileAccess access;
};

// Reads a regular file, following symbolic links. Opens without blocking so a
// FIFO in its place cannot hang. nullopt when the file does not exist; throws
// std::system_error when it is no regular file, holds more than maxSize
// bytes or cannot be read.
std::optional<FileContents> ReadRegularFile(const std::filesystem::path& file, std::size_t maxSize);

// The path a chain of symbolic links ends at (which need not exist). Throws
// std::system_error on a loop or an unreadable link.
std::filesystem::path ResolveSymlinks(const std::filesystem::path& file);

// Puts `bytes` in place of `target` (not a link) so that any crash leaves
// either the old or the new file: writes a new file in the same folder,
// flushes it, renames it over `target` and flushes the folder. The new file
// gets `access` (its owner only where the writer may give files away), or
// 0644 less the umask and the writer as its owner. `beforeRename` runs just before the
// rename (tests simulate a crash there). The temporary file is gone after
// any error; those of writers killed before their rename are removed first.
// Throws std::system_error.
void ReplaceFile(const std::filesystem::path& target, std::string_view bytes, std::optional<FileAccess> access,
                 const std::function<void()>& beforeRename = {});

}  // namespace ui
