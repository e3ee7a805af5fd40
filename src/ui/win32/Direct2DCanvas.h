#pragma once

#include <d2d1.h>
#include <wrl/client.h>

#include <cstddef>
#include <string_view>
#include <vector>

#include "ui/Canvas.h"
#include "ui/Types.h"
#include "ui/win32/DirectWriteText.h"
#include "ui/win32/Handles.h"

namespace ui::win32 {

// The Direct2D objects that belong to no device, made once for all windows.
class Direct2D {
 public:
  // Direct2D from the system folder.
  Direct2D();
  ID2D1Factory& Factory() const { return *factory_.Get(); }
  // Flat caps and mitred joins, as the canvas promises for lines and rectangles.
  ID2D1StrokeStyle& FlatStroke() const { return *flatStroke_.Get(); }

 private:
  // Declared first, so that it goes after everything made by its factory.
  ModuleHandle d2d1_;
  Microsoft::WRL::ComPtr<ID2D1Factory> factory_;
  Microsoft::WRL::ComPtr<ID2D1StrokeStyle> flatStroke_;
};

// What a canvas draws with that belongs to one render target's device: made with the target
// and let go of with it, so that a new device gets all of them anew.
struct DeviceResources {
  explicit DeviceResources(Microsoft::WRL::ComPtr<ID2D1HwndRenderTarget> target);

  Microsoft::WRL::ComPtr<ID2D1HwndRenderTarget> Target;
  // One brush, coloured for each thing drawn.
  Microsoft::WRL::ComPtr<ID2D1SolidColorBrush> Brush;
  // Turned clips nest; each depth has a layer of its own, made when first reached.
  std::vector<Microsoft::WRL::ComPtr<ID2D1Layer>> Layers;
};

// Draws on a render target between its BeginDraw and EndDraw; whatever clips are still
// pushed when it goes are popped, so that EndDraw always finds them balanced.
class Direct2DCanvas final : public Canvas {
 public:
  Direct2DCanvas(DeviceResources& device, const Direct2D& direct2D, DirectWriteText& text);
  ~Direct2DCanvas() override;
  Direct2DCanvas(const Direct2DCanvas&) = delete;
  Direct2DCanvas& operator=(const Direct2DCanvas&) = delete;

  void Save() override;
  void Restore() override;
  void Concat(const TMatrix& m) override;
  void ClipRect(const TRectF& r) override;
  void FillRect(const TRectF& r, TAlphaColor color) override;
  void StrokeRect(const TRectF& r, float thickness, TAlphaColor color) override;
  void FillCircle(TPointF center, float radius, TAlphaColor color) override;
  void StrokeCircle(TPointF center, float radius, float thickness, TAlphaColor color) override;
  void DrawLine(TPointF from, TPointF to, float thickness, TAlphaColor color) override;
  void FillText(const TRectF& box, std::string_view utf8, const TFontSpec& font,
                TAlphaColor color) override;

 private:
  // Axis-aligned clips are cheap; a turned one needs a layer with a geometric mask.
  enum class Clip { AxisAligned, Layer };
  struct Saved {
    D2D1_MATRIX_3X2_F transform;
    std::size_t clips;
  };

  ID2D1SolidColorBrush& Brush(TAlphaColor color);
  void PopClipsTo(std::size_t count);

  ID2D1Layer& LayerAt(std::size_t depth);

  DeviceResources& device_;
  ID2D1RenderTarget& target_;
  const Direct2D& direct2D_;
  DirectWriteText& text_;
  std::vector<Clip> clips_;
  std::size_t layers_ = 0;
  std::vector<Saved> saved_;
};

}  // namespace ui::win32
