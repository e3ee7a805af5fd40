#include "ui/win32/WindowIcons.h"

namespace ui::win32 {

namespace {

constexpr const wchar_t* kIconName = L"MAINICON";

}  // namespace

IconLoader::IconLoader() : comctl32_(LoadLibraryW(L"comctl32.dll")) {
  if (comctl32_)
    loadIconWithScaleDown_ = Lookup<LoadIconWithScaleDownFunction>(comctl32_.get(), "LoadIconWithScaleDown");
}

IconHandle IconLoader::Load(int size) const {
  const HINSTANCE program = GetModuleHandleW(nullptr);
  if (loadIconWithScaleDown_) {
    HICON icon = nullptr;
    if (SUCCEEDED(loadIconWithScaleDown_(program, kIconName, size, size, &icon))) return IconHandle(icon);
  }
  return IconHandle(static_cast<HICON>(LoadImageW(program, kIconName, IMAGE_ICON, size, size, LR_DEFAULTCOLOR)));
}

}  // namespace ui::win32
