#pragma once

#include <vector>

#include "ui/Canvas.h"
#include "ui/LayerPlan.h"
#include "ui/PaintSpan.h"
#include "ui/Platform.h"
#include "ui/Types.h"

// What a native window told its form, in order; each paint fills the dirty area with kFill,
// the one thing it paints, which changes with every frame.
struct WindowEventRecorder : ui::WindowEvents {
  static constexpr ui::TAlphaColor kFill = 0xFF112233;

  std::vector<ui::TWindowRect> bounds;
  std::vector<ui::TWindowState> states;
  std::vector<ui::TRectF> painted;
  int closeRequests = 0;

  void BoundsChanged(const ui::TWindowRect& outer) noexcept override { bounds.push_back(outer); }
  void StateChanged(ui::TWindowState state) noexcept override { states.push_back(state); }
  void CloseRequested() noexcept override { ++closeRequests; }
  void Paint(ui::Canvas& canvas, const ui::TRectF& dirty,
             const ui::TPaintSpan& span) noexcept override {
    if (!span.Holds(0)) return;
    painted.push_back(dirty);
    canvas.FillRect(dirty, kFill);
  }
  ui::TLayerPlan LayerPlan() const noexcept override {
    return {.BaseEnd = 0, .TopBegin = 1, .End = 1, .TopArea = {}, .Layout = 0};
  }
};
