// Seasonal decorations over the panel.
#pragma once
#include <windows.h>

#include <ctime>
#include <string>

struct Config;

// The decoration kind of that local date and hour: "snow", "blossom", "leaves", "fireflies" or "".
std::string autoSeason(const std::tm& local);
// The kind the setting seasonMode gives at that local time ("" for none).
std::string decoSeason(const Config& c, const std::tm& local);

void drawDeco(HDC dc, int w, int h);
// A decoration season applies today, the panel is visible and powerSave is off.
bool decoActive();
// A self-contained animated preview of one kind inside the rectangle.
void drawDecoPreview(HDC dc, int left, int top, int right, int bottom, const std::string& kind, COLORREF bg);
// One particle of that kind and variant at (x, y), size d.
void drawParticle(HDC dc, const std::string& kind, int variant, int x, int y, int d, COLORREF col, COLORREF bg,
                  double t, double phase);
