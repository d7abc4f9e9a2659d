// Seasonal decorations over the panel.
#pragma once
#include <windows.h>

#include <cstdint>
#include <ctime>
#include <string>

struct Config;

// The decoration kind of that local date and hour: "snow", "blossom", "leaves", "fireflies" or "".
std::string autoSeason(const std::tm& local);
// The kind the setting seasonMode gives at that local time ("" for none).
std::string decoSeason(const Config& c, const std::tm& local);

// Takes the kind the panel shows from the configuration and today's date (refresh calls it).
void syncDeco(const Config& c);
// A decoration season applies today, the panel is visible and powerSave is off (as last synced).
bool decoActive();

// The panel's flakes, one animation frame at a time: moved by the program clock's time since the
// last step over a w × h panel (false when no season shows), their boxes as placed now (at most
// cap), and their pixels (0x00RRGGBB, w × h, top row first) inside clip.
bool stepDeco(int w, int h);
int decoBoxes(RECT* out, int cap);
void drawDecoPx(uint32_t* px, int w, int h, const RECT& clip);
// A self-contained animated preview of one kind inside the rectangle.
void drawDecoPreview(HDC dc, int left, int top, int right, int bottom, const std::string& kind, COLORREF bg);
// One particle of that kind and variant at (x, y), size d.
void drawParticle(HDC dc, const std::string& kind, int variant, int x, int y, int d, COLORREF col, COLORREF bg,
                  double t, double phase);
