// A 32-bit top-down DIB section in its own memory DC: windows that repaint every frame draw into
// it with their own pixel writes (and GDI where text or shapes need it) and blit it once.
#pragma once
#include <windows.h>

#include <cstdint>

#include "mascot/walkdrive.h"

struct frameBuf {
  HDC dc = nullptr;
  HBITMAP bmp = nullptr;
  HGDIOBJ old = nullptr;
  uint32_t* bits = nullptr;  // 0x00RRGGBB, top row first
  int w = 0, h = 0;

  frameBuf() = default;
  frameBuf(const frameBuf&) = delete;
  frameBuf& operator=(const frameBuf&) = delete;
  ~frameBuf() { release(); }

  // Makes the buffer w × h (kept when it already is); false when GDI refused.
  bool ensure(HDC like, int w, int h);
  void release();
  // The pixels, after GDI drawing has been flushed into them.
  pixView view() const;
};
