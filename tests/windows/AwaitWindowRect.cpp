// Waits until the window of one class has an outer rectangle, as the program that owns it sees
// it (GetWindowRect), for the Wine end-to-end tests: Wine tells the program of a move by the
// window system in its own time, after the X window has moved.
// Usage: await-window-rect.exe CLASS X Y W H SECONDS   (CLASS in ASCII)
// Prints the rectangle last seen as "X Y W H", or "no window"; exits 0 once it is the one
// asked for, 1 when SECONDS pass first, 2 on a wrong command line.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fputs("usage: await-window-rect.exe CLASS X Y W H SECONDS\n", stderr);
    return 2;
  }
  const long want[4] = {std::atol(argv[2]), std::atol(argv[3]), std::atol(argv[4]),
                        std::atol(argv[5])};
  const ULONGLONG deadline = GetTickCount64() + 1000ULL * std::strtoull(argv[6], nullptr, 10);
  for (;;) {
    RECT r{};
    const HWND window = FindWindowA(argv[1], nullptr);
    const bool seen = window != nullptr && GetWindowRect(window, &r);
    const bool there = seen && r.left == want[0] && r.top == want[1] &&
                       r.right - r.left == want[2] && r.bottom - r.top == want[3];
    if (there || GetTickCount64() >= deadline) {
      if (seen)
        std::printf("%ld %ld %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
      else
        std::puts("no window");
      return there ? 0 : 1;
    }
    Sleep(50);
  }
}
