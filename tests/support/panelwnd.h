#pragma once
#include <windows.h>

#include "overlay/ui.h"

namespace testsupport {

// A bare window that shows the panel: it paints only through the program's panel painter.
inline LRESULT CALLBACK panelPaintProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_PAINT) {
    paint(w);
    return 0;
  }
  if (m == WM_ERASEBKGND) return 1;
  return DefWindowProcW(w, m, wp, lp);
}

}  // namespace testsupport
