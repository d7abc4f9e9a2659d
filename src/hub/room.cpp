// The room page: the working copy and its rules, the scene with its pieces, the selected piece's
// buttons, saving, and the inventory grid.
//
// Index
//   working copy
//   saving
//   scene
//   inventory
//   page
#include "hub/room.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "base/config.h"
#include "base/i18n.h"
#include "win/tables.h"
#include "win/win32.h"
#include "itemart/db.h"
#include "play/funapi.h"
#include "pet/itemnames.h"
#include "play/itemsdb.h"
#include "play/play.h"
#include "hub/frame.h"
#include "hub/hubdraw.h"
#include "hub/advent.h"
#include "hub/chest.h"
#include "hub/wheel.h"
#include "hub/shop.h"
#include "hub/rarity.h"
#include "kit/theme.h"
#include "settings/settings.h"

using nlohmann::json;

// The single working copy shared by every function in this file and by the hit-region lambdas,
// which run after the paint that registered them and so read whatever state it holds then.
roomWork roomW;

namespace {
constexpr COLORREF errYellow = 0x50C8FA, green = 0x8CD278, red = 0x5050E6, dirtyCol = 0x50D2FA;
// The scene grid is 8 columns by 4 rows; roomFits and roomCellAt keep every footprint inside it,
// and maxPieces is the cap that the refusal text names.
constexpr int cols = 8, rows = 4, maxPieces = 32;

// An empty id never reaches the catalogue. Callers treat a null result as a piece to leave out: it
// is not drawn, fitted or placed.
const itemart::Item* dbItem(const std::string& id) { return id.empty() ? nullptr : itemsDB()->Item(id); }

// Saved coordinates are 64-bit and are clamped to ±1000 before narrowing to int, so a value such
// as 5000000000 becomes 1000 instead of wrapping.
int cell(int64_t v) { return int(std::clamp<int64_t>(v, -1000, 1000)); }

bool hasID(const std::vector<hubRoomEntry>& list, const std::string& id) {
  return std::any_of(list.begin(), list.end(), [&](const hubRoomEntry& e) { return e.id == id; });
}

// Taken-up pieces not put down again, other than id.
size_t takenOthers(const std::string& id) {
  // Counts each taken-up entry whose id is not back in the working copy, leaving out id itself, so
  // putting a piece down again does not count it twice.
  return size_t(std::count_if(roomW.taken.begin(), roomW.taken.end(), [&](const hubRoomEntry& e) {
    return e.id != id && !hasID(roomW.edit, e.id);
  }));
}

void roomEdited() {
  // Once dirty is set, roomSync stops reloading from the saved room, so these edits survive the
  // next repaint.
  roomW.dirty = true;
  // The save callback compares this counter with the value it captured when sending, to tell
  // whether edits came in while the save was on its way.
  roomW.edits++;
}

// The piece's art rectangle on screen.
RECT artRect(const itemart::Item& it, int64_t gx, int64_t gy) {
  // The origin is in room pixels, so it is multiplied by the scale and offset by the scene's
  // corner; for example, scale 4 and origin (10, 8) give left + 40, top + 32.
  POINT o = roomItemOrigin(it, cell(gx), cell(gy));
  roomSize z = roomItemSize(&it);
  int s = roomW.scale, l = roomW.rect.left, t = roomW.rect.top;
  return RECT{l + int(o.x) * s, t + int(o.y) * s, l + (int(o.x) + z.w) * s, t + (int(o.y) + z.h) * s};
}
}  // namespace

// ============================================================== working copy

void resetRoom() { roomW = roomWork{}; }

void roomSync() {
  // While there are unsaved edits, the working copy is left alone; otherwise every paint replaces
  // it with the saved room.
  if (roomW.dirty) return;
  hubRoomState r = myRoom();
  roomW.edit = std::move(r.layout);
  roomW.wall = std::move(r.wall);
  roomW.floor = std::move(r.floor);
  roomW.taken.clear();
  // A selection that points past the reloaded list is dropped rather than left dangling.
  if (roomW.selected >= int(roomW.edit.size())) roomW.selected = -1;
}

bool roomFits(const itemart::Item& it, int x, int y, int skip) {
  roomSize z = roomItemSize(&it);
  // Bounds are checked in cells; for example, a piece 2 cells wide at x = 7 gives 7 + 2 > 8, so it
  // does not fit.
  if (x < 0 || y < 0 || x + z.cw > cols || y + z.ch > rows) return false;
  bool rug = roomItemPlace(&it) == "rug";
  for (size_t i = 0; i < roomW.edit.size(); i++) {
    if (int(i) == skip) continue;
    const hubRoomEntry& e = roomW.edit[i];
    const itemart::Item* other = dbItem(e.id);
    // A rug and a non-rug piece lie on different layers, and so does a piece the catalogue lacks;
    // these clash only when they share the top-left cell.
    bool apart = !other || (roomItemPlace(other) == "rug") != rug;
    bool hit;
    if (apart) {
      // A rug lies under furniture; only the same top-left cell is taken.
      hit = e.x == x && e.y == y;
    } else {
      roomSize oz = roomItemSize(other);
      // Half-open overlap test: a piece at x = 2 that is 2 cells wide covers columns 2 and 3, so a
      // new piece at x = 4 gives 4 < 4, which is false, and there is no hit.
      hit = x < e.x + oz.cw && e.x < x + z.cw && y < e.y + oz.ch && e.y < y + z.ch;
    }
    if (hit) return false;
  }
  return true;
}

// There is no cell while the page has not been laid out yet (scale 0) or when the pointer is
// outside the scene.
std::optional<POINT> roomCellAt(const itemart::Item& it, int px, int py) {
  const RECT& r = roomW.rect;
  if (roomW.scale == 0 || px < r.left || px >= r.right || py < r.top || py >= r.bottom) return std::nullopt;
  // One cell is 8 room pixels, so at scale 2 it is 16 screen pixels.
  int size = 8 * roomW.scale;
  roomSize z = roomItemSize(&it);
  // Centres wide pieces on the pointer: at 16 pixels per cell, a pointer 70 pixels in lands in
  // column 4, and a piece 3 cells wide starts at 4 - 1 = 3. The result is then clamped into the
  // grid.
  int x = (px - r.left) / size - (z.cw - 1) / 2;
  x = x < 0 ? 0 : std::min(x, cols - z.cw);
  // The ceiling band above the first row counts as that row.
  int row = py < r.top + size ? 0 : (py - r.top - size) / size;
  // The pointer marks the piece's bottom row, so a piece 2 rows tall pointed at row 1 starts at y
  // = 0.
  int y = row - z.ch + 1;
  y = y < 0 ? 0 : std::min(y, rows - z.ch);
  return POINT{x, y};
}

std::string roomRefusal(const itemart::Item& it, int x, int y) {
  // The checks run in this order, so a duplicate is reported before a full room, and a full room
  // before a lack of space.
  if (hasID(roomW.edit, it.ID)) return L("Das steht schon im Zimmer.");
  // Pieces taken up count: a save puts them back.
  if (roomW.edit.size() + takenOthers(it.ID) >= size_t(maxPieces)) return L("Zimmer: höchstens 32 Möbel");
  if (!roomFits(it, x, y, -1)) return L("Da ist kein Platz.");
  return "";
}

void roomPlace(const std::string& id, int x, int y) {
  // An id the catalogue lacks is ignored without any message.
  const itemart::Item* it = dbItem(id);
  if (!it) return;
  if (std::string why = roomRefusal(*it, x, y); !why.empty()) {
    settingsFlash(why, errYellow);
    return;
  }
  roomW.edit.push_back(hubRoomEntry{id, x, y, false});
  // The piece is back in the room, so it no longer needs to be kept for a save.
  std::erase_if(roomW.taken, [&](const hubRoomEntry& e) { return e.id == id; });
  // The new entry is the last one in the list, so that is the one selected.
  roomW.selected = int(roomW.edit.size()) - 1;
  roomW.pending.clear();
  roomEdited();
}

std::string roomGhostID() {
  // A placed piece being dragged comes first, then a moved inventory drag, then the piece waiting
  // for a click. The index is range-checked because the list can shrink while the drag is in
  // progress.
  if (roomW.dragIdx >= 0 && roomW.dragMoved && roomW.dragIdx < int(roomW.edit.size()))
    return roomW.edit[size_t(roomW.dragIdx)].id;
  if (!roomW.invDrag.empty() && roomW.dragMoved) return roomW.invDrag;
  return roomW.pending;
}

void roomMirror() {
  // A selection that is missing or out of range does nothing, here and in roomTakeUp and
  // roomRemove.
  if (roomW.selected < 0 || roomW.selected >= int(roomW.edit.size())) return;
  hubRoomEntry& e = roomW.edit[size_t(roomW.selected)];
  e.flip = !e.flip;
  roomEdited();
}

void roomTakeUp() {
  if (roomW.selected < 0 || roomW.selected >= int(roomW.edit.size())) return;
  auto at = roomW.edit.begin() + roomW.selected;
  // The id becomes pending, so the next click on the scene puts the piece down, and the entry goes
  // into taken so that a save made in between keeps it.
  roomW.pending = at->id;
  roomW.taken.push_back(*at);
  roomW.edit.erase(at);
  // Erasing the entry shifts the indices after it, so the selection is cleared rather than left
  // pointing at another piece.
  roomW.selected = -1;
  roomEdited();
}

void roomRemove() {
  if (roomW.selected < 0 || roomW.selected >= int(roomW.edit.size())) return;
  // Unlike roomTakeUp, nothing is recorded in taken, so a save leaves this piece out of the
  // layout.
  roomW.edit.erase(roomW.edit.begin() + roomW.selected);
  roomW.selected = -1;
  roomEdited();
}

void roomDiscard() {
  // Clearing dirty lets the next roomSync, on the next paint, reload the saved room over the
  // working copy.
  roomW.dirty = false;
  roomW.selected = -1;
  roomW.pending.clear();
  roomW.taken.clear();
}

// ============================================================== saving

namespace {
// The working copy with every piece taken up and not put down again back in the room: at its old
// place when that is still free, else at the first free cell, else at its old place all the same
// (the service decides), so a save never drops a piece.
std::vector<hubRoomEntry> roomToSave() {
  std::vector<hubRoomEntry> out = roomW.edit;
  for (const hubRoomEntry& t : roomW.taken) {
    // A taken-up piece that was put down again is already in out and is not added twice.
    if (hasID(out, t.id)) continue;
    hubRoomEntry e = t;
    if (const itemart::Item* it = dbItem(t.id)) {
      // roomFits reads roomW.edit, so the working copy is swapped with out for the check; this way
      // pieces restored earlier in this loop count as occupied. keep restores the working copy
      // afterwards.
      std::vector<hubRoomEntry> keep = std::exchange(roomW.edit, out);
      bool found = roomFits(*it, cell(t.x), cell(t.y), -1);
      // The grid is scanned row by row, from top-left. If neither the old place nor any cell fits,
      // e keeps its old coordinates.
      for (int y = 0; !found && y < rows; y++)
        for (int x = 0; !found && x < cols; x++)
          if (roomFits(*it, x, y, -1)) {
            e.x = x;
            e.y = y;
            found = true;
          }
      roomW.edit = std::move(keep);
    }
    out.push_back(e);
  }
  return out;
}
}  // namespace

json roomSaveBody() {
  json layout = json::array();
  for (const hubRoomEntry& e : roomToSave()) {
    json o = {{"id", e.id}, {"x", e.x}, {"y", e.y}};
    // flip is written only when it is set, so unflipped entries carry just id, x and y.
    if (e.flip) o["flip"] = true;
    layout.push_back(std::move(o));
  }
  return {{"layout", std::move(layout)}, {"wall", roomW.wall}, {"floor", roomW.floor}};
}

void roomSave() {
  json body = roomSaveBody();
  std::vector<std::string> saved;
  // The ids actually sent, including the restored taken-up pieces, are kept so the answer can tell
  // whether the pending piece went back with the save.
  for (const json& e : body["layout"]) saved.push_back(e["id"].get<std::string>());
  funOp("room-save", body,
        [saved, sent = roomW.edits](const std::string&) {
          // Edits made while the save was on its way are not in it: they stay unsaved.
          if (roomW.edits == sent) {
            roomW.dirty = false;
            roomW.taken.clear();
            // A piece that was waiting to be put down went back with the save.
            if (std::find(saved.begin(), saved.end(), roomW.pending) != saved.end()) roomW.pending.clear();
          }
          settingsFlash(L("Zimmer gespeichert ✓"), colOk);
        },
        [](int, const std::string& msg) { settingsFlash(msg, errYellow); });
}

// ============================================================== scene

namespace {
void drawScene(pagePainter& p, const std::vector<hubPlant>& plants) {
  HDC dc = p.hdc;
  const RECT& r = roomW.rect;
  int s = roomW.scale;
  // A piece being dragged is left out of the scene so that only its preview at the pointer shows.
  int skip = roomW.dragIdx >= 0 && roomW.dragMoved ? roomW.dragIdx : -1;
  drawRoomScene(dc, r.left, r.top, s, roomW.edit, roomW.wall, roomW.floor, plants, skip);
  // Grid lines appear only while a piece waits to be placed or a drag is moving.
  if (!roomW.pending.empty() || roomW.dragMoved) {
    // Vertical lines between the columns, starting below the ceiling band, which is 8 room pixels
    // high.
    for (int k = 1; k < cols; k++)
      fillRect(dc, RECT{r.left + 8 * k * s, r.top + 8 * s, r.left + 8 * k * s + 1, r.bottom}, 0xFFFFFF);
    // Five horizontal lines: one at the foot of the ceiling band and one under each row; the last,
    // k = 4, falls on the scene's bottom edge.
    for (int k = 0; k <= rows; k++) {
      int cy = r.top + (8 * k + 8) * s;
      fillRect(dc, RECT{r.left, cy, r.right, cy + 1}, 0xFFFFFF);
    }
  }
}

void drawGhost(pagePainter& p) {
  std::string id = roomGhostID();
  const panelCtx& ctx = *p.ctx;
  const itemart::Item* it = dbItem(id);
  // The preview shows only for a known item while the pointer is over the scene or a drag is
  // moving.
  if (!it || !(inRect(roomW.rect, ctx.hoverX, ctx.hoverY) || roomW.dragMoved)) return;
  auto at = roomCellAt(*it, ctx.hoverX, ctx.hoverY);
  if (!at) return;
  const RECT& r = roomW.rect;
  paintRoomItem(p.hdc, *it, r.left, r.top, roomW.scale, int(at->x), int(at->y), false, 2);
  RECT a = artRect(*it, at->x, at->y);
  // The dragged piece is skipped so it does not collide with its own old place; outside a drag,
  // dragIdx is -1 and nothing is skipped.
  COLORREF border = roomFits(*it, int(at->x), int(at->y), roomW.dragIdx) ? green : red;
  roundRect(p.hdc, a.left, a.top, a.right, a.bottom, sc(6), noColor, border, sc(2));
}

// A placed piece: select on the press, a drag once the pointer is more than 6 pixels away from
// where it was pressed, moved on the release where it fits.
void pieceRegion(pagePainter& p, int i, const RECT& a) {
  panelCtx* ctx = p.ctx;
  // The press point is shared by pointer between the click and drag2 lambdas, so the point stored
  // on the press is the one the drag measures from.
  auto pressed = std::make_shared<POINT>(POINT{0, 0});
  hitRegion h;
  h.rc = a;
  h.drag2 = [i, pressed, ctx](int px, int py) {
    // For example, pressing at (100, 100) and moving to (107, 100) gives a distance of 7 > 6, so
    // the press becomes a drag.
    if (i == roomW.dragIdx && (std::abs(px - pressed->x) > 6 || std::abs(py - pressed->y) > 6)) roomW.dragMoved = true;
    // The hover point follows the pointer so drawGhost draws the preview under it.
    ctx->hoverX = px;
    ctx->hoverY = py;
    invalidateSettings();
  };
  h.click = [i, pressed](int px, int py) {
    roomW.selected = i;
    // Pressing on a placed piece cancels any piece that was waiting to be put down.
    roomW.pending.clear();
    *pressed = POINT{px, py};
    roomW.dragIdx = i;
    roomW.dragMoved = false;
  };
  h.up = [i](int px, int py) {
    // A release without a drag only leaves the selection made on the press. A drop where the piece
    // does not fit leaves it at its old place.
    if (roomW.dragMoved && i == roomW.dragIdx && i < int(roomW.edit.size()))
      if (const itemart::Item* it = dbItem(roomW.edit[size_t(i)].id))
        if (auto at = roomCellAt(*it, px, py); at && roomFits(*it, int(at->x), int(at->y), i)) {
          roomW.edit[size_t(i)].x = at->x;
          roomW.edit[size_t(i)].y = at->y;
          roomEdited();
        }
    roomW.dragIdx = -1;
    roomW.dragMoved = false;
  };
  ctx->hitRegions.push_back(std::move(h));
}

void sceneClick(int px, int py) {
  // With nothing waiting to be placed, a click on the scene clears the selection.
  if (roomW.pending.empty()) {
    roomW.selected = -1;
    return;
  }
  if (const itemart::Item* it = dbItem(roomW.pending))
    if (auto at = roomCellAt(*it, px, py)) roomPlace(roomW.pending, int(at->x), int(at->y));
}
}  // namespace

// ============================================================== inventory

namespace {
// Unscaled sizes; sc() scales them where they are used.
constexpr int tileW = 92, tileH = 104, tileGap = 8;

std::string kindText(const std::string& place) {
  if (place == "wallpaper") return L("Tapete");
  if (place == "flooring") return L("Boden");
  if (place == "rug") return L("Teppich");
  if (place == "wall") return L("Wand");
  return L("Möbel");
}

void tileRegion(pagePainter& p, const std::string& id, const std::string& place, const RECT& t, bool inRoom) {
  panelCtx* ctx = p.ctx;
  // Wallpaper and flooring are never placed on the grid: a click sets the surface, or clears it
  // when it is already the one in use.
  if (place == "wallpaper" || place == "flooring") {
    bool wall = place == "wallpaper";
    p.hit(t, [id, wall](int, int) {
      std::string& surface = wall ? roomW.wall : roomW.floor;
      surface = surface == id ? "" : id;
      roomEdited();
    });
    return;
  }
  hitRegion h;
  h.rc = t;
  h.drag2 = [id, t, ctx](int px, int py) {
    ctx->hoverX = px;
    ctx->hoverY = py;
    // The press becomes a drag only once the pointer leaves the tile it was pressed on.
    if (roomW.invDrag == id && (px < t.left || px > t.right || py < t.top || py > t.bottom)) roomW.dragMoved = true;
    invalidateSettings();
  };
  h.click = [id, inRoom](int, int) {
    // A piece already in the room is selected, scanning from the end so the last matching entry
    // wins, instead of starting a placement.
    if (inRoom) {
      for (int k = int(roomW.edit.size()) - 1; k >= 0; k--)
        if (roomW.edit[size_t(k)].id == id) {
          roomW.selected = k;
          break;
        }
      return;
    }
    roomW.pending = id;
    roomW.selected = -1;
    roomW.invDrag = id;
  };
  // A drag dropped outside the scene places nothing but still clears pending. A plain click leaves
  // pending set, so a later click on the scene places the piece.
  h.up = [id](int px, int py) {
    if (roomW.invDrag == id && roomW.dragMoved) {
      if (const itemart::Item* it = dbItem(id))
        if (auto at = roomCellAt(*it, px, py)) roomPlace(id, int(at->x), int(at->y));
      roomW.pending.clear();
    }
    roomW.invDrag.clear();
    roomW.dragMoved = false;
  };
  ctx->hitRegions.push_back(std::move(h));
}

void inventoryGrid(pagePainter& p, const std::vector<const itemart::Item*>& items) {
  int tw = sc(tileW), th = sc(tileH), gap = sc(tileGap);
  // For example, a width of 500 with 92-pixel tiles and an 8-pixel gap gives 508 / 100 = 5
  // columns; colGap = (500 - 460) / 4 = 10 then spreads them over the full width. There is always
  // at least one column.
  int ncols = std::max(1, (p.w + gap) / (tw + gap));
  int colGap = ncols >= 2 ? (p.w - tw * ncols) / (ncols - 1) : 0;
  const panelCtx& ctx = *p.ctx;
  for (size_t k = 0; k < items.size(); k++) {
    const itemart::Item& it = *items[k];
    int col = int(k) % ncols, row = int(k) / ncols;
    int L0 = p.x + col * (tw + colGap), T = p.y + row * (th + gap);
    RECT t{L0, T, L0 + tw, T + th};
    std::string place = roomItemPlace(&it);
    // This flag is used only for the label. The region gets membership of the working copy alone,
    // and surfaces take their own click path regardless.
    bool inRoom = hasID(roomW.edit, it.ID) || (place == "wallpaper" && it.ID == roomW.wall) ||
                  (place == "flooring" && it.ID == roomW.floor);
    // Tiles off screen or in index mode are not drawn, but their regions are still registered.
    if (t.bottom > 0 && t.top < ctx.clientH && !ctx.indexMode) {
      bool hover = inRect(t, ctx.hoverX, ctx.hoverY);
      roundRect(p.hdc, t.left, t.top, t.right, t.bottom, sc(10), hover ? setCardHi : setInset,
                it.ID == roomW.pending ? colAccent : rarityCol(it.Rarity), sc(2));
      hubIcon(p.hdc, &it, t.left + (tw - sc(60)) / 2, t.top + sc(6), sc(60), hover);
      stext(p.hdc, it.Name.Get(uiEnglish), setFontSmall, setText, t.left + sc(4), t.bottom - sc(38), t.right - sc(4),
            t.bottom - sc(21), DT_CENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
      stext(p.hdc, inRoom ? "✓ " + L(std::string("im Zimmer")) : kindText(place), setFontSmall, inRoom ? green : setDim,
            t.left + sc(4), t.bottom - sc(21), t.right - sc(4), t.bottom - sc(4),
            DT_CENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    }
    tileRegion(p, it.ID, place, t, hasID(roomW.edit, it.ID));
  }
  // The row count rounds up: 11 items in 5 columns take 3 rows.
  int nrows = (int(items.size()) + ncols - 1) / ncols;
  p.y += sc(8) + nrows * (th + gap);
}
}  // namespace

// ============================================================== page

void hubRoom(pagePainter& p, const Config& c) {
  // Syncing first means the page shows the saved room unless there are unsaved edits.
  roomSync();
  std::vector<const itemart::Item*> items;
  for (const itemart::Item* it : itemsDB()->BySlot("room"))
    if (ownedSignedC(it->ID, c)) items.push_back(it);
  std::vector<hubPlant> plants = hubStateOf(c).room.plants;

  p.card("🏠", L("Pemmi-Zimmer"),
         L("Möbel aus dem Inventar ins Zimmer ziehen (oder anklicken und dann ein Feld wählen). Angeklickte Möbel "
           "kannst du verschieben, spiegeln oder wegräumen."));
  if (roomW.dirty) p.cardBadge(L("nicht gespeichert"), dirtyCol);

  // The scene is 64 × 40 room pixels (8 columns of 8, plus an 8-pixel ceiling band and 4 rows of
  // 8). The scale is at least 2, and the width counts only up to 680; for example, 680 gives 10
  // and 300 gives 4.
  int s = std::max(2, std::min(p.w, 680) / 64);
  int left = p.x + (p.w - 64 * s) / 2, top = p.y;
  roomW.scale = s;
  // The scale and rectangle are stored because the callbacks convert pointer positions with them
  // after this paint.
  roomW.rect = RECT{left, top, left + 64 * s, top + 40 * s};
  const panelCtx& ctx = *p.ctx;
  bool visible = roomW.rect.bottom > 0 && roomW.rect.top < ctx.clientH && !ctx.indexMode;
  // Art rectangles and badges of the pieces the catalogue knows, in list order.
  struct placed {
    int i;
    RECT art;
    std::optional<RECT> badge;
  };
  std::vector<placed> pieces;
  // Entries the catalogue does not know stay in the list but get no art, region or badge.
  for (size_t i = 0; i < roomW.edit.size(); i++) {
    const hubRoomEntry& e = roomW.edit[i];
    if (const itemart::Item* it = dbItem(e.id)) {
      RECT a = artRect(*it, e.x, e.y);
      pieces.push_back({int(i), a, plantBadge(plants, e.id, a)});
    }
  }
  if (visible) {
    drawScene(p, plants);
    for (const placed& pc : pieces) {
      const RECT& a = pc.art;
      if (pc.i == roomW.selected)
        roundRect(p.hdc, a.left - sc(3), a.top - sc(3), a.right + sc(3), a.bottom + sc(3), sc(6), noColor, colAccent,
                  sc(2));
    }
    drawGhost(p);
  }
  // Regions are registered as scene, then pieces, then badges; later regions take the press, so a
  // click on a piece never reaches sceneClick.
  p.hit(roomW.rect, sceneClick);
  for (const placed& pc : pieces) pieceRegion(p, pc.i, pc.art);
  for (const placed& pc : pieces)
    if (pc.badge) drawPlantBadge(p, roomW.edit[size_t(pc.i)].id, *pc.badge, visible);
  p.y += 40 * s + sc(12);

  // The width is split into three buttons with two gaps of sc(8) between them.
  if (roomW.selected >= 0 && roomW.selected < int(roomW.edit.size())) {
    const std::string& id = roomW.edit[size_t(roomW.selected)].id;
    RECT r = p.row(itemDisplayName(id), plantLine(plantOf(plants, id)), sc(330));
    int third = (r.right - r.left - sc(16)) / 3;
    button(p, RECT{r.left, r.top, r.left + third, r.bottom}, "↔ " + L(std::string("Spiegeln")), btnNormal, roomMirror);
    button(p, RECT{r.left + third + sc(8), r.top, r.left + 2 * third + sc(8), r.bottom},
           "✥ " + L(std::string("Verschieben")), btnNormal, roomTakeUp);
    button(p, RECT{r.right - third, r.top, r.right, r.bottom}, "🗑 " + L(std::string("Wegräumen")), btnDanger,
           roomRemove);
  }
  if (!roomW.pending.empty())
    p.info("✋ " + itemDisplayName(roomW.pending) + " – " + L("jetzt ein Feld im Zimmer anklicken."), colAccent);
  if (roomW.dirty) {
    RECT r = p.row(L("Änderungen speichern"), L("Erst nach dem Speichern sieht dein Zimmer überall so aus."), sc(260));
    int half = (r.right - r.left - sc(8)) / 2;
    button(p, RECT{r.left, r.top, r.left + half, r.bottom}, L("Speichern"), btnPrimary, roomSave);
    button(p, RECT{r.right - half, r.top, r.right, r.bottom}, L("Verwerfen"), btnNormal, roomDiscard);
  }
  hubPlantsCard(p, c);

  p.card("📦", L("Inventar"),
         L("Deine Möbel und Deko. Tapeten und Böden mit einem Klick an die Wand bzw. auf den Boden."));
  p.cardBadge(itoa(int64_t(items.size())), colAccent);
  // Without any owned room items, the page ends here with a link to the shop and no grid.
  if (items.empty()) {
    p.callout("🛋", L("Noch keine Möbel – es gibt sie im Shop, am Glücksrad, in der Wochen-Truhe und in Sets."),
              setMuted);
    RECT r = p.row(L("Möbel ansehen"), "", sc(160));
    button(p, r, L("Zum Shop"), btnPrimary, [] {
      setShopCat("room");
      hubGo("shop");
    });
    return;
  }
  inventoryGrid(p, items);
}
