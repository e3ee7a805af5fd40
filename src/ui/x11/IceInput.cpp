#include "ui/x11/IceInput.h"

#include <X11/ICE/ICEconn.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace ui::x11 {

namespace {

// An ICE message's header: opcodes and data (4 bytes), then the length of what follows in
// units of 8 bytes, in the sender's byte order.
constexpr std::size_t kHeaderSize = 8, kLengthAt = 4, kUnit = 8;
// What the session manager sends a client (saves, ends, interaction, errors) is a few hundred
// bytes; a bigger announced message is garbage.
constexpr std::uint64_t kLargestMessage = 64 * 1024;

}  // namespace

IceInput WaitingInput(IceConn connection) {
  const int fd = IceConnectionNumber(connection);
  std::array<unsigned char, kHeaderSize> header{};
  const ssize_t got = ::recv(fd, header.data(), header.size(), MSG_PEEK | MSG_DONTWAIT);
  if (got == 0) return IceInput::Unusable;
  if (got < 0)
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? IceInput::None
                                                                     : IceInput::Unusable;
  if (static_cast<std::size_t>(got) < kHeaderSize) return IceInput::Partial;
  std::uint32_t length = 0;
  std::memcpy(&length, header.data() + kLengthAt, sizeof length);
  if (connection->swap) length = __builtin_bswap32(length);
  const std::uint64_t size = kHeaderSize + std::uint64_t{length} * kUnit;
  if (size > kLargestMessage) return IceInput::Unusable;
  int available = 0;
  if (::ioctl(fd, FIONREAD, &available) != 0) return IceInput::Unusable;
  return static_cast<std::uint64_t>(available) >= size ? IceInput::Whole : IceInput::Partial;
}

}  // namespace ui::x11
