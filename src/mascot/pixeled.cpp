/*
 * Turns letter grids into coloured squares and paints solid rectangles with few GDI calls.
 * normGrid gives a grid a fixed shape, and drawPixelGrid maps each palette letter to a scale-sized
 * block, optionally masked by a clip grid, then hands the blocks to a blockBatch. Its flush reads
 * the blocks' bounding area from the DC into a per-thread 32-bit DIB, writes the blocks there in
 * order and copies the area back. When the area is too large or the bitmap cannot be made, it
 * paints one fillRect per block instead.
 */
#include "mascot/pixeled.h"

#include <algorithm>
#include <climits>

#include "win/win32.h"

// ---------------------------------------------------------------- grids

bool pixelPalette(char letter, COLORREF& out) {
  static const COLORREF pal[14] = {0x201C1E, 0xFAFAFA, 0xA09696, 0x463CE6, 0x3C8CF5, 0x46D2FA, 0x64C86E,
                                   0xBEAA3C, 0xE67850, 0xDC64A0, 0xBE82F5, 0x3C5A8C, 0xBEE1FF, 0x232D46};
  // Any byte outside 'a'..'n', '.' included, returns false and leaves out untouched; 'c' takes
  // index 2.
  if (letter < 'a' || letter > 'n') return false;
  out = pal[letter - 'a'];
  return true;
}

// A grid of {"ab"} with h 2 and w 3 becomes {"ab.", "..."}; h of zero or less gives no rows, and a
// negative w counts as 0.
std::vector<std::string> normGrid(const std::vector<std::string>& rows, int h, int w) {
  std::vector<std::string> out;
  if (h <= 0) return out;
  w = std::max(w, 0);
  out.reserve(size_t(h));
  for (int i = 0; i < h; i++) {
    std::string r = size_t(i) < rows.size() ? rows[size_t(i)].substr(0, size_t(w)) : std::string();
    r.resize(size_t(w), '.');
    out.push_back(std::move(r));
  }
  return out;
}

void drawPixelGrid(HDC dc, int x, int y, int scale, const std::vector<std::string>& rows, int row0,
                   const std::vector<std::string>* clip) {
  blockBatch bb;
  for (size_t i = 0; i < rows.size(); i++) {
    for (size_t j = 0; j < rows[i].size(); j++) {
      COLORREF c;
      if (!pixelPalette(rows[i][j], c)) continue;
      // Cells beyond the clip's rows or columns count as empty, so any part of the grid outside
      // the body is cut.
      if (clip && (i >= clip->size() || j >= (*clip)[i].size() || (*clip)[i][j] == '.')) continue;
      // With scale 4, row0 2, i 1 and j 3, the block starts at (x + 12, y + 12).
      int cx = x + scale * int(j), cy = y + scale * (row0 + int(i));
      bb.add(cx, cy, cx + scale, cy + scale, c);
    }
  }
  bb.flush(dc);
}

// ---------------------------------------------------------------- block batch

namespace {

// One bitmap per thread, grown to the largest area asked for and kept: a frame allocates nothing.
struct scratch {
  HDC dc = nullptr;
  HBITMAP bmp = nullptr;
  HGDIOBJ old = nullptr;
  uint32_t* bits = nullptr;
  int w = 0, h = 0;
  ~scratch() {
    if (dc) SelectObject(dc, old);
    if (bmp) DeleteObject(bmp);
    if (dc) DeleteDC(dc);
  }
  bool fit(int nw, int nh) {
    if (dc && nw <= w && nh <= h) return true;
    // Grown in large steps: effects that spread a little each frame would otherwise make a
    // new bitmap on most frames.
    nw = (std::max(nw, w) + 255) / 256 * 256;
    nh = (std::max(nh, h) + 255) / 256 * 256;
    if (!dc) {
      dc = CreateCompatibleDC(nullptr);
      if (!dc) return false;
    }
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = nw;
    // A negative height makes the DIB top-down, so row y of bits is row y of the area, as flush
    // indexes it.
    bi.bmiHeader.biHeight = -nh;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* p = nullptr;
    HBITMAP b = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
    if (!b) return false;
    HGDIOBJ prev = SelectObject(dc, b);
    // Only the first previous object, the DC's own bitmap, is kept for the destructor to restore;
    // later ones are this scratch's old bitmaps, deleted below.
    if (!old) old = prev;
    if (bmp) DeleteObject(bmp);
    bmp = b;
    bits = static_cast<uint32_t*>(p);
    w = nw;
    h = nh;
    return true;
  }
};

// Areas beyond this are painted block by block instead (they come only from absurd arguments).
constexpr int maxBatchSide = 4096;

}  // namespace

void blockBatch::flush(HDC dc) {
  if (blocks.empty()) return;
  int l = INT_MAX, t = INT_MAX, r = INT_MIN, b = INT_MIN;
  for (const block& k : blocks) {
    l = std::min(l, k.l);
    t = std::min(t, k.t);
    r = std::max(r, k.r);
    b = std::max(b, k.b);
  }
  // Widened to 64 bits so r - l cannot overflow when blocks lie far apart.
  int64_t w = int64_t(r) - l, h = int64_t(b) - t;
  thread_local scratch s;
  if (w > maxBatchSide || h > maxBatchSide || !s.fit(int(w), int(h))) {
    for (const block& k : blocks) fillRect(dc, RECT{k.l, k.t, k.r, k.b}, k.c);
    blocks.clear();
    return;
  }
  // The current pixels come in first, so pixels of the bounding box that no block covers go back
  // unchanged.
  BitBlt(s.dc, 0, 0, int(w), int(h), dc, l, t, SRCCOPY);
  // GDI must finish the copy before the bits are written directly.
  GdiFlush();
  for (const block& k : blocks) {
    // COLORREF is 0x00BBGGRR, a 32-bit DIB pixel 0x00RRGGBB.
    uint32_t px = ((k.c & 0xFF) << 16) | (k.c & 0xFF00) | ((k.c >> 16) & 0xFF);
    for (int y = k.t - t; y < k.b - t; y++) {
      // The stride is the bitmap's width s.w, which can exceed the area's width w.
      uint32_t* row = s.bits + size_t(y) * size_t(s.w);
      std::fill(row + (k.l - l), row + (k.r - l), px);
    }
  }
  BitBlt(dc, l, t, int(w), int(h), s.dc, 0, 0, SRCCOPY);
  blocks.clear();
}
