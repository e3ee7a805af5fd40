#include "ui/x11/SessionClient.h"

#include <X11/ICE/ICElib.h>
#include <pwd.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <utility>

#include "ui/posix/System.h"

namespace ui::x11 {

namespace {

// libICE's and libSM's own handlers print and end the process; a session that fails is only
// left, which ProcessMessages sees.
void QuietIoError(IceConn /*connection*/) {}
void QuietIceError(IceConn, Bool, int, unsigned long, int, int, IcePointer) {}
void QuietSmcError(SmcConn, Bool, int, unsigned long, int, int, SmPointer) {}

std::string UserName() {
  if (const passwd* entry = getpwuid(getuid()); entry != nullptr) return entry->pw_name;
  return std::to_string(getuid());
}

SmPropValue ValueOf(std::string& text) { return {static_cast<int>(text.size()), text.data()}; }

// A restarted program joins afresh, so its command is its path alone: it takes no argument.
void Describe(SmcConn connection, std::string program) {
  std::string user = UserName();
  char restartStyle = SmRestartIfRunning;
  SmPropValue programValue = ValueOf(program), userValue = ValueOf(user),
              restartStyleValue{1, &restartStyle};
  // libSM's prototypes take the names and types without const.
  const auto prop = [](const char* name, const char* type, SmPropValue& value) {
    return SmProp{const_cast<char*>(name), const_cast<char*>(type), 1, &value};
  };
  std::array properties{
      prop(SmRestartCommand, SmLISTofARRAY8, programValue),
      prop(SmCloneCommand, SmLISTofARRAY8, programValue), prop(SmProgram, SmARRAY8, programValue),
      prop(SmUserID, SmARRAY8, userValue), prop(SmRestartStyleHint, SmCARD8, restartStyleValue)};
  std::array<SmProp*, properties.size()> list{};
  for (std::size_t i = 0; i < properties.size(); ++i) list[i] = &properties[i];
  SmcSetProperties(connection, static_cast<int>(list.size()), list.data());
}

}  // namespace

SessionClient::SessionClient(std::function<void()> onDie) : onDie_(std::move(onDie)) {
  const char* manager = std::getenv("SESSION_MANAGER");
  if (manager == nullptr || *manager == '\0') return;
  // Without the program's own path the session could not start it again.
  std::string program;
  try {
    program = std::filesystem::absolute(ExecutablePath()).string();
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
  char* clientId = nullptr;
  std::array<char, 256> error{};
  connection_.reset(SmcOpenConnection(nullptr, nullptr, SmProtoMajor, SmProtoMinor,
                                      SmcSaveYourselfProcMask | SmcDieProcMask |
                                          SmcSaveCompleteProcMask | SmcShutdownCancelledProcMask,
                                      &callbacks, nullptr, &clientId,
                                      static_cast<int>(error.size()), error.data()));
  if (clientId != nullptr) {
    clientId_ = clientId;
    std::free(clientId);
  }
  if (connection_) Describe(connection_.get(), std::move(program));
}

int SessionClient::Descriptor() const {
  return connection_ ? IceConnectionNumber(SmcGetIceConnection(connection_.get())) : -1;
}

void SessionClient::ProcessMessages() {
  if (!connection_) return;
  // Our callbacks never close the connection themselves, so the only failure is a lost one.
  if (IceProcessMessages(SmcGetIceConnection(connection_.get()), nullptr, nullptr) ==
      IceProcessMessagesIOError)
    connection_.reset();
}

// Nothing of the clock needs saving before the session's end, and a logout should not wait
// for it: the placement is written when the session ends.
void SessionClient::SaveYourself(SmcConn connection, SmPointer, int, Bool, int, Bool) {
  SmcSaveYourselfDone(connection, True);
}

void SessionClient::Die(SmcConn, SmPointer self) { static_cast<SessionClient*>(self)->onDie_(); }

void SessionClient::Ignore(SmcConn, SmPointer) {}

}  // namespace ui::x11
