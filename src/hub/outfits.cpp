// The wardrobe's preview box: the tried or worn look in the player's room, its caption and buttons,
// the twelve saved outfits and the random look.
#include <algorithm>
#include <cmath>

#include "base/config.h"
#include "base/i18n.h"
#include "base/jsonin.h"
#include "base/random.h"
#include "win/tables.h"
#include "win/win32.h"
#include "play/funapi.h"
#include "pet/itemnames.h"
#include "play/items.h"
#include "play/itemsdb.h"
#include "mascot/itemdrawdb.h"
#include "play/play.h"
#include "hub/frame.h"
#include "hub/hubdraw.h"
#include "hub/preview.h"
#include "hub/rarity.h"
#include "hub/ward.h"
#include "itemart/db.h"
#include "itemart/room.h"
#include "mascot/breeds.h"
#include "kit/paint.h"
#include "kit/theme.h"
#include "settings/pages.h"
#include "settings/settings.h"

namespace {
constexpr COLORREF backdrop = 0x464E60, titleGold = 0x78DCFA, coinGold = 0x50D2FA;
// The number of outfit slots. It drives the grid's loop and its four rows of three in
// hubWardPreviewH.
constexpr int outfitCount = 12;

// A "none" or "auto" key gives null, and every caller then skips drawing that piece.
const itemart::Item* dbOf(const std::string& slot, const std::string& key) {
  return noneKey(key) ? nullptr : dbItemKey(slot, key);
}

const wardItem* tileOf(const std::vector<wardItem>& tiles, const std::string& id) {
  for (const wardItem& t : tiles)
    if (t.id == id) return &t;
  return nullptr;
}

void buyTried(const wardItem& it) {
  Config c = getCfg();
  // Reads the coins from a fresh copy of the configuration. A play state that is not an object
  // counts as 0 coins, so any price above 0 is refused with the hint.
  int64_t coins = c.playState->is_object() ? jsonInt(*c.playState, "coins") : 0;
  if (coins >= it.price)
    buyItem(it.id, it.name);
  else
    settingsFlash(L(std::string("Zu wenig Münzen")) + " – " + L(std::string("Münzen gibt's für Quests, Level und Serien.")),
                  setYellow);
}

// The caption's two lines for the shown look.
std::pair<std::string, std::string> caption(const std::vector<wardItem>& tiles) {
  // Cases in order: not trying, or nothing selected, shows the current look; an empty or "none"
  // key is named "Nichts"; an item with no tile has no second line; an unowned item shows its
  // hint; a secret shows how it was found when known; otherwise the rarity and, if the item is in
  // a set, the set's name.
  if (!ward.trying || ward.sel.empty()) return {L(std::string("Dein aktueller Look")), ""};
  auto [slot, key] = itemSlotKey(ward.sel);
  std::string first = key.empty() || key == "none" ? L(std::string("Nichts")) : itemDisplayName(ward.sel);
  const wardItem* t = tileOf(tiles, ward.sel);
  if (!t) return {first, ""};
  if (!t->owned) return {first, t->hint};
  if (t->secret)
    if (std::string how = secretHow(ward.sel); !how.empty()) return {first, how};
  std::string second = rarityName(t->rarity);
  if (const itemart::Set* s = itemsDB()->SetOf(ward.sel))
    second += "  ·  " + L(std::string("Set")) + " „" + s->Name.Get(uiEnglish.load()) + "“";
  return {first, second};
}

void drawScene(HDC dc, int l, int t, int r, int sl, int st, int sr, int sb, const hubOutfit& look) {
  int sw = sr - sl;
  fillRect(dc, RECT{sl, st, sr, sb}, backdrop);
  hubRoomState room = myRoom();
  // The room is scaled by k = max(1, sw / 64), centred, and set on the scene's bottom edge. For sw
  // = 280: k = 4, the room is 256 wide, x0 = sl + 12, and the 40-row room starts at fy = sb - 160.
  int k = std::max(1, sw / 64), x0 = sl + (sw - 64 * k) / 2, fy = sb - 40 * k;
  // The area above the room is filled with the wall item's tile colour at (0, 0), so it continues
  // the wallpaper.
  if (const itemart::Item* wall = room.wall.empty() ? nullptr : itemsDB()->Item(room.wall))
    fillRect(dc, RECT{sl, st, sr, fy}, artCol(itemart::RoomTile(*wall, 0, 0)));
  drawRoomScene(dc, x0, fy, k, room.layout, room.wall, room.floor, room.plants, -1);
  veil(dc, sl, st, sr, sb, blend(setCard, 0, 0.6));

  // The mascot's unit is sw / 23 capped at 8 and at least 4; for sw = 150 it is 6.
  int N = sw / 23 >= 8 ? 8 : std::max(4, sw / 23);
  double T = dbT();
  // The mascot walks while floor(T / 4) is odd, so it alternates between spans of 4 in T standing
  // and walking. While walking, it sways by up to N sideways through N * sin(3T).
  bool moving = int64_t(std::floor(T / 4)) % 2 == 1;
  int dx = moving ? int(N * std::sin(3 * T)) : 0;
  if (const itemart::Item* fr = dbOf("frame", look.frame)) {
    int u = std::max(1, sc(3));  // the frame's pixel, 3 screen pixels at 100 %
    drawDBFrame(dc, fr, sl + sc(4), st + sc(4), (sw - sc(8)) / u, (sb - st - sc(8)) / u, u, T);
  }
  // The body is centred with a width of 15 units and stands 12 units tall above a margin of sc(12)
  // from the scene's bottom. The frame advances with floor(4T).
  POINT m = drawOutfitLook(dc, (l + r) / 2 - 15 * N / 2 + dx, sb - sc(12) - 12 * N, N, 3, int(std::floor(4 * T)), moving,
                           look);
  // The emote shows while floor(T / 3) is even, at half the mascot's unit, placed from the body
  // origin that drawOutfitLook returned.
  if (const itemart::Item* em = dbOf("emote", look.emote); em && int64_t(std::floor(T / 3)) % 2 == 0)
    drawDBEmote(dc, em, m.x + 12 * N, m.y - 9 * N / 2, N / 2, T);
  if (const itemart::Item* ti = dbOf("title", look.title)) {
    std::string text = "„" + ti->Name.Get(uiEnglish.load()) + "“";
    // The pill is the bold text's width plus sc(20), centred between l and r.
    int pw = smeasure(dc, text, setFontBold, 4000).cx + sc(20);
    int pl = (l + r - pw) / 2, pr = (l + r + pw) / 2;
    roundRect(dc, pl, st + sc(10), pr, st + sc(32), sc(22), blend(coinGold, setCard, 0.25), noColor, 0);
    stext(dc, text, setFontBold, titleGold, pl, st + sc(10), pr, st + sc(32), tmCentred);
  }
}
}  // namespace

int hubWardPreviewH(const Config&) {
  // ceil(12 / 3) = 4 rows, so the height is sc(300 + 118 + 4 * 78 + 40) = sc(770).
  int rows = (outfitCount + 2) / 3;
  return sc(300 + 118 + rows * 78 + 40);
}

// In index mode nothing is painted, but every button and hit area is still registered at the same
// positions.
void hubWardPreview(pagePainter& p, int l, int t, int r, int b, const Config& c) {
  if (b <= 0 || t >= p.ctx->clientH) return;
  HDC dc = p.hdc;
  bool draw = !p.ctx->indexMode;
  hubOutfit shown = ward.trying ? ward.look : myOutfit(c);
  if (draw) {
    hubBox(dc, l, t, r, b, colAccent);
    drawScene(dc, l, t, r, l + sc(10), t + sc(10), r - sc(10), t + sc(240), shown);
  }

  std::vector<wardItem> tiles;
  // Tiles are loaded only for a tried selection; otherwise the list stays empty, so the caption
  // and the buy check find no tile.
  if (ward.trying && !ward.sel.empty()) tiles = wardItems(itemSlotKey(ward.sel).first, c);
  auto [line1, line2] = caption(tiles);
  int y0 = t + sc(240) + sc(10);
  UINT mode = DT_CENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
  if (draw) {
    stext(dc, line1, setFontBold, setText, l + sc(14), y0, r - sc(14), y0 + sc(22), mode);
    stext(dc, line2, setFontSmall, setDim, l + sc(14), y0 + sc(22), r - sc(14), y0 + sc(40), mode);
  }

  int y1 = y0 + sc(46);
  // The buttons split the inner width: sc(14) margins on both sides plus an sc(10) gap make the
  // sc(38) taken off before halving.
  RECT left{l + sc(14), y1, l + sc(14) + (r - l - sc(38)) / 2, y1 + sc(34)};
  RECT right{left.right + sc(10), y1, r - sc(14), y1 + sc(34)};
  if (ward.trying) {
    const wardItem* t0 = tileOf(tiles, ward.sel);
    // The buy button shows only for a tile that is found, not owned and buyable. The lambda
    // captures a copy of the item, because tiles goes out of scope after painting.
    if (t0 && !t0->owned && t0->buyable) {
      wardItem it = *t0;
      button(p, left, "🪙 " + itoa(it.price), btnPrimary, [it] { buyTried(it); });
    } else {
      button(p, left, L(std::string("Anziehen")), btnPrimary, [] { wardEquip(); });
    }
    button(p, right, L(std::string("Zurück")), btnNormal, [] { wardEndTry(); });
  } else {
    button(p, left, "🎲 " + L(std::string("Zufällig")), btnPrimary, [] { randomOutfit(); });
    button(p, right, L(std::string("Pemmi-Look")), btnNormal, [] { resetLook(); });
  }

  int y2 = y1 + sc(48);
  if (draw) stext(dc, L(std::string("Outfits")), setFontBold, setText, l + sc(14), y2, r - sc(14), y2 + sc(20), tmLine);
  // Three columns share the width left after the two sc(14) margins and the two sc(8) gaps.
  int y3 = y2 + sc(24), cw = (r - l - sc(28) - sc(8) * 2) / 3;
  const std::vector<hubOutfit>& saved = *c.outfits;
  for (int j = 0; j < outfitCount; j++) {
    // Cell j sits in column j % 3 and row j / 3; j = 7 lands in column 1, row 2.
    int cl = l + sc(14) + (j % 3) * (sc(8) + cw), ct = y3 + (j / 3) * sc(78), cr = cl + cw, cb = ct + sc(70);
    RECT cell{cl, ct, cr, cb};
    bool hover = p.hovered(cell);
    // A slot counts as free when the saved list is shorter than j + 1 or its outfit is empty;
    // clicking it saves the current look there.
    bool free = size_t(j) >= saved.size() || empty(saved[j]);
    if (draw) roundRect(dc, cl, ct, cr, cb, sc(10), hover ? setCardHi : setInset, setLine, 1);
    if (free) {
      if (draw) {
        stext(dc, "+", setFontPage, setMuted, cl, ct, cr, cb - sc(16), tmCentred);
        stext(dc, L(std::string("Speichern")), setFontSmall, setMuted, cl, cb - sc(20), cr, cb - sc(4),
              DT_CENTER | DT_SINGLELINE);
      }
      p.hit(cell, [j](int, int) { saveOutfit(size_t(j)); });
      continue;
    }
    hubOutfit o = saved[j];
    if (draw) {
      // Thumbnails use a pixel of sc(3) unless the column is narrower than 17 such pixels; then
      // they use sc(2).
      int s = cw < 17 * sc(3) ? sc(2) : sc(3);
      drawOutfitLook(dc, cl + (cw - 15 * s) / 2, ct + sc(14), s, 3, 0, false, o);
      stext(dc, itoa(j + 1), setFontSmall, setMuted, cl + sc(5), ct + sc(2), cl + sc(24), ct + sc(18), tmLine);
    }
    // The outfit is captured by value, so the click still works after saved changes.
    p.hit(cell, [o](int, int) { wearOutfit(o); });
    if (hover) {
      // The save and delete spots are registered only while the cell is hovered, after the cell's
      // own hit area, over its bottom-right corner.
      RECT save{cr - sc(40), cb - sc(20), cr - sc(22), cb - sc(2)}, del{cr - sc(20), cb - sc(20), cr - sc(2), cb - sc(2)};
      if (draw) {
        stext(dc, "💾", setFontSmall, setText, save.left, save.top, save.right, save.bottom, tmCentred);
        stext(dc, "✕", setFontSmall, setText, del.left, del.top, del.right, del.bottom, tmCentred);
      }
      p.hit(save, [j](int, int) { saveOutfit(size_t(j)); });
      p.hit(del, [j](int, int) { deleteOutfit(size_t(j)); });
    }
  }
}

// ---------------------------------------------------------------- outfits

std::vector<hubOutfit> outfitsSaved(std::vector<hubOutfit> list, size_t j, const hubOutfit& o) {
  while (list.size() <= j) list.push_back({});
  // The list is padded first with empty outfits so index j exists: a list of 2 saved with j = 5
  // grows to 6, with slots 2 to 4 empty.
  list[j] = o;
  return list;
}

// An index past the end changes nothing. Otherwise the slot is emptied and trailing empty outfits
// are trimmed: deleting slot 2 of [A, {}, B] gives [A].
std::vector<hubOutfit> outfitsDeleted(std::vector<hubOutfit> list, size_t j) {
  if (j >= list.size()) return list;
  list[j] = {};
  while (!list.empty() && empty(list.back())) list.pop_back();
  return list;
}

void saveOutfit(size_t j) {
  // Saves the tried look while trying, else the outfit currently worn.
  hubOutfit o = ward.trying ? ward.look : myOutfit(getCfg());
  applyCfg([&](Config& k) { k.outfits = outfitList(outfitsSaved(*k.outfits, j, o)); });
  settingsFlash(L(std::string("Outfit")) + " " + itoa(int64_t(j) + 1) + " " + L(std::string("gespeichert ✓")), colOk);
}

void deleteOutfit(size_t j) {
  applyCfg([&](Config& k) {
    // The range check runs on the configuration being changed, so an index past its list changes
    // nothing.
    if (j < k.outfits->size()) k.outfits = outfitList(outfitsDeleted(*k.outfits, j));
  });
}

void wearOutfit(const hubOutfit& o) {
  // ward.look and ward.trying are set first, because wardEquip takes no arguments and the outfit
  // reaches it only through ward.
  ward.look = o;
  ward.trying = true;
  wardEquip();
}

// Starts from the current outfit. Species and fur are always rolled. Every other slot is cleared
// unless randBelow(100) is below its percentage; for the head, values 75 to 99 clear it. A cleared
// trail or aura becomes "", any other slot "none". A rolled slot picks among owned keys other than
// empty, "none" and "custom"; with no candidates it keeps its current value.
hubOutfit rollOutfit(const Config& c) {
  static const std::pair<const char*, int> odds[] = {{"species", 100}, {"fur", 100}, {"head", 75}, {"neck", 55},
                                                     {"face", 40},     {"back", 50}, {"trail", 40}, {"aura", 40}};
  hubOutfit o = myOutfit(c);
  for (const auto& [slot, pct] : odds) {
    std::string s = slot;
    if (pct < 100 && randBelow(100) >= pct) {
      outfitSet(o, s, s == "trail" || s == "aura" ? "" : "none");
      continue;
    }
    std::vector<std::string> keys;
    for (const wardItem& t : wardItems(s, c))
      if (t.owned && !t.key.empty() && t.key != "none" && t.key != "custom") keys.push_back(t.key);
    if (!keys.empty()) outfitSet(o, s, keys[size_t(randBelow(int64_t(keys.size())))]);
  }
  return o;
}

void randomOutfit() {
  hubOutfit o = rollOutfit(getCfg());
  wearOutfit(o);
  // The flash names the rolled species and fur, the two slots that are always rolled.
  settingsFlash(L(std::string("Neuer Look: ")) + speciesName(o.sp) + " · " + L(furName(o.fur)), colOk);
}
