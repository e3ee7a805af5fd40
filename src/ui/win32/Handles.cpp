#include "ui/win32/Handles.h"

#include <cstdio>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

namespace ui::win32 {

void CheckHResult(HRESULT result, const char* call) {
  if (SUCCEEDED(result)) return;
  char code[16];
  std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result));
  throw std::runtime_error(std::string(call) + " failed with HRESULT " + code);
}

WindowClass::WindowClass(std::wstring name, WNDPROC procedure, UINT style, HICON icon,
                         HBRUSH background)
    : name_(std::move(name)) {
  WNDCLASSEXW description{};
  description.cbSize = sizeof description;
  description.style = style;
  description.lpfnWndProc = procedure;
  description.hInstance = GetModuleHandleW(nullptr);
  description.hIcon = icon;
  description.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  description.hbrBackground = background;
  description.lpszClassName = name_.c_str();
  if (!RegisterClassExW(&description))
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(),
                            "RegisterClassExW");
}

WindowClass::~WindowClass() { UnregisterClassW(name_.c_str(), GetModuleHandleW(nullptr)); }

}  // namespace ui::win32
