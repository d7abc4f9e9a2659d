/*
 * Wraps a top-down 32-bit DIB section selected into a screen-compatible memory DC. Its bits serve
 * the Pixels readers, and measure and drawing hand out painters aimed at that DC. Each reader
 * calls GdiFlush first, so batched GDI drawing has reached the bits.
 */
#include "support/canvas.h"

#include "kit/paint.h"

namespace testsupport {

Canvas::Canvas(int w_, int h_) {
  w = w_;
  h = h_;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = w;
  // A negative height makes the DIB top-down, so row 0 is the top row, which is how Pixels::rgb
  // indexes it.
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  HDC screen = GetDC(nullptr);
  dc = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  void* p = nullptr;
  bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
  bits = static_cast<uint32_t*>(p);
  old = SelectObject(dc, bmp);
  SetBkMode(dc, TRANSPARENT);
}

Canvas::~Canvas() {
  // The original object goes back into the DC before the bitmap is deleted, because GDI will not
  // delete a bitmap that is still selected.
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
}

COLORREF Canvas::at(int x, int y) const {
  GdiFlush();
  uint32_t v = rgb(x, y);
  return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

int Canvas::count(COLORREF c) const {
  GdiFlush();
  const uint32_t v = (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c);
  int n = 0;
  for (size_t i = 0; i < size_t(w) * h; i++) n += (bits[i] & 0xFFFFFF) == v;
  return n;
}

void Canvas::clear(COLORREF c) {
  RECT r{0, 0, w, h};
  HBRUSH b = CreateSolidBrush(c);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

std::vector<uint8_t> Canvas::rgba() const {
  GdiFlush();
  return Pixels::rgba();
}

painter Canvas::measure() const {
  painter p;
  p.dc = dc;
  p.width = w;
  return p;
}

painter Canvas::drawing() const {
  painter p = measure();
  p.draw = true;
  return p;
}

}  // namespace testsupport
