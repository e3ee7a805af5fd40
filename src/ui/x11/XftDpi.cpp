#include "ui/x11/XftDpi.h"

#include <charconv>
#include <string_view>

#include "ui/AsciiText.h"

namespace ui::x11 {

namespace {

constexpr double kReferenceDpi = 96;

}  // namespace

std::optional<double> XftDpi(std::string_view resources) {
  std::optional<double> dpi;
  while (!resources.empty()) {
    const auto end = resources.find('\n');
    const std::string_view line = resources.substr(0, end);
    resources = end == std::string_view::npos ? std::string_view{} : resources.substr(end + 1);
    const auto colon = line.find(':');
    if (colon == std::string_view::npos || TrimBlanks(line.substr(0, colon)) != "Xft.dpi") continue;
    const std::string_view value = TrimBlanks(line.substr(colon + 1));
    double parsed = 0;
    const auto [rest, error] = std::from_chars(value.data(), value.data() + value.size(), parsed);
    // As with xrdb, a later line for the same resource wins.
    if (error == std::errc{} && rest == value.data() + value.size() && parsed > 0)
      dpi = parsed;
    else
      dpi.reset();
  }
  return dpi;
}

double ScaleForDpi(std::optional<double> dpi) { return dpi ? *dpi / kReferenceDpi : 1.0; }

}  // namespace ui::x11
