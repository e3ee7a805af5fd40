#include "ui/x11/SessionClient.h"

#include <X11/ICE/ICElib.h>
#include <X11/ICE/ICEutil.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/posix/System.h"
#include "ui/posix/UserAccount.h"
#include "ui/x11/IceInput.h"
#include "ui/x11/SessionAddresses.h"

namespace ui::x11 {

namespace {

using namespace std::chrono_literals;

// One deadline for the whole join, however many addresses: the window is up meanwhile.
constexpr auto kJoinDeadline = 1s;
// A message of a few hundred bytes is whole in microseconds; one that stays partial this
// long comes from a manager that has stalled.
constexpr auto kLongestPartial = 2s;
constexpr auto kLookAgain = 20ms;
// Messages handled in one turn of the loop, so that a manager that floods cannot hold it up.
constexpr int kMostMessagesAtOnce = 64;

constexpr std::string_view kClientIdOption = "--sm-client-id";

// libICE's and libSM's own handlers print and end the process; a session that fails is only
// left, which ProcessMessages sees.
void QuietIoError(IceConn /*connection*/) {}
void QuietIceError(IceConn, Bool, int, unsigned long, int, int, IcePointer) {}
void QuietSmcError(SmcConn, Bool, int, unsigned long, int, int, SmPointer) {}

std::string UserName() {
  if (std::optional<UserAccount> account = ThisUsersAccount()) return std::move(account->name);
  return std::to_string(::geteuid());
}

std::string HostName() {
  std::array<char, 256> name{};
  if (::gethostname(name.data(), name.size() - 1) != 0) return {};
  return name.data();
}

// The id to give back: the restart command's option, which the session manager put there
// from what the program registered, or the one it hands a program it autostarts. Read once;
// the autostart id is for this process alone, not for programs it might start. xfce4-session
// holds its start-up phase for seconds waiting on a restarted client that does not give its
// id back.
std::string TakePreviousClientId() {
  std::string id;
  const std::vector<std::string> arguments = ProgramArguments();
  for (std::size_t i = 1; i + 1 < arguments.size(); ++i)
    if (arguments[i] == kClientIdOption) id = arguments[i + 1];
  if (const char* autostart = std::getenv("DESKTOP_AUTOSTART_ID"); id.empty() && autostart)
    id = autostart;
  ::unsetenv("DESKTOP_AUTOSTART_ID");
  return id;
}

// libICE reads its authority file with blocking reads to the end: a FIFO would hold the join
// for ever, a link to /dev/zero keep a core busy.
bool AuthorityFileUsable() {
  const char* name = IceAuthFileName();
  // Without a home there is no file to read.
  if (name == nullptr) return true;
  struct stat status {};
  return ::stat(name, &status) != 0 ? errno == ENOENT : S_ISREG(status.st_mode);
}

SmPropValue ValueOf(std::string& text) { return {static_cast<int>(text.size()), text.data()}; }

// The restart command hands the id back; a clone is a client of its own.
void Describe(SmcConn connection, std::string program, std::string clientId) {
  std::string user = UserName(), option(kClientIdOption);
  char restartStyle = SmRestartIfRunning;
  SmPropValue programValue = ValueOf(program), userValue = ValueOf(user),
              restartStyleValue{1, &restartStyle};
  std::array restartValues{programValue, ValueOf(option), ValueOf(clientId)};
  // libSM's prototypes take the names and types without const.
  const auto prop = [](const char* name, const char* type, SmPropValue* values, int count) {
    return SmProp{const_cast<char*>(name), const_cast<char*>(type), count, values};
  };
  std::array properties{
      prop(SmRestartCommand, SmLISTofARRAY8, restartValues.data(),
           static_cast<int>(restartValues.size())),
      prop(SmCloneCommand, SmLISTofARRAY8, &programValue, 1),
      prop(SmProgram, SmARRAY8, &programValue, 1), prop(SmUserID, SmARRAY8, &userValue, 1),
      prop(SmRestartStyleHint, SmCARD8, &restartStyleValue, 1)};
  std::array<SmProp*, properties.size()> list{};
  for (std::size_t i = 0; i < properties.size(); ++i) list[i] = &properties[i];
  SmcSetProperties(connection, static_cast<int>(list.size()), list.data());
}

}  // namespace

SessionClient::SessionClient(std::function<void()> onDie,
                             std::function<void(std::string_view)> onJoined)
    : onDie_(std::move(onDie)),
      onJoined_(std::move(onJoined)),
      previousId_(TakePreviousClientId()) {}

void SessionClient::Join() {
  if (std::exchange(joinStarted_, true)) return;
  const char* manager = std::getenv("SESSION_MANAGER");
  if (manager == nullptr) return;
  std::vector<std::string> addresses = ParsableAddresses(manager, HostName());
  if (addresses.empty() || !AuthorityFileUsable()) return;
  // Without the program's own path the session could not start it again.
  try {
    program_ = std::filesystem::absolute(ExecutablePath()).string();
  } catch (const std::exception&) {
    return;
  }
  IceSetIOErrorHandler(QuietIoError);
  IceSetErrorHandler(QuietIceError);
  SmcSetErrorHandler(QuietSmcError);
  SmcCallbacks callbacks{};
  callbacks.save_yourself = {SaveYourself, this};
  callbacks.die = {Die, this};
  callbacks.save_complete = {Ignore, this};
  callbacks.shutdown_cancelled = {Ignore, this};
  join_ = std::make_unique<SessionJoin>(std::move(addresses), previousId_, callbacks,
                                        kJoinDeadline);
}

int SessionClient::Descriptor() const {
  if (join_) return join_->Descriptor();
  if (!connection_ || partialSince_) return -1;
  return IceConnectionNumber(SmcGetIceConnection(connection_.get()));
}

std::optional<SessionClient::Clock::time_point> SessionClient::WakeAt() const {
  if (!connection_ || !partialSince_) return std::nullopt;
  return lookAgainAt_;
}

void SessionClient::ProcessMessages(bool readable, Clock::time_point now) {
  if (join_) {
    if (readable) Joined();
  } else if (connection_ && (readable || (partialSince_ && now >= lookAgainAt_))) {
    HandleMessages(now);
  }
}

void SessionClient::Joined() {
  SessionJoin::Joined joined = join_->Take();
  join_.reset();
  if (!joined.Connection) return;
  connection_ = std::move(joined.Connection);
  // From now on a write the manager does not read fails, and the manager is left, instead
  // of holding the program up.
  const int fd = IceConnectionNumber(SmcGetIceConnection(connection_.get()));
  if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK) != 0) {
    connection_.reset();
    return;
  }
  Describe(connection_.get(), program_, joined.ClientId);
  onJoined_(joined.ClientId);
}

void SessionClient::HandleMessages(Clock::time_point now) {
  IceConn ice = SmcGetIceConnection(connection_.get());
  for (int handled = 0; handled < kMostMessagesAtOnce; ++handled) {
    switch (WaitingInput(ice)) {
      case IceInput::None:
        partialSince_.reset();
        return;
      case IceInput::Partial:
        if (!partialSince_) partialSince_ = now;
        if (now - *partialSince_ >= kLongestPartial) {
          partialSince_.reset();
          connection_.reset();
        } else {
          lookAgainAt_ = now + kLookAgain;
        }
        return;
      case IceInput::Unusable:
        connection_.reset();
        return;
      case IceInput::Whole:
        partialSince_.reset();
        // Our callbacks never close the connection themselves, so the only failure is one
        // of input or output, after which the manager is left.
        if (IceProcessMessages(ice, nullptr, nullptr) != IceProcessMessagesSuccess) {
          connection_.reset();
          return;
        }
        break;
    }
  }
}

// Nothing of the clock needs saving before the session's end, and a logout should not wait
// for it: the placement is written when the session ends.
void SessionClient::SaveYourself(SmcConn connection, SmPointer, int, Bool, int, Bool) {
  SmcSaveYourselfDone(connection, True);
}

void SessionClient::Die(SmcConn, SmPointer self) { static_cast<SessionClient*>(self)->onDie_(); }

void SessionClient::Ignore(SmcConn, SmPointer) {}

}  // namespace ui::x11
