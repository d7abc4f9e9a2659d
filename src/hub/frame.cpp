// The hub's frame: page state and opening, the timer cadence, the content area, the navigation
// column, badges and new items, tabs and boxes, search words and the win overlay.
//
// Index
//   state and opening
//   cadence
//   badges and new items
//   content and column
//   tabs, boxes, search words
//   win overlay
#include "hub/frame.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "base/config.h"
#include "base/i18n.h"
#include "win/mailbox.h"
#include "win/tables.h"
#include "win/win32.h"
#include "itemart/db.h"
#include "play/funapi.h"
#include "play/items.h"
#include "play/itemsdb.h"
#include "play/play.h"
#include "hub/friends.h"
#include "hub/collection.h"
#include "hub/diary.h"
#include "hub/hub.h"
#include "hub/hubdraw.h"
#include "hub/hubstate.h"
#include "hub/preview.h"
#include "hub/rarity.h"
#include "hub/room.h"
#include "hub/trickspage.h"
#include "hub/shop.h"
#include "hub/world.h"
#include "hub/advent.h"
#include "hub/chest.h"
#include "hub/today.h"
#include "hub/ward.h"
#include "hub/wheel.h"
#include "kit/paint.h"
#include "kit/theme.h"
#include "pet/flavour.h"
#include "settings/settings.h"
#include "settings/tour.h"

// ============================================================== state and opening

const std::vector<hubNavDef> hubNav = {
    {"today", "☀", "Heute"},    {"wardrobe", "👗", "Kleiderschrank"}, {"room", "🏠", "Zimmer"},
    {"tricks", "🤸", "Tricks"}, {"shop", "🛍", "Shop"},               {"collection", "📖", "Sammlung"},
    {"friends", "💌", "Freunde"},
};

namespace {
// The page key shown in the content area, starting at "today"; openHub and hubGo change it, and it
// picks the content painter, the selected navigation row and the repaint cadence.
std::string page = "today";
// The settings section that the column's back button returns to; openHub never sets it to "world"
// or to an empty section, and it starts as "general".
std::string returnSection = "general";
// Counts only the ticks on which hubAnimating found the hub visible; the page cadence takes its
// modulo, so the phase only advances while the hub is on screen.
int animCount = 0;

// The win overlay's content: an empty title means no overlay, start marks when it began, item
// picks the rarity frame and icon, and gold switches the confetti and border colours.
struct winOverlay {
  std::string title, text, item;
  steadyStamp start;
  bool gold = false;
};
winOverlay win;

std::function<void()> syncSeam;
std::function<HWND()> foregroundSeam;

// Uses the seam set by setHubSync when there is one, otherwise the real syncNow.
void hubSync() {
  if (syncSeam)
    syncSeam();
  else
    syncNow();
}

// Same pattern as hubSync: a replaced function wins, and an empty one falls back to
// GetForegroundWindow.
HWND foreground() { return foregroundSeam ? foregroundSeam() : GetForegroundWindow(); }

// Stores the current count of owned catalogue items as seen, which brings newItemCount to 0; when
// the stored count already matches and is initialised, it returns without writing the config.
void markItemsSeen() {
  int n = ownedDBCount(getCfg());
  Config c = getCfg();
  if (n == c.hubSeenOwned && c.hubSeenInit) return;
  applyCfg([n](Config& k) {
    k.hubSeenOwned = n;
    k.hubSeenInit = true;
  });
}

// Hooks run when hubGo switches the page. The collection loads the diary only if its diary tab is
// current, and loadDiary(false) keeps a fresh cache. Friends asks for a referral code when there
// is no play state or no code yet. Every page then syncs.
void hubPageOpened(const std::string& key) {
  if (key == "wardrobe") {
    markItemsSeen();
  } else if (key == "collection") {
    if (collTab() == "diary") loadDiary(false);
  } else if (key == "friends") {
    Config c = getCfg();
    if (!c.playState->is_object() || hubStateOf(c).ref.code.empty()) loadRefCode();
  }
  hubSync();
}
}  // namespace

void setHubSync(std::function<void()> fn) { syncSeam = std::move(fn); }
void setHubForeground(std::function<HWND()> fn) { foregroundSeam = std::move(fn); }

const std::string& hubPage() { return page; }
const std::string& hubReturnSection() { return returnSection; }

// Enters the hub from elsewhere in the settings window. The section left behind is kept as the way
// back unless it is empty or already "world". An empty key keeps the current page, and a new key
// destroys the old page's edit controls. A search is cleared because hubMode needs an empty query.
void openHub(const std::string& key) {
  panelCtx& c = settingsCtx();
  if (!c.section.empty() && c.section != "world") returnSection = c.section;
  if (!key.empty() && key != page) {
    page = key;
    destroyEdits(c);
  }
  if (!c.query.empty()) clearSearch();
  openSettingsSection("world");
  hubSync();
  invalidateSettings();
}

// On the same page this only repaints. A different page starts at scroll 0, drops the previous
// page's edit controls and runs its open hooks.
void hubGo(const std::string& key) {
  if (key != page) {
    page = key;
    settingsCtx().scroll = 0;
    destroyEdits(settingsCtx());
    hubPageOpened(key);
  }
  invalidateSettings();
}

bool hubMode() {
  const panelCtx& c = settingsCtx();
  return c.section == "world" && c.query.empty();
}

bool hubVisible() {
  // A minimised or hidden window counts as not visible, so hubAnimating stops repainting it.
  return settingsHwnd && hubMode() && IsWindowVisible(settingsHwnd) && !IsIconic(settingsHwnd);
}

bool hubFocused() { return settingsHwnd && settingsCtx().section == "world" && foreground() == settingsHwnd; }

// ============================================================== cadence

int hubAnimTicks() { return animCount; }

// Effects repaint on every tick while the hub is visible, even without focus: a spinning wheel or
// chest, the first 3.5 s of the win overlay, 2 s after an advent animation, and a tour highlight
// unless power saving is on. Otherwise only a focused hub repaints, at a page rate. With the 80 ms
// timer, room and wardrobe repaint every 160 ms and shop and collection every 320 ms.
bool hubAnimating() {
  if (!hubVisible()) return false;
  animCount++;
  steadyTime now = steadyNow();
  if (wheelBusy() || chestAnimating()) return true;
  // 3.5 s matches the cutoff in hubCelebration, so the last overlay frame is repainted away.
  if (win.start && now - *win.start < std::chrono::milliseconds(3500)) return true;
  if (steadyStamp a = adventAnimAt(); a && now - *a < std::chrono::seconds(2)) return true;
  if (tourStep() > 0 && !tourHighlight().empty() && !getCfg().powerSave) return true;
  if (!hubFocused()) return false;
  int n = animCount;
  if (page == "room" || page == "wardrobe") return n % 2 == 0;
  // "today" repaints every tick while all advent doors are shown, otherwise every third tick.
  if (page == "today") return (adventVisible() && showAllDoors()) || n % 3 == 0;
  if (page == "shop" || page == "collection") return n % 4 == 0;
  return false;
}

// ============================================================== badges and new items

int ownedDBCount(const Config& c) {
  // Returns 0 when there is no items database, the play state is not an object, or "owned" is
  // missing or not an array. Non-string ids and ids unknown to the database are skipped, and
  // repeated ids count each time.
  const nlohmann::json& st = *c.playState;
  const itemart::DB* db = itemsDB();
  auto owned = st.is_object() ? st.find("owned") : st.end();
  if (!db || !st.is_object() || owned == st.end() || !owned->is_array()) return 0;
  int n = 0;
  for (const auto& id : *owned)
    if (id.is_string() && db->Item(id.get<std::string>())) n++;
  return n;
}

int newItemCount(const Config& c) {
  // Before the first markItemsSeen (count 0 and not initialised), no item is new, so a fresh
  // config does not badge the whole collection. The difference is clamped at 0; for example, seen
  // 10 and now 13 gives 3, and seen 13 and now 10 gives 0.
  if (c.hubSeenOwned == 0 && !c.hubSeenInit) return 0;
  return int(std::max<int64_t>(0, ownedDBCount(c) - c.hubSeenOwned));
}

int thirstyPlants(const hubStateExtra& h) {
  // A plant at its last stage never counts. With stages = 4, stages 0 to 2 can be thirsty and
  // stage 3 cannot.
  return int(std::count_if(h.room.plants.begin(), h.room.plants.end(),
                           [](const hubPlant& p) { return !p.wateredToday && p.stage < p.stages - 1; }));
}

int trainableTricks(const hubStateExtra& h) {
  return int(std::count_if(h.tricks.begin(), h.tricks.end(),
                           [](const hubTrick& t) { return !t.learned && !t.trainedToday; }));
}

std::map<std::string, std::string> hubBadges(const Config& c) {
  std::map<std::string, std::string> out;
  // Without play state there are no badges at all.
  if (!c.playState->is_object()) return out;
  hubStateExtra h = hubStateOf(c);
  std::vector<playQuest> quests = questsOf(c);
  // The "today" badge adds unclaimed quests, a ready wheel, a ready weekly chest and today's
  // unopened advent door; the booleans add 1 each. For example, two unclaimed quests plus a ready
  // wheel show "3".
  int today = int(std::count_if(quests.begin(), quests.end(), [](const playQuest& q) { return !q.claimed; }));
  today += h.wheel.ready;
  today += h.week.chestReady;
  today += adventVisible() && adventToday() > 0 && !adventOpened(adventToday());
  // Pages with a zero count get no entry; paintHubNav also skips empty texts.
  if (today > 0) out["today"] = itoa(today);
  if (int n = newItemCount(c); n > 0) out["wardrobe"] = itoa(n);
  if (int n = thirstyPlants(h); n > 0) out["room"] = "💧" + itoa(n);
  if (int n = trainableTricks(h); n > 0) out["tricks"] = itoa(n);
  return out;
}

// ============================================================== content and column

namespace {
// Declared ahead because paintHubContent calls it and its definition sits after the win-overlay
// data it reads.
void hubCelebration(pagePainter& p, int a);
}

// The background is filled from areaLeft to the right edge. The painter starts below the top bar,
// shifted up by the scroll, and any unknown page key falls through to the "today" page. The shop
// bar, top bar and overlay are painted after the page so they cover the scrolled content.
void paintHubContent(HDC dc, int a, int x, int w, placedKeys& placed) {
  panelCtx& ctx = settingsCtx();
  fillRect(dc, RECT{a, 0, ctx.clientW, ctx.clientH}, setBg);
  pagePainter p;
  p.ctx = &ctx;
  p.hdc = dc;
  p.x = x;
  p.w = w;
  p.y = sc(hubTopH) - ctx.scroll;
  Config c = getCfg();
  if (!gameOn(c) && c.gameOff)
    p.callout("🌙",
              L("Spiel-Anzeigen sind ausgeschaltet. Einschalten unter Konto → Spielstand („Level & Münzen im Menü "
                "zeigen“)."),
              setMuted);
  if (page == "room")
    hubRoom(p, c);
  else if (page == "shop")
    hubShop(p, c);
  else if (page == "tricks")
    hubTricks(p, c);
  else if (page == "friends")
    hubFriends(p, placed, c);
  else if (page == "wardrobe")
    hubWardrobe(p, placed, c);
  else if (page == "collection")
    hubCollection(p, c);
  else
    hubToday(p, c);
  p.endCard();
  // p.y is a screen position, so adding the scroll back gives the document height. A 20 margin is
  // added, plus 70 while a shop item is selected so the shop bar does not hide the last row.
  ctx.contentHeight = p.y + ctx.scroll + sc(20) + (page == "shop" && !shopSel().empty() ? sc(70) : 0);
  hubShopBar(dc, x, w);
  hubTopBar(dc, a, x, w, c);
  hubCelebration(p, a);
}

void paintHubNav(HDC dc, int W) {
  panelCtx& ctx = settingsCtx();
  int H = ctx.clientH;
  fillRect(dc, RECT{0, 0, W, H}, setSidebar);
  fillRect(dc, RECT{W - 1, 0, W, H}, setLine);
  stext(dc, "Pemmi-Hub", setFontBold, colAccent, 0, sc(12), W, sc(32), tmTopCentred);
  pagePainter p;
  p.ctx = &ctx;
  p.hdc = dc;
  std::map<std::string, std::string> badges = hubBadges(getCfg());
  int top = sc(40);
  // The rows share the height between the 40 title strip and the 52 back button (plus 8), divided
  // by the seven navigation rows and capped at 70. At scale 1, H = 600 gives min(70, 71) = 70 and
  // H = 500 gives 57.
  int rowH = std::min(sc(70), (H - sc(40) - sc(52) - sc(8)) / 7);
  for (const hubNavDef& n : hubNav) {
    RECT r{sc(8), top, W - sc(8), top + rowH - sc(4)};
    bool selected = page == n.key;
    if (selected) {
      roundRect(dc, r.left, r.top, r.right, r.bottom, sc(12), blend(colAccent, setSidebar, 0.24), noColor, 0);
      roundRect(dc, r.left, r.top + sc(10), r.left + sc(4), r.bottom - sc(10), sc(4), colAccent, noColor, 0);
    } else if (p.hovered(r)) {
      roundRect(dc, r.left, r.top, r.right, r.bottom, sc(12), setCard, noColor, 0);
    }
    stext(dc, n.icon, setFontIconBig, selected ? setText : setDim, r.left, r.top + sc(4), r.right, r.top + sc(36),
          tmCentred);
    stext(dc, L(n.title), setFontSmall, selected ? setText : setSoftText, r.left + sc(2), r.top + sc(38),
          r.right - sc(2), r.bottom - sc(2), tmTopCentred | DT_END_ELLIPSIS);
    auto b = badges.find(n.key);
    if (b != badges.end() && !b->second.empty()) {
      // At least 18 wide, so a one-digit badge stays a round pill.
      int bw = std::max(textW(ctx, dc, b->second, setFontSmall) + sc(10), sc(18));
      int br = r.right - sc(2);
      roundRect(dc, br - bw, r.top + sc(2), br, r.top + sc(20), sc(18), colAccent, noColor, 0);
      stext(dc, b->second, setFontSmall, setOnAccent, br - bw, r.top + sc(2), br, r.top + sc(20), tmCentred);
    }
    std::string key = n.key;
    // The handler keeps its own copy of the key because it runs on a later click, after this pass.
    p.hit(r, [key](int, int) { hubGo(key); });
    top += rowH;
  }
  RECT back{sc(8), H - sc(52), W - sc(8), H - sc(10)};
  if (p.hovered(back)) roundRect(dc, back.left, back.top, back.right, back.bottom, sc(12), setCard, noColor, 0);
  stext(dc, "⚙ " + L(std::string("Einstellungen")), setFontSmall, setDim, back.left, back.top, back.right,
        back.bottom, tmCentredCut);
  p.hit(back, [](int, int) {
    // Falls back to "general" when no usable section was remembered.
    std::string to = returnSection.empty() || returnSection == "world" ? "general" : returnSection;
    switchSection(settingsCtx(), to);
  });
}

// ============================================================== tabs, boxes, search words

void hubTabs(pagePainter& p, const std::vector<std::string>& keys, const labelMap& labels, const std::string& current,
             const std::function<void(const std::string&)>& pick) {
  int h = sc(32), cx = p.x, cy = p.y;
  bool lineStart = true;
  for (const std::string& key : keys) {
    auto l = labels.find(key);
    // A key without a label gets an empty 28-wide tab.
    std::string label = l != labels.end() ? l->second : "";
    int tw = textW(*p.ctx, p.hdc, label, setFontBold) + sc(28);
    if (cx + tw > p.x + p.w && !lineStart) {
      cx = p.x;
      cy += h + sc(8);
    }
    RECT r{cx, cy, cx + tw, cy + h};
    bool now = key == current;
    COLORREF fill = setCard, text = setDim;
    if (now) {
      fill = colAccent;
      text = setOnAccent;
    } else if (p.hovered(r)) {
      fill = setCardHi;
      text = setText;
    }
    // Only drawing is culled; the click region is registered even off-screen.
    if (r.bottom > 0 && r.top < p.ctx->clientH) {
      roundRect(p.hdc, r.left, r.top, r.right, r.bottom, h, fill, noColor, 0);
      stext(p.hdc, label, setFontBold, text, r.left, r.top, r.right, r.bottom, tmCentred);
    }
    p.hit(r, [key, now, pick](int, int) {
      // A click on the current tab does nothing, so pick only ever sees a change.
      if (now) return;
      if (pick) pick(key);
      invalidateSettings();
    });
    cx += tw + sc(8);
    lineStart = false;
  }
  // Leaves the painter 14 below the last line of tabs.
  p.y = cy + h + sc(14);
}

void hubBox(HDC dc, int l, int t, int r, int b, COLORREF colour) {
  // Skips boxes wholly above the window or below its client height.
  if (b < 0 || t > settingsCtx().clientH) return;
  roundRect(dc, l, t, r, b, sc(16), setCard, blend(colour, setLine, 0.35), sc(1));
}

void hubIndex(pagePainter& p) {
  panelCtx& c = *p.ctx;
  // Only while a search index is being built; otherwise the painter has no index to fill.
  if (!c.index) return;
  std::vector<std::string> labels;
  for (const hubNavDef& n : hubNav) labels.push_back(L(std::string(n.title)));
  for (const char* de : {"Glücksrad", "Wochen-Truhe", "Tagesangebote", "Fell-Editor", "Outfits speichern", "Tagebuch",
                         "Pemmi zu jemandem schicken", "Freunde werben", "Saison-Pass", "Adventskalender"})
    labels.push_back(L(std::string(de)));
  // Each translated navigation title and feature name becomes one entry for the index's current
  // section and card; empty translations are left out.
  for (const std::string& label : labels)
    if (!label.empty()) c.index->push_back({c.indexSection, c.indexCard, label, ""});
}

// ============================================================== win overlay

void hubCelebrate(const std::string& title, const std::string& text, const std::string& itemId, bool gold) {
  // A new call replaces any overlay still running and restarts its 3.5 s.
  win = winOverlay{title, text, itemId, steadyNow(), gold};
  invalidateSettings();
}

namespace {
const COLORREF goldConfetti[3] = {0x5AD7FF, 0xAAF0FF, 0x3CB4F0};

void hubCelebration(pagePainter& p, int a) {
  if (win.title.empty() || !win.start) return;
  // e is the number of seconds since hubCelebrate; past 3.5 s nothing is drawn, even though the
  // title stays set.
  double e = std::chrono::duration<double>(steadyNow() - *win.start).count();
  if (e > 3.5) return;
  HDC dc = p.hdc;
  int W = p.ctx->clientW - a, H = p.ctx->clientH;
  if (W <= 0) return;
  for (int i = 0; i < 70; i++) {
    // Multiples of 0.618 taken modulo the width scatter the 70 squares across it without lining
    // them up.
    double baseX = std::fmod(0.6180339 * i * W, double(W));
    int x = a + int(sc(14) * std::sin(3 * e + i) + baseX);
    // Nine staggered rows 40 apart start 60 above the top and fall 260 per second, swaying 14 to
    // each side.
    int y = int(sc(40) * (i % 9) + sc(260) * e - sc(60));
    int s = sc(4) + sc(1) * (i % 3);
    fillRect(dc, RECT{x, y, x + s, y + s}, win.gold ? goldConfetti[i % 3] : COLORREF(confettiColors[i % 6]));
  }
  // The card grows from 70% to 100% of 360 in the first 0.25 s. At e = 0.1, k = 0.4, so the width
  // is 0.82 × 360 ≈ 295.
  double k = std::min(1.0, 4 * e);
  int t = int((0.3 * k + 0.7) * sc(360));
  // The taller card leaves room for the rarity badge and the item picture.
  int h = sc(win.item.empty() ? 120 : 186);
  int left = a + (W - t) / 2, top = H / 2 - h / 2, right = left + t, bottom = top + h;
  roundRect(dc, left, top, right, bottom, sc(18), setCard, win.gold ? COLORREF(0x5AD7FF) : colAccent, sc(3));
  std::string r = win.item.empty() ? "" : itemRarity(win.item);
  if (!win.item.empty()) {
    COLORREF live = rarityCol(r);
    roundRect(dc, left, top, right, bottom, sc(18), noColor, live, sc(4));
    // Only rarities ranked above epic, except "secret", get the spark ring: 16 rays at equal
    // angles, each of 5 dots, turning at 1.5 rad per second.
    if (rarityRank(r) > rarityRank("epic") && normRarity(r) != "secret") {
      COLORREF spark = blend(live, setCard, 0.7);
      for (int i = 0; i < 16; i++) {
        double A = 1.5 * e + i * 0.0625 * 2 * std::numbers::pi;
        for (int j = 3; j <= 7; j++) {
          int sx = left + t / 2 + int(sc(11) * std::cos(A) * j), sy = top + sc(90) + int(sc(8) * std::sin(A) * j);
          fillRect(dc, RECT{sx, sy, sx + sc(3), sy + sc(3)}, spark);
        }
      }
    }
  }
  stext(dc, win.title, setFontPage, setText, left + sc(10), top + sc(14), right - sc(10), top + sc(46),
        tmTopCentred | DT_END_ELLIPSIS);
  int textTop = top + sc(50);
  if (!win.item.empty()) {
    int bw = textW(*p.ctx, dc, rarityLabel(r), setFontSmall) + sc(12);
    rarityBadge(dc, left + (t - bw) / 2, top + sc(46), bw, r, false);
    textTop = top + sc(50) + sc(16);
    const itemart::Item* it = itemsDB()->Item(win.item);
    auto [slot, key] = itemSlotKey(win.item);
    // A catalogue item draws as its icon; otherwise a drawable slot item is previewed 15 units of
    // 4 wide, and anything else shows text only.
    if (it) {
      hubIcon(dc, it, left + (t - sc(78)) / 2, textTop, sc(78), true);
      textTop += sc(80);
    } else if (!slot.empty() && slotDrawable(slot, key)) {
      int u = sc(4);
      drawItemPreview(dc, left + (t - 15 * u) / 2, textTop + sc(14), u, slot, key, getCfg());
      textTop += sc(80);
    }
  }
  stext(dc, win.text, setFontNormal, setDim, left + sc(12), textTop, right - sc(12), bottom - sc(8),
        DT_CENTER | DT_WORDBREAK);
  // A click anywhere right of the column clears the title, which makes the next pass return early.
  p.hit(RECT{a, 0, p.ctx->clientW, H}, [](int, int) { win.title.clear(); });
}
}  // namespace
