#pragma once

#include <windows.h>

#include <string>

#include "ui/win32/Handles.h"

namespace ui::win32 {

// Loads an icon resource of the program at a size from the image nearest to it: scaled down
// from a larger one by LoadIconWithScaleDown (common controls 6, which the manifest asks for),
// or where that is missing by LoadImageW's own choice. An empty name loads nothing.
class IconLoader {
 public:
  explicit IconLoader(std::wstring resourceName);
  // Null when the icon cannot be loaded: the window then shows its class's icon.
  IconHandle Load(int size) const;
  // The icon at the system's size, shared and never destroyed, for a window class; or null.
  HICON Shared() const;

 private:
  using LoadIconWithScaleDownFunction = HRESULT(WINAPI*)(HINSTANCE, PCWSTR, int, int, HICON*);

  std::wstring resourceName_;
  ModuleHandle comctl32_;
  LoadIconWithScaleDownFunction loadIconWithScaleDown_ = nullptr;
};

}  // namespace ui::win32
