#pragma once

#include <windows.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace ui::win32 {

// The system's text for an error code, in the user's language, as UTF-8 without the line
// break it ends with; empty when the system has none.
std::string SystemMessage(DWORD code);

// Throws std::runtime_error naming the call and the system's text for GetLastError().
[[noreturn]] void ThrowLastError(const char* call);

// Throws std::runtime_error naming the call and the HRESULT when it failed.
void CheckHResult(HRESULT result, const char* call);

// A function of a module, looked up by name; null where the module lacks it.
template <class Function>
Function Lookup(HMODULE module, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

struct FreeModule {
  void operator()(HMODULE module) const noexcept { FreeLibrary(module); }
};
using ModuleHandle = std::unique_ptr<std::remove_pointer_t<HMODULE>, FreeModule>;

// A DLL of the system folder, never one of the same name beside the program; null when the
// system lacks it.
ModuleHandle LoadSystemLibrary(const wchar_t* name);

// A function that the module must have; throws std::runtime_error naming it when it lacks it.
template <class Function>
Function Require(HMODULE module, const char* name) {
  const auto function = Lookup<Function>(module, name);
  if (!function) throw std::runtime_error(std::string("the system lacks ") + name);
  return function;
}

// From now on, DLLs that the program or a DLL loads by name come from the system folder only.
void LoadDllsFromSystemOnly();

struct DeleteBrush {
  void operator()(HBRUSH brush) const noexcept { DeleteObject(brush); }
};
using BrushHandle = std::unique_ptr<std::remove_pointer_t<HBRUSH>, DeleteBrush>;

struct DestroyIconHandle {
  void operator()(HICON icon) const noexcept { DestroyIcon(icon); }
};
using IconHandle = std::unique_ptr<std::remove_pointer_t<HICON>, DestroyIconHandle>;

// Destroys a window that we created. It is detached from its object first, so that the
// messages of its last moments no longer reach an object that is going away.
struct DestroyDetachedWindow {
  void operator()(HWND window) const noexcept {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    DestroyWindow(window);
  }
};
using WindowHandle = std::unique_ptr<std::remove_pointer_t<HWND>, DestroyDetachedWindow>;

// The procedure of every window of ours: the object passed to CreateWindowExW is kept with
// the window at WM_NCCREATE and takes each message from then on in HandleMessage.
template <class Handler>
LRESULT CALLBACK RoutedWindowProc(HWND window, UINT message, WPARAM wParam,
                                  LPARAM lParam) noexcept {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* handler = reinterpret_cast<Handler*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (message == WM_NCDESTROY) SetWindowLongPtrW(window, GWLP_USERDATA, 0);
  if (!handler) return DefWindowProcW(window, message, wParam, lParam);
  return handler->HandleMessage(window, message, wParam, lParam);
}

// A registered window class, unregistered when this goes.
class WindowClass {
 public:
  // The background brush erases what the window has not painted yet.
  WindowClass(std::wstring name, WNDPROC procedure, UINT style, HICON icon, HBRUSH background);
  ~WindowClass();
  WindowClass(const WindowClass&) = delete;
  WindowClass& operator=(const WindowClass&) = delete;

  const wchar_t* Name() const { return name_.c_str(); }

 private:
  std::wstring name_;
};

}  // namespace ui::win32
