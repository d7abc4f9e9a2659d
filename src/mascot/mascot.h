// The mascot figure: its body drawn from pixel rows, sprites and small icons.
#pragma once
#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

// What the mascot's effects do to the figure this frame: offsets, pose and eye direction.
struct petFX {
  int dx = 0, dy = 0;     // offset of the body in mascot pixels
  int pose = 0;           // pose flags of the running gesture
  int eyeDX = 0, eyeDY = 0;
  std::string effect;     // name of the running effect, "" for none
};

// Draws the 15 x 12 body at (left, top), each pixel px square, with the pose of mood and tick;
// behind (if given) draws first with the body's top-left. Returns the body's top-left.
POINT drawMascot(HDC dc, int left, int top, int px, int mood, int tick, const petFX& fx,
                 const std::function<void(POINT)>& behind = {});

// Draws the rows through a letter-to-colour map; letters without a colour stay transparent.
void sprite(HDC dc, int left, int top, int unit, int col, int row, const std::vector<std::string>& rows,
            const std::map<char, COLORREF>& colors);

// A small cloud icon left of x, centred on cy.
void drawCloudIcon(HDC dc, int x, int cy);
