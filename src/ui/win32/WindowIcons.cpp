/*
 * Loads the program's icon resource, preferring LoadIconWithScaleDown, looked up at run time in
 * comctl32, and falling back to LoadImageW.
 */
#include "ui/win32/WindowIcons.h"

#include <utility>

namespace ui::win32 {

IconLoader::IconLoader(std::wstring resourceName)
    : resourceName_(std::move(resourceName)), comctl32_(LoadLibraryW(L"comctl32.dll")) {
  // If comctl32 or its export cannot be found, the pointer stays null and Load uses LoadImageW
  // alone.
  if (comctl32_)
    loadIconWithScaleDown_ =
        Lookup<LoadIconWithScaleDownFunction>(comctl32_.get(), "LoadIconWithScaleDown");
}

IconHandle IconLoader::Load(int size) const {
  if (resourceName_.empty()) return nullptr;
  const HINSTANCE program = GetModuleHandleW(nullptr);
  const wchar_t* name = resourceName_.c_str();
  if (loadIconWithScaleDown_) {
    HICON icon = nullptr;
    // A failing HRESULT falls through to LoadImageW.
    if (SUCCEEDED(loadIconWithScaleDown_(program, name, size, size, &icon)))
      return IconHandle(icon);
  }
  return IconHandle(
      static_cast<HICON>(LoadImageW(program, name, IMAGE_ICON, size, size, LR_DEFAULTCOLOR)));
}

HICON IconLoader::Shared() const {
  if (resourceName_.empty()) return nullptr;
  return LoadIconW(GetModuleHandleW(nullptr), resourceName_.c_str());
}

}  // namespace ui::win32
