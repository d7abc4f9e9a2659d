/*
 * Draws the hub's pixel pictures as scaled squares: item icons, a pet in an outfit, and a room of
 * wall, floor and placed items. Pixel lists of both kinds go through one squares painter, which
 * can mirror them. Static icons are rendered once per item ID and kept in a cache that is emptied
 * when it grows past its limit. While the fur editor has a draft, every outfit drawing with the
 * custom fur shows that draft. The room is 64×40 units with items on a grid of 8-unit cells,
 * painted in three layers.
 */
#include "hub/hubdraw.h"
#include "win/win32.h"

#include <algorithm>
#include <chrono>
#include <unordered_map>

#include "base/clock.h"
#include "base/config.h"
#include "mascot/itemdraw.h"
#include "play/items.h"
#include "play/itemsdb.h"
#include "mascot/itemdrawdb.h"
#include "play/play.h"
#include "mascot/wardrobe.h"
#include "hub/ward.h"
#include "itemart/compose.h"
#include "itemart/db.h"
#include "itemart/room.h"
#include "itemart/tpl_room.h"
#include "mascot/walkdrive.h"
#include "kit/paint.h"
#include "pet/interact.h"
#include "win/tables.h"

// ---------------------------------------------------------------- pixel lists

COLORREF artCol(uint32_t rgb) { return rgbOfRef(rgb & 0xFFFFFF); }

namespace {
// pos and col read each pixel type's position and colour. Each pixel becomes a u×u square at (x +
// u·cx, y + u·py). With mirror > 0 columns flip inside that width: with mirror 10, column 0 goes
// to 9 and 9 to 0.
template <class Px>
void paintSquares(HDC dc, int x, int y, int u, const std::vector<Px>& px, int mirror, auto pos, auto col) {
  for (const Px& p : px) {
    auto [px_, py] = pos(p);
    int cx = mirror > 0 ? mirror - px_ - 1 : px_;
    int l = x + u * cx, t = y + u * py;
    fillRect(dc, RECT{l, t, l + u, t + u}, col(p));
  }
}
}  // namespace

void paintHubPx(HDC dc, int x, int y, int unit, const std::vector<hubPx>& px, int mirror) {
  paintSquares(
      dc, x, y, unit, px, mirror, [](const hubPx& p) { return std::pair<int, int>(p.x, p.y); },
      [](const hubPx& p) { return COLORREF(p.c); });
}

void paintArt(HDC dc, int x, int y, int unit, const std::vector<itemart::P>& px, int mirror) {
  paintSquares(
      dc, x, y, unit, px, mirror, [](const itemart::P& p) { return std::pair<int, int>(int(p.X), int(p.Y)); },
      [](const itemart::P& p) { return artCol(p.C); });
}

// ---------------------------------------------------------------- icons

namespace {
// Keyed by item ID; holds the time-0 frame with colours already converted, so a static icon is
// rendered once.
std::unordered_map<std::string, std::vector<hubPx>> iconCache;
constexpr size_t kIconCacheMax = 900;

std::vector<hubPx> toHubPx(const std::vector<itemart::P>& px) {
  std::vector<hubPx> out;
  out.reserve(px.size());
  for (const itemart::P& p : px) out.push_back({int16_t(p.X), int16_t(p.Y), artCol(p.C)});
  return out;
}
}  // namespace

// The unit is size/26, at least 1, and the 26×24-unit icon is centred in the box: size 60 gives u
// = 2 and offsets 4 and 6. Animated items are rendered at the current time on every call and never
// cached.
void hubIcon(HDC dc, const itemart::Item* it, int x, int y, int size, bool animate) {
  if (!it) return;
  int u = std::max(1, size / 26);
  x += (size - 26 * u) / 2;
  y += (size - 24 * u) / 2;
  if (animate && !it->Anim.empty()) {
    paintArt(dc, x, y, u, itemart::RenderIcon(*it, dbT()), 0);
    return;
  }
  auto f = iconCache.find(it->ID);
  if (f == iconCache.end()) {
    // Bounded by count, not by use: a full cache starts over.
    if (iconCache.size() > kIconCacheMax) iconCache = {};
    f = iconCache.emplace(it->ID, toHubPx(itemart::RenderIcon(*it, 0))).first;
  }
  paintHubPx(dc, x, y, u, f->second, 0);
}

// The number of icons in the cache.
size_t hubIconsCached() { return iconCache.size(); }

// ---------------------------------------------------------------- outfits

bool noneKey(const std::string& key) { return key == "none" || key == "auto"; }

// True only when all twelve fields are empty; a "none" value counts as set here.
bool empty(const hubOutfit& o) {
  for (const std::string* f : {&o.name, &o.sp, &o.fur, &o.head, &o.neck, &o.face, &o.back, &o.trail, &o.aura,
                               &o.emote, &o.frame, &o.title})
    if (!f->empty()) return false;
  return true;
}

// Empty, "none" and "auto" count as owned. The custom fur also needs the editor unlocked and a
// stored design. The aura, title, trail, emote and frame slots need a signed ownership of the
// matching database item; every other slot only has to be not locked.
bool outfitSlotOwned(const std::string& slot, const std::string& value, const Config& c) {
  if (value.empty() || noneKey(value)) return true;
  if (slot == "fur" && value == "custom") return customFurAllowed() && customFurOf(c).has_value();
  if (slot == "aura" || slot == "title" || slot == "trail" || slot == "emote" || slot == "frame") {
    const itemart::Item* it = dbItemKey(slot, value);
    return it && ownedSignedC(it->ID, c);
  }
  return !lookLocked(slot, value, c);
}

// A missing species means "classic". Aura back, trail and cape go through the callback that
// drawMascot is given with a position; neck, back and face, then head extras, then the aura's
// front are drawn after it. Returns the body point drawMascot gives.
POINT drawOutfitLook(HDC dc, int x, int y, int unit, int pose, int frame, bool moving, const hubOutfit& o,
                     const petFX& fx) {
  double t = dbT();
  auto val = [](const std::string& k) { return noneKey(k) ? std::string() : k; };
  std::string species = val(o.sp).empty() ? "classic" : val(o.sp);
  std::string furKey = val(o.fur);
  mascotLook look;
  look.species = species;
  if (furKey == "custom") {
    // The design being edited shows in every hub drawing until it is saved or dropped.
    applyCustomFur(look, ward.furDraft ? ward.furDraft : customFurOf(getCfg()));
  } else {
    applyFurKey(look, furKey);
    // A species with colours of its own keeps them under the default furs.
    if (furKey.empty() || furKey == "brelvo" || furKey == "orange")
      if (const itemart::Item* sp = dbItemKey("species", species); sp && !sp->Draw.Pal.empty()) applyDBFur(look, sp);
  }
  // Set again after the fur is applied, so the outfit's species stands whatever the fur step
  // wrote.
  look.species = species;
  const itemart::Item* aura = dbItemKey("aura", val(o.aura));
  const itemart::Item* trail = dbItemKey("trail", val(o.trail));
  std::string back = val(o.back);
  POINT body = drawMascot(dc, look, x, y, unit, pose, frame, fx, [&](POINT at) {
    if (aura) drawDBBack(dc, look, aura, at, unit, t);
    if (trail) paintArt(dc, at.x, at.y, unit, itemTrailParticles(look, trail, moving, false, t), 0);
    if (!back.empty()) drawCape(dc, look, at, unit, back);
  });
  drawOutfit(dc, look, body, unit, val(o.neck), back, val(o.face));
  drawExtras(dc, look, body, unit, val(o.head), "", frame);
  if (aura) drawDBFront(dc, look, aura, body, unit, t);
  return body;
}

// ---------------------------------------------------------------- the room

namespace {

// Used when the wall or floor key is empty or names no database item.
constexpr COLORREF kPlainWall = 0x464E60, kPlainFloor = 0x486C96;

COLORREF roomTileColor(const itemart::Item& it, int x, int y) { return artCol(itemart::RoomTile(it, x, y)); }

const itemart::Item* dbItem(const std::string& id) { return id.empty() ? nullptr : itemsDB()->Item(id); }

}  // namespace

// Plants and items without a room template but with pixels stand on the floor; template items take
// their template's place; anything else, and null, gives "".
std::string roomItemPlace(const itemart::Item* it) {
  if (!it) return "";
  if (itemart::isPlantTpl(it->Draw.Tpl)) return "floor";
  const auto& tbl = itemart::roomTpls();
  if (auto f = tbl.find(it->Draw.Tpl); f != tbl.end()) return f->second.place;
  return it->Draw.Px.empty() ? "" : "floor";
}

// The pixel size at stage 4 and time 0, and the cell counts, at least 1 each.
roomSize roomItemSize(const itemart::Item* it) {
  if (!it) return {};
  itemart::roomPiece p = itemart::RenderRoom(it, 4, 0);
  itemart::cellsWH cells = itemart::RoomCells(it);
  return {int(p.w), int(p.h), std::max(1, int(cells.w)), std::max(1, int(cells.h))};
}

// The background is filled in 2×2-unit blocks. Rows 0–23 are wall and rows 24–39 are floor, whose
// tile rows start again at 0, and wall rows 22–23 are darkened. Items are then drawn in layers
// (rugs, wall items, everything else) and within a layer by grid row 0–3. The entry at index skip
// is left out, and entries with another row are never drawn.
void drawRoomScene(HDC dc, int x, int y, int u, const std::vector<hubRoomEntry>& layout, const std::string& wall,
                   const std::string& floor, const std::vector<hubPlant>& plants, int skip) {
  const itemart::Item* w = dbItem(wall);
  const itemart::Item* f = dbItem(floor);
  for (int row = 0; row < 40; row += 2)
    for (int col = 0; col < 64; col += 2) {
      COLORREF c;
      if (row < 24) {
        c = w ? roomTileColor(*w, col, row) : kPlainWall;
        // The wall's lowest band is shaded where it meets the floor.
        if (row >= 22) c = blend(c, 0, 0.8);
      } else {
        c = f ? roomTileColor(*f, col, row - 24) : kPlainFloor;
      }
      fillRect(dc, RECT{x + u * col, y + u * row, x + u * (col + 2), y + u * (row + 2)}, c);
    }
  for (int layer = 0; layer < 3; layer++)
    for (int gy = 0; gy < 4; gy++)
      for (size_t k = 0; k < layout.size(); k++) {
        const hubRoomEntry& e = layout[k];
        if (int(k) == skip || e.y != gy) continue;
        const itemart::Item* it = dbItem(e.id);
        if (!it) continue;
        std::string place = roomItemPlace(it);
        if ((place == "rug" ? 0 : place == "wall" ? 1 : 2) != layer) continue;
        // Items without a plant entry are drawn at stage 1; a plant is drawn at 1 + its stage.
        int stage = 1;
        for (const hubPlant& p : plants)
          if (p.id == e.id) {
            // Clamping keeps the int64 values inside int before they reach the painter.
            stage = 1 + int(std::clamp<int64_t>(p.stage, -1000, 1000));
            break;
          }
        paintRoomItem(dc, *it, x, y, u, int(std::clamp<int64_t>(e.x, -1000, 1000)), gy, e.flip, stage);
      }
}

// The origin in units, from the piece's size at stage 4 and time 0. The piece is centred across
// its cells: 2 cells (16 units), 12 wide, at gx 3 gives x = 2 + 24 = 26. Wall items hang from 8·gy
// + 8; others stand on their cells' bottom: 1 cell, 10 high, at gy 2 gives y = 16 + 8 − 10 + 8 =
// 22.
POINT roomItemOrigin(const itemart::Item& it, int gx, int gy) {
  itemart::roomPiece p = itemart::RenderRoom(&it, 4, 0);
  itemart::cellsWH cells = itemart::RoomCells(&it);
  int w = int(p.w), h = int(p.h), cw = int(cells.w), ch = int(cells.h);
  int x = (8 * cw - w) / 2 + 8 * gx;
  int y = roomItemPlace(&it) == "wall" ? 8 * gy + 8 : 8 * gy + 8 * ch - h + 8;
  return {x, y};
}

void paintRoomItem(HDC dc, const itemart::Item& it, int x, int y, int unit, int gx, int gy, bool flip, int stage) {
  POINT o = roomItemOrigin(it, gx, gy);
  itemart::roomPiece p = itemart::RenderRoom(&it, stage, dbT());
  // The piece is drawn at the given stage and the current time; a flipped piece is mirrored over
  // its own width.
  paintArt(dc, x + unit * o.x, y + unit * o.y, unit, p.px, flip ? int(p.w) : 0);
}

// The room part of the hub state, read from a fresh copy of the config.
hubRoomState myRoom() { return hubStateOf(getCfg()).room; }
