// A session manager for the end-to-end tests of the program's session membership, built on
// libSM's manager side. It starts the program named on its command line with
// SESSION_MANAGER pointing at itself, reports on standard output what the program tells it,
// and takes commands on standard input, a line each:
//   save     sends SaveYourself as at a logout (global, shutdown, no interaction, not fast)
//   die      sends Die, then waits for the program to end
//   half     sends the first half of a message's header, and nothing more
//   junk     sends a header that announces a message of a gigabyte
//   flood N  sends N SaveYourself messages, reading none of the answers until the next command
// Before the program, one of these makes it a manager that misbehaves from the start:
//   --silent    lets the program connect and never says a word
//   --half      accepts, then sends half a message's header and nothing more
//   --no-reply  never answers the program's registration
// Output lines: "started PID", "registered ID" (with " previous ID" when the program gave one
// back, which it is then given again), "property NAME VALUE...", "save-done MS", "closed",
// "exit CODE" (or "signal N"), "error TEXT".
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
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
  std::string mode;
  // Raw connections of a manager that misbehaves, kept open.
  std::vector<int> held;
  bool flooding = false;
};

void Say(const std::string& line) { std::cout << line << std::endl; }

Bool AnyHost(char* /*host*/) { return True; }
void QuietIoError(IceConn) {}

Manager& Of(SmPointer data) { return *static_cast<Manager*>(data); }

Status RegisterClient(SmsConn connection, SmPointer data, char* previousId) {
  if (Of(data).mode == "--no-reply") return 1;
  if (previousId != nullptr) {
    Say(std::string("registered ") + previousId + " previous " + previousId);
    const Status status = SmsRegisterClientReply(connection, previousId);
    std::free(previousId);
    return status;
  }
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

void WriteRaw(const Manager& manager, const unsigned char* bytes, std::size_t size) {
  if (write(IceConnectionNumber(manager.ice), bytes, size) != static_cast<ssize_t>(size))
    Say("error cannot write");
}

void Command(Manager& manager, const std::string& line) {
  // ICE headers: major and minor opcode, two bytes of data, the length in 8-byte units.
  static constexpr unsigned char kHalfHeader[] = {1, 7, 0, 0};
  static constexpr unsigned char kHugeHeader[] = {1, 7, 0, 0, 0xff, 0xff, 0xff, 0x07};
  if (manager.client == nullptr) {
    Say("error no client for " + line);
  } else if (line == "half") {
    WriteRaw(manager, kHalfHeader, sizeof kHalfHeader);
  } else if (line == "junk") {
    WriteRaw(manager, kHugeHeader, sizeof kHugeHeader);
  } else if (line.rfind("flood ", 0) == 0) {
    manager.flooding = true;
    const int count = std::atoi(line.c_str() + 6);
    for (int i = 0; i < count && IceConnectionStatus(manager.ice) == IceConnectAccepted; ++i) {
      SmsSaveYourself(manager.client, SmSaveLocal, False, SmInteractStyleNone, False);
      IceFlush(manager.ice);
    }
    Say("flooded");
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
  Manager manager;
  if (argc > 1 && argv[1][0] == '-' && argv[1][1] == '-') {
    manager.mode = argv[1];
    --argc;
    ++argv;
  }
  if (argc < 2) {
    std::cerr << "usage: " << argv[0] << " [--silent|--half|--no-reply] PROGRAM [ARGUMENT...]\n";
    return 2;
  }
  char error[256] = "";
  // A program that leaves a flood closes its end: the writes then fail, without ending us.
  std::signal(SIGPIPE, SIG_IGN);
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
    // A flood's answers stay unread.
    const short iceEvents = manager.flooding ? 0 : POLLIN;
    if (manager.ice != nullptr) polled.push_back({IceConnectionNumber(manager.ice), iceEvents, 0});
    // A silent manager never even accepts: the kernel queues the connection.
    const short listenEvents = manager.mode == "--silent" ? 0 : POLLIN;
    for (IceListenObj listener : manager.listeners)
      polled.push_back({IceGetListenConnectionNumber(listener), listenEvents, 0});
    if (poll(polled.data(), polled.size(), 100) <= 0) continue;
    if (polled[0].revents != 0) {
      char chunk[256];
      const ssize_t got = read(commands, chunk, sizeof chunk);
      if (got <= 0) {
        commands = -1;
      } else {
        input.append(chunk, static_cast<std::size_t>(got));
        for (std::size_t end; (end = input.find('\n')) != std::string::npos;) {
          manager.flooding = false;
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
      if (manager.mode == "--half") {
        static constexpr unsigned char kHalfByteOrder[] = {0, 1, 'l', 0};
        const int raw = accept(IceGetListenConnectionNumber(listener), nullptr, nullptr);
        if (raw >= 0 && write(raw, kHalfByteOrder, sizeof kHalfByteOrder) < 0) Say("error write");
        manager.held.push_back(raw);
        continue;
      }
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
