// The play-state cards of the hub's today page.
#include "hub/world.h"

#include <algorithm>

#include "base/config.h"
#include "base/i18n.h"
#include "base/jsonin.h"
#include "win/tables.h"
#include "win/win32.h"
#include "bridge/state.h"
#include "play/items.h"
#include "play/play.h"
#include "hub/hub.h"
#include "kit/paint.h"
#include "kit/theme.h"
#include "pet/interact.h"
#include "pet/needrules.h"
#include "pet/needs.h"

namespace {
constexpr COLORREF green = 0x8CD278;
constexpr COLORREF coinGold = 0x50D2FA;

// Service texts are cut before they reach a line of the card.
constexpr int questTextMax = 120;

// Reads one integer of the play state by key. It is used for the streak, the record and the joker
// count.
int64_t stateInt(const Config& c, const char* key) { return jsonInt(*c.playState, key); }
}  // namespace

std::vector<playQuest> questsOf(const Config& c) {
  std::vector<playQuest> out;
  const nlohmann::json& st = *c.playState;
  // A play state that is not an object, or that holds no quests array, yields an empty list;
  // worldQuestList answers that with its waiting callout.
  if (!st.is_object()) return out;
  auto list = st.find("quests");
  if (list == st.end() || !list->is_array()) return out;
  for (const auto& q : *list) {
    if (!q.is_object()) continue;
    // The text is cut to questTextMax so it fits on one line; goal, have and coins are taken as
    // they arrive.
    out.push_back(playQuest{jsonText(q, "id"), oneLine(jsonText(q, "text"), questTextMax), jsonInt(q, "goal"),
                            jsonInt(q, "have"), jsonInt(q, "coins"), jsonBool(q, "done"), jsonBool(q, "claimed")});
  }
  return out;
}

// ============================================================== quests

void worldQuestList(pagePainter& p, const Config& c) {
  p.card("🎯", L("Tagesaufgaben"),
         L("Jeden Tag drei neue. Fortschritt zählt Pemmi beim Spielen mit – die Belohnung kommt automatisch."));
  std::vector<playQuest> quests = questsOf(c);
  if (quests.empty()) {
    p.callout("⏳",
              L("Die Aufgaben kommen beim nächsten Abgleich mit dem Pemmi-Server (alle 2 Minuten). Bis dahin zählt "
                "Pemmi einfach mit."),
              setMuted);
    return;
  }
  HDC dc = p.hdc;
  // In index mode nothing is painted, yet p.y and p.rows still advance and button is still called
  // for the claim. Both passes therefore lay out the rows alike.
  bool draw = !p.ctx->indexMode;
  for (const playQuest& q : quests) {
    int x = p.x, w = p.w, y = p.y;
    // The right 120 scaled pixels hold the reward column; the text and the bar stop short of it.
    int R = x + w - sc(120);
    if (draw) {
      if (p.rows > 0) fillRect(dc, RECT{x, y, x + w, y + sc(1)}, setLine);
      stext(dc, q.done ? "✅" : "◻", setFontIcon, setText, x, y + sc(10), x + sc(28), y + sc(34), DT_SINGLELINE);
      stext(dc, q.text, setFontNormal, setText, x + sc(34), y + sc(10), R - sc(16), y + sc(30), tmLine);
      // A goal below 1 shows a full bar; otherwise the fill is have over goal, so 3 of 4 gives
      // 0.75.
      float f = q.goal < 1 ? 1.0f : float(q.have) / float(q.goal);
      progressBar(dc, x + sc(34), y + sc(36), R - sc(70), y + sc(44), q.done ? green : colAccent, f);
      // The count is capped at the goal, so 7 done of a goal of 5 reads 5/5.
      stext(dc, itoa(std::min(q.have, q.goal)) + "/" + itoa(q.goal), setFontSmall, setDim, R - sc(62), y + sc(31),
            R - sc(10), y + sc(49), DT_SINGLELINE);
    }
    RECT reward{R, y + sc(12), x + w, y + sc(46)};
    // There are three cases: a claimed quest shows its coins in green, an unfinished one shows
    // them in gold, and a quest that is done but not claimed gets the claim button.
    if (q.claimed) {
      if (draw)
        stext(dc, "✓ +" + itoa(q.coins) + " 🪙", setFontBold, green, reward.left, reward.top, reward.right,
              reward.bottom, tmCentred);
    } else if (!q.done) {
      if (draw)
        stext(dc, "🪙 " + itoa(q.coins), setFontBold, coinGold, reward.left, reward.top, reward.right, reward.bottom,
              tmCentred);
    } else {
      // The client sends a claim once: a second click while it runs is refused with a message.
      std::string what = "quest:" + q.id;
      button(p, reward, "+" + itoa(q.coins) + " 🪙 " + L(std::string("holen")), btnPrimary,
             [what] { claimReward(what); });
    }
    // Each quest row is 58 scaled pixels tall.
    p.y += sc(58);
    p.rows++;
  }
}

// ============================================================== needs

void worldNeedsCard(pagePainter& p, const Config& c) {
  // The card is skipped when needs are off, when hunger is zero or below, or when all three needs
  // are at 50 or above. With hunger 40 and the others high, only the feeding row shows.
  if (c.needsOff || c.hunger <= 0 || (c.hunger >= 50 && c.energy >= 50 && c.fun >= 50)) return;
  p.card("💛", L("Pemmi braucht dich"),
         "🍖 " + needDots(c.hunger) + "   ⚡ " + needDots(c.energy) + "   🎈 " + needDots(c.fun));
  if (c.hunger < 50) {
    RECT r = p.row("🍖 " + L(std::string("Pemmi hat Hunger")), L("Ein Keks macht satt (+30)."), sc(160));
    button(p, r, L("Füttern"), btnPrimary, [] {
      // Without a cookie the click does nothing.
      if (cookieAvailable()) feed();
    });
  }
  if (c.energy < 50) {
    RECT r = p.row("⚡ " + L(std::string("Pemmi ist müde")), L("Ein kurzes Nickerchen gibt Energie."), sc(160));
    button(p, r, L("Nickerchen"), btnNormal, [] { startNap(); });
  }
  if (c.fun < 50) {
    RECT r = p.row("🎈 " + L(std::string("Pemmi ist langweilig")),
                   L("Wirf Pemmi, spiel Ball oder lass es tanzen (+10)."), sc(160));
    button(p, r, L("Tanzen"), btnNormal, [] { dance(); });
  }
}

// ============================================================== streak

void worldStreakCard(pagePainter& p, const Config& c) {
  // These are the seven milestone tiles. A worldItems entry with how "streak" and the same n names
  // a tile's reward.
  static const int milestones[7] = {3, 7, 14, 30, 60, 100, 365};
  int64_t streak = stateInt(c, "streak");
  p.card("🔥", L("Serie"),
         L("Ein Tag zählt, sobald du mit Pemmi gespielt hast. Ein Joker ❄️ pro Woche rettet die Serie automatisch, "
           "wenn genau ein Tag fehlt."));
  p.cardBadge("🔥 " + itoa(streak), colAccent);
  if (!p.ctx->indexMode) {
    // Seven tiles share the width with six gaps between them; with w 700 and g 6, t is (700 - 36)
    // / 7 = 94.
    int g = sc(6), t = (p.w - 6 * g) / 7;
    for (int i = 0; i < 7; i++) {
      int len = milestones[i];
      int l = p.x + i * (t + g), r = l + t, top = p.y, b = p.y + sc(52);
      bool reached = streak >= len;
      roundRect(p.hdc, l, top, r, b, sc(10), reached ? blend(colAccent, setInset, 0.3) : setInset, noColor, 0);
      COLORREF text = reached ? setText : setMuted;
      stext(p.hdc, "🔥 " + itoa(len), setFontBold, text, l, top + sc(6), r, top + sc(26), tmCentred);
      std::string reward = "🪙";
      for (const wItem& w : worldItems)
        if (w.how == "streak" && w.n == len) reward = L(w.name);
      stext(p.hdc, reward, setFontSmall, text, l + sc(4), top + sc(28), r - sc(4), b - sc(4), tmCentredCut);
    }
  }
  // The tile row advances p.y by 60 scaled pixels in both passes, so the info line lands at the
  // same place.
  p.y += sc(60);
  p.info(fillCounts(L("Rekord: %d Tage  ·  Joker übrig: %d"), {stateInt(c, "best"), stateInt(c, "freezes")}),
         setDim);
}

// ============================================================== level road

std::vector<levelRow> levelRoad() {
  struct entry {
    int n;
    std::string what;
  };
  std::vector<entry> all = {{2, L(std::string("neue Sprüche"))},
                            {5, ""},
                            {10, L(std::string("Freudentanz-Pirouette"))},
                            {15, L(std::string("noch mehr Sprüche"))},
                            {30, ""},
                            {50, L(std::string("Weisen-Sprüche"))}};
  for (const wItem& w : worldItems)
    if (w.how == "level") all.push_back({w.n, L(w.name)});
  // stable_sort keeps the built-in entries ahead of item entries at the same level, because the
  // items were appended after them.
  std::stable_sort(all.begin(), all.end(), [](const entry& a, const entry& b) { return a.n < b.n; });
  std::vector<levelRow> rows;
  for (const entry& e : all) {
    // Entries of equal level fold into one row, and an empty text only reserves its level.
    if (rows.empty() || rows.back().level != e.n) rows.push_back({e.n, {}});
    if (!e.what.empty()) rows.back().texts.push_back(e.what);
  }
  // Levels 5 and 30 carry no text of their own, so their rows are dropped unless an item names
  // that level. An item at level 10 joins the pirouette's row.
  std::erase_if(rows, [](const levelRow& r) { return r.texts.empty(); });
  return rows;
}

void worldLevelRoad(pagePainter& p, const Config&) {
  p.card("⭐", L("Level-Belohnungen"),
         L("Jede Stufe bringt 20 Münzen, manche Stufen auch Items, Sprüche und Animationen."));
  int current = playLevel();
  for (const levelRow& r : levelRoad()) {
    if (!p.ctx->indexMode) {
      int x = p.x, y = p.y;
      // A level counts as reached once playLevel is at or above it.
      bool open = current >= r.level;
      stext(p.hdc, open ? "✓" : "🔒", setFontBold, open ? green : setMuted, x, y, x + sc(24), y + sc(26), tmMidLine);
      stext(p.hdc, L(std::string("Level")) + " " + itoa(r.level), setFontBold, setText, x + sc(28), y, x + sc(120),
            y + sc(26), tmMidLine);
      std::string texts;
      for (const std::string& t : r.texts) texts += (texts.empty() ? "" : ", ") + t;
      stext(p.hdc, texts, setFontNormal, setDim, x + sc(124), y, x + p.w, y + sc(26), tmMidLine);
    }
    p.y += sc(28);
  }
  p.y += sc(6);
}
