#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "ui/AppIdentity.h"
#include "ui/ErrorText.h"
#include "ui/FilePath.h"
#include "ui/Look.h"
#include "ui/Platform.h"
#include "ui/Types.h"
#include "ui/win32/Direct2DCanvas.h"
#include "ui/win32/DirectWriteText.h"
#include "ui/win32/Dpi.h"
#include "ui/win32/Handles.h"
#include "ui/win32/ModuleFileName.h"
#include "ui/win32/SingleInstance.h"
#include "ui/win32/WideText.h"
#include "ui/win32/Win32Window.h"
#include "ui/win32/WindowIcons.h"

namespace ui {

namespace win32 {
namespace {

class Win32Platform;

// The program's name as Explorer shows it, the title of its messages: its file's stem, read in
// UTF-16, since argv[0] holds only what the ANSI code page can; else the name it was given.
std::wstring ProgramTitle(std::string_view givenName) {
  try {
    const std::wstring path = ModuleFileName(nullptr);
    std::wstring_view name = std::wstring_view(path).substr(path.find_last_of(L"\\/:") + 1);
    if (const auto dot = name.rfind(L'.'); dot != name.npos && dot != 0)
      name = name.substr(0, dot);
    return std::wstring(name);
  } catch (const std::exception&) {
    return Widen(givenName);
  }
}

COLORREF ColorRefOf(TAlphaColor argb) {
  return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

// A timer of the platform's message-only window. Each stop gives it an id never used before,
// so a WM_TIMER still queued from a cancelled count finds nothing to call.
class Win32Timer final : public PlatformTimer {
 public:
  Win32Timer(Win32Platform& platform, UINT_PTR id) : platform_(platform), id_(id) {}
  ~Win32Timer() override;
  Win32Timer(const Win32Timer&) = delete;
  Win32Timer& operator=(const Win32Timer&) = delete;

  void Start(std::uint32_t intervalMs) override;
  void Stop() override;

 private:
  Win32Platform& platform_;
  UINT_PTR id_;
};

class Win32Platform final : public Platform {
 public:
  explicit Win32Platform(const TAppIdentity& identity);

  std::unique_ptr<NativeWindow> CreateNativeWindow(WindowEvents& events) override {
    return std::make_unique<Win32Window>(services_, events);
  }
  void RunLoop() override;
  void Quit() override { PostQuitMessage(0); }
  std::unique_ptr<PlatformTimer> CreateTimer(std::function<void()> onTimer) override;
  TTimeOfDay LocalTime() override;
  FilePath ExecutablePath() override;
  // Windows keeps the placement file beside the program.
  PlacementFacts PlacementFactsFor(const FilePath&) override { return {}; }
  bool ClaimPlacementFile(const FilePath& file) override { return instance_.Claim(file); }
  TLook Look() override { return LookFor(version_); }
  std::string DefaultFontFamily() override { return DefaultFontFamilyFor(version_); }
  void ShowError(std::string_view message) override;

  // Each returns the id the timer goes by from then on.
  UINT_PTR StartTimer(UINT_PTR id, std::uint32_t intervalMs);
  UINT_PTR StopTimer(UINT_PTR id);
  void DestroyTimer(UINT_PTR id);
  // Every message of the timer window, from WM_NCCREATE on.
  LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;

 private:
  static TWindowsVersion WindowsVersion();

  std::string name_;  // as it was given, should its file's name not be had
  TWindowsVersion version_ = WindowsVersion();
  Direct2D direct2D_;
  DirectWriteText text_;
  Dpi dpi_;
  IconLoader icons_;
  // The face's background colour until the face is painted, and where a resize uncovers the window.
  BrushHandle background_{CreateSolidBrush(ColorRefOf(ColorsOf(LookFor(version_)).Background))};
  // Named after the program's window class; whole repaints after a resize, since the face is
  // laid out anew for every size.
  WindowClass frameClass_;
  WindowClass timerClass_;
  SingleInstance instance_;
  WindowServices services_{frameClass_, direct2D_,
                           text_,       dpi_,
                           icons_,      [this](std::string_view message) { ShowError(message); }};
  // Moves a timer's callback to another id in the same map node, which allocates nothing.
  UINT_PTR Rename(UINT_PTR id, UINT_PTR fresh);

  // Shared with a running callback, which may thereby destroy its own timer safely.
  std::map<UINT_PTR, std::shared_ptr<const std::function<void()>>> timers_;
  UINT_PTR lastTimerId_ = 0;
  // The id of the timer whose callback runs, and the id a stop from inside it gave that timer
  // while its system timer still runs (0: none).
  UINT_PTR firing_ = 0;
  UINT_PTR stoppedWhileFiring_ = 0;
  WindowHandle timerWindow_;
};

Win32Timer::~Win32Timer() { platform_.DestroyTimer(id_); }
void Win32Timer::Start(std::uint32_t intervalMs) { id_ = platform_.StartTimer(id_, intervalMs); }
void Win32Timer::Stop() { id_ = platform_.StopTimer(id_); }

Win32Platform::Win32Platform(const TAppIdentity& identity)
    : name_(identity.Name),
      icons_(Widen(identity.Icon.ResourceName)),
      frameClass_(Widen(identity.WindowClass + ".Frame"), &RoutedWindowProc<Win32Window>,
                  CS_HREDRAW | CS_VREDRAW, icons_.Shared(), background_.get()),
      timerClass_(Widen(identity.WindowClass + ".Timers"), &RoutedWindowProc<Win32Platform>, 0,
                  nullptr, nullptr),
      instance_(Widen(identity.WindowClass), frameClass_.Name()),
      timerWindow_(CreateWindowExW(0, timerClass_.Name(), L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   GetModuleHandleW(nullptr), this)) {
  if (!timerWindow_) ThrowLastError("CreateWindowExW");
  // Brought back after an update or a restart, where the user asks Windows to restart their
  // apps; not after a crash or a hang. A refusal only means it is not brought back.
  RegisterApplicationRestart(nullptr, RESTART_NO_CRASH | RESTART_NO_HANG);
}

// GetVersionExW on purpose: without a supported-OS list in the manifest, Windows 8.1 and
// later report 6.2, and the look follows what the program is told.
TWindowsVersion Win32Platform::WindowsVersion() {
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
#ifdef _MSC_VER
#pragma warning(suppress : 4996)
#endif
  if (!GetVersionExW(&info)) return {};
  return {info.dwMajorVersion, info.dwMinorVersion};
}

void Win32Platform::RunLoop() {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

std::unique_ptr<PlatformTimer> Win32Platform::CreateTimer(std::function<void()> onTimer) {
  const UINT_PTR id = ++lastTimerId_;
  timers_.emplace(id, std::make_shared<const std::function<void()>>(std::move(onTimer)));
  return std::make_unique<Win32Timer>(*this, id);
}

// The tick stops its own timer and starts it again at once. Inside its callback the system
// timer is left running until the callback returns, so that a start before then re-arms it in
// place: SetTimer on the same id is one call to the system (under Wine, to its server) where
// KillTimer and SetTimer on a new id are two, and the only message of the stopped count is the
// one being handled.
UINT_PTR Win32Platform::StartTimer(UINT_PTR id, std::uint32_t intervalMs) {
  UINT_PTR fresh = id;
  if (firing_ != 0 && id == stoppedWhileFiring_) {
    fresh = Rename(id, firing_);
    stoppedWhileFiring_ = 0;
  } else if (id != firing_) {
    fresh = StopTimer(id);
  }
  // A timer the system refuses simply never fires: the hands keep their last angles.
  SetTimer(timerWindow_.get(), fresh, intervalMs, nullptr);
  return fresh;
}

UINT_PTR Win32Platform::StopTimer(UINT_PTR id) {
  const bool ownCallback = id == firing_;
  if (!ownCallback) KillTimer(timerWindow_.get(), id);
  const UINT_PTR fresh = Rename(id, ++lastTimerId_);
  if (ownCallback) stoppedWhileFiring_ = fresh;
  return fresh;
}

UINT_PTR Win32Platform::Rename(UINT_PTR id, UINT_PTR fresh) {
  auto node = timers_.extract(id);
  node.key() = fresh;
  return timers_.insert(std::move(node)).position->first;
}

void Win32Platform::DestroyTimer(UINT_PTR id) {
  KillTimer(timerWindow_.get(), id);
  timers_.erase(id);
}

LRESULT Win32Platform::HandleMessage(HWND window, UINT message, WPARAM wParam,
                                     LPARAM lParam) noexcept {
  if (message != WM_TIMER) return DefWindowProcW(window, message, wParam, lParam);
  const auto found = timers_.find(wParam);
  if (found == timers_.end()) return 0;
  // Kept alive by this copy should the callback destroy its timer. It throws nothing: TTimer
  // hands its handler's exceptions to the application.
  const auto onTimer = found->second;
  // Kept for a message loop the callback may run, which dispatches other timers' messages.
  const UINT_PTR outerFiring = std::exchange(firing_, wParam);
  const UINT_PTR outerStopped = std::exchange(stoppedWhileFiring_, 0);
  (*onTimer)();
  if (stoppedWhileFiring_ != 0) KillTimer(window, wParam);
  firing_ = outerFiring;
  stoppedWhileFiring_ = outerStopped;
  return 0;
}

TTimeOfDay Win32Platform::LocalTime() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return {now.wHour, now.wMinute, now.wSecond, now.wMilliseconds};
}

FilePath Win32Platform::ExecutablePath() { return ModuleFileName(nullptr); }

void Win32Platform::ShowError(std::string_view message) {
  MessageBoxW(GetActiveWindow(), Widen(message).c_str(), ProgramTitle(name_).c_str(),
              MB_OK | MB_ICONERROR);
}

}  // namespace
}  // namespace win32

std::unique_ptr<Platform> CreatePlatform(const TAppIdentity& identity) {
  // Before the backend loads a DLL: a file planted beside the program must never be one.
  win32::LoadDllsFromSystemOnly();
  return std::make_unique<win32::Win32Platform>(identity);
}

void ShowStartupError(std::string_view programName, std::string_view message) {
  const std::wstring title = win32::ProgramTitle(programName);
  std::fprintf(stderr, "%s\n", ErrorLine(win32::Narrow(title), message).c_str());
  MessageBoxW(nullptr, win32::Widen(message).c_str(), title.c_str(), MB_OK | MB_ICONERROR);
}

}  // namespace ui
