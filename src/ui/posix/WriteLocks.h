#pragma once

#include <filesystem>
#include <memory>

namespace ui {

// The locks that keep the writes of one INI object together, held until the result is
// released. Two are taken, in this order:
// - one only this user can take, a file in the user's runtime folder ($XDG_RUNTIME_DIR; the
//   program's own folder in the configuration folder, where the file would go there, without
//   one or where none can be made there) named after the file's folder and name: only the
//   user's own writers hold it, so their closes never interleave however slow the disk, and it
//   is waited for as long as its holder goes on writing the file (half a minute at most); a
//   holder that stops writing for three seconds, being stopped or hung, holds the others up no
//   longer;
// - one on the file's folder, which the writers of other users sharing the file take too.
//   Anyone who may read the folder can hold it, so it is waited for two seconds at most.
// Locks that cannot be made or taken are gone without: the writes go on.
std::shared_ptr<void> LockWritersOf(const std::filesystem::path& file);

}  // namespace ui
