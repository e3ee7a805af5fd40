#pragma once

#include <windows.h>

#include <functional>
#include <optional>

#include "ui/Canvas.h"

#include "ui/win32/Direct2DCanvas.h"
#include "ui/win32/DirectWriteText.h"
#include "ui/win32/FramePainter.h"

namespace ui::win32 {

// A window's Direct2D render target with the resources drawn with it, made for the first
// frame and after each Discard, and kept at the client's size and the window's DPI.
class Direct2DSurface final : public FrameSurface {
 public:
  Direct2DSurface(HWND window, const Direct2D& direct2D, DirectWriteText& text);

  // Draws at this DPI from the next frame on.
  void SetDpi(UINT dpi) { dpi_ = dpi; }
  Result Draw(const std::function<void(Canvas&)>& draw) override;
  void Discard() noexcept override { device_.reset(); }

 private:
  DeviceResources& Device();

  HWND window_;
  const Direct2D& direct2D_;
  DirectWriteText& text_;
  UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
  std::optional<DeviceResources> device_;
};

}  // namespace ui::win32
