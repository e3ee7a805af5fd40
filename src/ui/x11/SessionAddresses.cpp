/*
 * Filters a comma-separated session manager address list down to the entries of a recognized form,
 * keeping their order. ParsableAddresses cuts the list at commas and passes each piece to
 * Parsable. Parsable refuses over-long text and control characters, then checks a local or unix
 * entry for an empty or matching host and a socket path, or a network entry for a host and a
 * numeric port.
 */
#include "ui/x11/SessionAddresses.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace ui::x11 {

namespace {

// Far beyond any socket path or host name; longer text is not an address.
constexpr std::size_t kLongestAddress = 1024;

// Empty text counts as no digits, so "tcp/host:" with no port is refused.
bool IsDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(),
                                      [](char c) { return c >= '0' && c <= '9'; });
}

bool HasControlCharacters(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
  });
}

bool Parsable(std::string_view address, std::string_view hostName) {
  if (address.size() > kLongestAddress || HasControlCharacters(address)) return false;
  const std::size_t slash = address.find('/');
  if (slash == std::string_view::npos) return false;
  const std::string_view transport = address.substr(0, slash), rest = address.substr(slash + 1);
  if (transport == "local" || transport == "unix") {
    const std::size_t colon = rest.find(':');
    if (colon == std::string_view::npos) return false;
    const std::string_view host = rest.substr(0, colon), path = rest.substr(colon + 1);
    // A path of "/" or "@" alone has size 1 and is refused.
    return (host.empty() || host == hostName) && path.size() > 1 &&
           (path.front() == '/' || path.front() == '@');
  }
  constexpr std::array kNetworks{std::string_view("tcp"), std::string_view("inet"),
                                 std::string_view("inet6")};
  if (std::find(kNetworks.begin(), kNetworks.end(), transport) == kNetworks.end()) return false;
  // The port follows the last colon: an IPv6 host holds colons of its own.
  const std::size_t colon = rest.rfind(':');
  // Requiring colon > 0 refuses an empty host: "tcp/:7000" fails.
  return colon != std::string_view::npos && colon > 0 && rest.find('/') == std::string_view::npos &&
         IsDigits(rest.substr(colon + 1));
}

}  // namespace

std::vector<std::string> ParsableAddresses(std::string_view list, std::string_view hostName) {
  std::vector<std::string> kept;
  while (!list.empty()) {
    // The last address has no comma after it: npos is clamped to the size, so the piece runs to
    // the end.
    const std::size_t comma = std::min(list.find(','), list.size());
    if (const std::string_view address = list.substr(0, comma); Parsable(address, hostName))
      kept.emplace_back(address);
    // Clamped so that the last piece empties the list and ends the loop; "a,,b" yields an empty
    // piece, which Parsable refuses for lacking a slash.
    list.remove_prefix(std::min(comma + 1, list.size()));
  }
  return kept;
}

}  // namespace ui::x11
