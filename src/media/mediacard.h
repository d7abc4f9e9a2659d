// The media card's drawing: title, artist and app, the art box (cover, mascot or a turning
// record), the timeline, three buttons and the volume row, in three styles. One routine measures
// and draws, through the panel's painter. GUI thread.
#pragma once
#include <windows.h>

#include <string>

#include "media/cardrules.h"

struct painter;

// The card window's state the drawing shares: the buttons of the last drawn card (card coordinates;
// all zero while the card is gone), the button under the mouse (−1 for none) and the fade, 0 hidden
// … 1 fully shown. The drawing records the buttons; the card window sets the rest.
struct mediaWinRecord {
  cardButtons buttons{};
  int hover = -1;
  double fade = 0;
};
extern mediaWinRecord mediaWin;

// The card's height; with a drawing painter also draws it and records mediaWin.buttons. 0 while the
// card is neither visible nor fading.
int renderMediaCard(const painter& p, int left, int top, int width);
// Runs the button under (x, y); whether one was hit.
bool mediaClick(int x, int y);
// The card's corner radius (0 for the "pixel" style).
int mediaRadius();

// A filled triangle of one-pixel rows, pointing right (dir ≥ 1) or left.
void drawTri(HDC dc, int x, int y, int width, int rows, int dir, COLORREF c);
// The glyph "prev", "play", "pause" or "next" of side s centred at (cx, cy).
void drawMediaIcon(HDC dc, const std::string& name, int cx, int cy, int s, COLORREF c);
// The record's angle in radians; it turns at 3.5 rad/s while drawn and playing.
double vinylAngle();
