/*
 * Draws the canvas on a Direct2D render target. Direct2D loads d2d1.dll and makes the factory and
 * a flat stroke style once. DeviceResources holds the target's single brush and its clip layers,
 * and Direct2DCanvas draws with both. Save records the transform and the clip count; Restore pops
 * clips back to that count and resets the transform. Clips without rotation or shear are pushed as
 * axis-aligned clips, the others as layers masked by a rectangle, and every fill or stroke
 * recolours the shared brush first.
 */
#include "ui/win32/Direct2DCanvas.h"

#include <stdexcept>
#include <utility>

#include "ui/win32/Handles.h"

using Microsoft::WRL::ComPtr;

namespace ui::win32 {

namespace {

// Colours are read as 0xAARRGGBB: 0x80FF0000 gives red 1.0, green and blue 0, and alpha 128/255,
// about 0.502.
D2D1_COLOR_F ColorOf(TAlphaColor argb) {
  auto channel = [argb](int shift) { return static_cast<float>((argb >> shift) & 0xFF) / 255.0F; };
  return {channel(16), channel(8), channel(0), channel(24)};
}

D2D1_RECT_F RectOf(const TRectF& r) { return {r.Left, r.Top, r.Right, r.Bottom}; }

D2D1_POINT_2F PointOf(TPointF p) { return {p.X, p.Y}; }

}  // namespace

Direct2D::Direct2D() : d2d1_(LoadSystemLibrary(L"d2d1.dll")) {
  if (!d2d1_) throw std::runtime_error("this Windows has no Direct2D (d2d1.dll)");
  using CreateFactory =
      HRESULT(WINAPI*)(D2D1_FACTORY_TYPE, REFIID, const D2D1_FACTORY_OPTIONS*, void**);
  // D2D1CreateFactory is looked up in the loaded module rather than linked against.
  const auto createFactory = Require<CreateFactory>(d2d1_.get(), "D2D1CreateFactory");
  // A single-threaded factory, so it and what it makes are to be used from one thread at a time.
  CheckHResult(createFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, __uuidof(ID2D1Factory), nullptr,
                             reinterpret_cast<void**>(factory_.GetAddressOf())),
               "D2D1CreateFactory");
  const D2D1_STROKE_STYLE_PROPERTIES flat{D2D1_CAP_STYLE_FLAT,
                                          D2D1_CAP_STYLE_FLAT,
                                          D2D1_CAP_STYLE_FLAT,
                                          D2D1_LINE_JOIN_MITER,
                                          10.0F,
                                          D2D1_DASH_STYLE_SOLID,
                                          0.0F};
  CheckHResult(factory_->CreateStrokeStyle(flat, nullptr, 0, &flatStroke_), "CreateStrokeStyle");
}

DeviceResources::DeviceResources(ComPtr<ID2D1HwndRenderTarget> target) : Target(std::move(target)) {
  // The starting colour does not matter, because every draw sets the colour it needs.
  CheckHResult(Target->CreateSolidColorBrush(ColorOf(claBlack), &Brush), "CreateSolidColorBrush");
}

Direct2DCanvas::Direct2DCanvas(DeviceResources& device, const Direct2D& direct2D,
                               DirectWriteText& text)
    : device_(device), target_(*device.Target.Get()), direct2D_(direct2D), text_(text) {}

Direct2DCanvas::~Direct2DCanvas() { PopClipsTo(0); }

void Direct2DCanvas::Save() {
  D2D1_MATRIX_3X2_F transform;
  target_.GetTransform(&transform);
  // Only the number of clips is recorded; Restore pops down to it, whatever kinds they were.
  saved_.push_back({transform, clips_.size()});
}

void Direct2DCanvas::Restore() {
  // A Restore without a matching Save does nothing.
  if (saved_.empty()) return;
  const Saved saved = saved_.back();
  saved_.pop_back();
  PopClipsTo(saved.clips);
  target_.SetTransform(saved.transform);
}

void Direct2DCanvas::PopClipsTo(std::size_t count) {
  while (clips_.size() > count) {
    // Each clip is popped by the call that matches how it was pushed. Dropping layers_ lets the
    // next turned clip reuse that depth's layer.
    if (clips_.back() == Clip::AxisAligned) {
      target_.PopAxisAlignedClip();
    } else {
      target_.PopLayer();
      --layers_;
    }
    clips_.pop_back();
  }
}

void Direct2DCanvas::Concat(const TMatrix& m) {
  D2D1_MATRIX_3X2_F current;
  target_.GetTransform(&current);
  const TMatrix now{current._11, current._12, current._21, current._22, current._31, current._32};
  // The transform already set is read back so that m is combined with it and does not replace it.
  const TMatrix combined = m.Then(now);
  target_.SetTransform(
      D2D1::Matrix3x2F(static_cast<float>(combined.XX), static_cast<float>(combined.YX),
                       static_cast<float>(combined.XY), static_cast<float>(combined.YY),
                       static_cast<float>(combined.X0), static_cast<float>(combined.Y0)));
}

void Direct2DCanvas::ClipRect(const TRectF& r) {
  D2D1_MATRIX_3X2_F transform;
  target_.GetTransform(&transform);
  // With no rotation or shear the clip is still a rectangle on screen. For example, with scale 2
  // and offset (10, 0), r = (0, 0, 5, 5) is pushed as (10, 0, 20, 10) under the identity.
  if (transform._12 == 0 && transform._21 == 0) {
    // Mapped here and pushed untransformed, which Direct2D takes the same way: Wine's Direct2D
    // scales a transformed clip for the DPI but leaves the transform's offset unscaled.
    const TMatrix m{transform._11, 0, 0, transform._22, transform._31, transform._32};
    target_.SetTransform(D2D1::Matrix3x2F::Identity());
    target_.PushAxisAlignedClip(RectOf(m.MapBounds(r)), D2D1_ANTIALIAS_MODE_PER_PRIMITIVE);
    // The transform is put back at once, so the drawing that follows is not affected.
    target_.SetTransform(transform);
    clips_.push_back(Clip::AxisAligned);
    return;
  }
  // Otherwise the rectangle, in local coordinates, becomes the mask of a layer, and the target's
  // transform turns it with everything else.
  ComPtr<ID2D1RectangleGeometry> mask;
  CheckHResult(direct2D_.Factory().CreateRectangleGeometry(RectOf(r), &mask),
               "CreateRectangleGeometry");
  // Each nesting depth has its own layer. Depth n reuses the layer made the first time n was
  // reached, even by an earlier canvas on the same device.
  target_.PushLayer(D2D1::LayerParameters(D2D1::InfiniteRect(), mask.Get()), &LayerAt(layers_));
  ++layers_;
  clips_.push_back(Clip::Layer);
}

ID2D1Layer& Direct2DCanvas::LayerAt(std::size_t depth) {
  std::vector<ComPtr<ID2D1Layer>>& layers = device_.Layers;
  // depth is never more than the vector's size, because layers_ grows by one for each pushed
  // layer. Only the first visit to a depth creates a layer.
  if (depth == layers.size()) {
    // A layer of our own rather than none: Windows 7 needs one.
    ComPtr<ID2D1Layer> layer;
    CheckHResult(target_.CreateLayer(nullptr, &layer), "CreateLayer");
    layers.push_back(std::move(layer));
  }
  return *layers[depth].Get();
}

ID2D1SolidColorBrush& Direct2DCanvas::Brush(TAlphaColor color) {
  // The single device brush is recoloured just before each draw call that passes it.
  ID2D1SolidColorBrush& brush = *device_.Brush.Get();
  brush.SetColor(ColorOf(color));
  return brush;
}

void Direct2DCanvas::FillRect(const TRectF& r, TAlphaColor color) {
  target_.FillRectangle(RectOf(r), &Brush(color));
}

void Direct2DCanvas::StrokeRect(const TRectF& r, float thickness, TAlphaColor color) {
  target_.DrawRectangle(RectOf(r), &Brush(color), thickness, &direct2D_.FlatStroke());
}

void Direct2DCanvas::FillCircle(TPointF center, float radius, TAlphaColor color) {
  target_.FillEllipse(D2D1::Ellipse(PointOf(center), radius, radius), &Brush(color));
}

void Direct2DCanvas::StrokeCircle(TPointF center, float radius, float thickness,
                                  TAlphaColor color) {
  target_.DrawEllipse(D2D1::Ellipse(PointOf(center), radius, radius), &Brush(color), thickness,
                      &direct2D_.FlatStroke());
}

void Direct2DCanvas::DrawLine(TPointF from, TPointF to, float thickness, TAlphaColor color) {
  target_.DrawLine(PointOf(from), PointOf(to), &Brush(color), thickness, &direct2D_.FlatStroke());
}

void Direct2DCanvas::FillText(const TRectF& box, std::string_view utf8, const TFontSpec& font,
                              TAlphaColor color) {
  // The text is laid out centred in the box's size and drawn from the box's top-left corner. The
  // clip option keeps it inside that layout, which is the box.
  const ComPtr<IDWriteTextLayout> line = text_.CentredLine(utf8, font, box.Width(), box.Height());
  target_.DrawTextLayout({box.Left, box.Top}, line.Get(), &Brush(color),
                         D2D1_DRAW_TEXT_OPTIONS_CLIP);
}

}  // namespace ui::win32
