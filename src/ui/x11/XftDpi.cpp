#include "ui/x11/XftDpi.h"

#include <charconv>
#include <string_view>

namespace ui::x11 {

namespace {

constexpr double kReferenceDpi = 96;

std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::optional<double> XftDpi(std::string_view resources) {
  std::optional<double> dpi;
  while (!resources.empty()) {
    const auto end = resources.find('\n');
    const std::string_view line = resources.substr(0, end);
    resources = end == std::string_view::npos ? std::string_view{} : resources.substr(end + 1);
    const auto colon = line.find(':');
    if (colon == std::string_view::npos || Trim(line.substr(0, colon)) != "Xft.dpi") continue;
    const std::string_view value = Trim(line.substr(colon + 1));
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
