#include "mascot/icon.h"

#include <windows.h>

#include "base/config.h"
#include "mascot/breeds.h"
#include "mascot/mascot.h"
#include "mascot/itemdraw.h"

namespace {

constexpr COLORREF kOutline = 0x343212;

// The squares of the silhouette: one pixel of outline around every 2x2 body pixel.
void fillSilhouette(HDC dc, const std::vector<std::string>& rows, COLORREF c) {
  HBRUSH b = CreateSolidBrush(c);
  for (size_t i = 0; i < rows.size() && i < 12; i++) {
    for (size_t j = 0; j < rows[i].size(); j++) {
      if (rows[i][j] == '.') continue;
      RECT r{LONG(2 * j), LONG(2 * i + 3), LONG(2 * j + 4), LONG(2 * i + 7)};
      FillRect(dc, &r, b);
    }
  }
  DeleteObject(b);
}

void fillAll(HDC dc, COLORREF c) {
  RECT r{0, 0, 32, 32};
  HBRUSH b = CreateSolidBrush(c);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

}  // namespace

HICON makeIcon() {
  Config c = getCfg();
  return makeIconFrom(lookOf(c), speciesRows(c.species));
}

HICON makeIconFrom(const mascotLook& look, const std::vector<std::string>& rows) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP color = CreateCompatibleBitmap(screen, 32, 32);
  HBITMAP mask = CreateBitmap(32, 32, 1, 1, nullptr);

  HGDIOBJ old = SelectObject(dc, color);
  fillAll(dc, 0x000000);
  fillSilhouette(dc, rows, kOutline);
  drawMascot(dc, look, 1, 4, 2, 3, 0, petFX{});

  SelectObject(dc, mask);
  fillAll(dc, 0xFFFFFF);
  fillSilhouette(dc, rows, 0x000000);

  // Colour pixels under a transparent mask pixel would be XORed onto the taskbar: keep them black
  // even where the drawn figure reaches past the silhouette (dest AND NOT mask).
  SelectObject(dc, color);  // frees the mask for the second DC
  HDC maskDC = CreateCompatibleDC(screen);
  HGDIOBJ oldMask = SelectObject(maskDC, mask);
  SetTextColor(dc, 0x000000);
  SetBkColor(dc, 0xFFFFFF);
  BitBlt(dc, 0, 0, 32, 32, maskDC, 0, 0, 0x00220326);
  SelectObject(maskDC, oldMask);
  DeleteDC(maskDC);

  SelectObject(dc, old);
  ICONINFO ii{};
  ii.fIcon = TRUE;
  ii.hbmMask = mask;
  ii.hbmColor = color;
  HICON icon = CreateIconIndirect(&ii);
  DeleteObject(color);
  DeleteObject(mask);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return icon;
}

