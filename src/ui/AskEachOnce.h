#pragma once

#include <algorithm>
#include <ranges>
#include <vector>

namespace ui {

// Calls ask(window) once for each window that `windows` holds now, in its order, skipping a
// window that an earlier call has taken out: closing one window may close others. `windows`
// is looked at again before each call, since the calls change it.
template <std::ranges::forward_range Windows, class Ask>
void AskEachOnce(const Windows& windows, Ask ask) {
  const std::vector now(std::ranges::begin(windows), std::ranges::end(windows));
  for (const auto& window : now)
    if (std::ranges::find(windows, window) != std::ranges::end(windows)) ask(window);
}

}  // namespace ui
