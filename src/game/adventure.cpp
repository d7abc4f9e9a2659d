/*
 * Runs the mascot's UFO and postman adventures on each frame and keeps the notes for the away
 * card. updateAdventure first asks the away book whether the user has come back, which starts the
 * postman or shows the card, then either plans an automatic UFO or advances the running adventure
 * through advStep and turns its events into speech, sounds, toasts and counters in apply. Notes
 * may arrive from any thread, so the book sits under awayMu, while the card's shown notes are used
 * only here. startAdventure fixes the mascot's feet as the target that drawAdventure places the
 * saucer, beam, postman and letter around; without pixels drawAdventure only returns the area it
 * would cover.
 */
#include "game/adventure.h"

#include <cmath>
#include <mutex>

#include "base/config.h"
#include "base/i18n.h"
#include "win/idle.h"
#include "win/mailbox.h"
#include "win/sound.h"
#include "win/tables.h"
#include "win/win32.h"
#include "bridge/state.h"
#include "play/achieve.h"
#include "bridge/toast.h"
#include "mascot/itemdraw.h"
#include "play/play.h"
#include "mascot/wardrobe.h"
#include "mascot/fxwin.h"
#include "mascot/mascot.h"
#include "mascot/popup.h"
#include "mascot/state.h"
#include "mascot/walker.h"
#include "kit/panel.h"
#include "kit/paint.h"
#include "pet/interact.h"
#include "pet/lucky.h"
#include "pet/petbubble.h"
#include "pet/trashbin.h"
#include "pet/ufofly.h"
#include "web/update.h"

using namespace std::chrono_literals;

namespace {
// Where the mascot's feet are, in effects-window coordinates, for this adventure.
double targetX = 0, targetY = 0;
// Zero until autoUfo first runs; afterwards the earliest time of the next automatic UFO.
steadyTime nextUfoAt{};
std::mutex awayMu;
awayBook book;  // under awayMu
std::vector<std::string> awayShown;  // the away card's notes while mascot.awayCardUntil is set
const COLORREF alienGreen = 0x8CDCA0;

std::string petName() {
  std::string n = getCfg().mascotName;
  // An empty configured name falls back to the built-in default.
  return n.empty() ? "Pemmi" : n;
}

// Only a placed free pet is hidden for the UFO and targeted at its own position; otherwise the
// mascot's home is the target.
bool freePetUp(const Config& c) { return c.petMode && mascot.petPlaced; }

const char* pick(std::initializer_list<const char*> lines) { return lines.begin()[randBelow(int64_t(lines.size()))]; }

// Fills the %s of a German note in turn.
std::string fillNote(const char* german, std::initializer_list<std::string> args) {
  // The German key is translated first and then filled; each search starts after the inserted
  // text, so an argument containing %s is not filled again. Surplus arguments are ignored and
  // unfilled %s remain.
  std::string t = L(german);
  size_t from = 0;
  for (const std::string& a : args) {
    size_t at = t.find("%s", from);
    if (at == std::string::npos) break;
    t.replace(at, 2, a);
    from = at + a.size();
  }
  return t;
}

// Each phase change from advStep gets its visible and audible side here, in the order advStep
// returned them.
void apply(advEvent e, steadyTime now) {
  switch (e) {
    case advEvent::invite: say("Ein UFO! Darf ich mitfliegen? (Menü: Festhalten / Mitfliegen)", 6s); break;
    case advEvent::beamUp:
      hidePetForAdventure(true);
      playSoundOpt("throw", false);
      say("Hey! Was ist das für ein Licht?", 2s);
      break;
    case advEvent::abducted:
      updToast(petName() + " " + L("wurde von Aliens entführt! Keine Sorge, kommt gleich zurück."), alienGreen);
      break;
    case advEvent::ufoReturns: playSoundOpt("visit", false); break;
    case advEvent::beamedDown:
      hidePetForAdventure(false);
      say(pick({"Die waren echt nett! 👽", "Ich hab ein Raumschiff von innen gesehen!", "Zurück auf der Erde!"}),
          3500ms);
      mascot.hopAt = now;
      // The UFO achievement and counters come only from a full trip down; ufoKeep jumps past phase
      // 5, so beamedDown never fires then.
      unlockAch("ufo");
      playCount("ufo");
      playCountN("adventures", 1);
      break;
    case advEvent::postArrived:
      say("Oh, der Postbote!", 2s);
      playSoundOpt("remind", false);
      break;
    case advEvent::letter: showAwaySummary(); break;
    case advEvent::postGone: playCountN("adventures", 1); break;
    case advEvent::ufoGone: break;
  }
}

void autoUfo(steadyTime now) {
  // The first call only plans the UFO 60 + randBelow(90) minutes ahead; nothing comes before that.
  if (nextUfoAt == steadyTime{}) nextUfoAt = now + std::chrono::minutes(60 + randBelow(90));
  if (now < nextUfoAt) return;
  Config c = getCfg();
  autoUfoFacts f;
  f.noAdventures = c.noAdventures;
  f.powerSave = c.powerSave;
  f.idle = idleFor();
  f.menuOpen = menuState.open;
  f.mouseMode = panelState.mouseMode;
  f.walking = mascot.activity == mascotActivity::walking;
  f.held = mascot.activity == mascotActivity::grabbed;
  f.flying = mascot.activity == mascotActivity::flying;
  f.awayAtMate = !mascot.awayAt.empty();
  f.binGag = mascot.binGag != binGagPhase::none;
  f.guestVisiting = mascot.guestVisit;
  f.mascotOff = c.mascotPos == "off";
  f.fullscreen = autoUfoDue(f) && fullscreenBusy();  // the foreground is asked only when it matters
  if (!autoUfoDue(f)) return;
  // Only a UFO that actually starts moves the plan on; while something blocks it, the due time
  // stays passed and every frame asks again.
  nextUfoAt = now + std::chrono::minutes(90 + randBelow(150));
  startAdventure(adventureKind::ufo);
}
}  // namespace

// ---------------------------------------------------------------- away notes and the card

void awayNote(const std::string& text) {
  // The idle time is read before the lock, so awayMu is held only around the book.
  auto idle = idleFor();
  std::lock_guard lk(awayMu);
  book.note(text, idle);
}

void awayDone(const std::string& name) {
  awayNote(fillNote("Claude ist in %s fertig geworden", {name.empty() ? "Claude" : name}));
}

void awayVisit(const std::string& name) { awayNote(fillNote("%s war zu Besuch", {name})); }

void awayPost(const std::string& from, const std::string& what) {
  std::string t = fillNote("%s hat dir etwas geschickt: %s", {from, what});
  // Spaces at both ends are cut, e.g. the leading space left when the sender is empty.
  size_t a = t.find_first_not_of(' '), b = t.find_last_not_of(' ');
  awayNote(a == std::string::npos ? "" : t.substr(a, b - a + 1));
}

void showAwaySummary() {
  std::vector<std::string> notes;
  {
    std::lock_guard lk(awayMu);
    // The swap takes every note and empties the book in one step; notes arriving later wait for
    // the next absence.
    notes.swap(book.notes);
  }
  // With no notes the previous card's notes and deadline are left untouched.
  if (notes.empty()) return;
  awayShown = std::move(notes);
  mascot.awayCardUntil = steadyNow() + 25s;
  sessionState.changed();
  kickAnim();
}

// The card needs both shown notes and a deadline still in the future.
bool awayCardShowing() { return !awayShown.empty() && mascot.awayCardUntil && steadyNow() < *mascot.awayCardUntil; }

// Returns the card's height plus sc(8) of spacing, or 0 when no card shows.
int renderAwaySummary(const painter& p, int x, int y, int w) {
  if (!awayCardShowing()) return 0;
  // Measured first, then drawn over the card's background.
  auto content = [&](const painter& q) {
    int h = sc(10);
    h += q.text("✉ " + std::string(L("Während du weg warst")), fontBold, colAccent, x + sc(12), y + h, w - sc(24));
    h += sc(3);
    for (auto& n : awayShown)
      h += q.text("• " + n, fontSmall, colText, x + sc(12), y + h, w - sc(24), true, 2) + sc(2);
    return h + sc(10);
  };
  // The measuring copy neither draws nor feeds the fingerprint, so the height is known before the
  // background goes down under the text.
  painter measure = p;
  measure.draw = false;
  measure.sig = nullptr;
  measure.shown = nullptr;
  int h = content(measure);
  if (p.draw) {
    roundRect(p.dc, x, y, x + w, y + h, sc(14), colCard, colAccent, 1);
    content(p);
  } else {
    content(p);  // folds the card into the panel's fingerprint
  }
  return h + sc(8);
}

// ---------------------------------------------------------------- the adventures

void startAdventure(adventureKind kind) {
  advStart(mascot, kind, steadyNow(), randUnit(), randUnit());
  showFX();
  Config c = getCfg();
  // The target is the bottom centre of the mascot, moved from screen into effects-window
  // coordinates by subtracting the window's origin.
  pxPoint at = freePetUp(c) ? mascot.petPos : mascotHome();
  RECT fx = popupRect(fxState.wnd);
  targetX = double(at.x) + mascot.walkerW / 2.0 - fx.left;
  targetY = double(at.y) + mascot.walkerH - fx.top;
  kickAnim();
}

void hidePetForAdventure(bool hide) {
  if (freePetUp(getCfg()) && walkerWnd) {
    if (hide)
      popupHide(walkerWnd);
    else
      popupShow(walkerWnd);
  }
  panelCalls().refresh();
}

void updateAdventure() {
  steadyTime now = steadyNow();
  awayBook::back back;
  {
    // The postman does not walk over a full-screen program: the card shows at once then.
    bool postAllowed =
        mascot.adventure == adventureKind::none && !cfgValue(&Config::noAdventures) && !cfgValue(&Config::powerSave);
    auto idle = idleFor();
    std::lock_guard lk(awayMu);
    back = book.step(idle, postAllowed);
  }
  if (back == awayBook::back::post && fullscreenBusy()) back = awayBook::back::card;
  if (back == awayBook::back::post)
    startAdventure(adventureKind::post);
  else if (back == awayBook::back::card)
    showAwaySummary();
  // The panel drops the card when its time is up.
  static bool cardShown = false;
  bool showing = awayCardShowing();
  if (cardShown && !showing) sessionState.changed();
  cardShown = showing;
  // Without an adventure only the automatic UFO is checked; showFX and the refresh below are
  // skipped.
  if (mascot.adventure == adventureKind::none) {
    autoUfo(now);
    return;
  }
  showFX();
  for (advEvent e : advStep(mascot, now)) apply(e, now);
  updateUFOFly();
  panelCalls().refresh();
}

void ufoKeep() {
  steadyTime now = steadyNow();
  // Only phases 0 and 1 accept it; the walker window comes back in case beamUp had hidden it.
  if (!advKeep(mascot, now)) return;
  hidePetForAdventure(false);
  say(pick({"Puh, danke! Ich bleib lieber hier.", "Tschüss, Aliens!", "Festgehalten – gerettet!"}), 3s);
  mascot.hopAt = now;
}

void ufoGo() {
  // advGo back-dates the phase, so the next advStep beams the mascot up.
  if (!advGo(mascot, steadyNow())) return;
  say("Juhu, ein Ausflug!", 2s);
}

void ufoRecall() {
  if (!advRecall(mascot, steadyNow())) return;
  playSoundOpt("visit", false);
}

void ufoRadio() {
  if (!advRadio(mascot)) return;
  const std::string& line = ufoLines[size_t(randBelow(int64_t(ufoLines.size())))];
  ufoRadioLine(line);
  // Outside pet mode the radio line also goes out as a toast.
  if (!getCfg().petMode) updToast("📡 " + petName() + ": " + L(line.c_str()), alienGreen);
}

// Phases 0 and 1 offer keep or go, phases 2 and 3 recall or radio; every other phase and the
// postman show no rows.
std::vector<mItem> adventureMenuItems() {
  if (mascot.adventure != adventureKind::ufo) return {};
  auto header = [](const std::string& text) {
    mItem h;
    h.kind = rowHeader;
    h.text = text;
    h.color = alienGreen;
    return h;
  };
  // Each row's command closes the menu after it runs.
  auto then = [](void (*cmd)()) {
    return [cmd] {
      cmd();
      panelCalls().closeMenu();
    };
  };
  if (mascot.adventurePhase == 0 || mascot.adventurePhase == 1)
    return {header("👽 " + std::string(L("Ein UFO ist da!"))),
            named("ufo:keep", selRow(L("Festhalten!"), colOk, then(ufoKeep), L("Pemmi bleibt hier, das UFO fliegt weiter"))),
            named("ufo:go", selRow(L("Mitfliegen lassen"), 0, then(ufoGo), L("ein kurzer Ausflug ins All")))};
  if (mascot.adventurePhase == 2 || mascot.adventurePhase == 3)
    return {header("👽 " + petName() + " " + L("ist im All")),
            named("ufo:recall", selRow(L("Zurückholen"), colOk, then(ufoRecall), L("das UFO bringt Pemmi sofort zurück"))),
            named("ufo:radio", selRow(L("Funkspruch senden"), 0, then(ufoRadio), L("mal hören, wie es oben ist")))};
  return {};
}

// Does not touch the walker window or the effects window.
void resetAdventure() {
  mascot.adventure = adventureKind::none;
  mascot.adventurePhase = 0;
  nextUfoAt = {};
  {
    std::lock_guard lk(awayMu);
    book = awayBook{};
  }
  awayShown.clear();
  mascot.awayCardUntil.reset();
}

// ---------------------------------------------------------------- drawing on the effects window

namespace {
using palette = std::vector<std::pair<char, uint32_t>>;
// Rows of palette keys, 15 cells wide and 6 high for the saucer, each cell m pixels, which is why
// the saucer is centred with 7.5 * m.
const std::vector<std::string> ufoRows = {".....GGGGG.....", "....GwwGGGG....", "..SSSSSSSSSSS..",
                                          ".SyScSyScSySyS.", "..SSSSSSSSSSS..", "....S.....S...."};
const palette ufoColors = {{'G', 0xF0DC96}, {'w', 0xFFFAEB}, {'S', 0xBEAFAA}, {'y', 0x5ADCFA}, {'c', 0x96E678}};
const std::vector<std::string> capRows = {"..BBBBBBB......", ".BBBBBBBBBB....", "BBBBBBBBBBBBB.."};
const palette capColors = {{'B', 0x964628}};
const std::vector<std::string> bagRows = {"KKKK", "Y..Y", "YYYY", "YYYY"};
const palette bagColors = {{'K', 0x285078}, {'Y', 0x5ABEE6}};
const std::vector<std::string> letterRows = {"WWWWWW", "WKWWKW", "WWKKWW", "WWWWWW"};
const palette letterColors = {{'W', 0xF0F8FA}, {'K', 0x8C96A0}};
const uint32_t beamColor = 0x96F0FA;

// Smoothstep clamped at 1, e.g. 0.5 gives 0.5 and 2 gives 1; callers pass only non-negative times.
double smooth(double v) {
  v = std::min(1.0, v);
  return v * v * (3 - 2 * v);
}
}  // namespace

pxRect drawAdventure(HDC dc, const pixView& v, steadyTime now) {
  if (mascot.adventure == adventureKind::none) return pxRect{};
  RECT fx = popupRect(fxState.wnd);
  int W = fx.right - fx.left, H = fx.bottom - fx.top;
  // A pixel view's size wins over the window's.
  if (v.px) W = v.w, H = v.h;
  double t = advSeconds(mascot, now);
  int64_t ms = steadyMs(now);
  int phase = mascot.adventurePhase;
  if (mascot.adventure == adventureKind::ufo) {
    int m = sc(4);
    // The saucer hovers sc(240) above the feet, but never higher than sc(30) from the top.
    double yh = std::max(double(sc(30)), targetY - sc(240));
    double x0 = targetX - 7.5 * m;
    // Travel covers the window width plus the saucer; from the left d is negative, so phase 0
    // starts at x0 + d, fully off the left edge, and phases 2 and 6 leave to the right.
    double d = (W + 15.0 * m) * (mascot.adventureFromLeft ? -1 : 1);
    double x = x0, y = yh;
    if (phase == 0 || phase == 4) {
      x = x0 + (1 - smooth(t / 2.2)) * d;
    } else if (phase == 2 || phase == 6) {
      x = x0 - smooth(t / 2.2) * d;
      y = yh - smooth(t / 2.2) * sc(80);
    }
    // A bob of up to sc(3) pixels either way.
    double b = std::sin(ms / 180.0) * sc(3);
    int top = int(std::floor(y + b));
    int cx = int(x) + 15 * m / 2;
    bool beam = phase == 1 || phase == 5;
    // Twelve bars are spaced to reach from the saucer down to the feet.
    int step = int((targetY - yh) / 12);
    // In phase 1 the mascot rises over 2 s; in phase 5 the same curve runs backwards.
    double p = phase == 1 ? smooth(t / 2) : 1 - smooth(t / 2);
    int u = sc(3);
    // At p = 0 the 12u-tall figure stands on the target; at p = 1 its top sits 4m below the hover
    // line minus its height.
    int figTop = int(targetY - 12 * u - p * (targetY - yh - 4 * m));
    // The saucer, and in the beam phases the beam and the mascot (worn items may reach past the
    // body's grid).
    pxRect area{int32_t(x) - m, top - m, int32_t(x) + 16 * m, top + 7 * m};
    if (beam) {
      int barA = top + 6 * m, barB = barA + 11 * step;
      area.left = std::min(area.left, std::min(cx - 8 * m, int(targetX) - 12 * u));
      area.right = std::max(area.right, std::max(cx + 8 * m, int(targetX) + 12 * u));
      area.top = std::min({area.top, int32_t(std::min(barA, barB)), int32_t(figTop - 6 * u)});
      area.bottom = std::max({area.bottom, int32_t(std::max(barA, barB) + m), int32_t(figTop + 16 * u)});
    }
    // In phase 3 the saucer is away: nothing is drawn and the area is empty.
    if (phase == 3) area = pxRect{};
    if (!v.px) return area;
    if (beam) {
      for (int i = 0; i < 12; i++) {
        // Every other bar is lit, and the pattern shifts every 90 ms.
        if ((i + ms / 90) % 2 != 0) continue;
        // Bars widen downward: half-width 2m for bar 0 and m * 15 / 2 for bar 11.
        int half = m * (i + 4) / 2, barTop = top + 6 * m + i * step;
        v.rect(cx - half, barTop, cx + half, barTop + m, beamColor);
      }
      if (dc) {
        petFX pose;
        pose.mouthOpen = true;
        pose.still = true;
        // Flushing before and after keeps GDI's batched drawing of the mascot in order with the
        // pixel rows written to v.
        GdiFlush();
        drawDressed(dc, int(targetX) - 15 * u / 2, figTop, u, 2, int(ms / 140), pose);
        GdiFlush();
      }
    }
    if (phase != 3) drawRows(v, int(x), top, m, ufoRows, ufoColors, false);
    return area;
  }
  // The postman.
  int m = sc(3);
  double yp = H - 12 * m - sc(4);
  double xs = mascot.adventureFromLeft ? -15.0 * m : double(W);
  // He stops sc(30) beside the target, on the side he came from.
  double xt = mascot.adventureFromLeft ? targetX - 15 * m - sc(30) : targetX + sc(30);
  // Phase 0 walks in over 3.2 s, phase 1 stands, phase 2 walks back out the same way.
  double x = phase == 0 ? xs + (xt - xs) * smooth(t / 3.2) : phase == 1 ? xt : xt + (xs - xt) * smooth(t / 3.2);
  double h = phase == 1 ? 0 : std::fabs(std::sin(ms / 120.0)) * 2 * m;
  pxRect area{int32_t(x) - m, int32_t(yp - h) - 4 * m, int32_t(x) + 17 * m, H};
  double q = smooth(t / 1.6);
  // During phase 1 the letter moves from the bag to sc(60) above the feet over 1.6 s.
  int lx = int(xt + 7.5 * m + (targetX - xt) * q), ly = int(yp - (yp - targetY + sc(60)) * q);
  if (phase == 1) {
    area.left = std::min(area.left, lx - m);
    area.right = std::max(area.right, lx + 7 * m);
    area.top = std::min(area.top, ly - m);
  }
  // The postman needs both the pixels and the DC; without either only the area is returned.
  if (!v.px || !dc) return area;
  mascotLook postman;
  applyFurKey(postman, "blue");
  postman.species = "classic";
  petFX pose;
  pose.arm = phase == 1 ? 1 : 0;
  pose.still = true;
  GdiFlush();
  POINT o = drawMascot(dc, postman, int(x), int(yp - h), m, 3, int(ms / 140), pose);
  GdiFlush();
  // The cap is drawn with its last flag set when he comes from the right.
  drawRows(v, o.x, o.y - 3 * m, m, capRows, capColors, !mascot.adventureFromLeft);
  drawRows(v, o.x + 11 * m, o.y + 7 * m, m, bagRows, bagColors, false);
  if (phase == 1) drawRows(v, lx, ly, m, letterRows, letterColors, false);
  return area;
}
