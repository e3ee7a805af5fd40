#pragma once

#include <windows.h>
#include <d2d1.h>
#include <wrl/client.h>

#include "ui/Platform.h"
#include "ui/win32/Direct2DCanvas.h"
#include "ui/win32/DirectWriteText.h"
#include "ui/win32/Dpi.h"
#include "ui/win32/Handles.h"

namespace ui::win32 {

// What every top-level window shares; the platform owns it and outlives the windows.
struct WindowServices {
  const WindowClass& windowClass;
  const Direct2D& direct2D;
  DirectWriteText& text;
  const Dpi& dpi;
};

// A top-level Win32 window drawn with Direct2D at the DPI of its monitor.
class Win32Window final : public NativeWindow {
 public:
  Win32Window(const WindowServices& services, WindowEvents& events);

  void SetCaption(std::string_view utf8) override;
  void SetBounds(const TWindowRect& outer) override;
  void SetClientSize(std::int32_t width, std::int32_t height) override;
  TSizeF ClientSize() const override;
  void Show() override;
  void Invalidate(const TRectF& area) override;
  TextMeasurer& Measurer() override { return services_.text; }

  // Every message of the window, from WM_NCCREATE on.
  LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;

 private:
  UINT WindowDpi() const { return services_.dpi.ForWindow(window_.get()); }
  TWindowRect PlacementRect() const;
  void ReportPlacement();
  void Paint();
  ID2D1HwndRenderTarget& RenderTarget(SIZE pixels, UINT dpi);

  const WindowServices& services_;
  WindowEvents& events_;
  TWindowState state_ = TWindowState::wsNormal;
  // The form hears of nothing until it holds this window.
  bool reporting_ = false;
  WindowHandle window_;
  // Declared after the window so that it goes first.
  Microsoft::WRL::ComPtr<ID2D1HwndRenderTarget> renderTarget_;
};

}  // namespace ui::win32
