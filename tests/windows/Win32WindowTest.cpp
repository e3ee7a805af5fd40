#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <vector>

#include "ui/Application.h"
#include "ui/Form.h"

// The Windows window with the messages that Wine never sends by itself, sent from here as
// Windows would send them, in the same process.
namespace {

constexpr wchar_t kFrameClass[] = L"Win32WindowTest.Frame";

// Sends WM_DPICHANGED from inside the window's next move or resize, as Windows does when that
// puts the window on a monitor of another scale: the suggested rectangle keeps the size in
// device-independent units, so its pixels are scaled by the ratio of the two DPIs.
class MonitorCrossing {
 public:
  MonitorCrossing(HWND window, int fromDpi, int toDpi)
      : window_(window), fromDpi_(fromDpi), toDpi_(toDpi) {
    SetPropW(window_, kProperty, this);
    original_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Procedure)));
  }
  ~MonitorCrossing() {
    SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original_));
    RemovePropW(window_, kProperty);
  }
  MonitorCrossing(const MonitorCrossing&) = delete;
  MonitorCrossing& operator=(const MonitorCrossing&) = delete;

  bool Crossed() const { return crossed_; }

 private:
  static constexpr wchar_t kProperty[] = L"MonitorCrossing";

  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto& self = *static_cast<MonitorCrossing*>(GetPropW(window, kProperty));
    const LRESULT result = CallWindowProcW(self.original_, window, message, wParam, lParam);
    if (message == WM_WINDOWPOSCHANGED && !self.crossed_) {
      self.crossed_ = true;
      RECT now{};
      GetWindowRect(window, &now);
      const RECT suggested{now.left, now.top,
                           now.left + MulDiv(now.right - now.left, self.toDpi_, self.fromDpi_),
                           now.top + MulDiv(now.bottom - now.top, self.toDpi_, self.fromDpi_)};
      SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(self.toDpi_, self.toDpi_),
                   reinterpret_cast<LPARAM>(&suggested));
    }
    return result;
  }

  HWND window_;
  int fromDpi_, toDpi_;
  WNDPROC original_ = nullptr;
  bool crossed_ = false;
};

class Win32WindowTest : public ::testing::Test {
 protected:
  Win32WindowTest() {
    application.Initialize({.Name = "clock", .WindowClass = "Win32WindowTest", .Icon = {}});
    form = std::make_unique<ui::TForm>(application, "Form1");
    form->OnResize = [this](ui::TComponent*) { clientWidths.push_back(form->ClientWidth()); };
    form->AfterConstruction();
    window = FindWindowW(kFrameClass, nullptr);
  }

  SIZE OuterSize() const {
    RECT r{};
    GetWindowRect(window, &r);
    return {r.right - r.left, r.bottom - r.top};
  }
  SIZE ClientPixels() const {
    RECT r{};
    GetClientRect(window, &r);
    return {r.right, r.bottom};
  }

  ui::TApplication application;
  std::unique_ptr<ui::TForm> form;
  std::vector<std::int32_t> clientWidths;
  HWND window = nullptr;
};

TEST_F(Win32WindowTest, TheFormsOwnMoveOntoAnotherScaleKeepsThePixelsItAskedFor) {
  ASSERT_TRUE(window);
  // As the placement file is read: the position first, then the size.
  form->SetLeft(100);
  form->SetTop(80);
  form->SetWidth(200);
  form->SetHeight(300);
  ASSERT_EQ(OuterSize().cx, 200);
  clientWidths.clear();
  {
    const MonitorCrossing crossing(window, 96, 144);
    // The last setter's resize is the one that crosses.
    form->SetHeight(160);
    ASSERT_TRUE(crossing.Crossed());
  }
  EXPECT_EQ(OuterSize().cx, 200);
  EXPECT_EQ(OuterSize().cy, 160);
  EXPECT_EQ(form->Width(), 200);
  EXPECT_EQ(form->Height(), 160);
  // The face is laid out for the client in units of the new scale.
  ASSERT_FALSE(clientWidths.empty());
  EXPECT_EQ(clientWidths.back(), MulDiv(ClientPixels().cx, 96, 144));
  EXPECT_EQ(form->ClientWidth(), MulDiv(ClientPixels().cx, 96, 144));
}

TEST_F(Win32WindowTest, AMoveByTheUserOntoAnotherScaleTakesTheSuggestedRectangle) {
  ASSERT_TRUE(window);
  form->SetWidth(200);
  form->SetHeight(160);
  {
    const MonitorCrossing crossing(window, 96, 144);
    // As a drag by the user: not through the form.
    SetWindowPos(window, nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(crossing.Crossed());
  }
  EXPECT_EQ(OuterSize().cx, 300);
  EXPECT_EQ(OuterSize().cy, 240);
  EXPECT_EQ(form->Width(), 300);
  EXPECT_EQ(form->Height(), 240);
}

// What an erase leaves in a bitmap that held `before`.
COLORREF AfterErase(HWND window, COLORREF before) {
  const HDC screen = GetDC(window);
  const HDC memory = CreateCompatibleDC(screen);
  const HBITMAP bitmap = CreateCompatibleBitmap(screen, 8, 8);
  const HGDIOBJ old = SelectObject(memory, bitmap);
  const HBRUSH fill = CreateSolidBrush(before);
  const RECT all{0, 0, 8, 8};
  FillRect(memory, &all, fill);
  SendMessageW(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(memory), 0);
  const COLORREF after = GetPixel(memory, 4, 4);
  SelectObject(memory, old);
  DeleteObject(fill);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(window, screen);
  return after;
}

TEST_F(Win32WindowTest, TheClassBrushErasesOnlyUntilTheFirstFrameIsOnTheScreen) {
  ASSERT_TRUE(window);
  constexpr COLORREF kStale = RGB(255, 0, 255);
  const ui::TAlphaColor face = ui::ColorsOf(application.Platform().Look()).Background;
  const COLORREF background = RGB((face >> 16) & 0xFF, (face >> 8) & 0xFF, face & 0xFF);
  // A new window is never black: its first paint shows the face's colour at once.
  EXPECT_EQ(AfterErase(window, kStale), background);
  form->Show();
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_EQ(AfterErase(window, kStale), kStale);
}

}  // namespace
