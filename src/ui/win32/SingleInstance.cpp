#include "ui/win32/SingleInstance.h"

#include <string>

#include "ui/FileName.h"
#include "ui/PathDigest.h"
#include "ui/win32/Handles.h"
#include "ui/win32/WideText.h"

namespace ui::win32 {

namespace {

// Long enough for a clock that is still starting, on a loaded machine, to make its window.
constexpr ULONGLONG kHolderDeadlineMs = 10'000;
constexpr DWORD kHolderPollMs = 50;

// Paths name the same file whatever the case of their letters.
bool SamePath(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

std::wstring UpperCase(std::wstring text) {
  CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

// The program file a process runs; empty when it cannot be asked.
std::wstring ProgramOf(DWORD processId) {
  const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
  if (process == nullptr) return {};
  std::wstring path(32768, L'\0');
  auto length = static_cast<DWORD>(path.size());
  const BOOL read = QueryFullProcessImageNameW(process, 0, path.data(), &length);
  CloseHandle(process);
  path.resize(read ? length : 0);
  return path;
}

}  // namespace

bool SingleInstance::Claim(const FilePath& file) {
  if (file.empty()) return true;
  const std::wstring name =
      L"Local\\" + windowClass_ + L".Placement." + Widen(PathDigest(UpperCase(file)));
  mutex_.reset(CreateMutexW(nullptr, TRUE, name.c_str()));
  if (!mutex_) ThrowLastError("CreateMutexW");
  if (GetLastError() != ERROR_ALREADY_EXISTS) return true;
  const ULONGLONG deadline = GetTickCount64() + kHolderDeadlineMs;
  for (;;) {
    if (const HWND holder = FindHolder(file)) {
      if (IsIconic(holder)) ShowWindowAsync(holder, SW_RESTORE);
      // The start the user just made may hand the foreground over, which the holder could not
      // take itself; where the system refuses, the window still comes to the top.
      SetForegroundWindow(holder);
      SetWindowPos(holder, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_ASYNCWINDOWPOS);
      return false;
    }
    // Until the holder has made its window; taken over should the holder end meanwhile.
    const DWORD waited = WaitForSingleObject(mutex_.get(), kHolderPollMs);
    if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) return true;
    if (GetTickCount64() >= deadline) return false;
  }
}

// Windows keeps the placement file beside the program: the holder is a window of the frame
// class whose process runs the program file of that name.
HWND SingleInstance::FindHolder(const FilePath& file) const {
  for (HWND window = FindWindowExW(nullptr, nullptr, frameClass_.c_str(), nullptr); window;
       window = FindWindowExW(nullptr, window, frameClass_.c_str(), nullptr)) {
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    if (processId == GetCurrentProcessId()) continue;
    const std::wstring program = ProgramOf(processId);
    if (!program.empty() && SamePath(PlacementFileFor(program), file)) return window;
  }
  return nullptr;
}

}  // namespace ui::win32
