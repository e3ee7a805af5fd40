#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ui::x11 {

// The addresses of $SESSION_MANAGER ("transport/host:address", comma-separated) that libICE
// can take without a word: its transport code prints what it cannot parse, and a Unix socket
// of another machine, on stderr. Kept: "local/" and "unix/" with no host or `hostName` and a
// socket path ("/…", or "@…" for an abstract one); "tcp/", "inet/" and "inet6/" with a host
// and a port number. Nothing with control characters; the order stays.
std::vector<std::string> ParsableAddresses(std::string_view list, std::string_view hostName);

}  // namespace ui::x11
