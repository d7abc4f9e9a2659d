// A top-down 32-bit DIB selected into its own memory DC, for painters drawn in tests.
#pragma once
#include <windows.h>

#include <cstdint>
#include <vector>

#include "support/pixels.h"

struct painter;

namespace testsupport {

// bits holds 0x00RRGGBB per pixel; the readers below flush GDI first.
struct Canvas : Pixels {
  Canvas(int w, int h);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  HDC dc = nullptr;
  HBITMAP bmp = nullptr;
  HGDIOBJ old = nullptr;
  COLORREF at(int x, int y) const;  // as COLORREF 0x00BBGGRR
  int count(COLORREF c) const;      // pixels of that colour
  void clear(COLORREF c);
  std::vector<uint8_t> rgba() const;
  // Painters on this canvas: one that only measures, one that draws.
  painter measure() const;
  painter drawing() const;
};

}  // namespace testsupport
