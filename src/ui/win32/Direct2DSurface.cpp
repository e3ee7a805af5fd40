#include "ui/win32/Direct2DSurface.h"

#include "ui/win32/Handles.h"

namespace ui::win32 {

Direct2DSurface::Direct2DSurface(HWND window, const Direct2D& direct2D, DirectWriteText& text)
    : window_(window), direct2D_(direct2D), text_(text) {}

ID2D1HwndRenderTarget& Direct2DSurface::Target() {
  RECT client{};
  GetClientRect(window_, &client);
  const D2D1_SIZE_U size = D2D1::SizeU(static_cast<UINT32>(client.right), static_cast<UINT32>(client.bottom));
  const auto dpi = static_cast<float>(dpi_);
  if (!target_) {
    // Only the invalidated rectangles are drawn, so the rest of the picture must survive presenting.
    CheckHResult(direct2D_.Factory().CreateHwndRenderTarget(
                     D2D1::RenderTargetProperties(D2D1_RENDER_TARGET_TYPE_DEFAULT, D2D1::PixelFormat(), dpi, dpi),
                     D2D1::HwndRenderTargetProperties(window_, size, D2D1_PRESENT_OPTIONS_RETAIN_CONTENTS),
                     &target_),
                 "CreateHwndRenderTarget");
    return *target_.Get();
  }
  const D2D1_SIZE_U current = target_->GetPixelSize();
  if (current.width != size.width || current.height != size.height)
    CheckHResult(target_->Resize(size), "ID2D1HwndRenderTarget::Resize");
  target_->SetDpi(dpi, dpi);
  return *target_.Get();
}

FrameSurface::Result Direct2DSurface::Draw(const std::function<void(Canvas&)>& draw) {
  ID2D1HwndRenderTarget& target = Target();
  {
    Direct2DCanvas canvas(target, direct2D_, text_);
    target.BeginDraw();
    draw(canvas);
  }
  const HRESULT ended = target.EndDraw();
  if (ended == static_cast<HRESULT>(D2DERR_RECREATE_TARGET)) return Result::Lost;
  CheckHResult(ended, "EndDraw");
  return Result::Presented;
}

}  // namespace ui::win32
