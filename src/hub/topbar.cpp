// The hub's top bar: the portrait in its frame, name and title, the counters, the level bar, or
// the sync warning in place of the level line.
#include <algorithm>

#include "base/config.h"
#include "base/i18n.h"
#include "base/jsonin.h"
#include "win/tables.h"
#include "win/win32.h"
#include "bridge/state.h"
#include "mascot/itemdrawdb.h"
#include "play/itemsdb.h"
#include "play/play.h"
#include "mascot/wardrobe.h"
#include "hub/frame.h"
#include "hub/hub.h"
#include "hub/advent.h"
#include "hub/chest.h"
#include "hub/wheel.h"
#include "hub/world.h"
#include "kit/paint.h"
#include "kit/theme.h"
#include "settings/settings.h"
#include "web/feedback.h"

namespace {
// The name is the user's, the title the catalogue's: both cut before measuring.
constexpr int nameMax = 40;
}  // namespace

// Without a play-state object the view keeps its defaults, and the line shows only the level.
hubLevelView hubLevelOf(const Config& c) {
  hubLevelView v;
  const nlohmann::json& st = *c.playState;
  bool have = st.is_object();
  if (have) {
    // Clamped where read: the differences and level + 1 below stay within 64 bits.
    v.level = std::max<int64_t>(1, jsonAmount(st, "level"));
    v.xp = jsonAmount(st, "xp");
    v.next = jsonAmount(st, "xpNext");
    v.base = jsonAmount(st, "xpLevel");
  }
  // Progress within the level: xp 250, base 200 and next 300 give 0.5, and at level 2 the line
  // reads "50 / 100 XP bis Level 3". The span shown is at least 1. When next is not above base,
  // the fraction keeps its default.
  if (v.base < v.next) v.fraction = std::clamp(double(v.xp - v.base) / double(v.next - v.base), 0.0, 1.0);
  v.line = L(std::string("Level")) + " " + itoa(v.level);
  if (have)
    v.line += "  ·  " + fillCounts(L("%d / %d XP bis Level %d"),
                                   {v.xp - v.base, std::max<int64_t>(1, v.next - v.base), v.level + 1});
  return v;
}

// a is where the strip's background starts; x and w place the card. The hit over the whole strip
// has an empty action, so clicks there reach nothing below it.
void hubTopBar(HDC dc, int a, int x, int w, const Config& c) {
  panelCtx& ctx = settingsCtx();
  int W = ctx.clientW;
  pagePainter p;
  p.ctx = &ctx;
  p.hdc = dc;
  fillRect(dc, RECT{a, 0, W, sc(84)}, setBg);
  p.hit(RECT{a, 0, W, sc(84)}, [](int, int) {});
  RECT card{x, sc(10), x + w, sc(78)};
  roundRect(dc, card.left, card.top, card.right, card.bottom, sc(16), setCard, setLine, sc(1));

  int u = sc(3);
  // The portrait box is 21 units wide with u = sc(3). The worn frame, if any, and the dressed
  // mascot are drawn in those units.
  int boxL = x + sc(10), boxT = sc(16), boxR = boxL + 21 * u, boxB = sc(72), boxH = boxB - boxT;
  roundRect(dc, boxL, boxT, boxR, boxB, sc(10), blend(setCard, 0, 0.7), noColor, 0);
  if (const auto* frame = wornDB("frame", c))
    drawDBFrame(dc, frame, boxL + u / 2, boxT + u / 2, 20, (boxH - u) / u, u, dbT());
  drawDressed(dc, boxL + 3 * u, boxT + (boxH - 12 * u) / 2 + u, u, 3, 0, petFX{});

  int tl = boxR + sc(14);
  // The returned x becomes the right edge for the counter pills.
  int right = hubFeedbackButton(p, card, x + w - sc(12));

  const nlohmann::json& st = *c.playState;
  struct pill {
    std::string text;
    COLORREF colour;
  };
  std::vector<pill> pills = {{"🪙 " + itoa(jsonInt(st, "coins")), 0x50D2FA},
                             {"🔥 " + itoa(jsonInt(st, "streak")), colAccent}};
  // The freeze counter shows only when positive.
  if (int64_t f = jsonInt(st, "freezes"); f > 0) pills.push_back({"❄️ " + itoa(f), 0xFAC88C});
  int ph = sc(30), pt = card.top + (card.bottom - card.top - ph) / 2;
  int leftmost = right;
  // Pills are placed from the last one leftwards, so on screen the order is coins, streak,
  // freezes. Each pill is its text width plus 22 px.
  for (auto it = pills.rbegin(); it != pills.rend(); ++it) {
    int pw = textW(ctx, dc, it->text, setFontBold) + sc(22);
    leftmost = right - pw;
    roundRect(dc, leftmost, pt, right, pt + ph, ph, setInset, blend(it->colour, setInset, 0.55), sc(1));
    stext(dc, it->text, setFontBold, it->colour, leftmost, pt, right, pt + ph, tmCentred);
    right = leftmost - sc(8);
  }
  // Name, title and level bar end 20 px left of the leftmost pill.
  int tr = leftmost - sc(8) - sc(12);

  std::string name = oneLine(c.mascotName.empty() ? "Pemmi" : c.mascotName, nameMax);
  stext(dc, name, setFontTitle, setText, tl, sc(18), tr, sc(40), tmLine);
  int nameW = textW(ctx, dc, name, setFontTitle);
  std::string title = myTitleText(c);
  // The title is drawn only while the name plus 20 px still leaves room before tr.
  if (!title.empty() && nameW + sc(20) < tr - tl)
    stext(dc, "„" + title + "“", setFontSmall, 0x50D2FA, tl + nameW + sc(10), sc(21), tr, sc(40), tmLine);

  hubLevelView v = hubLevelOf(c);
  progressBar(dc, tl, sc(46), tr, sc(56), colAccent, float(v.fraction));
  // A sync warning takes the level line's place, but the bar above it stays.
  std::string status = syncStatusText();
  if (!status.empty())
    stext(dc, "⚠ " + status, setFontSmall, 0x50C8FA, tl, sc(59), tr, sc(76), tmLine);
  else
    stext(dc, v.line, setFontSmall, setDim, tl, sc(59), tr, sc(76), tmLine);
}
