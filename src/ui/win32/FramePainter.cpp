/*
 * Draws one frame through a FrameSurface and turns the outcome into repaint requests and at most
 * one error message per run of failures.
 */
#include "ui/win32/FramePainter.h"

#include <exception>
#include <utility>

#include "ui/ErrorText.h"

namespace ui::win32 {

FramePainter::Outcome FramePainter::Paint(
    const TRectF& dirty, const TRectF& whole,
    const std::function<void(Canvas&, const TRectF&)>& paint) noexcept {
  // A nested call only records that a repaint is owed, and the outer call reports it when it
  // finishes.
  if (inFrame_) {
    repaintAfterFrame_ = true;
    return {};
  }
  inFrame_ = true;
  Outcome outcome;
  const TRectF area = fresh_ ? whole : dirty;
  std::exception_ptr failure;
  FrameSurface::Result result = FrameSurface::Result::Lost;
  try {
    result = surface_.Draw([&](Canvas& canvas) { paint(canvas, area); });
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure && result == FrameSurface::Result::Presented) {
    fresh_ = false;
    presented_ = true;
    failedFrames_ = 0;
  } else {
    // failedFrames_ counts failures since the last presented frame. The first asks for a full
    // repaint, the second reports a thrown error, and later ones do neither.
    surface_.Discard();
    fresh_ = true;
    ++failedFrames_;
    if (failedFrames_ == 1) outcome.RepaintAll = true;
    // A lost device is no fault of ours and is never reported.
    if (failedFrames_ == 2 && failure) outcome.Failure = ExceptionText(failure);
  }
  inFrame_ = false;
  if (std::exchange(repaintAfterFrame_, false)) outcome.RepaintAll = true;
  return outcome;
}

}  // namespace ui::win32
