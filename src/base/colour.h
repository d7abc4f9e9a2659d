// Colours as the program's pixel buffers hold them (0xRRGGBB) and as GDI takes them (COLORREF,
// 0x00BBGGRR); no Windows headers, so the walk's pixel code also builds natively.
#pragma once
#include <cstdint>

// Swaps red and blue: a COLORREF to 0xRRGGBB and back (the swap is its own inverse).
inline uint32_t rgbOfRef(uint32_t c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }
