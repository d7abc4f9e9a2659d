// The cover of what plays: reloaded from "media-art.img" when the helper's sequence number
// changes, kept scaled for the card and drawn with one blit.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

// The full path of "media-art.img" in the configuration folder.
std::string artPath();
// The helper's line handler: seq is the line's "art", has its "hasArt" with a title. A new
// number reloads (or, without a cover, clears) the image; the same number does nothing. Any thread.
void setArtSeq(int64_t seq, bool has);
// Draws the cover as a size × size square at (x, y), corners of radius blended into background;
// false (nothing drawn) without a cover or for size ≤ 0. GUI thread.
bool drawArt(HDC dc, int x, int y, int size, int radius, COLORREF background);
