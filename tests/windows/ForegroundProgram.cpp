// Prints the program file of the process whose window is in the foreground, as the system
// sees it, for the Wine end-to-end test of a second start; nothing when no window is.
// It first waits until each shown window has handled what was sent to it before: Wine takes
// the X focus the window manager gives a window only when the window's thread next reads its
// events, on a loaded machine seconds later, and makes that window the foreground then.
// Usage: foreground-program.exe   (the path in UTF-8)
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// Long enough for a thread that is still drawing its first frame on a loaded machine.
constexpr UINT kCatchUpMs = 60'000;

// Wine's thread reads the X events that came before a sent message ahead of it.
BOOL CALLBACK CatchUp(HWND window, LPARAM) {
  if (IsWindowVisible(window)) {
    SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, kCatchUpMs, nullptr);
  }
  return TRUE;
}

}  // namespace

int main() {
  EnumWindows(CatchUp, 0);
  const HWND window = GetForegroundWindow();
  if (window == nullptr) return 0;
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
  if (process == nullptr) return 1;
  std::wstring path(32768, L'\0');
  auto length = static_cast<DWORD>(path.size());
  const BOOL read = QueryFullProcessImageNameW(process, 0, path.data(), &length);
  CloseHandle(process);
  if (!read) return 1;
  std::string utf8(static_cast<std::size_t>(length) * 3, '\0');
  const int bytes =
      WideCharToMultiByte(CP_UTF8, 0, path.data(), static_cast<int>(length), utf8.data(),
                          static_cast<int>(utf8.size()), nullptr, nullptr);
  utf8.resize(bytes > 0 ? static_cast<std::size_t>(bytes) : 0);
  std::printf("%s\n", utf8.c_str());
  return 0;
}
