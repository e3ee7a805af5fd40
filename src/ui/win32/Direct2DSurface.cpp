/*
 * Keeps one window's render target and its resources. It makes them on first use and after
 * Discard, and matches them to the client size and DPI before each frame. Draw runs the caller's
 * drawing between BeginDraw and EndDraw, and returns Lost when Direct2D reports that the target
 * must be recreated.
 */
#include "ui/win32/Direct2DSurface.h"

#include <d2d1.h>
#include <d2derr.h>
#include <wrl/client.h>

#include <utility>

#include "ui/win32/Handles.h"

namespace ui::win32 {

Direct2DSurface::Direct2DSurface(HWND window, const Direct2D& direct2D, DirectWriteText& text)
    : window_(window), direct2D_(direct2D), text_(text) {}

DeviceResources& Direct2DSurface::Device() {
  RECT client{};
  // The client rectangle starts at 0,0, so right and bottom are its width and height in pixels.
  GetClientRect(window_, &client);
  const D2D1_SIZE_U size =
      D2D1::SizeU(static_cast<UINT32>(client.right), static_cast<UINT32>(client.bottom));
  const auto dpi = static_cast<float>(dpi_);
  if (!device_) {
    Microsoft::WRL::ComPtr<ID2D1HwndRenderTarget> target;
    // Only the invalidated rectangles are drawn, so the rest of the picture must survive
    // presenting.
    CheckHResult(
        direct2D_.Factory().CreateHwndRenderTarget(
            D2D1::RenderTargetProperties(D2D1_RENDER_TARGET_TYPE_DEFAULT, D2D1::PixelFormat(), dpi,
                                         dpi),
            D2D1::HwndRenderTargetProperties(window_, size, D2D1_PRESENT_OPTIONS_RETAIN_CONTENTS),
            &target),
        "CreateHwndRenderTarget");
    return device_.emplace(std::move(target));
  }
  ID2D1HwndRenderTarget& target = *device_->Target.Get();
  const D2D1_SIZE_U current = target.GetPixelSize();
  if (current.width != size.width || current.height != size.height)
    CheckHResult(target.Resize(size), "ID2D1HwndRenderTarget::Resize");
  // The DPI is set on every frame, so a SetDpi between frames takes effect even when the target is
  // kept.
  target.SetDpi(dpi, dpi);
  return *device_;
}

FrameSurface::Result Direct2DSurface::Draw(const std::function<void(Canvas&)>& draw) {
  DeviceResources& device = Device();
  ID2D1HwndRenderTarget& target = *device.Target.Get();
  {
    // The canvas is destroyed before EndDraw, because its destructor pops the clips still pushed
    // and EndDraw needs them balanced.
    Direct2DCanvas canvas(device, direct2D_, text_);
    target.BeginDraw();
    draw(canvas);
  }
  const HRESULT ended = target.EndDraw();
  // The target is not released here; it is made anew only after Discard.
  if (ended == static_cast<HRESULT>(D2DERR_RECREATE_TARGET)) return Result::Lost;
  CheckHResult(ended, "EndDraw");
  return Result::Presented;
}

}  // namespace ui::win32
