// A session manager for the end-to-end test of the program's session membership, built on
// libSM's manager side. It starts the program named on its command line with
// SESSION_MANAGER pointing at itself, reports on standard output what the program tells it,
// and takes commands on standard input, a line each:
//   save   sends SaveYourself as at a logout (global, shutdown, no interaction, not fast)
//   die    sends Die, then waits for the program to end
// Output lines: "started PID", "registered ID", "property NAME VALUE...", "save-done MS",
// "closed", "exit CODE" (or "signal N"), "error TEXT".
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Manager {
  std::vector<IceListenObj> listeners;
  IceConn ice = nullptr;
  SmsConn client = nullptr;
  Clock::time_point saveSent;
  pid_t child = -1;
};

void Say(const std::string& line) { std::cout << line << std::endl; }

Bool AnyHost(char* /*host*/) { return True; }
void QuietIoError(IceConn) {}

Manager& Of(SmPointer data) { return *static_cast<Manager*>(data); }

Status RegisterClient(SmsConn connection, SmPointer, char* /*previousId*/) {
  char* id = SmsGenerateClientID(connection);
  Say(std::string("registered ") + id);
  return SmsRegisterClientReply(connection, id);
}

void SetProperties(SmsConn, SmPointer, int count, SmProp** properties) {
  for (int i = 0; i < count; ++i) {
    const SmProp& p = *properties[i];
    std::string line = std::string("property ") + p.name;
    for (int v = 0; v < p.num_vals; ++v) {
      const auto* bytes = static_cast<const unsigned char*>(p.vals[v].value);
      if (std::strcmp(p.type, SmCARD8) == 0)
        line += " " + std::to_string(bytes[0]);
      else
        line += " " + std::string(reinterpret_cast<const char*>(bytes),
                                  static_cast<std::size_t>(p.vals[v].length));
    }
    Say(line);
    SmFreeProperty(properties[i]);
  }
  std::free(properties);
}

void SaveYourselfDone(SmsConn, SmPointer data, Bool success) {
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - Of(data).saveSent);
  Say("save-done " + std::to_string(ms.count()) + (success ? "" : " failed"));
}

void CloseConnection(SmsConn connection, SmPointer data, int count, char** reasons) {
  SmFreeReasons(count, reasons);
  SmsCleanUp(connection);
  Of(data).client = nullptr;
  Say("closed");
}

void InteractRequest(SmsConn, SmPointer, int) { Say("error interaction requested"); }
void InteractDone(SmsConn, SmPointer, Bool) {}
void SaveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}
void SaveYourselfPhase2Request(SmsConn, SmPointer) {}
void DeleteProperties(SmsConn, SmPointer, int count, char** names) {
  for (int i = 0; i < count; ++i) std::free(names[i]);
  std::free(names);
}
void GetProperties(SmsConn connection, SmPointer) { SmsReturnProperties(connection, 0, nullptr); }

Status NewClient(SmsConn connection, SmPointer data, unsigned long* mask, SmsCallbacks* callbacks,
                 char** /*failureReason*/) {
  Of(data).client = connection;
  *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
          SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask |
          SmsSaveYourselfDoneProcMask | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask |
          SmsDeletePropertiesProcMask | SmsGetPropertiesProcMask;
  callbacks->register_client = {RegisterClient, data};
  callbacks->interact_request = {InteractRequest, data};
  callbacks->interact_done = {InteractDone, data};
  callbacks->save_yourself_request = {SaveYourselfRequest, data};
  callbacks->save_yourself_phase2_request = {SaveYourselfPhase2Request, data};
  callbacks->save_yourself_done = {SaveYourselfDone, data};
  callbacks->close_connection = {CloseConnection, data};
  callbacks->set_properties = {SetProperties, data};
  callbacks->delete_properties = {DeleteProperties, data};
  callbacks->get_properties = {GetProperties, data};
  return 1;
}

// Only the transports of this machine: no port is opened to the network.
std::string LocalNetworkIds(const Manager& manager) {
  std::string ids;
  for (IceListenObj listener : manager.listeners) {
    char* id = IceGetListenConnectionString(listener);
    if (std::strncmp(id, "local/", 6) == 0 || std::strncmp(id, "unix/", 5) == 0)
      ids += (ids.empty() ? "" : ",") + std::string(id);
    std::free(id);
  }
  return ids;
}

void Start(Manager& manager, char** command, const std::string& networkIds) {
  manager.child = fork();
  if (manager.child == 0) {
    setenv("SESSION_MANAGER", networkIds.c_str(), 1);
    execv(command[0], command);
    _exit(127);
  }
  Say("started " + std::to_string(manager.child));
}

void Command(Manager& manager, const std::string& line) {
  if (manager.client == nullptr) {
    Say("error no client for " + line);
  } else if (line == "save") {
    manager.saveSent = Clock::now();
    SmsSaveYourself(manager.client, SmSaveGlobal, True, SmInteractStyleNone, False);
  } else if (line == "die") {
    SmsDie(manager.client);
  } else {
    Say("error unknown command " + line);
  }
  if (manager.ice != nullptr) IceFlush(manager.ice);
}

bool ChildEnded(const Manager& manager) {
  int status = 0;
  if (waitpid(manager.child, &status, WNOHANG) != manager.child) return false;
  Say(WIFEXITED(status) ? "exit " + std::to_string(WEXITSTATUS(status))
                        : "signal " + std::to_string(WTERMSIG(status)));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: " << argv[0] << " PROGRAM [ARGUMENT...]\n";
    return 2;
  }
  Manager manager;
  char error[256] = "";
  IceSetIOErrorHandler(QuietIoError);
  if (!SmsInitialize("clock-test", "1.0", NewClient, &manager, AnyHost, sizeof error, error)) {
    std::cerr << "SmsInitialize: " << error << "\n";
    return 1;
  }
  int count = 0;
  IceListenObj* listeners = nullptr;
  if (!IceListenForConnections(&count, &listeners, sizeof error, error)) {
    std::cerr << "IceListenForConnections: " << error << "\n";
    return 1;
  }
  manager.listeners.assign(listeners, listeners + count);
  for (IceListenObj listener : manager.listeners) IceSetHostBasedAuthProc(listener, AnyHost);
  Start(manager, argv + 1, LocalNetworkIds(manager));

  std::string input;
  int commands = STDIN_FILENO;
  for (;;) {
    if (ChildEnded(manager)) return 0;
    std::vector<pollfd> polled{{commands, POLLIN, 0}};
    if (manager.ice != nullptr) polled.push_back({IceConnectionNumber(manager.ice), POLLIN, 0});
    for (IceListenObj listener : manager.listeners)
      polled.push_back({IceGetListenConnectionNumber(listener), POLLIN, 0});
    if (poll(polled.data(), polled.size(), 100) <= 0) continue;
    if (polled[0].revents != 0) {
      char chunk[256];
      const ssize_t got = read(commands, chunk, sizeof chunk);
      if (got <= 0) {
        commands = -1;
      } else {
        input.append(chunk, static_cast<std::size_t>(got));
        for (std::size_t end; (end = input.find('\n')) != std::string::npos;) {
          Command(manager, input.substr(0, end));
          input.erase(0, end + 1);
        }
      }
    }
    std::size_t next = 1;
    if (manager.ice != nullptr && polled[next++].revents != 0 &&
        IceProcessMessages(manager.ice, nullptr, nullptr) != IceProcessMessagesSuccess) {
      IceCloseConnection(manager.ice);
      manager.ice = nullptr;
      manager.client = nullptr;
    }
    for (IceListenObj listener : manager.listeners) {
      if (polled[next++].revents == 0 || manager.ice != nullptr) continue;
      IceAcceptStatus status;
      IceConn accepted = IceAcceptConnection(listener, &status);
      if (accepted == nullptr) continue;
      while (IceConnectionStatus(accepted) == IceConnectPending)
        if (IceProcessMessages(accepted, nullptr, nullptr) != IceProcessMessagesSuccess) break;
      if (IceConnectionStatus(accepted) == IceConnectAccepted)
        manager.ice = accepted;
      else
        IceCloseConnection(accepted);
    }
  }
}
