#pragma once

#include <windows.h>

#include "ui/win32/Handles.h"

namespace ui::win32 {

// Loads the program's icon "MAINICON" at a size from the image nearest to it: scaled down
// from a larger one by LoadIconWithScaleDown (common controls 6, which the manifest asks for),
// or where that is missing by LoadImageW's own choice.
class IconLoader {
 public:
  IconLoader();
  // Null when the icon cannot be loaded: the window then shows its class's icon.
  IconHandle Load(int size) const;

 private:
  using LoadIconWithScaleDownFunction = HRESULT(WINAPI*)(HINSTANCE, PCWSTR, int, int, HICON*);

  ModuleHandle comctl32_;
  LoadIconWithScaleDownFunction loadIconWithScaleDown_ = nullptr;
};

}  // namespace ui::win32
