#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "ui/FilePath.h"

namespace ui {

class EIniFileException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Keeps exactly the path it is given (PlacementFile decides it, ui/PlacementFile.h); every read
// or write goes to the file by itself. Implemented twice, the build choosing one:
// win32/IniFile.cpp hands each call to the Windows profile functions; posix/IniFile.cpp reads
// and writes the same text itself (posix/SafeFile.cpp): a write replaces the file whole by
// rename, keeping its mode, owner, access list and links, or, where no rename is allowed but the
// file may be written, writes it in place; one object's writes hold the user's own lock and the
// folder's (posix/WriteLocks.h), so two closes never mix.
class TIniFile {
 public:
  explicit TIniFile(FilePath fileName) : fileName_(std::move(fileName)) {}  // touches no file

  // defaultValue when the file, section or key is missing, unreadable or not an integer.
  std::int32_t ReadInteger(std::string_view section, std::string_view ident,
                           std::int32_t defaultValue) const;

  // Writes the value in decimal; throws EIniFileException naming the file when that fails.
  void WriteInteger(std::string_view section, std::string_view ident, std::int32_t value);

 private:
  FilePath fileName_;
  // Where the system has one: held from the first write to the end, so that the
  // writes of one object are not mixed with another's.
  std::shared_ptr<void> writeLock_;
};

}  // namespace ui
