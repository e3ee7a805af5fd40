// Prints the program file of the process whose window is in the foreground, as the system
// sees it, for the Wine end-to-end test of a second start; nothing when no window is.
// Usage: foreground-program.exe   (the path in UTF-8)
#include <windows.h>

#include <cstdio>
#include <string>

int main() {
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
