#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <vector>

#include "ui/PixelRect.h"
#include "ui/Platform.h"
#include "ui/cairo/FontSet.h"
#include "ui/x11/BackBuffer.h"
#include "ui/x11/Connection.h"
#include "ui/x11/DirtyRegion.h"
#include "ui/x11/SyncCounter.h"

namespace ui::x11 {

// What a window shows. Invalidated areas are painted by the form into the back buffer, then
// copied to the window with the areas the server exposed; nothing is painted while nobody
// can see the window. The base and top of the form's layer plan are kept in pixmaps of their
// own, painted again only for a new plan or a new size: a frame copies its dirty areas from
// the base, paints what changes over them and lays the top over that.
// The sync counter is answered once the frame for a new size is drawn.
class Presenter {
 public:
  Presenter(const Connection& connection, ::Window window, cairo::FontSet& fonts,
            WindowEvents& events, int width, int height);

  // 0 when the server has no sync counter to give.
  XID SyncCounterId() const { return sync_.Id(); }

  void Invalidate(const TRectF& area);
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
  // Sizes the buffer and the base to the window; a new buffer makes all of it due.
  void FitBuffers();
  // Has the form paint the dirty areas, into the buffer or, without one, onto the window.
  void PaintDirty();
  // Over its base where there is one, all rectangles of `area` at once.
  void PaintFrame(XRenderCanvas& canvas, const std::vector<PixelRect>& area);
  void PaintLayers(const TLayerPlan& plan);
  // Copies the exposed areas from the buffer to the window.
  void CopyExposed();
  PixelRect Whole() const { return {0, 0, width_, height_}; }

  WindowEvents& events_;
  const double scale_;
  BackBuffer buffer_;
  BackBuffer base_;
  BackBuffer top_;                  // the top layer's area only
  std::optional<TLayerPlan> kept_;  // the plan the base and the top were painted for
  SyncCounter sync_;
  int width_;
  int height_;
  bool viewable_ = false;
  bool obscured_ = false;
  DirtyRegion dirty_;    // to paint into the buffer, then copy
  DirtyRegion exposed_;  // to copy from the buffer as it is
  std::vector<PixelRect> copied_;
  // CLOCK_TRACE_PAINT=1: each update's copies are listed on stderr (bench/soak.sh reads them).
  const bool tracePaint_;
};

}  // namespace ui::x11
