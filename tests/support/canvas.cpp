#include "support/canvas.h"

namespace testsupport {

Canvas::Canvas(int w_, int h_) : w(w_), h(h_) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = w;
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
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
}

COLORREF Canvas::at(int x, int y) const {
  GdiFlush();
  uint32_t v = bits[size_t(y) * w + x];
  return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

void Canvas::clear(COLORREF c) {
  RECT r{0, 0, w, h};
  HBRUSH b = CreateSolidBrush(c);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

std::vector<uint8_t> Canvas::rgba() const {
  GdiFlush();
  std::vector<uint8_t> out(size_t(w) * h * 4);
  for (size_t i = 0; i < size_t(w) * h; i++) {
    uint32_t v = bits[i];
    out[4 * i] = (v >> 16) & 0xFF;
    out[4 * i + 1] = (v >> 8) & 0xFF;
    out[4 * i + 2] = v & 0xFF;
    out[4 * i + 3] = 255;
  }
  return out;
}

}  // namespace testsupport
