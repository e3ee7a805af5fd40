#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "ui/Canvas.h"
#include "ui/Platform.h"
#include "ui/Types.h"
#include "ui/cairo/CairoHandles.h"
#include "ui/cairo/FontSet.h"

namespace ui::headless {

class HeadlessPlatform;

// An in-memory top-level window: it keeps its place, size and state as a window system would,
// reports every change synchronously, and renders its client area into an ARGB image.
class HeadlessWindow : public NativeWindow {
 public:
  HeadlessWindow(HeadlessPlatform& platform, WindowEvents& events, cairo::FontSet& fonts,
                 TextMeasurer& measurer);
  ~HeadlessWindow() override;
  HeadlessWindow(const HeadlessWindow&) = delete;
  HeadlessWindow& operator=(const HeadlessWindow&) = delete;

  // NativeWindow
  void SetCaption(std::string_view utf8) override;
  void SetBounds(const TWindowRect& outer) override;
  void SetClientSize(std::int32_t width, std::int32_t height) override;
  TSizeF ClientSize() const override;
  void Show() override;
  void Invalidate(const TRectF& area) override;
  TextMeasurer& Measurer() override { return measurer_; }

  // What the window system shows.
  const std::string& Caption() const { return caption_; }
  TWindowRect Bounds() const;
  // The outer rectangle the window has, or gets back, in the normal state.
  TWindowRect NormalBounds() const { return normal_; }
  TWindowState State() const { return state_; }
  bool Visible() const { return visible_; }

  // What the user does; each reports like a real window system.
  void UserMove(std::int32_t left, std::int32_t top);
  void UserResize(std::int32_t width, std::int32_t height);
  void UserResizeClient(std::int32_t width, std::int32_t height);
  void UserMinimize();
  void UserMaximize();
  void UserRestore();
  void UserClose();

  // Areas given to Invalidate since the last paint, as given.
  const std::vector<TRectF>& DirtyAreas() const { return dirty_; }
  // Asks the form to paint what is due: the dirty areas, or all of the client after the
  // window was shown or resized. The image keeps what was painted before elsewhere.
  void PaintDirty();
  void PaintAll();
  // Premultiplied ARGB of a pixel of the client image; 0 where nothing was painted.
  TAlphaColor Pixel(int x, int y) const;
  void WritePng(const std::filesystem::path& file) const;

 private:
  void Place(TWindowState state, const TWindowRect& normal);
  TWindowRect BoundsToReport() const;
  TRectF ClientRect() const;

  HeadlessPlatform& platform_;
  WindowEvents& events_;
  cairo::FontSet& fonts_;
  TextMeasurer& measurer_;
  std::string caption_;
  TWindowRect normal_;
  TWindowState state_ = TWindowState::wsNormal;
  TWindowRect reported_;
  bool visible_ = false;
  std::vector<TRectF> dirty_;
  bool exposed_ = true;
  cairo::SurfacePtr image_;
};

}  // namespace ui::headless
