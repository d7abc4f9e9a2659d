// A top-down grid of 0x00RRGGBB pixels in memory that someone else owns: the bits of a canvas, or
// a plain buffer where there is no Windows (the item art's contact sheets build natively too).
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace testsupport {

struct Pixels {
  uint32_t* bits = nullptr;
  int w = 0, h = 0;

  uint32_t rgb(int x, int y) const { return bits[size_t(y) * w + x]; }
  // A rectangle in one colour (0xRRGGBB), clipped to the grid.
  void fill(int64_t x, int64_t y, int64_t fw, int64_t fh, uint32_t c) const {
    int64_t x0 = std::max<int64_t>(x, 0), x1 = std::min<int64_t>(x + fw, w);
    for (int64_t j = std::max<int64_t>(y, 0); j < std::min<int64_t>(y + fh, h); j++)
      for (int64_t i = x0; i < x1; i++) bits[j * w + i] = c & 0xFFFFFF;
  }
  // Opaque RGBA rows, for PNG files.
  std::vector<uint8_t> rgba() const {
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
};

}  // namespace testsupport
