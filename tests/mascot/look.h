// A known look for the figure tests: distinct colours per letter on the classic body.
#pragma once
#include <gtest/gtest.h>

#include "mascot/mascot.h"
#include "support/paintkit.h"

namespace looktest {

constexpr COLORREF bg = 0x203040;
constexpr COLORREF body = 0x0000C0, shade = 0x00C000, high = 0xC00000, cheek = 0xC0C000, eye = 0x00C0C0,
                   pat = 0xC000C0;

struct LookTest : ::testing::Test {
  mascotLook look = [] {
    mascotLook l;
    l.colours = fur{body, shade, high, cheek, eye, "", pat};
    return l;
  }();
};

// The colour at the centre of body cell (col, row) of a figure whose top-left cell is at (x, y).
inline COLORREF cellAt(const testsupport::Canvas& cv, int x, int y, int u, int col, int row) {
  return cv.at(x + u * col + u / 2, y + u * row + u / 2);
}

}  // namespace looktest
