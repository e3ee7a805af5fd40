#pragma once

#include <X11/SM/SMlib.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ui/x11/SessionJoin.h"

namespace ui::x11 {

// The program's membership in the desktop's session (XSMP), when $SESSION_MANAGER names one:
// it registers how to start the program again, under the same client id, answers every
// request to save at once, and takes the session's end as a close. Without a session
// manager, with one that cannot be reached, does not answer within a second, stalls, floods
// or sends garbage, or one that goes away, the program runs on without one and without a
// word. Nothing of it ever waits: the program's loop watches its descriptor.
class SessionClient {
 public:
  using Clock = std::chrono::steady_clock;

  // `onDie` runs, from inside ProcessMessages, when the session ends; `onJoined` once the
  // session knows the program, with the id it knows it by. Takes the id a restarted or
  // autostarted program is to give back (its `--sm-client-id ID` option, else
  // $DESKTOP_AUTOSTART_ID, which is then removed from the environment).
  SessionClient(std::function<void()> onDie, std::function<void(std::string_view)> onJoined);

  // Starts joining, the first time only.
  void Join();
  // What the loop watches for ProcessMessages: the join's end, then the manager's messages;
  // -1 for nothing.
  int Descriptor() const;
  // When ProcessMessages is to run without the descriptor readable: to look again at a
  // message that is not whole yet.
  std::optional<Clock::time_point> WakeAt() const;
  // Takes the joined session, or handles the whole messages waiting.
  void ProcessMessages(bool readable, Clock::time_point now);

 private:
  static void SaveYourself(SmcConn connection, SmPointer self, int saveType, Bool shutdown,
                           int interactStyle, Bool fast);
  static void Die(SmcConn connection, SmPointer self);
  static void Ignore(SmcConn connection, SmPointer self);

  void Joined();
  void HandleMessages(Clock::time_point now);

  std::function<void()> onDie_;
  std::function<void(std::string_view)> onJoined_;
  std::string previousId_;
  bool joinStarted_ = false;
  std::string program_;
  std::unique_ptr<SessionJoin> join_;
  SmcConnection connection_;
  // Since when part of a message waits, and when to look at it again.
  std::optional<Clock::time_point> partialSince_;
  Clock::time_point lookAgainAt_;
};

}  // namespace ui::x11
