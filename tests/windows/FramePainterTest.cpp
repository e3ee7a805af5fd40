/*
 * Tests FramePainter through a ScriptedSurface whose Draw plays one scripted Frame per call. A
 * frame can throw before any canvas exists, hand the paint callback a TestCanvas whose FillRect
 * throws, report itself Lost, or be presented. The fixture's PaintDirty asks for kDirty within
 * kWhole and records each area the callback is given. The tests can therefore see whether the
 * painter drew the dirty area or the whole client, how often it discarded the surface's resources,
 * and what each Outcome asked for.
 */
#include "ui/win32/FramePainter.h"

#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

namespace ui::win32 {
namespace {

// Records the areas painted; fails as told.
class TestCanvas final : public Canvas {
 public:
  explicit TestCanvas(bool failDrawing) : failDrawing_(failDrawing) {}
  void Save() override {}
  void Restore() override {}
  void Concat(const TMatrix&) override {}
  void ClipRect(const TRectF&) override {}
  // Only FillRect fails, and every paint callback here calls it, so a CanvasFails frame throws
  // from inside the caller's own drawing.
  void FillRect(const TRectF&, TAlphaColor) override {
    if (failDrawing_) throw std::runtime_error("FillRectangle went wrong");
  }
  void StrokeRect(const TRectF&, float, TAlphaColor) override {}
  void FillCircle(TPointF, float, TAlphaColor) override {}
  void StrokeCircle(TPointF, float, float, TAlphaColor) override {}
  void DrawLine(TPointF, TPointF, float, TAlphaColor) override {}
  void FillText(const TRectF&, std::string_view, const TFontSpec&, TAlphaColor) override {}

 private:
  bool failDrawing_;
};

// A canvas that cannot be made, as when the device refuses a brush.
struct UnmakeableCanvas {
  // Throwing from the constructor lets a NoCanvas frame leave Draw before the paint callback runs.
  UnmakeableCanvas() { throw std::runtime_error("CreateSolidColorBrush: HRESULT 0x8899000C"); }
};

enum class Frame { Presented, Lost, NoCanvas, CanvasFails };

// Plays one scripted frame per Draw; frames beyond the script are presented.
class ScriptedSurface final : public FrameSurface {
 public:
  std::deque<Frame> script;
  int draws = 0, discards = 0;

  // draws counts every call, failed ones included; a Lost frame still runs the callback and only
  // then reports Lost.
  Result Draw(const std::function<void(Canvas&)>& draw) override {
    ++draws;
    const Frame frame = script.empty() ? Frame::Presented : script.front();
    if (!script.empty()) script.pop_front();
    if (frame == Frame::NoCanvas) UnmakeableCanvas{};
    TestCanvas canvas(frame == Frame::CanvasFails);
    draw(canvas);
    return frame == Frame::Lost ? Result::Lost : Result::Presented;
  }
  // Counts how often the painter dropped the surface's resources: once per failed frame in these
  // tests.
  void Discard() noexcept override { ++discards; }
};

constexpr TRectF kWhole{0, 0, 200, 160};
// Kept distinct from kWhole so the recorded areas show which of the two the painter passed on.
constexpr TRectF kDirty{40, 40, 60, 60};

class FramePainterTest : public ::testing::Test {
 protected:
  FramePainter::Outcome PaintDirty() {
    return painter.Paint(kDirty, kWhole, [this](Canvas& canvas, const TRectF& area) {
      painted.push_back(area);
      canvas.FillRect(area, 0xFFF4F4F4);
    });
  }

  ScriptedSurface surface;
  FramePainter painter{surface};
  std::vector<TRectF> painted;
};

// A successful frame never asks for a repaint of everything, even the first one, which widens
// kDirty to kWhole by itself.
TEST_F(FramePainterTest, TheFirstFrameDrawsTheWholeClientThenOnlyWhatIsDirty) {
  EXPECT_FALSE(PaintDirty().RepaintAll);
  PaintDirty();
  EXPECT_EQ(painted, (std::vector<TRectF>{kWhole, kDirty}));
  EXPECT_EQ(surface.discards, 0);
}

TEST_F(FramePainterTest, AFailedFrameIsDroppedAndTheWholeWindowRepaintedWithNewResources) {
  for (const Frame failure : {Frame::Lost, Frame::NoCanvas, Frame::CanvasFails}) {
    SCOPED_TRACE(static_cast<int>(failure));
    ScriptedSurface scripted;
    FramePainter framePainter(scripted);
    std::vector<TRectF> areas;
    auto paint = [&](Canvas& canvas, const TRectF& area) {
      areas.push_back(area);
      canvas.FillRect(area, 0xFFF4F4F4);
    };
    // One good frame first, so the failure falls on a frame that would otherwise paint only
    // kDirty.
    framePainter.Paint(kDirty, kWhole, paint);
    scripted.script = {failure};
    const FramePainter::Outcome failed = framePainter.Paint(kDirty, kWhole, paint);
    EXPECT_TRUE(failed.RepaintAll);
    EXPECT_FALSE(failed.Failure);
    EXPECT_EQ(scripted.discards, 1);
    // The retry, with a partial repaint, draws everything on the new resources.
    const FramePainter::Outcome retried = framePainter.Paint(kDirty, kWhole, paint);
    EXPECT_FALSE(retried.RepaintAll);
    EXPECT_FALSE(retried.Failure);
    EXPECT_EQ(areas.back(), kWhole);
  }
}

// Trace: frame 1 fails silently, frame 2 reports the text, frame 3 does neither, and frame 4
// presents and draws kWhole. Frame 5 starts a new run and asks for RepaintAll, and frame 6 reports
// again: five failed frames, five discards.
TEST_F(FramePainterTest, AFailureThatRecursIsReportedOnceUntilAFrameSucceeds) {
  surface.script = {Frame::NoCanvas,  Frame::NoCanvas, Frame::NoCanvas,
                    Frame::Presented, Frame::NoCanvas, Frame::NoCanvas};
  EXPECT_FALSE(PaintDirty().Failure);
  const FramePainter::Outcome second = PaintDirty();
  EXPECT_EQ(second.Failure, "CreateSolidColorBrush: HRESULT 0x8899000C");
  // Reported once: the frames that follow wait quietly for the window's own repaints.
  EXPECT_FALSE(second.RepaintAll);
  const FramePainter::Outcome third = PaintDirty();
  EXPECT_FALSE(third.Failure);
  EXPECT_FALSE(third.RepaintAll);
  PaintDirty();
  EXPECT_EQ(painted.back(), kWhole);
  // A new run of failures is retried, then reported again.
  EXPECT_TRUE(PaintDirty().RepaintAll);
  EXPECT_TRUE(PaintDirty().Failure);
  EXPECT_EQ(surface.discards, 5);
}

TEST_F(FramePainterTest, ALostDeviceIsRetriedButNeverReported) {
  surface.script = {Frame::Lost, Frame::Lost, Frame::Lost};
  for (int frame = 0; frame < 3; ++frame) EXPECT_FALSE(PaintDirty().Failure);
}

// Once a frame has been presented, a later Lost frame does not make Presented false again.
TEST_F(FramePainterTest, AFrameIsPresentedOnlyOnceOneReachesTheScreen) {
  surface.script = {Frame::Lost, Frame::NoCanvas, Frame::CanvasFails, Frame::Presented,
                    Frame::Lost};
  for (const bool presented : {false, false, false, true, true}) {
    PaintDirty();
    EXPECT_EQ(painter.Presented(), presented) << "after frame " << surface.draws;
  }
}

// The nested Paint draws nothing and asks nothing, so painted stays empty and Draw runs once. The
// outer Outcome asks for the repaint instead, and the next frame no longer needs one.
TEST_F(FramePainterTest, APaintFromInsideAFrameOnlyAsksForARepaintAfterIt) {
  FramePainter::Outcome nested;
  const FramePainter::Outcome outer = painter.Paint(kDirty, kWhole, [&](Canvas&, const TRectF&) {
    // As when an error box that the frame shows runs its own message loop.
    nested = PaintDirty();
  });
  EXPECT_FALSE(nested.RepaintAll);
  EXPECT_TRUE(painted.empty());
  EXPECT_TRUE(outer.RepaintAll);
  EXPECT_EQ(surface.draws, 1);
  EXPECT_FALSE(PaintDirty().RepaintAll);
}

}  // namespace
}  // namespace ui::win32
