// The walker's frame as the program paints it now, for the tests of what the walker shows.
#pragma once
#include <cstdint>
#include <map>

#include "mascot/walkdrive.h"

namespace testsupport {

struct walkerFrame {
  std::map<uint32_t, int> colours;  // COLORREF → pixels
  int drawn = 0;                    // pixels that are not the colour key
  int topRow = -1;                  // the first row holding a drawn pixel
};

// Paints the walker once into a buffer of mascot.walkerW × mascot.walkerH whose every pixel first holds stale
// (as an earlier frame left it) and counts what the frame shows. Empty when GDI refused a buffer.
walkerFrame paintWalkerFrame(uint32_t stale = colorKey);

}  // namespace testsupport
