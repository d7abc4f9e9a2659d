// The least possible walker, the floor a stroll is measured against: one 100×88 layered,
// colour-keyed, topmost window, repainted from a DIB and moved 30 times a second.
//   bench_floor [seconds] [both|move|paint|still|tick|ticksnow]
// "still" shows the window and does nothing: what any program with a window costs at rest here.
// "tick" adds an empty 250 ms timer and "ticksnow" an empty 80 ms one beside it: the program's own
// timers at rest (its tick, and the snow's frames) before any work is done on them.
// Runs that long (default 10 s) and ends; bench_idle starts it and measures its CPU.
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int W = 100, H = 88;
constexpr uint32_t key = 0xFF00FF;
HDC memDC = nullptr;
uint32_t* bits = nullptr;
bool doMove = true, doPaint = true;
UINT timerMs[2] = {33, 0};
int x = 100, frame = 0;

LRESULT CALLBACK proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    BitBlt(dc, 0, 0, W, H, memDC, 0, 0, SRCCOPY);
    EndPaint(w, &ps);
    return 0;
  }
  if (m == WM_ERASEBKGND) return 1;
  if (m == WM_TIMER) {
    frame++;
    if (doMove) {
      x = 100 + (frame * 3) % 600;
      SetWindowPos(w, nullptr, x, 400, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (doPaint) {
      // a block figure that bobs, on the key colour
      int lift = frame % 2 ? 4 : 0;
      for (int y = 0; y < H; y++)
        for (int i = 0; i < W; i++)
          bits[y * W + i] = (i > 20 && i < 80 && y > 20 - lift && y < 80 - lift) ? 0xE08030u : key;
      InvalidateRect(w, nullptr, FALSE);
      UpdateWindow(w);
    }
    return 0;
  }
  return DefWindowProcW(w, m, wp, lp);
}

}  // namespace

int main(int argc, char** argv) {
  int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
  if (argc > 2) {
    const char* mode = argv[2];
    bool tick = std::strcmp(mode, "tick") == 0, tickSnow = std::strcmp(mode, "ticksnow") == 0;
    bool still = tick || tickSnow || std::strcmp(mode, "still") == 0;
    doMove = !still && std::strcmp(mode, "paint") != 0;
    doPaint = !still && std::strcmp(mode, "move") != 0;
    if (still) timerMs[0] = tick || tickSnow ? 250 : 0;
    if (tickSnow) timerMs[1] = 80;
  }
  WNDCLASSW wc{};
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"OrviskFloor";
  RegisterClassW(&wc);
  HWND w = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT | WS_EX_LAYERED | WS_EX_NOACTIVATE,
                           wc.lpszClassName, L"floor", WS_POPUP, x, 400, W, H, nullptr, nullptr, wc.hInstance, nullptr);
  if (!w) return 1;
  SetLayeredWindowAttributes(w, key, 255, LWA_COLORKEY);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = W;
  bi.bmiHeader.biHeight = -H;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* p = nullptr;
  memDC = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateDIBSection(memDC, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
  if (!bmp) return 1;
  SelectObject(memDC, bmp);
  bits = static_cast<uint32_t*>(p);
  for (int i = 0; i < W * H; i++) bits[i] = key;
  ShowWindow(w, SW_SHOWNOACTIVATE);
  for (UINT_PTR i = 0; i < 2; i++)
    if (timerMs[i]) SetTimer(w, i + 1, timerMs[i], nullptr);
  DWORD end = GetTickCount() + DWORD(seconds) * 1000;
  MSG msg;
  while (GetTickCount() < end) {
    DWORD left = end - GetTickCount();
    if (MsgWaitForMultipleObjects(0, nullptr, FALSE, left > 0x7FFFFFFF ? 0 : left, QS_ALLINPUT) == WAIT_TIMEOUT) break;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
  DestroyWindow(w);
  return 0;
}
