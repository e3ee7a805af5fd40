/*
 * Helpers that turn Win32 errors into exceptions, loaders that reach system DLLs by their folder,
 * and a window class tied to the program's own module.
 */
#include "ui/win32/Handles.h"

#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "ui/win32/WideText.h"

namespace ui::win32 {

// FormatMessageW allocates the buffer, which LocalFree releases on return. On failure the length
// is 0, so the message comes out empty. Trailing CR, LF and spaces are trimmed.
std::string SystemMessage(DWORD code) {
  struct FreeLocal {
    void operator()(wchar_t* text) const noexcept { LocalFree(text); }
  };
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  const std::unique_ptr<wchar_t, FreeLocal> text(buffer);
  std::wstring_view message(text.get(), length);
  while (!message.empty() &&
         (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' '))
    message.remove_suffix(1);
  return Narrow(message);
}

void ThrowLastError(const char* call) {
  // Read first, since later calls can overwrite the thread's last error.
  const DWORD code = GetLastError();
  std::string message = SystemMessage(code);
  if (message.empty()) message = "error " + std::to_string(code);
  throw std::runtime_error(std::string(call) + ": " + message);
}

void CheckHResult(HRESULT result, const char* call) {
  if (SUCCEEDED(result)) return;
  // "0x", eight hex digits and a terminator make 11 characters, which fits in 16.
  char code[16];
  std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result));
  throw std::runtime_error(std::string(call) + ": HRESULT " + code);
}

ModuleHandle LoadSystemLibrary(const wchar_t* name) {
  ModuleHandle module(LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
  // Windows 7 without update KB2533623 knows no search flags: there the full path does it.
  if (!module && GetLastError() == ERROR_INVALID_PARAMETER) {
    // A failed folder query, or a path of MAX_PATH characters or more, gives null rather than a
    // cut-short path.
    std::wstring path(MAX_PATH, L'\0');
    const UINT length = GetSystemDirectoryW(path.data(), MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return nullptr;
    path.resize(length);
    module.reset(LoadLibraryW((path + L'\\' + name).c_str()));
  }
  return module;
}

void LoadDllsFromSystemOnly() {
  // Looked up, since Windows 7 has it only with update KB2533623.
  const auto setDefaultDllDirectories =
      Lookup<BOOL(WINAPI*)(DWORD)>(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories");
  if (setDefaultDllDirectories) setDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

WindowClass::WindowClass(std::wstring name, WNDPROC procedure, UINT style, HICON icon,
                         HBRUSH background)
    : name_(std::move(name)) {
  WNDCLASSEXW description{};
  description.cbSize = sizeof description;
  description.style = style;
  description.lpfnWndProc = procedure;
  // The class belongs to the executable's module, the same instance the destructor passes to
  // UnregisterClassW.
  description.hInstance = GetModuleHandleW(nullptr);
  description.hIcon = icon;
  description.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  description.hbrBackground = background;
  description.lpszClassName = name_.c_str();
  if (!RegisterClassExW(&description)) ThrowLastError("RegisterClassExW");
}

WindowClass::~WindowClass() { UnregisterClassW(name_.c_str(), GetModuleHandleW(nullptr)); }

}  // namespace ui::win32
