// A top-down 32-bit DIB selected into its own memory DC, for painters drawn in tests.
#pragma once
#include <windows.h>

#include <cstdint>
#include <vector>

namespace testsupport {

struct Canvas {
  Canvas(int w, int h);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  HDC dc = nullptr;
  int w = 0, h = 0;
  uint32_t* bits = nullptr;  // 0x00RRGGBB per pixel
  HBITMAP bmp = nullptr;
  HGDIOBJ old = nullptr;
  COLORREF at(int x, int y) const;  // as COLORREF 0x00BBGGRR
  void clear(COLORREF c);
  // RGBA rows for PNG files.
  std::vector<uint8_t> rgba() const;
};

}  // namespace testsupport
