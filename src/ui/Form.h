#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/Canvas.h"
#include "ui/Component.h"
#include "ui/Control.h"
#include "ui/LayerPlan.h"
#include "ui/Look.h"
#include "ui/Platform.h"
#include "ui/Types.h"

namespace ui {

class TApplication;

enum class TCloseAction { caNone, caHide, caMinimize };
using TCloseEvent = std::function<void(TComponent* Sender, TCloseAction& Action)>;

// The form's drawing canvas as far as the program uses it: a font and text measuring.
class TFormCanvas {
 public:
  TFormCanvas(TextMeasurer& measurer, std::string family);
  const TFontSpec& Font() const { return font_; }
  // Sizes below 1 become 1.
  void SetFontSize(float size);
  float TextWidth(std::string_view utf8) const;

 private:
  TextMeasurer& measurer_;
  TFontSpec font_;
};

// A top-level window. Left, Top, Width and Height are its outer rectangle in pixels and
// mirror the native window both ways; ClientWidth and ClientHeight are asked of the window
// system at each read. A change of the outer size runs OnResize, a move alone never does.
// While the form is loading (from construction to AfterConstruction) moves are ignored and
// no OnResize runs.
class TForm : public TComponent, public ControlHost, private WindowEvents {
 public:
  TForm(TApplication& application, std::string name);
  ~TForm() override;

  std::int32_t Left() const { return bounds_.Left; }
  void SetLeft(std::int32_t left);
  std::int32_t Top() const { return bounds_.Top; }
  void SetTop(std::int32_t top);
  std::int32_t Width() const { return bounds_.Width; }
  void SetWidth(std::int32_t width);
  std::int32_t Height() const { return bounds_.Height; }
  void SetHeight(std::int32_t height);
  std::int32_t ClientWidth() const;
  void SetClientWidth(std::int32_t width);
  std::int32_t ClientHeight() const;
  void SetClientHeight(std::int32_t height);
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string utf8);
  TWindowState WindowState() const { return state_; }
  bool Visible() const { return visible_; }
  TFormCanvas& Canvas() { return canvas_; }
  const std::vector<TControl*>& Controls() const { return controls_; }
  TApplication& Application() const { return application_; }

  TNotifyEvent OnCreate;
  TNotifyEvent OnResize;
  TNotifyEvent OnShow;
  TCloseEvent OnClose;

  // Ends loading, then runs OnCreate and once more OnResize.
  void AfterConstruction();
  // Shows the window in its normal state, then runs OnShow.
  void Show();

 private:
  void RequestBounds(TWindowRect bounds);
  void FollowWindowBounds(const TWindowRect& bounds);
  void Resize();
  // Runs OnResize; what it changes is part of the layout, not a control's own change.
  void Layout();
  template <class Call>
  void CallNative(Call&& call);
  template <class Handler>
  void Dispatch(Handler&& handler) noexcept;
  void PaintBackground(ui::Canvas& canvas, const TRectF& dirty) const;

  void BoundsChanged(const TWindowRect& outer) noexcept override;
  void StateChanged(TWindowState state) noexcept override;
  void ClientAreaChanged() noexcept override;
  void CloseRequested() noexcept override;
  void Paint(ui::Canvas& canvas, const TRectF& dirty, const TPaintSpan& span) noexcept override;
  TLayerPlan LayerPlan() const noexcept override { return layers_.Plan(controls_); }

  void AddControl(TControl& control) override;
  void InvalidateArea(const TControl& source, const TRectF& area) override;
  bool InvalidateAllIfUnseen(const TControl& source) override;
  void NoteChange(const TControl& source);
  TLookColors LookColors() const override { return ColorsOf(look_); }
  const std::string& DefaultFontFamily() const override { return fontFamily_; }

  TApplication& application_;
  TLook look_;
  std::string fontFamily_;
  std::unique_ptr<NativeWindow> native_;
  TFormCanvas canvas_;
  TWindowRect bounds_;
  std::string caption_;
  TWindowState state_ = TWindowState::wsNormal;
  bool visible_ = false;
  bool loading_ = true;
  bool closed_ = false;
  int layouts_ = 0;  // OnResize calls under way
  int nativeCalls_ = 0;
  std::exception_ptr pending_;
  std::vector<TControl*> controls_;
  TLayerPlanner layers_;
};

}  // namespace ui
