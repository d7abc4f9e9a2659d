// The onboarding tour: which tour a user gets, when it starts by itself, its steps, the card
// window beside its target and the card's painter; and the per-tick checks that share its entry.
#include "settings/tour.h"

#include <algorithm>

#include "base/config.h"
#include "base/i18n.h"
#include "base/log.h"
#include "win/guard.h"
#include "win/idle.h"
#include "win/mailbox.h"
#include "win/tables.h"
#include "win/win32.h"
#include "bridge/state.h"
#include "game/adventure.h"
#include "play/play.h"
#include "game/shopsign.h"
#include "kit/windows.h"
#include "mascot/popup.h"
#include "mascot/speech.h"
#include "mascot/state.h"
#include "mascot/worldmon.h"
#include "media/mediawin.h"
#include "overlay/menu.h"
#include "kit/paint.h"
#include "overlay/ui.h"
#include "overlay/view.h"
#include "pet/interact.h"
#include "pet/lucky.h"
#include "settings/settings.h"

using namespace std::chrono_literals;
using nlohmann::json;

// ============================================================== rules

std::string tourKindFor(bool configExisted, const Config& c) {
  // A config counts as used after two days of use, a finished task or any petting. For example,
  // daysUsed 1 with no tasks done and no pets counts as unused.
  bool used = c.daysUsed >= 2 || c.totalDone > 0 || c.pets > 0 || c.statPets > 0;
  // Only a config that already existed and has been used gets the short tour; every other case
  // gets the full one.
  return configExisted && used ? "mini" : "full";
}

tourAutoStart tourAutoDecision(const tourStartFacts& f) {
  // Nothing starts once a state is recorded for the tour, or while no kind has been decided.
  if (!f.state.empty() || f.kind.empty()) return tourAutoStart::none;
  // Once a second, from 15 s after start.
  if (f.tick < 60 || f.tick % 4 != 0) return tourAutoStart::none;
  // Any sign that the user or the mascot is busy returns none, and the caller asks again on a
  // later tick.
  if (f.powerSave || !(f.panelShown || f.petMode) || f.menuOpen) return tourAutoStart::none;
  if (f.held || f.flying || f.walking || f.withUfo || f.awayAtMate || f.inBin) return tourAutoStart::none;
  if (f.idle > 60s || f.speaking || f.signUp || f.fullscreen) return tourAutoStart::none;
  bool mini = f.kind == "mini";
  // The mini tour announces the hub: without the game there is nothing to show.
  if (mini && !f.gameOn) return tourAutoStart::markDone;
  return mini ? tourAutoStart::startMini : tourAutoStart::startFull;
}

// Maps a requested step to the one shown, with 0 meaning the tour is over. Full tour without the
// game: 3 → 5 (hub steps skipped). Mini tour: 3 → 0.
int tourStepFor(int n, bool mini, bool gameOn) {
  if (!mini && (n == 3 || n == 4) && !gameOn) n = 5;
  if (n < 1 || n > (mini ? 2 : 5)) return 0;
  return n;
}

// Scans left to right and uses each placeholder at most once: the first unused one that matches at
// the position. Later occurrences stay as text, so "%s and %s" with {%s → A} gives "A and %s".
// Inserted values are not scanned again.
std::string fillPlaceholders(const std::string& text, const std::vector<std::pair<std::string, std::string>>& values) {
  std::vector<bool> used(values.size(), false);
  std::string out;
  for (size_t i = 0; i < text.size();) {
    bool hit = false;
    for (size_t k = 0; k < values.size(); k++) {
      const std::string& ph = values[k].first;
      // Empty placeholders are skipped, since they would match at every position.
      if (used[k] || ph.empty() || text.compare(i, ph.size(), ph) != 0) continue;
      out += values[k].second;
      used[k] = true;
      i += ph.size();
      hit = true;
      break;
    }
    if (!hit) out += text[i++];
  }
  return out;
}

namespace {
tourBtn btn(const char* label, bool primary, tourAct act) {
  tourBtn b;
  b.label = L(label);
  b.primary = primary;
  b.act = act;
  return b;
}
}  // namespace

// The mini tour has two cards: step 1, and every other step, which gets the second card. In the
// full tour the default branch covers step 5 and any other number.
tourContent tourContentFor(int step, bool mini, const tourFacts& f) {
  tourContent c;
  if (mini) {
    if (step == 1) {
      c.title = L("Neu: Pemmi-Hub! 🌟");
      c.body = L("Alles rund ums Spielen hat jetzt ein eigenes Zuhause: Glücksrad, Kleiderschrank, Zimmer, Tricks, "
                 "Shop und Sammlung.");
      // The secondary button comes first and the primary last: tourMeasure lays them out right to
      // left, and Esc acts on the first button.
      c.buttons = {btn("Später", false, tourAct::skip), btn("Zeig mal!", true, tourAct::next)};
    } else {
      c.title = L("Das ist der Pemmi-Hub");
      c.body = L("Du findest ihn jederzeit im Menü unter „🌟 Pemmi-Hub“. Oben rechts kannst du uns jetzt auch "
                 "Feedback schicken – sag mir, was dir gefällt oder fehlt!");
      c.buttons = {btn("Fertig", true, tourAct::next)};
    }
    return c;
  }
  tourBtn skip = btn("Überspringen", false, tourAct::skip), next = btn("Weiter", true, tourAct::next);
  switch (step) {
    case 1:
      // An empty mascot name falls back to the default name.
      c.title = fillPlaceholders(L("Hallo, ich bin %s!"), {{"%s", f.name.empty() ? std::string("Pemmi") : f.name}});
      c.body = f.petMode ? L("Streichle mich mit der Maus – fahr einfach ein paar Mal über mich hin und her.")
                         : L("Streichle mich mit der Maus! Dafür brauchst du den Maus-Modus – den zeige ich dir "
                             "gleich.");
      c.buttons = {skip, next};
      break;
    case 2:
      c.title = L("Maus-Modus & Werfen");
      // Three variants: in pet mode, with a mouse-mode key set, or with neither, where the menu
      // hotkey is the only way into mouse mode.
      if (f.petMode)
        c.body = fillPlaceholders(L("Pack mich mit der Maus und wirf mich über den Bildschirm – ich fliege gern! "
                                    "Mein Menü öffnest du mit %s."),
                                  {{"%s", f.hotkey}});
      else if (!f.mouseKey.empty())
        c.body = fillPlaceholders(L("Mit %s schaltest du den Maus-Modus ein: Dann kannst du mich streicheln, packen "
                                    "und werfen. Mein Menü öffnest du mit %m."),
                                  {{"%s", f.mouseKey}, {"%m", f.hotkey}});
      else
        c.body = fillPlaceholders(L("Mit %s öffnest du mein Menü – solange es offen ist, ist der Maus-Modus an: "
                                    "Dann kannst du mich packen und werfen."),
                                  {{"%s", f.hotkey}});
      c.buttons = {skip, next};
      break;
    case 3:
      c.title = L("Hier ist mein Pemmi-Hub");
      c.body = L("Hier sammelst du Münzen, Outfits, Tricks und mehr. Du findest ihn jederzeit im Menü unter „🌟 "
                 "Pemmi-Hub“.");
      c.buttons = {skip, next};
      break;
    case 4:
      c.title = L("Dreh dein erstes Glücksrad");
      c.body = f.wheelSpunToday ? L("Das Glücksrad hast du heute schon gedreht – morgen gibt es den nächsten "
                                    "Gratis-Dreh.")
                                : L("Dreh dein erstes Glücksrad – einmal am Tag gibt es das gratis!");
      c.buttons = {skip, next};
      break;
    default:
      if (f.signedIn) {
        c.title = L("Dein Fortschritt ist sicher");
        c.body = L("Du hast schon ein Pemmi-Konto – perfekt, so geht nichts verloren.");
        c.buttons = {btn("Fertig", true, tourAct::next)};
      } else {
        c.title = L("Leg ein Pemmi-Konto an");
        c.body = L("Damit nichts verloren geht: Mit einem Pemmi-Konto sind Level, Münzen und Outfits sicher – auch "
                   "auf einem neuen PC.");
        // "Later" ends the tour as done, not skipped; the account button also ends it as done and
        // then opens the account section.
        c.buttons = {btn("Später", false, tourAct::endDone), btn("Konto anlegen", true, tourAct::account)};
      }
      break;
  }
  return c;
}

// ============================================================== measuring, placing, painting

namespace {
// Word-wrapped with no & prefix handling. Shared by measuring and painting, so both wrap the same
// way.
constexpr UINT textFlags = DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL;

// Measures with DT_CALCRECT at the given width and restores the previous font; a null font falls
// back to the default GUI font.
SIZE textSize(HDC dc, const std::string& s, HFONT font, int width, UINT flags) {
  HGDIOBJ old = SelectObject(dc, font ? (HGDIOBJ)font : GetStockObject(DEFAULT_GUI_FONT));
  RECT r{0, 0, width, 0};
  drawText(dc, s, &r, flags | DT_CALCRECT);
  SelectObject(dc, old);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

void textIn(HDC dc, const std::string& s, HFONT font, COLORREF colour, RECT r, UINT flags) {
  HGDIOBJ old = SelectObject(dc, font ? (HGDIOBJ)font : GetStockObject(DEFAULT_GUI_FONT));
  SetTextColor(dc, colour);
  SetBkMode(dc, TRANSPARENT);
  drawText(dc, s, &r, flags);
  SelectObject(dc, old);
}
}  // namespace

// The card is a fixed 300 wide with 14 padding. The title is capped at two bold lines and the body
// at eight normal lines, so long text is cut instead of growing the card. Button rects are stored
// in card coordinates, without the pointer offset.
void tourMeasure(HDC dc, tourCard& card) {
  int W = sc(300), P = sc(14);
  card.titleH = std::min<int>(textSize(dc, card.content.title, fontBold, W - 2 * P, textFlags).cy, 2 * lineBold);
  card.bodyH = std::min<int>(textSize(dc, card.content.body, fontNormal, W - 2 * P, textFlags).cy, 8 * lineNormal);
  int top = P + card.titleH + sc(6) + card.bodyH + sc(12);
  int bh = lineBold + sc(10);
  int x = W - P;
  // Lays buttons out from the last one leftwards, each as wide as its label plus 26 and 8 apart,
  // so the last button ends at the right padding.
  for (size_t i = card.content.buttons.size(); i-- > 0;) {
    tourBtn& b = card.content.buttons[i];
    int bw = textSize(dc, b.label, fontBold, 4000, DT_SINGLELINE | DT_NOPREFIX).cx + sc(26);
    b.rc = RECT{x - bw, top, x, top + bh};
    x -= bw + sc(8);
  }
  card.w = W;
  // Below the buttons come 8 of spacing, the footer line and the bottom padding.
  card.h = top + bh + sc(8) + lineSmall + P;
}

// Tries the right of the target first, then the left, each with room for the pointer a. side names
// the side the pointer is on, so "left" means the card sits right of the target. With sc as
// identity, a target ending at 500 on a 1920 work area gives 500 + 4 + 310 ≤ 1916, so side "left"
// and x = 504.
tourPlacement tourPlaceFor(const RECT& t, const RECT& work, int w, int h) {
  int g = sc(4), a = sc(10), wt = w + a;
  int cy = (t.top + t.bottom) / 2;
  tourPlacement p;
  int x = 0, width = wt;
  if (t.right + g + wt <= work.right - g) {
    p.side = "left";
    x = t.right + g;
  } else if (t.left - g - wt >= work.left + g) {
    p.side = "right";
    x = t.left - g - wt;
  } else {
    // Without a pointer the card is only as wide as its body: no room is kept for a pointer.
    width = w;
    int atEdge = work.right - w - g, beside = t.right - w - sc(16);
    // When both candidates fit, takes the one further left; otherwise the card goes to the left
    // edge of the work area.
    x = atEdge >= work.left + g && beside >= work.left + g ? std::min(atEdge, beside) : work.left + g;
  }
  // maxY never falls below minY, so a card taller than the work area sits at its top.
  int minY = work.top + g, maxY = std::max<int>(work.bottom - h - g, minY);
  // Centred on the target when there is a pointer; without one, placed 90 below the target's top.
  int y = std::clamp<int>(p.side.empty() ? t.top + sc(90) : cy - h / 2, minY, maxY);
  int m = sc(18);
  // Keeps the pointer at least m from the card's top and bottom, and at m on a card shorter than
  // 2m. For example, h = 200 with cy − y = 5 gives 18.
  p.arrowY = h < 2 * m ? m : std::clamp(cy - y, m, h - m);
  p.rc = RECT{x, y, x + width, y + h};
  return p;
}

// With a left pointer the window is a + w wide, and the card is drawn a to the right so the
// pointer fits before it.
int tourCardX(const tourCard& card) { return card.side == "left" ? sc(10) : 0; }

// Hit test in window coordinates: button rects are in card coordinates, so the card's offset is
// added. Returns the button's index, or -1.
int tourBtnAt(const tourCard& card, int x, int y) {
  int o = tourCardX(card);
  for (size_t i = 0; i < card.content.buttons.size(); i++) {
    const RECT& r = card.content.buttons[i].rc;
    if (x >= r.left + o && x < r.right + o && y >= r.top && y < r.bottom) return int(i);
  }
  return -1;
}

void paintTourCard(HDC dc, const tourCard& card) {
  int W = card.w, H = card.h, P = sc(14), a = sc(10), o = tourCardX(card);
  // Fills the whole window, the pointer's strip included, with layerColorKey before the card is
  // drawn.
  fillRect(dc, RECT{0, 0, W + (card.side.empty() ? 0 : a), H}, layerColorKey);
  roundRect(dc, o, 0, o + W, H, sc(14), colCard, colAccent, sc(2));
  // The pointer's columns overlap the card's outline, so the two join.
  int Y = card.arrowY;
  // Column i has a half-height of a − i, so the pointer narrows toward its tip; with a = 10 the
  // heights run 10, 9, … 1.
  for (int i = 0; i < a && !card.side.empty(); i++) {
    if (card.side == "left")
      fillRect(dc, RECT{a - i - 1, Y - (a - i), a - i + sc(2), Y + (a - i)}, colAccent);
    else
      fillRect(dc, RECT{W + i - sc(2), Y - (a - i), W + i + 1, Y + (a - i)}, colAccent);
  }
  textIn(dc, card.content.title, fontBold, colAccent, RECT{o + P, P, o + W - P, P + card.titleH}, textFlags);
  int bodyTop = P + card.titleH + sc(6);
  textIn(dc, card.content.body, fontNormal, colText, RECT{o + P, bodyTop, o + W - P, bodyTop + card.bodyH},
         textFlags);
  for (size_t i = 0; i < card.content.buttons.size(); i++) {
    const tourBtn& b = card.content.buttons[i];
    RECT r = b.rc;
    OffsetRect(&r, o, 0);
    bool hot = int(i) == card.hover;
    COLORREF fill = b.primary ? colAccent : colCard, line = b.primary ? colAccent : colBorder;
    // Primary buttons use a fixed dark ink on the accent fill; the others brighten their ink while
    // hovered.
    COLORREF ink = b.primary ? COLORREF(0x0E1218) : hot ? colText : colDim;
    if (hot) fill = blend(fill, 0xFFFFFF, 0.82);
    roundRect(dc, r.left, r.top, r.right, r.bottom, sc(10), fill, line, sc(1));
    textIn(dc, b.label, fontBold, ink, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  // Footer: a dot per step, lit up to the current one, and the step count with the keys.
  int fy = H - P - lineSmall, d = sc(7), x = o + P;
  // Dots are d wide with gaps of 5; after the loop, x lies one gap past the last dot.
  for (int i = 1; i <= card.steps; i++, x += d + sc(5))
    ellipse(dc, x, fy + (lineSmall - d) / 2, d, i <= card.step ? colAccent : colBorder);
  std::string line = itoa(card.step) + "/" + itoa(card.steps) + " · " + L("Enter = weiter · Esc = überspringen");
  // Starts the text sc(4) after the last dot's right edge, undoing the extra gap added by the
  // loop.
  textIn(dc, line, fontSmall, colMuted, RECT{x - sc(5) + sc(4), fy, o + W - P, fy + lineSmall},
         DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}

// ============================================================== the running tour

namespace {
// The single tour run. step 0 means no tour is active; layoutKey is the title and body last
// measured; rect is the last window rect; shown tells whether the popup is up. wheelRect holds the
// wheel's box in the settings window's client coordinates, and wheelAt when it was last painted.
struct tourRecord {
  int step = 0;
  bool mini = false;
  bool kindDecided = false;
  tourCard card;
  std::string layoutKey;
  RECT rect{};
  bool shown = false;
  bool fullscreen = false;
  steadyStamp fullscreenAt;
  steadyStamp advanceAt, focusAt;
  std::string highlight;
  bool wheelSpun = false;
  RECT wheelRect{};
  steadyStamp wheelAt;
};
tourRecord tour;

// Binds each tour hook to the live program. The set can be swapped through tourServices, and
// resetTourServices puts these back.
tourEnv realTourEnv() {
  tourEnv e;
  e.gameOn = [] { return gameOn(getCfg()); };
  e.openHub = [](const std::string& page) {
    windowCalls().openHub(page);
    // Opening a hub page also resets the settings scroll to the top.
    settingsCtx().scroll = 0;
  };
  e.hubShown = [] { return windowCalls().hubVisible(); };
  e.wheelState = [] { return hubCalls().wheelState(); };
  e.say = [](const std::string& text, std::chrono::milliseconds d) { say(text, d); };
  e.cheer = [](int hearts) {
    mascot.hopAt = steadyNow();
    spawnHearts(hearts);
  };
  e.startAnim = [] { kickAnim(); };
  e.repaintSettings = [] { invalidateSettings(); };
  e.openSection = [](const std::string& key) { openSettingsSection(key); };
  e.fullscreen = [] { return fullscreenBusy(); };
  // Takes focus only while the menu is closed and no session entries are pending; the pending list
  // is read under the session lock.
  e.mayTakeFocus = [] {
    if (menuState.open) return false;
    std::lock_guard lk(sessionState.mu);
    return sessionState.pending.empty();
  };
  // The bin gag is over in moments and the mascot comes back by itself: no reason to end a run.
  e.mascotAway = [] { return !mascot.awayAt.empty() || onUfoTrip(mascot); };
  // With the mascot out of the panel, gives its walker box in screen coordinates, at the thrown
  // position while it is held or flying. At home, gives mascotRect offset by the overlay window,
  // or the whole overlay window when mascotRect is empty.
  e.mascotRect = [] {
    mascotActivity a = mascot.activity;
    if (cfgValue(&Config::petMode) || a != mascotActivity::home) {
      pxPoint p = a == mascotActivity::grabbed || a == mascotActivity::flying ? pxPoint{int32_t(thrown.x), int32_t(thrown.y)}
                  : a == mascotActivity::walking                              ? mascot.walk.pos
                                                                              : mascot.petPos;
      return RECT{p.x, p.y, p.x + mascot.walkerW, p.y + mascot.walkerH};
    }
    RECT panel{};
    if (overlayHwnd) GetWindowRect(overlayHwnd, &panel);
    if (IsRectEmpty(&mascotRect)) return panel;
    RECT m = mascotRect;
    OffsetRect(&m, panel.left, panel.top);
    return m;
  };
  // nullopt when the settings window is missing, hidden or minimised, which makes hub steps point
  // at the mascot instead.
  e.settingsRect = []() -> std::optional<RECT> {
    if (!settingsHwnd || !IsWindowVisible(settingsHwnd) || IsIconic(settingsHwnd)) return std::nullopt;
    RECT r{};
    GetWindowRect(settingsHwnd, &r);
    return r;
  };
  e.workArea = [](int x, int y) { return workAreaAtPoint(x, y); };
  return e;
}

// Built once on first use; later swaps go through the reference it returns.
tourEnv& env() {
  static tourEnv e = realTourEnv();
  return e;
}

// In the mini tour, step 2 is in the hub; in the full tour, steps 3 and 4 are.
bool hubStep() { return tour.mini ? tour.step == 2 : tour.step == 3 || tour.step == 4; }
bool wheelStep() { return !tour.mini && tour.step == 4; }
// Counts a wheel box only if it was painted in the last 2 s, so a stale box is never pointed at.
bool wheelFresh(steadyTime now) { return tour.wheelAt && now - *tour.wheelAt < 2s; }

tourFacts currentFacts() {
  Config c = getCfg();
  tourFacts f;
  f.petMode = c.petMode;
  f.name = c.mascotName;
  f.hotkey = c.hotkey;
  f.mouseKey = c.mouseKey;
  f.signedIn = !c.acctSessionProtected.empty();
  // With no play state, wheelSpunToday keeps its default. Otherwise the wheel counts as spun today
  // when it is not marked ready, with a true value, and the hub reports wheel state 0.
  const json& st = *c.playState;
  if (st.is_object() && !st.empty()) {
    const json& w = st.contains("wheel") ? st["wheel"] : json();
    bool ready = w.is_object() && w.value("ready", json()).is_boolean() && w["ready"].get<bool>();
    f.wheelSpunToday = !ready && env().wheelState() == 0;
  }
  return f;
}

// Rebuilds the content from current facts and stores the title|body key that tourTick compares
// against. Measures in a memory DC compatible with the screen.
void layoutCard() {
  tour.card.content = tourContentFor(tour.step, tour.mini, currentFacts());
  tour.card.step = tour.step;
  tour.card.steps = tourSteps();
  tour.layoutKey = tour.card.content.title + "|" + tour.card.content.body;
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  tourMeasure(dc, tour.card);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
}

// On hub steps with the settings window up, points at the fresh wheel box when one applies, or
// else the whole window. Otherwise it points at the mascot.
RECT tourTarget() {
  if (hubStep()) {
    if (auto win = env().settingsRect()) {
      if (wheelStep() && env().hubShown() && wheelFresh(steadyNow())) {
        // Only the part below the hub's top bar and inside the window counts.
        RECT b = tour.wheelRect;
        b.top = std::max<LONG>(b.top, sc(84));
        b.bottom = std::min<LONG>(b.bottom, settingsCtx().clientH);
        if (b.top < b.bottom && settingsHwnd) {
          // Treats the RECT as two POINTs and maps them from the settings window's client
          // coordinates to the screen.
          MapWindowPoints(settingsHwnd, nullptr, reinterpret_cast<POINT*>(&b), 2);
          return b;
        }
      }
      return *win;
    }
  }
  return env().mascotRect();
}

// In fullscreen the card hides and shown is cleared, so the next placement shows it again. Unless
// forced, nothing happens when rect and look are unchanged. A move of the same size and look only
// moves the popup; anything else repaints and shows it.
void placeCard(bool force) {
  if (!tourWnd || !tourActive()) return;
  if (tour.fullscreen) {
    popupHide(tourWnd);
    tour.shown = false;
    return;
  }
  RECT t = tourTarget();
  RECT work = env().workArea((t.left + t.right) / 2, (t.top + t.bottom) / 2);
  tourPlacement p = tourPlaceFor(t, work, tour.card.w, tour.card.h);
  bool sameRect = EqualRect(&p.rc, &tour.rect);
  bool sameLook = p.side == tour.card.side && p.arrowY == tour.card.arrowY;
  if (!force && tour.shown && sameRect && sameLook) return;
  bool sameSize = p.rc.right - p.rc.left == tour.rect.right - tour.rect.left &&
                  p.rc.bottom - p.rc.top == tour.rect.bottom - tour.rect.top;
  tour.rect = p.rc;
  tour.card.side = p.side;
  tour.card.arrowY = p.arrowY;
  if (force || !sameSize || !sameLook || !tour.shown)
    popupShowPainted(tourWnd, p.rc);  // sized while see-through, painted before it shows
  else
    popupMove(tourWnd, p.rc.left, p.rc.top);
  tour.shown = true;
}

// Ends a run without recording it: its target is gone, so the next quiet moment offers it again.
void tourDrop() {
  tour.step = 0;
  tour.highlight.clear();
  tour.advanceAt.reset();
  tour.focusAt.reset();
  // The popup is only hidden, not destroyed, so the next run reuses it.
  if (tourWnd) popupHide(tourWnd);
  tour.shown = false;
}

void runAct(tourAct a) {
  switch (a) {
    case tourAct::next: tourNext(); break;
    case tourAct::skip: tourFinish("skipped"); break;
    case tourAct::endDone: tourFinish("done"); break;
    case tourAct::account:
      tourFinish("done");
      env().openSection("account");
      break;
  }
}

// Returns true with r set when the card handles the message itself; false leaves the message
// unhandled here.
bool cardMsg(HWND w, UINT m, WPARAM wp, LPARAM lp, LRESULT& r) {
  switch (m) {
    case WM_SETCURSOR: {
      POINT pt{};
      GetCursorPos(&pt);
      ScreenToClient(w, &pt);
      SetCursor(LoadCursorW(nullptr, tourBtnAt(tour.card, pt.x, pt.y) >= 0 ? IDC_HAND : IDC_ARROW));
      r = 1;
      return true;
    }
    case WM_MOUSEMOVE: {
      // The coordinates are cast to short, so positions left of or above the window stay negative.
      int h = tourBtnAt(tour.card, short(LOWORD(lp)), short(HIWORD(lp)));
      if (h != tour.card.hover) {
        tour.card.hover = h;
        popupInvalidate(w);
      }
      r = 0;
      return true;
    }
    case WM_LBUTTONUP: {
      int i = tourBtnAt(tour.card, short(LOWORD(lp)), short(HIWORD(lp)));
      // Acts on release over a button; the press itself is not tracked.
      if (i >= 0) runAct(tour.card.content.buttons[size_t(i)].act);
      r = 0;
      return true;
    }
    case WM_KEYDOWN: {
      const auto& bs = tour.card.content.buttons;
      // Enter runs the first primary button. Esc runs the first button when there are two or more,
      // so on the account step it ends the tour as done; with a single button it skips.
      if (wp == VK_RETURN) {
        for (const tourBtn& b : bs)
          if (b.primary) {
            runAct(b.act);
            break;
          }
      } else if (wp == VK_ESCAPE) {
        if (bs.size() >= 2)
          runAct(bs[0].act);
        else
          tourFinish("skipped");
      } else {
        return false;
      }
      r = 0;
      return true;
    }
    default: return false;
  }
}

// Creates the popup only once; placeCard later sets its real size and position.
void createTourWindow() {
  if (tourWnd) return;
  popupKind k;
  k.cls = "OrviskTourCard";
  k.title = "Pemmi – Willkommen";
  k.procName = "tourWndProc";
  k.layer = popupLayer::front;
  k.paint = [](HDC dc, const pixView&) { paintTourCard(dc, tour.card); };
  k.msg = cardMsg;
  k.clickable = true;
  k.takesFocus = true;  // Enter and Esc must reach it
  tourWnd = makePopup(k, 10, 10);
}

void tourTick() {
  steadyTime now = steadyNow();
  // A pending auto-advance takes precedence over everything else on this tick.
  if (tour.advanceAt && now >= *tour.advanceAt) {
    tour.advanceAt.reset();
    tourGo(tour.step + 1);
    return;
  }
  if (wheelStep()) {
    int ws = env().wheelState();
    // Wheel state 1 or 2 marks a spin as seen. Only after that does state 3 schedule the next
    // step, 3.5 s later; a state 3 with no seen spin does not advance.
    if (ws == 1 || ws == 2) tour.wheelSpun = true;
    if (tour.wheelSpun && ws == 3 && !tour.advanceAt) tour.advanceAt = now + 3500ms;
  }
  // Without the mascot (on a team mate's screen, on the UFO trip) the run ends unrecorded. A hub
  // step whose window was closed keeps its step and points at the mascot: moving on would open
  // the window again; without repaints (power saving) the wheel's box only goes stale.
  if (!hubStep() && env().mascotAway()) {
    tourDrop();
    return;
  }
  // Fullscreen is checked at most once a second.
  if (longerAgo(tour.fullscreenAt, now, 1s)) {
    tour.fullscreenAt = now;
    tour.fullscreen = env().fullscreen();
  }
  tourContent c = tourContentFor(tour.step, tour.mini, currentFacts());
  // Same title and body: the card only follows its target. Changed text, for example after pet
  // mode is switched, is measured again and shown anew.
  if (c.title + "|" + c.body == tour.layoutKey) {
    placeCard(false);  // the card follows a moving target
  } else {
    layoutCard();
    placeCard(true);
  }
  // The card takes the keyboard only while nothing else needs it; until then it waits.
  if (tour.focusAt && now >= *tour.focusAt && tour.shown && env().mayTakeFocus()) {
    tour.focusAt.reset();
    // Activated by a placement of its own first (the frame change makes it one even when nothing
    // moves): under Wine a popup activated by SetForegroundWindow alone is handed to the window
    // manager at its next move, which unmaps it for a moment and so takes the keyboard away again.
    SetWindowPos(tourWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_FRAMECHANGED);
    SetForegroundWindow(tourWnd);
  }
}

// Runs once per process. A stored kind is kept, and the background write fills only an empty
// tourKind, so a kind set in the meantime is not overwritten.
void tourDecideKind() {
  if (tour.kindDecided) return;
  tour.kindDecided = true;
  Config c = getCfg();
  if (!c.tourKind.empty()) return;
  std::string kind = tourKindFor(configExisted, c);
  applyCfgBG([kind](Config* x) {
    if (x->tourKind.empty()) x->tourKind = kind;
  });
}

void tourAutoTick() {
  tourDecideKind();
  if (tourActive()) {
    tourTick();
    return;
  }
  tourStartFacts f;
  f.tick = panelState.tickCount;
  withCfg([&f](const Config& c) {
    f.kind = c.tourKind;
    f.state = c.tourState;
  });
  // The cheap facts first: the rest is asked once a second at most, the foreground only last.
  if (tourAutoDecision(f) == tourAutoStart::none) return;
  Config c = getCfg();
  f.powerSave = c.powerSave;
  f.panelShown = panelState.visible;
  f.petMode = c.petMode;
  f.menuOpen = menuState.open;
  f.held = mascot.activity == mascotActivity::grabbed;
  f.flying = mascot.activity == mascotActivity::flying;
  f.walking = mascot.activity == mascotActivity::walking;
  f.withUfo = onUfoTrip(mascot);
  f.awayAtMate = !mascot.awayAt.empty();
  f.inBin = mascot.binGag != binGagPhase::none;
  f.idle = idleFor();
  f.speaking = steadyNow() < speech.until;
  f.signUp = signActive();
  f.gameOn = env().gameOn();
  if (tourAutoDecision(f) == tourAutoStart::none) return;
  f.fullscreen = env().fullscreen();
  switch (tourAutoDecision(f)) {
    case tourAutoStart::none: return;
    case tourAutoStart::markDone:
      applyCfgBG([](Config* x) { x->tourState = "done"; });
      return;
    case tourAutoStart::startFull: tourStart(false); return;
    case tourAutoStart::startMini: tourStart(true); return;
  }
}
}  // namespace

tourEnv& tourServices() { return env(); }
void resetTourServices() { env() = realTourEnv(); }
const tourCard& tourCardShown() { return tour.card; }

// Runs the tour first, then the shop sign every 40 ticks and the recap every 120. Tick ≡ 61 mod
// 120 gives 21 mod 40, so the two checks never share a tick.
void featTick() {
  tourAutoTick();
  if (panelState.tickCount % 40 == 17) shopSignCheck();
  if (panelState.tickCount % 120 == 61) hubCalls().recapCheck();
}

int tourStep() { return tour.step; }
bool tourActive() { return tour.step > 0; }
int tourSteps() { return tour.mini ? 2 : 5; }
std::string tourHighlight() { return tour.highlight; }

// Clears the step before going to step 1, so a run that starts mid-tour begins afresh.
void tourStart(bool mini) {
  createTourWindow();
  tour.mini = mini;
  tour.step = 0;
  tourGo(1);
}

// n is mapped by tourStepFor, and 0 ends the tour as done. Hub steps open the hub's today page and
// take focus 400 ms later; other steps may take focus at once.
void tourGo(int n) {
  int step = tourStepFor(n, tour.mini, env().gameOn());
  if (step == 0) {
    tourFinish("done");
    return;
  }
  steadyTime now = steadyNow();
  tour.step = step;
  logf("tour: step %d of %d\n", step, tourSteps());
  tour.advanceAt.reset();
  tour.highlight.clear();
  tour.card.hover = -1;
  if (hubStep()) {
    env().openHub("today");
    tour.focusAt = now + 400ms;
    if (wheelStep()) {
      tour.highlight = "wheel";
      int ws = env().wheelState();
      // A spin already underway when the wheel step starts counts as seen.
      tour.wheelSpun = ws == 1 || ws == 2;
    }
  } else {
    tour.focusAt = now;
  }
  // The full tour greets with two hearts on its first step.
  if (!tour.mini && step == 1) env().cheer(2);
  layoutCard();
  placeCard(true);
  env().repaintSettings();
  env().startAnim();
}

void tourNext() { tourGo(tour.step + 1); }

// Does nothing without an active run, so a second call neither overwrites the state nor speaks
// again.
void tourFinish(const std::string& state) {
  if (!tourActive()) return;
  tourDrop();
  logf("tour: %s\n", state.c_str());
  applyCfg([state](Config& c) { c.tourState = state; });
  if (state == "skipped") {
    env().say(L("Alles klar! Die Tour findest du jederzeit unter Einstellungen → Allgemein."), 4s);
  } else {
    env().say(L("Viel Spaß mit mir! 💛"), 3s);
    env().cheer(4);
  }
  env().startAnim();
}

// Only the full tour's first step reacts, and only once: a pending advance is not pushed back.
// tourTick moves on 1.5 s later.
void tourPetted() {
  if (tour.mini || tour.step != 1 || tour.advanceAt) return;
  tour.advanceAt = steadyNow() + 1500ms;
  env().say(L("Hihi, das war schön!"), 2s);
}

// Called where the wheel is painted. It always records the box and the time that tourTarget uses,
// but draws the highlight only while a running tour highlights the wheel.
void tourWheelBox(HDC dc, int l, int t, int r, int b) {
  tour.wheelRect = RECT{l, t, r, b};
  tour.wheelAt = steadyNow();
  if (tour.highlight != "wheel" || !tourActive()) return;
  COLORREF colour = colAccent;
  int width = sc(3);
  if (!cfgValue(&Config::powerSave)) {
    // A triangle wave from 0 to 0.5 and back every 1.2 s.
    double d = double(steadyMs(steadyNow()) % 1200) / 1200;
    if (d > 0.5) d = 1 - d;
    colour = blend(colAccent, 0x96E6FF, 0.4 + d);
    width = sc(3) + int(d * sc(4));
  }
  int f = sc(4);
  roundRect(dc, l - f, t - f, r + f, b + f, sc(18), 0xFFFFFFFF, colour, width);
  std::string text = "👉 " + L(std::string("Hier drehen!"));
  // h is half the label width plus 10 per side; the label is centred on the box and straddles its
  // top edge.
  int h = (smeasure(dc, text, setFontBold, sc(4000)).cx + sc(20)) / 2, cx = (l + r) / 2;
  roundRect(dc, cx - h, t - sc(14), cx + h, t + sc(12), sc(26), colour, 0xFFFFFFFF, 0);
  stext(dc, text, setFontBold, setOnAccent, cx - h, t - sc(14), cx + h, t + sc(12),
        DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}
