// Letter grids the user draws (pixel hat, pixel body) and the block painter every mascot drawing
// uses: blocks go into a 32-bit bitmap and reach the device context in one copy.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// Colour of a grid letter 'a'..'n'; false for any other byte.
bool pixelPalette(char letter, COLORREF& out);

// Exactly h rows of exactly w bytes: rows cut or filled up with '.', missing rows all '.'.
std::vector<std::string> normGrid(const std::vector<std::string>& rows, int h, int w);

// Paints the palette letters of rows as scale-sized squares, row i at y + scale * (row0 + i).
// With clip (a species' body rows) a cell is painted only over a non-'.' cell of that body.
void drawPixelGrid(HDC dc, int x, int y, int scale, const std::vector<std::string>& rows, int row0,
                   const std::vector<std::string>* clip);

// Solid rectangles gathered and painted together: on flush the covered area is read from the DC
// into a 32-bit bitmap, the rectangles are written there in order (a later one over an earlier
// one), and the area is copied back. Five GDI calls however many blocks there are; the painted
// pixels are those of one FillRect per rectangle. GUI thread (the bitmap is kept per thread).
struct blockBatch {
  struct block {
    int l, t, r, b;
    COLORREF c;
  };
  std::vector<block> blocks;
  void add(int l, int t, int r, int b, COLORREF c) {
    if (r > l && b > t) blocks.push_back({l, t, r, b, c});
  }
  void flush(HDC dc);
};
