// The catalogue's items as the mascot wears them: furs, layers, effects, emotes and frames.
#pragma once
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

namespace itemart {
struct DB;
struct Item;
}  // namespace itemart

struct Config;
struct mascotLook;

// Puts a catalogue fur or species item's colours and pattern on the look; turns the pixel body off.
void applyDBFur(mascotLook& look, const itemart::Item* item);
// Colour of fur cell (x, y) under the look's catalogue fur pattern, and true; 0 and false when its
// pattern is not the catalogue's.
std::pair<COLORREF, bool> dbPatternPixel(const mascotLook& look, int x, int y);

// ---- catalogue items on the mascot (GUI thread; b is the body origin, u the cell size, look the
// mascot's, whose species gives the body the items follow) ----

namespace itemart {
struct P;
}
// Paints a pixel list of body cells.
void paintPx(HDC dc, POINT b, int u, const std::vector<itemart::P>& px);
// Seconds since the mascot's last burst of joy (a hop, or the end of a happy look), at least
// 0.001; 99 when there was none.
double dbBurst();
// The item's layer behind or in front of the body at animation time t.
void drawDBBack(HDC dc, const mascotLook& look, const itemart::Item* it, POINT b, int u, double t);
void drawDBFront(HDC dc, const mascotLook& look, const itemart::Item* it, POINT b, int u, double t);
// The front of the catalogue item slot:key; false (nothing drawn) when the catalogue lacks it.
bool drawDBSlotKey(HDC dc, const mascotLook& look, POINT b, int u, const std::string& slot, const std::string& key);
// The back layer of "back:" + key, false when the catalogue lacks it; and its front layer.
bool drawDBBackKey(HDC dc, const mascotLook& look, POINT b, int u, const std::string& key);
void drawDBBackFrontKey(HDC dc, const mascotLook& look, POINT b, int u, const std::string& key);
// The trail's particles for the look's species.
std::vector<itemart::P> itemTrailParticles(const mascotLook& look, const itemart::Item* item, bool walking, bool left,
                                           double t);
// Paints the emote item's bubble with its top-left at (x, y).
void drawDBEmote(HDC dc, const itemart::Item* item, int x, int y, int u, double t);
// The picture frame around w x h cells from (x, y).
void drawDBFrame(HDC dc, const itemart::Item* frame, int x, int y, int w, int h, int u, double t);
// The worn species and fur effects, aura and trail behind the body (walking and left: the walker's
// flags, kept for every later item of this drawing), and the effects and aura in front of it.
void drawMyEffectsBehind(HDC dc, const mascotLook& look, POINT b, int u, bool walking, bool left, const Config& c);
void drawMyEffectsFront(HDC dc, const mascotLook& look, POINT b, int u, const Config& c);

// How a catalogue item on the mascot changes with time, bursts and walking, and the body cells
// its pixels (effects, trail, fur pattern included) reach; cells is empty when it paints nothing.
// Found once per item by rendering it at a spread of those; any thread after itemsDB.
struct dbReach {
  bool moves = false;
  RECT cells{};
};
dbReach dbItemReach(const itemart::Item* it);
