// The free pet's cost per animation frame under Wine: updatePet (the ride check) and the walker's
// window update (WM_PAINT into its DIB section and one blit), resting on the floor and standing
// above it, where it looks for a window under its feet once a second.
#include <windows.h>

#include <cstdio>

#include "timing.h"

#include "base/config.h"
#include "win/win32.h"
#include "mascot/pet.h"
#include "mascot/walker.h"
#include "pet/wire.h"

using namespace std::chrono;

int main() {
  hInstance = GetModuleHandleW(nullptr);
  wireMascotHooks();  // the walker as the program draws it
  createWalker();
  if (!walkerWnd) {
    std::printf("walker not created\n");
    return 1;
  }
  {
    std::lock_guard lk(cfgMu);
    cfg.petMode = true;
    cfg.petStay = true;  // no random walks while measuring
  }
  syncPetMode();
  const int n = 300;
  auto frame = [] {
    updatePet();
    UpdateWindow(walkerWnd);
  };
  double floor = perCall(n, frame);
  std::printf("free pet frame on the floor (ride check + paint + blit), %dx%d: %.3f ms\n", mascot.walkerW, mascot.walkerH, floor);
  mascot.petPos.y -= 300;
  double raised = perCall(n, frame);
  std::printf("free pet frame above the floor, no window under it: %.3f ms\n", raised);
  return 0;
}
