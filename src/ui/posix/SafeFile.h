#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <system_error>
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

// A regular file opened for reading, as the kernel resolves its path for this user.
struct OpenedFile {
  FileDescriptor fd;
  FileAccess access;
  dev_t device;
  ino_t inode;
};

// Whether the last part of a path may be a link to the file.
enum class LastLink { Followed, Refused };

// Opens without blocking so a FIFO in its place cannot hang. nullopt when the file does not
// exist; throws std::system_error when it is no regular file or cannot be opened.
std::optional<OpenedFile> OpenRegularFile(const std::filesystem::path& file,
                                          LastLink link = LastLink::Followed);

// Reads `size` bytes at `offset`, fewer only at the end of the file. Throws std::system_error.
std::size_t ReadAt(int fd, std::uint64_t offset, char* buffer, std::size_t size);

// The path a chain of symbolic links ends at (which need not exist), following
// a link only where the kernel would for this user: not one in a sticky
// folder that others may write, unless the link is the user's or the folder
// owner's. Throws std::system_error on a loop, an unreadable link or a link
// that may not be followed.
std::filesystem::path ResolveSymlinks(const std::filesystem::path& file);

// Where a new file's bytes go: bytes given, or a range of another file, which the kernel copies
// by itself where it can (copy_file_range), so that the unchanged parts of a big file never pass
// through the program. Throws std::system_error.
class FileSink {
 public:
  explicit FileSink(int fd) noexcept : fd_(fd) {}
  void operator()(std::string_view bytes) const;
  // Up to `length` bytes of `from` at `offset`, fewer at its end.
  void Copy(int from, std::uint64_t offset, std::uint64_t length) const;

 private:
  int fd_;
};

// Hands a file's new bytes, piece by piece, to `put`.
using FileWriter = std::function<void(const FileSink& put)>;

// Puts the bytes of `write` in place of `target` (not a link) so that any
// crash leaves either the old or the new file: writes a new file in the same
// folder, flushes it, renames it over `target` and flushes the folder. While
// it holds the old file's contents the new file is readable by its writer
// alone. Given the `old` file, the new one gets its mode, extended attributes
// (access lists among them) and owner (only where the writer may give files
// away); otherwise 0644 less the umask and the writer as its owner.
// `beforeRename` runs just before the rename (tests simulate a crash there).
// The temporary file is gone after any error; one of this user's writers
// killed before their rename is replaced. Throws std::system_error.
void ReplaceFile(const std::filesystem::path& target, const FileWriter& write,
                 const OpenedFile* old, const std::function<void()>& beforeRename = {});
void ReplaceFile(const std::filesystem::path& target, std::string_view bytes, const OpenedFile* old,
                 const std::function<void()>& beforeRename = {});

// Whether ReplaceFile failed for want of a way to replace the file (the
// folder may not be written, the name is too long, the file is a mount point
// or its attributes cannot be given to a new file) rather than for the disk.
bool CannotReplace(const std::system_error& error);

// Rewrites the file `old` (opened at `target`) in place to hold its bytes before
// `keep`, then `insert`, then its bytes from `resume` on. Space for a longer file
// is reserved before any byte changes, without changing its size, and only the
// bytes from `keep` on are written. `insert` being a value in place of the one at
// [keep, resume), a kill between two writes leaves the old or the new value; while
// a tail longer than a block moves, the lines in it may read a piece twice or
// blanks. Throws std::system_error.
void RewriteInPlace(const std::filesystem::path& target, const OpenedFile& old, std::uint64_t keep,
                    std::string_view insert, std::uint64_t resume);

}  // namespace ui
