#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string_view>

#include "ui/Platform.h"
#include "ui/win32/Direct2DCanvas.h"
#include "ui/win32/Direct2DSurface.h"
#include "ui/win32/DirectWriteText.h"
#include "ui/win32/Dpi.h"
#include "ui/win32/FramePainter.h"
#include "ui/win32/Handles.h"
#include "ui/win32/WindowIcons.h"

namespace ui::win32 {

// What every top-level window shares; the platform owns it and outlives the windows.
struct WindowServices {
  const WindowClass& windowClass;
  const Direct2D& direct2D;
  DirectWriteText& text;
  const Dpi& dpi;
  const IconLoader& icons;
  // Tells the user what went wrong, as the application does for a handler's exception.
  std::function<void(std::string_view)> showError;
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
  TWindowRect BoundsToReport() const;
  void ReportStateAndBounds();
  void Paint();
  void ChangeDpi(UINT dpi, const RECT& suggested);
  // Sets the outer rectangle in pixels; tells whether its size changed.
  bool MoveTo(const RECT& outer);
  // The caption's and the taskbar's icon, drawn for this DPI.
  void SetIcons(UINT dpi);

  const WindowServices& services_;
  WindowEvents& events_;
  TWindowState state_ = TWindowState::wsNormal;
  // The form hears of nothing until it holds this window.
  bool reporting_ = false;
  // Inside SetBounds or SetClientSize: the rectangle asked for is the one the window keeps.
  bool settingBounds_ = false;
  WindowHandle window_;
  // Declared after the window so that they go first.
  UINT dpi_;
  Direct2DSurface surface_;
  FramePainter painter_{surface_};
  IconHandle bigIcon_;
  IconHandle smallIcon_;
};

}  // namespace ui::win32
