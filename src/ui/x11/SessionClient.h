#pragma once

#include <X11/SM/SMlib.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>

namespace ui::x11 {

// The program's membership in the desktop's session (XSMP), when $SESSION_MANAGER names one:
// it registers how to start the program again, answers every request to save at once, and
// takes the session's end as a close. Without a session manager, with one that cannot be
// reached or one that goes away, the program runs on without one and without a word.
class SessionClient {
 public:
  // `onDie` runs, from inside ProcessMessages, when the session ends.
  explicit SessionClient(std::function<void()> onDie);

  // Readable when the manager has said something; -1 outside a session.
  int Descriptor() const;
  // What the manager knows the program by; empty outside a session.
  const std::string& ClientId() const { return clientId_; }
  // Handles what the manager sent; only when Descriptor() is readable, since it blocks
  // until a whole message is in.
  void ProcessMessages();

 private:
  struct Close {
    void operator()(SmcConn connection) const { SmcCloseConnection(connection, 0, nullptr); }
  };

  static void SaveYourself(SmcConn connection, SmPointer self, int saveType, Bool shutdown,
                           int interactStyle, Bool fast);
  static void Die(SmcConn connection, SmPointer self);
  static void Ignore(SmcConn connection, SmPointer self);

  std::function<void()> onDie_;
  std::string clientId_;
  std::unique_ptr<std::remove_pointer_t<SmcConn>, Close> connection_;
};

}  // namespace ui::x11
