// A stroll's cost per frame under Wine: the walker's move and window update (WM_PAINT into its
// DIB section and one blit), and the effects window during a firework show.
#include <windows.h>

#include <cstdio>

#include "timing.h"

#include "base/config.h"
#include "win/win32.h"
#include "mascot/fxwin.h"
#include "mascot/ladder.h"
#include "mascot/walker.h"
#include "pet/wire.h"

using namespace std::chrono;

int main() {
  hInstance = GetModuleHandleW(nullptr);
  wireMascotHooks();  // the walker as the program draws it
  createWalker();
  createLadder();
  createFXWindow();
  if (!walkerWnd || !fxState.wnd) {
    std::printf("windows not created\n");
    return 1;
  }
  walkTo({{0, 300}, {900, 300}, {900, 100}, {0, 100}}, nullptr);
  const int n = 300;
  double walk = perCall(n, [] {
    updateWalker();
    UpdateWindow(walkerWnd);
  });
  std::printf("walker frame (move + paint + blit), %dx%d: %.3f ms\n", mascot.walkerW, mascot.walkerH, walk);
  stopWalkForGrab();

  showFX();
  launchFireworks();
  double fx = perCall(n, [] {
    updateFX();
    UpdateWindow(fxState.wnd);
  });
  RECT r{};
  GetClientRect(fxState.wnd, &r);
  std::printf("effects frame during fireworks, %ldx%ld: %.3f ms\n", r.right, r.bottom, fx);
  return 0;
}
