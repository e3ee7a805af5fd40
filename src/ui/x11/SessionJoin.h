#pragma once

#include <X11/SM/SMlib.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

namespace ui::x11 {

struct CloseSmcConnection {
  void operator()(SmcConn connection) const { SmcCloseConnection(connection, 0, nullptr); }
};
using SmcConnection = std::unique_ptr<std::remove_pointer_t<SmcConn>, CloseSmcConnection>;

// Joining the session, in a thread of its own: libSM tries each address in turn, retries a
// refused one for seconds, and waits for the manager's answers with no limit. The program's
// thread never waits for it; a join that ends after its deadline, or never, is left to itself.
// libICE is used by this thread alone until Take, and then by the program's alone.
class SessionJoin {
 public:
  struct Joined {
    SmcConnection Connection;
    std::string ClientId;
  };

  // `previousId`, unless empty, is given back to the manager. The callbacks run on the
  // program's thread: nothing calls them before the manager has answered the join.
  SessionJoin(std::vector<std::string> addresses, std::string previousId, SmcCallbacks callbacks,
              std::chrono::steady_clock::duration deadline);
  ~SessionJoin();
  SessionJoin(const SessionJoin&) = delete;
  SessionJoin& operator=(const SessionJoin&) = delete;

  // Readable once the join has ended.
  int Descriptor() const;
  // Once Descriptor() is readable: the session joined in time; none when it failed, and
  // none (closed again) when the answer came after the deadline.
  Joined Take();

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
  std::thread thread_;
};

}  // namespace ui::x11
