#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "ui/FilePath.h"

namespace ui::win32 {

// One program per placement file in a sign-in session: a mutex named after the file's path,
// held while the program runs. A second start finds the holder among the windows of the
// frame class, by the program file it runs, and brings it to the front.
class SingleInstance {
 public:
  // `windowClass` names the mutex; `frameClass` is the class of the program's windows.
  SingleInstance(std::wstring windowClass, std::wstring frameClass)
      : windowClass_(std::move(windowClass)), frameClass_(std::move(frameClass)) {}

  // True once this process holds the file's mutex. False after bringing the holder's window
  // to the front, or when the holder has shown no window within ten seconds.
  bool Claim(const FilePath& file);

 private:
  struct CloseKernelHandle {
    void operator()(HANDLE handle) const noexcept { CloseHandle(handle); }
  };
  HWND FindHolder(const FilePath& file) const;

  std::wstring windowClass_;
  std::wstring frameClass_;
  std::unique_ptr<std::remove_pointer_t<HANDLE>, CloseKernelHandle> mutex_;
};

}  // namespace ui::win32
