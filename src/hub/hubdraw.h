// The hub's pixel-art kit: squares through the one brush cache, pixel lists, cached item icons,
// the mascot in any outfit, the user's own fur with its patterns, and the room scene.
//
// Nothing here changes the desktop mascot's look: every drawing builds its own mascotLook value.
// GUI thread only (the icon cache and the custom fur check are unguarded).
#pragma once
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hub/hubstate.h"
#include "mascot/mascot.h"

struct Config;
struct hubOutfit;
namespace itemart {
struct Item;
struct P;
}  // namespace itemart

// One pixel of a cached icon, colour as COLORREF.
struct hubPx {
  int16_t x = 0, y = 0;
  uint32_t c = 0;
  bool operator==(const hubPx&) const = default;
};
// Item-art colour 0xRRGGBB as COLORREF.
COLORREF artCol(uint32_t rgb);
// Each pixel as a unit square from (x + u * px, y + u * py); mirror > 0 flips px to mirror - px - 1.
void paintHubPx(HDC dc, int x, int y, int unit, const std::vector<hubPx>& px, int mirror);
void paintArt(HDC dc, int x, int y, int unit, const std::vector<itemart::P>& px, int mirror);

// The item's 26 x 24 icon centred in a size x size square at (x, y), unit max(1, size / 26);
// animated items drawn now when animate, else the icon at time 0 from a cache of at most 900
// (emptied when full). Nothing for a null item.
void hubIcon(HDC dc, const itemart::Item* it, int x, int y, int size, bool animate);
// Icons in the cache now (tests).
size_t hubIconsCached();

// "none" and "auto" stand for an empty slot.
bool noneKey(const std::string& key);
// All twelve fields empty, the name included.
bool empty(const hubOutfit& o);
// Whether the outfit's value of that slot may be worn with this configuration.
bool outfitSlotOwned(const std::string& slot, const std::string& value, const Config& c);
// The mascot wearing the outfit (species, fur, head, neck, face, back, aura, trail) with its body's
// top-left cell at (x, y), pose and frame as drawMascot takes them; moving: the trail's walking
// particles. Returns the body origin.
POINT drawOutfitLook(HDC dc, int x, int y, int unit, int pose, int frame, bool moving, const hubOutfit& look,
                     const petFX& fx = {});

// The room: 64 x 40 room pixels (wall rows 0..23, floor 24..39) of unit px from (x, y), then the
// furniture of the layout in three layers (rugs, wall pieces, the rest); skip is the index of an
// entry to leave out (-1: none).
void drawRoomScene(HDC dc, int x, int y, int unit, const std::vector<hubRoomEntry>& layout, const std::string& wall,
                   const std::string& floor, const std::vector<hubPlant>& plants, int skip);
// Where a room item goes: "floor", "wall", "rug", "wallpaper", "flooring", or "" for nowhere (also
// for no item).
std::string roomItemPlace(const itemart::Item* it);
// The room art's size at full growth in room pixels and the cells it covers (each at least 1);
// 0 x 0 and 1 x 1 for no item.
struct roomSize {
  int w = 0, h = 0, cw = 1, ch = 1;
};
roomSize roomItemSize(const itemart::Item* it);
// The top-left in room pixels of the item's art standing on grid cell (gx, gy).
POINT roomItemOrigin(const itemart::Item& it, int gx, int gy);
// The item's room art at that growth stage on cell (gx, gy) of a room drawn from (x, y).
void paintRoomItem(HDC dc, const itemart::Item& it, int x, int y, int unit, int gx, int gy, bool flip, int stage);
// The play state's room; empty without one.
hubRoomState myRoom();
