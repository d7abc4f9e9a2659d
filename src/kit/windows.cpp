/*
 * Holds the single process-wide hook table and the tour window handle.
 */
#include "kit/windows.h"

windowHooks& windowCalls() {
  static windowHooks h;
  return h;
}

HWND tourWnd = nullptr;
