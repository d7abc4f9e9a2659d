/*
 * Paints the walker once into an off-screen buffer first filled with stale, then counts each
 * colour's pixels, the pixels that are not the colour key and the first row holding one.
 */
#include "support/walkerframe.h"

#include <windows.h>

#include <algorithm>

#include "kit/paint.h"
#include "mascot/framebuf.h"
#include "mascot/walker.h"

namespace testsupport {

walkerFrame paintWalkerFrame(uint32_t stale) {
  walkerFrame out;
  HDC screen = GetDC(nullptr);
  frameBuf fb;
  bool made = fb.ensure(screen, mascot.walkerW, mascot.walkerH);
  ReleaseDC(nullptr, screen);
  // If no buffer could be made, the frame comes back empty.
  if (!made) return out;
  std::fill(fb.bits, fb.bits + size_t(mascot.walkerW) * mascot.walkerH, rgbOfRef(stale));
  renderWalker(fb.dc);
  pixView v = fb.view();
  for (int32_t y = 0; y < v.h; y++)
    for (int32_t x = 0; x < v.w; x++) {
      uint32_t c = v.at(x, y);
      out.colours[c]++;
      if (c == colorKey) continue;
      out.drawn++;
      if (out.topRow < 0) out.topRow = y;
    }
  return out;
}

}  // namespace testsupport
