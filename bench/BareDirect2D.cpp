// The floor bench/idle-wine.sh measures the Windows program against: one window of the clock's
// default client size that wakes every 500 ms and, once a second, as the clock's second hand
// moves, invalidates itself and draws a turning line over a cleared background with a Direct2D
// window render target, and does nothing else.
#include <windows.h>
#include <d2d1.h>
#include <d2derr.h>
#include <wrl/client.h>

#include <cmath>

using Microsoft::WRL::ComPtr;

namespace {

// The one timer this program sets; WM_TIMER gives its id in wParam, which WindowProc does not need
// to check.
constexpr UINT_PTR tickTimer = 1;
constexpr UINT tickMs = 500;
// The client size in pixels. AdjustWindowRect grows it to the outer window size, and the render
// target is made at exactly this size.
constexpr int clientWidth = 200;
constexpr int clientHeight = 160;

// Everything a paint needs. It lives in wWinMain's frame and is reached through the window's user
// data; the target and brush are made on the first paint and dropped together.
struct Floor {
  ComPtr<ID2D1Factory> factory;
  ComPtr<ID2D1HwndRenderTarget> target;
  ComPtr<ID2D1SolidColorBrush> brush;
  // Counts 500 ms wake-ups. The second drawn is tick / 2, so the line steps once every two ticks.
  int tick = 0;
};

void Paint(HWND window, Floor& floor) {
  PAINTSTRUCT paint;
  // BeginPaint and EndPaint validate the update region; without them Windows would keep sending
  // WM_PAINT.
  BeginPaint(window, &paint);
  if (!floor.target) {
    floor.factory->CreateHwndRenderTarget(
        D2D1::RenderTargetProperties(),
        D2D1::HwndRenderTargetProperties(window, D2D1::SizeU(clientWidth, clientHeight)),
        &floor.target);
    floor.target->CreateSolidColorBrush(D2D1::ColorF(D2D1::ColorF::Red), &floor.brush);
  }
  // A second hand's sweep: a sixtieth of a turn every second.
  const float angle = static_cast<float>(floor.tick / 2) * 6.0F * 3.14159265F / 180.0F;
  const D2D1_POINT_2F centre{clientWidth / 2.0F, clientHeight / 2.0F};
  const float length = 70.0F;
  floor.target->BeginDraw();
  floor.target->Clear(D2D1::ColorF(D2D1::ColorF::White));
  // The angle runs clockwise from straight up, because y grows downward. At tick 30 it is 15 × 6 =
  // 90 degrees, and the line runs from (100, 80) to (170, 80).
  floor.target->DrawLine(centre,
                         {centre.x + length * std::sin(angle), centre.y - length * std::cos(angle)},
                         floor.brush.Get(), 1.0F);
  // Direct2D asks for a new target when its device is lost. The brush belongs to the old target,
  // so both are released and the next WM_PAINT makes them again.
  if (floor.target->EndDraw() == static_cast<HRESULT>(D2DERR_RECREATE_TARGET)) {
    floor.brush.Reset();
    floor.target.Reset();
  }
  EndPaint(window, &paint);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // This is null until WM_NCCREATE stores it. Only timer and paint messages read through it, and
  // they come after creation.
  auto* floor = reinterpret_cast<Floor*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (message) {
    case WM_NCCREATE:
      SetWindowLongPtrW(window, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(
                            reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams));
      break;
    case WM_TIMER:
      // FALSE skips erasing the background, which Clear covers anyway.
      if (++floor->tick % 2 == 0) InvalidateRect(window, nullptr, FALSE);
      return 0;
    case WM_PAINT:
      Paint(window, *floor);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  Floor floor;
  if (FAILED(D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, floor.factory.GetAddressOf())))
    return 1;
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.lpszClassName = L"BareDirect2D";
  if (!RegisterClassW(&windowClass)) return 1;
  RECT outer{0, 0, clientWidth, clientHeight};
  AdjustWindowRect(&outer, WS_OVERLAPPEDWINDOW, FALSE);
  const HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"bare-direct2d",
                                      WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                      outer.right - outer.left, outer.bottom - outer.top, nullptr,
                                      nullptr, instance, &floor);
  if (!window) return 1;
  ShowWindow(window, show);
  SetTimer(window, tickTimer, tickMs, nullptr);
  MSG message;
  // GetMessageW returns 0 for the WM_QUIT that WM_DESTROY posts and -1 on error; either ends the
  // loop.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
