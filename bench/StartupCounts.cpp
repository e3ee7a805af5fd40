// Preloaded into a program (LD_PRELOAD) to see what its start waits for: each blocking round
// trip to the X server (every reply Xlib or XCB waits for passes through xcb_wait_for_reply or
// xcb_wait_for_reply64; those not yet come are the waits) and each font match or sort asked of
// fontconfig. Each is one line "MONOTONIC-NANOSECONDS KIND" appended to the file named by
// STARTUP_COUNTS, so that bench/idle.sh can count those made before the first complete frame it
// saw, on the same clock.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

void Note(const char* kind) {
  static const int file = [] {
    const char* name = std::getenv("STARTUP_COUNTS");
    return name != nullptr ? ::open(name, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600) : -1;
  }();
  if (file < 0) return;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  char line[64];
  const int length = std::snprintf(line, sizeof line, "%lld %s\n",
                                   static_cast<long long>(now.tv_sec) * 1000000000 + now.tv_nsec,
                                   kind);
  if (length > 0) static_cast<void>(::write(file, line, static_cast<size_t>(length)));
}

// The next definition of NAME, the library's own, as a pointer of the type FUNCTION has.
template <typename Function>
Function* Next(Function*, const char* name) {
  return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

}  // namespace

// The libraries' own prototypes, spelled with void* so that no header of theirs is needed.
extern "C" {

// The connection's set-up waits for the server's answer too.
void* xcb_connect(const char* display, int* screen) {
  Note("round-trip");
  static auto* next = Next(&xcb_connect, "xcb_connect");
  return next(display, screen);
}

// A reply already read, or waiting on the socket, costs no wait: only one that has not come yet
// is counted.
void* xcb_wait_for_reply(void* connection, unsigned int request, void** error) {
  static auto* poll = reinterpret_cast<int (*)(void*, unsigned int, void**, void**)>(
      dlsym(RTLD_DEFAULT, "xcb_poll_for_reply"));
  void* reply = nullptr;
  if (poll(connection, request, &reply, error)) return reply;
  Note("round-trip");
  static auto* next = Next(&xcb_wait_for_reply, "xcb_wait_for_reply");
  return next(connection, request, error);
}

void* xcb_wait_for_reply64(void* connection, unsigned long long request, void** error) {
  static auto* poll = reinterpret_cast<int (*)(void*, unsigned long long, void**, void**)>(
      dlsym(RTLD_DEFAULT, "xcb_poll_for_reply64"));
  void* reply = nullptr;
  if (poll(connection, request, &reply, error)) return reply;
  Note("round-trip");
  static auto* next = Next(&xcb_wait_for_reply64, "xcb_wait_for_reply64");
  return next(connection, request, error);
}

void* FcFontMatch(void* config, void* pattern, int* result) {
  Note("font-match");
  static auto* next = Next(&FcFontMatch, "FcFontMatch");
  return next(config, pattern, result);
}

void* FcFontSort(void* config, void* pattern, int trim, void** charset, int* result) {
  Note("font-sort");
  static auto* next = Next(&FcFontSort, "FcFontSort");
  return next(config, pattern, trim, charset, result);
}

}  // extern "C"
