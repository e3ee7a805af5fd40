#include "ui/Form.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

#include "ui/Application.h"

namespace ui {

namespace {

// Client sizes arrive in device-independent units; whole units, a half going to the even one.
// A float near the top of the range rounds to 2^31, which must not wrap to a negative size.
std::int32_t RoundHalfEven(float units) {
  const double whole = std::nearbyint(static_cast<double>(units));
  return static_cast<std::int32_t>(std::clamp<double>(
      whole, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

TFormCanvas::TFormCanvas(TextMeasurer& measurer, std::string family)
    : measurer_(measurer), font_{std::move(family)} {}

void TFormCanvas::SetFontSize(float size) { font_.Size = std::max(size, 1.0F); }

float TFormCanvas::TextWidth(std::string_view utf8) const {
  return measurer_.TextWidth(utf8, font_);
}

TForm::TForm(TApplication& application, std::string name)
    : TComponent(nullptr, std::move(name)),
      application_(application),
      look_(application.Platform().Look()),
      fontFamily_(application.Platform().DefaultFontFamily()),
      native_(application.Platform().CreateNativeWindow(*this)),
      canvas_(native_->Measurer(), fontFamily_) {}

TForm::~TForm() = default;

void TForm::SetLeft(std::int32_t left) {
  RequestBounds({left, bounds_.Top, bounds_.Width, bounds_.Height});
}
void TForm::SetTop(std::int32_t top) {
  RequestBounds({bounds_.Left, top, bounds_.Width, bounds_.Height});
}
void TForm::SetWidth(std::int32_t width) {
  RequestBounds({bounds_.Left, bounds_.Top, width, bounds_.Height});
}
void TForm::SetHeight(std::int32_t height) {
  RequestBounds({bounds_.Left, bounds_.Top, bounds_.Width, height});
}

std::int32_t TForm::ClientWidth() const { return RoundHalfEven(native_->ClientSize().Width); }
std::int32_t TForm::ClientHeight() const { return RoundHalfEven(native_->ClientSize().Height); }

void TForm::SetClientWidth(std::int32_t width) {
  CallNative([&] { native_->SetClientSize(width, ClientHeight()); });
}

void TForm::SetClientHeight(std::int32_t height) {
  CallNative([&] { native_->SetClientSize(ClientWidth(), height); });
}

void TForm::SetCaption(std::string utf8) {
  if (caption_ == utf8) return;
  caption_ = std::move(utf8);
  native_->SetCaption(caption_);
}

// The properties take the request at once; the window system's answer, reported from
// inside the native call, may then replace them and resize once more.
void TForm::RequestBounds(TWindowRect bounds) {
  if (loading_) {
    bounds.Left = bounds_.Left;
    bounds.Top = bounds_.Top;
  }
  if (bounds == bounds_) return;
  const bool resized = bounds.Width != bounds_.Width || bounds.Height != bounds_.Height;
  bounds_ = bounds;
  if (state_ != TWindowState::wsMinimized) CallNative([&] { native_->SetBounds(bounds); });
  if (resized) Resize();
}

void TForm::FollowWindowBounds(const TWindowRect& bounds) {
  const bool resized = bounds.Width != bounds_.Width || bounds.Height != bounds_.Height;
  bounds_ = bounds;
  if (resized) Resize();
}

void TForm::Resize() {
  if (!loading_ && OnResize) Layout();
}

// A new layout may change any control, so kept layers are stale, even when OnResize fails.
void TForm::Layout() {
  struct Leave {
    TForm& form;
    ~Leave() {
      --form.layouts_;
      form.layers_.LaidOut();
    }
  } leave{*this};
  ++layouts_;
  OnResize(this);
}

// Handlers run from inside a native call belong to the code that made the call, so their
// exceptions are carried across the window system and raised again here.
template <class Call>
void TForm::CallNative(Call&& call) {
  ++nativeCalls_;
  struct Leave {
    int& calls;
    ~Leave() { --calls; }
  } leave{nativeCalls_};
  call();
  if (pending_) std::rethrow_exception(std::exchange(pending_, nullptr));
}

template <class Handler>
void TForm::Dispatch(Handler&& handler) noexcept {
  try {
    handler();
  } catch (...) {
    if (nativeCalls_ > 0)
      pending_ = std::current_exception();
    else
      application_.HandleException(std::current_exception());
  }
}

void TForm::AfterConstruction() {
  loading_ = false;
  if (OnCreate) OnCreate(this);
  if (OnResize) Layout();
}

void TForm::Show() {
  visible_ = true;
  native_->Show();
  if (OnShow) OnShow(this);
}

void TForm::BoundsChanged(const TWindowRect& outer) noexcept {
  Dispatch([&] { FollowWindowBounds(outer); });
}

void TForm::StateChanged(TWindowState state) noexcept { state_ = state; }

// The face is laid out in units, so a new scale or frame needs a new layout as a new size does.
void TForm::ClientAreaChanged() noexcept {
  Dispatch([&] { Resize(); });
}

// The session's end asks as the user does; a request after the form has closed, such as one
// the window system had queued before it, finds the program already ending. A close the
// handler turned down may be asked for again.
void TForm::CloseRequested() noexcept {
  if (std::exchange(closed_, true)) return;
  TCloseAction action = TCloseAction::caHide;
  Dispatch([&] {
    if (OnClose) OnClose(this, action);
  });
  // A failing handler is reported, but the close it was part of still ends the program.
  closed_ = action != TCloseAction::caNone && action != TCloseAction::caMinimize;
  Dispatch([&] {
    if (closed_ && application_.MainForm() == this) application_.Terminate();
  });
}

void TForm::Paint(ui::Canvas& canvas, const TRectF& dirty, const TPaintSpan& span) noexcept {
  if (span.IsEmpty()) return;
  Dispatch([&] {
    canvas.Save();
    canvas.ClipRect(dirty);
    if (span.Holds(0)) PaintBackground(canvas, dirty);
    std::size_t number = kFirstControl;
    for (const TControl* control : controls_) control->PaintTree(canvas, dirty, span, number);
    canvas.Restore();
  });
}

void TForm::PaintBackground(ui::Canvas& canvas, const TRectF& dirty) const {
  canvas.FillRect(dirty, ColorsOf(look_).Background);
  if (look_ != TLook::win7style) return;
  // The older look's picture repeats from the client's top-left corner.
  // Tile numbers are whole and far below float's 2^24, so counting them in float is exact.
  const float firstColumn = std::floor(dirty.Left / kWin7TileWidth);
  const float firstRow = std::floor(dirty.Top / kWin7TileHeight);
  for (float row = firstRow; row * kWin7TileHeight < dirty.Bottom; ++row) {
    for (float column = firstColumn; column * kWin7TileWidth < dirty.Right; ++column) {
      const float x = column * kWin7TileWidth, y = row * kWin7TileHeight;
      canvas.FillRect(
          {x + kWin7Band.Left, y + kWin7Band.Top, x + kWin7Band.Right, y + kWin7Band.Bottom},
          kWin7BandColor);
    }
  }
}

void TForm::AddControl(TControl& control) {
  controls_.push_back(&control);
  layers_.LaidOut();
}

// A change outside loading and layouts is the control's own, as a hand's turn is.
void TForm::NoteChange(const TControl& source) {
  if (!loading_ && layouts_ == 0) layers_.ChangedOutsideLayout(source);
}

void TForm::InvalidateArea(const TControl& source, const TRectF& area) {
  NoteChange(source);
  native_->Invalidate(area);
}

bool TForm::InvalidateAllIfUnseen(const TControl& source) {
  if (!native_->InvalidateAllIfUnseen()) return false;
  NoteChange(source);
  return true;
}

}  // namespace ui
