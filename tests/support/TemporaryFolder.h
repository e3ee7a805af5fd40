#pragma once

#include <filesystem>
#include <string_view>

// A fresh folder under the system's temporary one, made for the user alone (mkdtemp; on
// Windows, in the user's own temporary folder) and removed with all it holds, folders whose
// write permission a test took away included.
class TemporaryFolder {
 public:
  explicit TemporaryFolder(std::string_view prefix = "clock-test");
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};
