#pragma once

#include <cstddef>

namespace ui {

// The size of the blocks a placement file is read, copied and moved in: a file of any likely
// size takes one, and a large one never needs more memory than that.
inline constexpr std::size_t kFileBlock = 64 * 1024;

}  // namespace ui
