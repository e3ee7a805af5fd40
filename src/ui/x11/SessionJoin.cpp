/*
 * Runs the session manager join on a thread of its own and hands its result to the program's
 * thread through a block both share. The constructor starts the thread. The thread drops each
 * address whose host cannot be looked up and opens the connection with the rest. It stores the
 * connection, the client id and the moment it ended under the mutex, then signals the eventfd. The
 * program waits for Descriptor() to become readable and then calls Take(), which yields nothing
 * before the thread has stored its result, or when it ended past the deadline.
 */
#include "ui/x11/SessionJoin.h"

#include <netdb.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "ui/posix/SafeFile.h"

namespace ui::x11 {

namespace {

using Clock = std::chrono::steady_clock;

// libICE's transport code prints a host it cannot look up on stderr: such an address is left
// out. Looked up here, in the join's thread, since a lookup may wait on the network.
bool NetworkHostKnown(std::string_view address) {
  if (address.starts_with("local/") || address.starts_with("unix/")) return true;
  // With no slash, npos + 1 is 0 and the whole address is taken. "tcp/host:1234" gives
  // "host:1234", and the port is then cut at the last colon.
  std::string_view host = address.substr(address.find('/') + 1);
  host = host.substr(0, host.rfind(':'));
  // A bracketed IPv6 host such as "[::1]" loses its brackets; the size check leaves "[]" as it is.
  if (host.size() > 2 && host.front() == '[' && host.back() == ']')
    host = host.substr(1, host.size() - 2);
  addrinfo* found = nullptr;
  if (::getaddrinfo(std::string(host).c_str(), nullptr, nullptr, &found) != 0) return false;
  ::freeaddrinfo(found);
  return true;
}

std::string KnownAddresses(const std::vector<std::string>& addresses) {
  std::string list;
  for (const std::string& address : addresses)
    if (NetworkHostKnown(address)) list += (list.empty() ? "" : ",") + address;
  return list;
}

}  // namespace

struct SessionJoin::Shared {
  // A failure shows as a negative descriptor, which the constructor turns into an exception.
  FileDescriptor ended{::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)};
  Clock::time_point deadline;
  std::mutex mutex;
  // Guarded by the mutex.
  std::optional<Clock::time_point> endedAt;
  Joined joined;
};

SessionJoin::SessionJoin(std::vector<std::string> addresses, std::string previousId,
                         SmcCallbacks callbacks, Clock::duration deadline)
    : shared_(std::make_shared<Shared>()) {
  if (shared_->ended.get() < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
  shared_->deadline = Clock::now() + deadline;
  thread_ = std::thread([shared = shared_, addresses = std::move(addresses),
                         previousId = std::move(previousId), callbacks]() mutable {
    std::string list = KnownAddresses(addresses);
    SmcConnection connection;
    std::string clientId;
    // With no known address no connection is tried, and Take later yields an empty Joined.
    if (!list.empty()) {
      char* id = nullptr;
      std::array<char, 256> error{};
      connection.reset(SmcOpenConnection(
          list.data(), nullptr, SmProtoMajor, SmProtoMinor,
          SmcSaveYourselfProcMask | SmcDieProcMask | SmcSaveCompleteProcMask |
              SmcShutdownCancelledProcMask,
          &callbacks, previousId.empty() ? nullptr : previousId.data(), &id,
          static_cast<int>(error.size()), error.data()));
      // libSM allocates the id with malloc, so it is copied and then freed here.
      if (id != nullptr) {
        clientId = id;
        std::free(id);
      }
    }
    {
      const std::lock_guard lock(shared->mutex);
      // Setting endedAt is what lets Take and the destructor treat the join as finished.
      shared->endedAt = Clock::now();
      shared->joined = {std::move(connection), std::move(clientId)};
    }
    // eventfd takes an 8-byte count; any nonzero value makes it readable.
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(shared->ended.get(), &one, sizeof one);
  });
}

// A join still under way is left running: the thread holds what it uses, and closes a
// connection it makes once nobody takes it.
SessionJoin::~SessionJoin() {
  bool ended;
  {
    const std::lock_guard lock(shared_->mutex);
    ended = shared_->endedAt.has_value();
  }
  // An ended thread has at most its final write left, so joining it is short. One still inside
  // libSM is detached and keeps Shared alive through its own shared_ptr.
  if (ended)
    thread_.join();
  else
    thread_.detach();
}

int SessionJoin::Descriptor() const { return shared_->ended.get(); }

SessionJoin::Joined SessionJoin::Take() {
  Joined joined;
  {
    const std::lock_guard lock(shared_->mutex);
    if (!shared_->endedAt) return joined;
    joined = std::move(shared_->joined);
    // A late answer is dropped: reassigning joined closes the connection that was moved out.
    if (*shared_->endedAt > shared_->deadline) joined = {};
  }
  return joined;
}

}  // namespace ui::x11
