#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <vector>

#include "ui/PixelRect.h"
#include "ui/Platform.h"
#include "ui/cairo/FontSet.h"
#include "ui/x11/render/BackBuffer.h"
#include "ui/x11/Connection.h"
#include "ui/x11/render/DirtyRegion.h"
#include "ui/x11/SyncCounter.h"

namespace ui::x11 {

// What a window shows. Invalidated and exposed areas are painted by the form into the back
// buffer, then copied to the window; nothing is painted while nobody can see the window. The
// base and top of the form's layer plan are kept in pixmaps of their own, painted again only
// for a new plan or a new size: a frame copies its dirty areas from the base, paints what
// changes over them and lays the top over that. The back buffer holds only what a frame
// paints: it is moved over each frame's area, made anew only for a larger one, and a frame
// larger than it may grow to is painted in pieces, so that the window's one full-size pixmap
// on the server is its base.
// The sync counter is answered once the frame for a new size is drawn.
class Presenter {
 public:
  Presenter(const Connection& connection, ::Window window, cairo::FontSet& fonts,
            WindowEvents& events, int width, int height);

  // 0 when the server has no sync counter to give.
  XID SyncCounterId() const { return sync_.Id(); }

  void Invalidate(const TRectF& area);
  // While hidden, all of the window is painted once it shows; false when it is not hidden.
  bool InvalidateAllIfHidden();
  void Exposed(const PixelRect& area);
  // Each configure notice, with the client size it gives.
  void Configured(int width, int height);
  void SyncRequested(long low, long high) { sync_.Expect(low, high); }
  void SetViewable(bool viewable) { viewable_ = viewable; }
  void SetObscured(bool obscured) { obscured_ = obscured; }

  // Idle work: paints and copies what is due, then answers the sync counter.
  void Update();

 private:
  void PaintDue();
  // Sizes the base to the window; a new size makes all of it due.
  void FitBuffers();
  // Has the form paint the dirty areas, through the buffer or, without one, onto the window.
  void PaintDirty();
  // Puts the buffer over `area`, making it anew where it is too small; false without one.
  bool PlaceBuffer(const PixelRect& area);
  // Over its base where there is one, all rectangles of `area` at once.
  void PaintFrame(XRenderCanvas& canvas, const std::vector<PixelRect>& area);
  void PaintLayers(const TLayerPlan& plan);
  PixelRect Whole() const { return {0, 0, width_, height_}; }
  // The part of the window that lies on the root window, as the server says now.
  PixelRect OnRoot() const;
  bool Hidden() const { return !viewable_ || obscured_; }

  WindowEvents& events_;
  ::Display* display_;
  ::Window window_;
  ::Window root_;
  const double scale_;
  BackBuffer buffer_;
  BackBuffer base_;
  BackBuffer top_;                  // the top layer's area only
  std::optional<TLayerPlan> kept_;  // the plan the base and the top were painted for
  PixelRect fitted_;                // the window's area the base was made for
  int framesAtSize_ = 0;            // painted since then
  SyncCounter sync_;
  int width_;
  int height_;
  bool viewable_ = false;
  bool obscured_ = false;
  DirtyRegion dirty_;             // to paint, then copy
  TRectF unseen_;                 // invalidated while hidden
  PixelRect drawnOnRoot_;         // drawn directly, what of the window lay on the root
  std::vector<PixelRect> rects_;  // the dirty ones, from the top down
  std::vector<PixelRect> piece_;
  std::vector<PixelRect> copied_;
  // CLOCK_TRACE_PAINT=1: each update's copies are listed on stderr (bench/soak.sh reads them).
  const bool tracePaint_;
};

}  // namespace ui::x11
