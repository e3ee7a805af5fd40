/*
 * Checks that ParsableAddresses splits a comma-separated ICE address list and keeps only
 * well-formed entries, in their order. An entry needs a known lowercase transport, a host with no
 * slash or control byte, and a numeric port or an absolute socket path. A local entry must also
 * name the host passed in.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/x11/SessionAddresses.h"

namespace ui::x11 {
namespace {

using Addresses = std::vector<std::string>;

TEST(SessionAddresses, KeepsWhatLibIceTakesSilentlyInTheirOrder) {
  const struct {
    const char* list;
    Addresses kept;
  } cases[] = {
      // As gnome-session, xfce4-session and ksmserver write them.
      {"local/desk:@/tmp/.ICE-unix/1234,unix/desk:/tmp/.ICE-unix/1234",
       {"local/desk:@/tmp/.ICE-unix/1234", "unix/desk:/tmp/.ICE-unix/1234"}},
      {"tcp/desk:41000", {"tcp/desk:41000"}},
      {"unix/:/tmp/.ICE-unix/1", {"unix/:/tmp/.ICE-unix/1"}},
      {"inet6/[::1]:41000,inet/127.0.0.1:41000", {"inet6/[::1]:41000", "inet/127.0.0.1:41000"}},
      {"", {}},
      {",,", {}},
      {"garbage", {}},
      {"carrier-pigeon/desk:1", {}},
      {"TCP/desk:41000", {}},
      // Another machine's socket, which libICE's transport code reports on stderr.
      {"local/elsewhere:/tmp/.ICE-unix/1,unix/desk:/tmp/.ICE-unix/1",
       {"unix/desk:/tmp/.ICE-unix/1"}},
      {"unix/desk:", {}},
      {"unix/desk:relative/path", {}},
      {"unix/desk/tmp/.ICE-unix/1", {}},
      {"tcp/desk:port", {}},
      {"tcp/desk:", {}},
      {"tcp/:41000", {}},
      {"tcp/desk/x:41000", {}},
      {"tcp/desk:41000\n", {}},
      {"tcp/de\x01sk:41000", {}},
      {"tcp/desk:41000,garbage,tcp/other:2", {"tcp/desk:41000", "tcp/other:2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    // Every case is parsed as if the machine is called "desk".
    EXPECT_EQ(ParsableAddresses(c.list, "desk"), c.kept);
  }
  // A host name 2000 characters long is dropped as well.
  EXPECT_EQ(ParsableAddresses("tcp/" + std::string(2000, 'x') + ":1", "desk"), Addresses{});
}

}  // namespace
}  // namespace ui::x11
