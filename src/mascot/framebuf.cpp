/*
 * Manages one off-screen 32-bit DIB selected into a memory DC. ensure rebuilds it only when the
 * size changes; release selects the DC's original bitmap back before deleting both; view hands out
 * the raw pixels once GDI drawing is flushed.
 */
#include "mascot/framebuf.h"

#include "win/guard.h"
#include "win/win32.h"

bool frameBuf::ensure(HDC like, int nw, int nh) {
  // A same-size call reuses the buffer; any other size frees it first, so a failed resize leaves
  // no buffer.
  if (dc && w == nw && h == nh) return true;
  release();
  if (nw <= 0 || nh <= 0) return false;
  dc = CreateCompatibleDC(like);
  if (!dc) return false;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = nw;
  bi.bmiHeader.biHeight = -nh;  // top-down
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* p = nullptr;
  bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
  if (!bmp) {
    logf("frameBuf: CreateDIBSection %dx%d failed (%lu)\n", nw, nh, GetLastError());
    DeleteDC(dc);
    dc = nullptr;
    return false;
  }
  old = SelectObject(dc, bmp);
  bits = static_cast<uint32_t*>(p);
  w = nw;
  h = nh;
  SetBkMode(dc, TRANSPARENT);
  return true;
}

void frameBuf::release() {
  if (dc) {
    SelectObject(dc, old);
    DeleteDC(dc);
  }
  if (bmp) DeleteObject(bmp);
  dc = nullptr;
  bmp = nullptr;
  old = nullptr;
  bits = nullptr;
  w = h = 0;
}

pixView frameBuf::view() const {
  GdiFlush();
  return pixView{bits, w, h};
}
