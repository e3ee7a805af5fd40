// Ends the session for the windows of one class, as Windows does at a logout or the Restart
// Manager does for an installer: asks with WM_QUERYENDSESSION, then sends WM_ENDSESSION.
// Usage: end-session.exe CLASS end|cancel [closeapp]   (CLASS in ASCII)
// Prints the answer to the query ("query 1" allows the end); exits 2 when no window is found.
#include <windows.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: end-session.exe CLASS end|cancel [closeapp]\n", stderr);
    return 2;
  }
  const HWND window = FindWindowA(argv[1], nullptr);
  if (window == nullptr) {
    std::fputs("no window of that class\n", stderr);
    return 2;
  }
  const bool closeApp = argc > 3 && std::strcmp(argv[3], "closeapp") == 0;
  const LPARAM reason = closeApp ? ENDSESSION_CLOSEAPP : 0;
  const LRESULT allowed = SendMessageW(window, WM_QUERYENDSESSION, 0, reason);
  std::printf("query %d\n", allowed ? 1 : 0);
  std::fflush(stdout);
  const bool ending = std::strcmp(argv[2], "end") == 0;
  SendMessageW(window, WM_ENDSESSION, ending ? TRUE : FALSE, reason);
  return 0;
}
