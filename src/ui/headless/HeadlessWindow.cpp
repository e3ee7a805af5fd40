/*
 * Models a desktop window's geometry and painting in memory. Every change of place, size or state
 * goes through Place. Place sets the state and the normal rectangle, replaces the client image
 * when the client size changes, and reports state and bounds only when they differ from what was
 * last reported. Painting waits until PaintDirty is called: Invalidate collects areas, and
 * PaintDirty unites them, widens them to whole pixels, clips them to the client and passes one
 * canvas to the form's Paint handler. Pixel and WritePng read the image back.
 */
#include "ui/headless/HeadlessWindow.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <stdexcept>

#include "ui/ErrorText.h"
#include "ui/MinimumWindowSize.h"
#include "ui/PaintSpan.h"
#include "ui/PixelRect.h"
#include "ui/cairo/CairoCanvas.h"
#include "ui/headless/Desktop.h"
#include "ui/headless/HeadlessPlatform.h"

namespace ui::headless {

namespace {

// Raises a width or height below the minimum to that minimum; the position and any larger size
// stay as given.
TWindowRect Adjusted(TWindowRect outer) {
  outer.Width = std::max(outer.Width, kMinimumWindowWidth);
  outer.Height = std::max(outer.Height, kMinimumWindowHeight);
  return outer;
}

// No more of the client than the screen can show is kept: its top-left part.
cairo::SurfacePtr ImageOf(TSizeF size) {
  // Example: a 3000 by 500 client gets a 1920 by 500 image, and a minimised window's empty client
  // gets a 0 by 0 image.
  return cairo::SurfacePtr(cairo_image_surface_create(
      CAIRO_FORMAT_ARGB32, static_cast<int>(std::min(size.Width, float{kScreenWidth})),
      static_cast<int>(std::min(size.Height, float{kScreenHeight}))));
}

// The window system repaints whole pixels; here a unit is a pixel.
TRectF WholePixelsOf(const TRectF& area) { return UnitsOf(PixelsCovering(area, 1.0), 1.0); }

}  // namespace

// image_ is declared last, so state_ and normal_ are already set when ClientSize runs here.
HeadlessWindow::HeadlessWindow(HeadlessPlatform& platform, WindowEvents& events,
                               cairo::FontSet& fonts, TextMeasurer& measurer)
    : platform_(platform),
      events_(events),
      fonts_(fonts),
      measurer_(measurer),
      normal_(kDefaultWindowBounds),
      reported_(kDefaultWindowBounds),
      image_(ImageOf(ClientSize())) {}

// Leaves the platform's list, so Windows() and EndSession never reach a destroyed window.
HeadlessWindow::~HeadlessWindow() { platform_.Forget(*this); }

void HeadlessWindow::SetCaption(std::string_view utf8) { caption_ = utf8; }

// A minimised or maximised window keeps the new rectangle for when it is restored.
void HeadlessWindow::SetBounds(const TWindowRect& outer) { Place(state_, Adjusted(outer)); }

void HeadlessWindow::SetClientSize(std::int32_t width, std::int32_t height) {
  // Keeps the normal rectangle's corner and adds the frame: a 300 by 200 client gives a 316 by 239
  // outer rectangle, which is then raised to the minimum if needed.
  Place(state_, Adjusted({normal_.Left, normal_.Top, width + kFrameWidth, height + kFrameHeight}));
}

TSizeF HeadlessWindow::ClientSize() const {
  // A minimised window has no client area, so Place shrinks its image to nothing.
  if (state_ == TWindowState::wsMinimized) return {};
  const TWindowRect outer = Bounds();
  return {static_cast<float>(outer.Width - kFrameWidth),
          static_cast<float>(outer.Height - kFrameHeight)};
}

void HeadlessWindow::Show() {
  // Only the first Show exposes the window. Every Show returns the window to the normal state.
  if (!visible_) exposed_ = true;
  visible_ = true;
  Place(TWindowState::wsNormal, normal_);
}

void HeadlessWindow::Invalidate(const TRectF& area) {
  // Empty areas are not kept, so DirtyAreas lists only areas that cover something.
  if (!area.IsEmpty()) dirty_.push_back(area);
}

TWindowRect HeadlessWindow::Bounds() const {
  switch (state_) {
    case TWindowState::wsMinimized:
      return kMinimizedBounds;
    case TWindowState::wsMaximized:
      return kMaximizedBounds;
    case TWindowState::wsNormal:
      break;
  }
  return normal_;
}

void HeadlessWindow::UserMove(std::int32_t left, std::int32_t top) {
  // A move also returns the window to the normal state, keeping its normal size.
  Place(TWindowState::wsNormal, {left, top, normal_.Width, normal_.Height});
}

void HeadlessWindow::UserResize(std::int32_t width, std::int32_t height) {
  Place(TWindowState::wsNormal, Adjusted({normal_.Left, normal_.Top, width, height}));
}

void HeadlessWindow::UserResizeClient(std::int32_t width, std::int32_t height) {
  UserResize(width + kFrameWidth, height + kFrameHeight);
}

// Minimising and maximising keep normal_, so UserRestore brings back the rectangle the window had.
void HeadlessWindow::UserMinimize() { Place(TWindowState::wsMinimized, normal_); }

void HeadlessWindow::UserMaximize() { Place(TWindowState::wsMaximized, normal_); }

void HeadlessWindow::UserRestore() { Place(TWindowState::wsNormal, normal_); }

// Nothing is closed here; what happens is up to the CloseRequested handler.
void HeadlessWindow::UserClose() { events_.CloseRequested(); }

void HeadlessWindow::PaintDirty() {
  // A newly shown or resized window is due in full, in addition to its dirty areas.
  TRectF due = exposed_ ? ClientRect() : TRectF{};
  for (const TRectF& area : dirty_) due = Union(due, area);
  dirty_.clear();
  exposed_ = false;
  // Clipping comes after widening to whole pixels, so the widened area cannot reach past the
  // client.
  due = Intersect(WholePixelsOf(due), ClientRect());
  if (due.IsEmpty()) return;
  cairo::CairoCanvas canvas(*image_, fonts_);
  // The clip keeps the handler's drawing inside the due area, so the rest of the image keeps what
  // it had.
  canvas.ClipRect(due);
  events_.Paint(canvas, due, TPaintSpan::Everything());
  // Flushing lets Pixel and WritePng read the image's memory directly.
  cairo_surface_flush(image_.get());
}

void HeadlessWindow::PaintAll() {
  exposed_ = true;
  PaintDirty();
}

TAlphaColor HeadlessWindow::Pixel(int x, int y) const {
  cairo_surface_t* image = image_.get();
  // The bounds are those of the image, which is capped at the screen's size, so a pixel of a
  // larger client beyond the screen is also out of range.
  if (x < 0 || y < 0 || x >= cairo_image_surface_get_width(image) ||
      y >= cairo_image_surface_get_height(image))
    throw std::out_of_range("pixel outside the client area");
  const unsigned char* row = cairo_image_surface_get_data(image) +
                             static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(image);
  // A CAIRO_FORMAT_ARGB32 pixel is one native-endian 32-bit word with its colour premultiplied by
  // alpha.
  return reinterpret_cast<const std::uint32_t*>(row)[x];
}

void HeadlessWindow::WritePng(const std::filesystem::path& file) const {
  const cairo_status_t status = cairo_surface_write_to_png(image_.get(), file.c_str());
  if (status != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error(CannotWrite(file.string(), cairo_status_to_string(status)));
}

// Sets the new state and normal rectangle, then reports what changed. Handlers may change the
// window again from inside a report; each change is reported once, the latest last.
void HeadlessWindow::Place(TWindowState state, const TWindowRect& normal) {
  // Taken before the change, so the image is replaced only when the client size really differs.
  const TSizeF clientBefore = ClientSize();
  const bool stateChanges = state != state_;
  state_ = state;
  normal_ = normal;
  if (ClientSize() != clientBefore) {
    image_ = ImageOf(ClientSize());
    // A new image starts fully transparent, so the whole client is due again.
    exposed_ = true;
  }
  // State is reported before bounds, so a BoundsChanged handler already sees the new state.
  if (stateChanges) events_.StateChanged(state_);
  // Read again after StateChanged: if a handler placed the window again, its nested Place has
  // already reported those bounds, and this check does not repeat them.
  if (BoundsToReport() != reported_) {
    reported_ = BoundsToReport();
    events_.BoundsChanged(reported_);
  }
}

// A minimised window's rectangle lies off every screen; as Windows programs do, the form is
// told the rectangle the window gets back, so that a placement saved then stays usable.
TWindowRect HeadlessWindow::BoundsToReport() const {
  // Example: maximising reports kMaximizedBounds, but minimising reports normal_ rather than
  // kMinimizedBounds.
  return state_ == TWindowState::wsMinimized ? normal_ : Bounds();
}

TRectF HeadlessWindow::ClientRect() const {
  const TSizeF size = ClientSize();
  return {0, 0, size.Width, size.Height};
}

}  // namespace ui::headless
