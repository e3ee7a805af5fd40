#include "ui/x11/XftDpi.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <charconv>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

#include "ui/AsciiText.h"

namespace ui::x11 {

namespace {

constexpr double kReferenceDpi = 96;
// What desktops offer, from a quarter to ten times the reference; beyond it a value is a typo
// or an attack, and reading it would give hints no window manager takes, or no face at all.
constexpr double kLeastDpi = 24, kMostDpi = 960;

struct DatabaseDestroyer {
  void operator()(XrmDatabase database) const noexcept { XrmDestroyDatabase(database); }
};
using DatabasePtr = std::unique_ptr<std::remove_pointer_t<XrmDatabase>, DatabaseDestroyer>;

}  // namespace

std::optional<double> XftDpi(std::string_view resources) {
  // A server without resources (no xrdb run) is common; parsing even an empty database sets
  // up Xlib's locale machinery, most of what connecting to the display costs.
  if (resources.empty()) return std::nullopt;
  XrmInitialize();
  const std::string text(resources);
  const DatabasePtr database(XrmGetStringDatabase(text.c_str()));
  if (!database) return std::nullopt;
  // The names libXft asks for (XGetDefault's "Xft", "dpi"), so that "*dpi" and "Xft*dpi"
  // count as they do for every Xft program on the desktop.
  char* type = nullptr;
  XrmValue value{};
  if (!XrmGetResource(database.get(), "Xft.dpi", "Program.Name", &type, &value) ||
      value.addr == nullptr)
    return std::nullopt;
  // The database keeps the value's blanks at the end, and its closing NUL in the size.
  const std::string_view number = TrimBlanks(std::string_view(value.addr));
  double parsed = 0;
  const auto [rest, error] = std::from_chars(number.data(), number.data() + number.size(), parsed);
  // Written so that NaN fails it too.
  if (error != std::errc{} || rest != number.data() + number.size() ||
      !(parsed >= kLeastDpi && parsed <= kMostDpi))
    return std::nullopt;
  return parsed;
}

double ScaleForDpi(std::optional<double> dpi) { return dpi ? *dpi / kReferenceDpi : 1.0; }

}  // namespace ui::x11
