/*
 * Checks that a form lays itself out again in the units of a new DPI when its client keeps its
 * size in pixels. ScaledWindow reports a fixed 250 by 200 pixel client, converted through
 * ScaleOf(dpi). ScaledPlatform keeps a pointer to the window it makes, so the test can change dpi
 * and fire ClientAreaChanged on the form's events.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/PixelRect.h"
#include "ui/win32/DpiScale.h"

namespace ui::win32 {
namespace {

// Every text measures zero wide, so layout needs no fonts.
struct NoText final : TextMeasurer {
  float TextWidth(std::string_view, const TFontSpec&) override { return 0; }
};

// A window whose client keeps its size in pixels while its DPI changes, as a window does
// that moves to a monitor of another scale and keeps the size the system suggests.
class ScaledWindow final : public NativeWindow {
 public:
  explicit ScaledWindow(WindowEvents& formEvents) : events(formEvents) {}
  void SetCaption(std::string_view) override {}
  void SetBounds(const TWindowRect&) override {}
  void SetClientSize(std::int32_t, std::int32_t) override {}
  // At dpi 120 the 250 pixels are 250 × 96 / 120 = 200 units; at dpi 96 they are 250 units, the
  // two widths the test expects.
  TSizeF ClientSize() const override {
    const TRectF units = UnitsOf(PixelRect{0, 0, 250, 200}, ScaleOf(dpi));
    return {units.Width(), units.Height()};
  }
  void Show() override {}
  void Invalidate(const TRectF&) override {}
  TextMeasurer& Measurer() override { return text; }

  WindowEvents& events;
  unsigned dpi = 120;
  NoText text;
};

class ScaledPlatform final : public Platform {
 public:
  std::unique_ptr<NativeWindow> CreateNativeWindow(WindowEvents& events) override {
    auto created = std::make_unique<ScaledWindow>(events);
    // Ownership goes to the caller; the raw pointer stays valid only as long as the form keeps its
    // window.
    window = created.get();
    return created;
  }
  void RunLoop() override {}
  void Quit() override {}
  std::unique_ptr<PlatformTimer> CreateTimer(std::function<void()>) override { return nullptr; }
  TTimeOfDay LocalTime() override { return {}; }
  FilePath ExecutablePath() override { return {}; }
  PlacementFacts PlacementFactsFor(const FilePath&) override { return {}; }
  TLook Look() override { return TLook::win8style; }
  std::string DefaultFontFamily() override { return "Segoe UI"; }
  void ShowError(std::string_view) override {}

  ScaledWindow* window = nullptr;
};

TEST(ScaleChange, TheFormLaysItselfOutForTheClientSizeInUnitsOfTheNewScale) {
  TApplication application;
  auto platform = std::make_unique<ScaledPlatform>();
  // The reference is taken before the move, since platform is empty afterwards while the object
  // lives on inside application.
  ScaledPlatform& scaled = *platform;
  application.Initialize(std::move(platform));
  TForm form(application, "Form1");
  std::vector<std::int32_t> widths;
  form.OnResize = [&](TComponent*) { widths.push_back(form.ClientWidth()); };
  // Fires OnResize once at the starting dpi of 120.
  form.AfterConstruction();
  ASSERT_EQ(widths, (std::vector<std::int32_t>{200}));

  scaled.window->dpi = 96;
  // Only the scale changed; the pixel size stays as it was.
  scaled.window->events.ClientAreaChanged();
  EXPECT_EQ(widths, (std::vector<std::int32_t>{200, 250}));
}

}  // namespace
}  // namespace ui::win32
