#pragma once

#include <functional>
#include <optional>
#include <string>

#include "ui/Canvas.h"
#include "ui/Types.h"

// Nothing here needs Windows, so the recovery from failed frames is tested on every platform.
namespace ui::win32 {

// What frames are drawn on: Direct2D in the program.
class FrameSurface {
 public:
  enum class Result { Presented, Lost };
  virtual ~FrameSurface() = default;
  // Draws one frame with `draw`, first making what the surface lacks; throws what fails.
  // Lost: the device went away, and the picture with it.
  virtual Result Draw(const std::function<void(Canvas&)>& draw) = 0;
  // Lets go of what Draw made, so that the next frame makes it anew.
  virtual void Discard() noexcept = 0;
};

// Paints frames so that a failure costs only the frame it happened in: the surface's
// resources are made anew and the whole window is painted again at once. When that fails
// as well, the failure is reported, once until a frame succeeds, and the next frame waits
// for the window's next repaint.
class FramePainter {
 public:
  explicit FramePainter(FrameSurface& surface) : surface_(surface) {}

  struct Outcome {
    bool RepaintAll = false;
    // A message for the user.
    std::optional<std::string> Failure;
  };
  // Paints `dirty` of a client area `whole` (units) with paint(canvas, area). A call from
  // inside a frame, as from a message loop that the frame runs, only asks for a repaint.
  Outcome Paint(const TRectF& dirty, const TRectF& whole,
                const std::function<void(Canvas&, const TRectF&)>& paint) noexcept;
  // Some frame has reached the screen since the painter was made.
  bool Presented() const noexcept { return presented_; }

 private:
  FrameSurface& surface_;
  // Nothing of the picture is known to be on the surface: the next frame draws it all.
  bool fresh_ = true;
  bool presented_ = false;
  int failedFrames_ = 0;
  bool inFrame_ = false;
  bool repaintAfterFrame_ = false;
};

}  // namespace ui::win32
