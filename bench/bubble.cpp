// The mascot's voice: one speech bubble frame under Wine (measure, place, paint into its buffer
// and update the window) while the line changes, one while it only follows the mascot, and the
// rendering of the longest tune.
#include <windows.h>

#include <cstdio>

#include "timing.h"

#include "base/config.h"
#include "win/tunes.h"
#include "win/win32.h"
#include "mascot/walker.h"
#include "kit/paint.h"
#include "pet/petbubble.h"
#include "pet/wire.h"

using namespace std::chrono;

int main() {
  hInstance = GetModuleHandleW(nullptr);
  makeFonts();
  {
    std::lock_guard lk(cfgMu);
    cfg.petMode = true;
  }
  wireMascotHooks();  // the walker as the program draws it
  createWalker();
  createBubble();
  if (!bubbleWnd) {
    std::printf("bubble not created\n");
    return 1;
  }
  mascot.petPos = pxPoint{600, 500};
  const int n = 200;
  int i = 0;
  double changing = perCall(n, [&] {
    say(i++ % 2 ? "Hey, das kitzelt!" : "Ich bin wach, ich bin wach!", seconds(5));
    updateBubble();
  });
  std::printf("bubble frame with a new line (measure + place + paint + update): %.3f ms\n", changing);
  double following = perCall(n, [&] {
    mascot.petPos.x = 600 + (i++ % 40);
    updateBubble();
  });
  std::printf("bubble frame following the mascot (place + move): %.3f ms\n", following);

  const std::vector<note>& longest = *tuneFor("achievement");
  double render = perCall(50, [&] { makeTune(longest, "bells", 0.7); });
  std::printf("render \"achievement\" in \"bells\" (720 ms of sound): %.3f ms\n", render);
  return 0;
}
