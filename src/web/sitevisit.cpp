/*
 * Watches the foreground window from a background task and walks the mascot onto the browser while
 * the maker's website is in front. siteWatchLoop reads the title each round, siteTitle turns it
 * into a section, and siteWatchStep turns the rounds into event 46 or 51, which are posted to the
 * GUI thread. There onSiteSeen asks siteVisitGate, startSiteVisit builds the walk with
 * buildSitePlan and schedules a comment, siteRompAgain chains romps while the site stays seen, and
 * onSiteLeft walks the mascot back. Times the other side reads live in siteShared and are touched
 * only under siteMu.
 */
#include "web/sitevisit.h"

#include <dwmapi.h>

#include <algorithm>
#include <map>
#include <mutex>

#include "base/config.h"
#include "base/log.h"
#include "base/random.h"
#include "base/text.h"
#include "base/wake.h"
#include "base/wide.h"
#include "bridge/state.h"
#include "win/guard.h"
#include "win/mailbox.h"
#include "win/sound.h"
#include "win/tables.h"
#include "play/play.h"
#include "mascot/ladder.h"
#include "mascot/physwalk_win.h"
#include "mascot/popup.h"
#include "mascot/sitetimes.h"
#include "mascot/speech.h"
#include "mascot/state.h"
#include "mascot/walker.h"
#include "kit/panel.h"
#include "pet/flavour.h"
#include "web/webclient.h"

using namespace std::chrono_literals;

namespace {
// The visit, GUI thread only.
bool visitActive = false;
// Section of the last spoken comment; onSiteSeen stays quiet while the browser still shows it.
std::string lastCommentSection;
// Time of the last comment; a new section gets one only once more than 6 s have passed since it.
steadyStamp lastCommentAt;
// Last blocking reason logged, so a reason repeated every 0.7 s round is logged once; cleared when
// a visit starts.
std::string lastWaitReason;
// Pet-mode home taken at the visit's start; onSiteLeft walks back here instead of to the current
// home.
pxPoint savedPetSpot;

// Separators matched in window titles; siteTitleFor steps past middleDot by its size because it is
// more than one byte.
const std::string middleDot = "\xC2\xB7";
const std::string enDash = "\xE2\x80\x93";

std::string hostOf(const std::string& base) {
  size_t s = base.find("://");
  std::string h = s == std::string::npos ? base : base.substr(s + 3);
  return h.substr(0, h.find('/'));
}

// A random whole number in [0, n) and a fraction in [0, 1) from the planner's source.
int64_t rndInt(const walkWorld& w, int64_t n) { return w.rnd.intn ? w.rnd.intn(n) : 0; }
// Both helpers give 0 without a random source, so romp then puts every point at lo with the bare
// pause.
double rndUnit(const walkWorld& w) { return w.rnd.unit ? w.rnd.unit() : 0; }

// Points on height y within [lo, hi]: a walk at every third, jumps between.
void romp(walkPlan& p, const walkWorld& w, int32_t lo, int32_t hi, int32_t y, int n, double pause, double spread) {
  // width is at least 1 so rndInt never gets 0, and is computed in 64 bits so hi - lo cannot
  // overflow; with n = 9, steps 3, 6 and 9 walk and the other six jump, each pausing between pause
  // and pause + spread.
  int64_t width = std::max<int64_t>(1, int64_t(hi) - lo);
  for (int i = 1; i <= n; i++)
    p.add({int32_t(lo + rndInt(w, width)), y}, i % 3 == 0 ? 'w' : 'j', pause + rndUnit(w) * spread);
}

// A fall from the current position to the surface under it, when it lies lower than 2 units.
surf fallFrom(walkPlan& p, const walkWorld& w, pxPoint start) {
  // The probe starts 3 units above start, so the surface the walker stands on is found rather than
  // the next one down.
  surf s = surfaceBelow(w.surfs, w.mons, start.x, start.y - 3 * w.g.u, w.g);
  // Only a drop of more than 2 units adds a fall point; the surface is returned either way as the
  // start of later path planning.
  if (std::abs(s.y - start.y) > 2 * w.g.u) p.add({start.x, s.y}, 'f', 0.1);
  return s;
}

void showWalker() {
  updateWalker();
  if (walkerWnd) popupShow(walkerWnd);
  kickAnim();
}

bool heldOrFlying() {
  return mascot.activity == mascotActivity::grabbed || mascot.activity == mascotActivity::flying;
}
}  // namespace

// ---- pieces without a window

std::pair<std::string, bool> siteTitleFor(const std::string& raw, const std::string& host) {
  std::string t = trimSpace(raw);
  // Any title containing "Admin" is refused before the other tests, even one that would otherwise
  // match.
  if (t.find("Admin") != std::string::npos) return {"", false};
  // brand: the title begins with one fixed word and contains another; hosted: the host appears
  // anywhere, ignoring ASCII case; an empty host never matches.
  bool brand = t.rfind("Pemmi", 0) == 0 && t.find("Brelvo") != std::string::npos;
  bool hosted = !host.empty() && asciiLower(t).find(asciiLower(host)) != std::string::npos;
  if (!brand && !hosted) return {"", false};
  size_t dot = t.find(middleDot);
  if (dot == std::string::npos) return {"Start", true};
  std::string sec = trimSpace(t.substr(dot + middleDot.size()));
  // The section ends at whichever dash comes first (npos is largest, so min picks a present one);
  // a cut at 0 is ignored. Example: "X · Download – Y" gives "Download", and an empty rest gives
  // "Start".
  size_t cut = std::min(sec.find(enDash), sec.find('-'));
  if (cut != std::string::npos && cut > 0) sec = trimSpace(sec.substr(0, cut));
  return {sec.empty() ? "Start" : sec, true};
}

std::pair<std::string, bool> siteTitle(const std::string& title) {
  return siteTitleFor(title, hostOf(webServiceBase()));
}

// Over rounds: the site in front marks it seen and returns 46 on every such round; any other
// window or none starts the leave timer on the first miss and returns 51 once misses last over
// 1200 ms. At 0.7 s rounds, misses at 0 s and 0.7 s stay quiet and the one at 1.4 s gives 51.
int siteWatchStep(siteWatchState& w, siteFront front, bool match, steadyTime now) {
  if (front == siteFront::own) {
    w.leaveAt.reset();
    return 0;
  }
  if (front == siteFront::other && match) {
    w.seen = true;
    w.leaveAt.reset();
    return 46;
  }
  // Before the site was ever seen, misses do nothing.
  if (!w.seen) return 0;
  if (!w.leaveAt) {
    w.leaveAt = now;
    return 0;
  }
  if (now - *w.leaveAt <= 1200ms) return 0;
  w.seen = false;
  w.leaveAt.reset();
  return 51;
}

// The first true fact wins, so the reason returned is the earliest failing one in this order.
std::pair<bool, std::string> siteVisitGate(const siteVisitFacts& f) {
  if (f.powerSave) return {false, "Energiesparmodus"};
  if (f.held) return {false, "Pemmi wird gerade gehalten / fliegt"};
  if (f.important) return {false, "Pemmi zeigt gerade etwas Wichtiges"};
  if (f.away) return {false, "Pemmi ist gerade nicht da"};
  if (f.noWalker) return {false, "Menü / Maus-Modus offen"};
  // Blocks without a reason, so onSiteSeen logs nothing.
  if (f.partying) return {false, ""};
  if (!f.petMode && f.mascotOff) return {false, "Maskottchen ist ausgeblendet"};
  if (f.frameW < f.minFrameW) return {false, "Browserfenster zu klein"};
  return {true, ""};
}

sitePlan buildSitePlan(const walkWorld& w, pxPoint start, bool fromHome, bool petMode, const pxRect& frame) {
  const walkGeom& g = w.g;
  sitePlan out;
  out.plan = walkPlan(start);
  walkPlan& p = out.plan;
  surf from;
  // Starting mid-scene, the walker first falls to whatever surface lies under it.
  if (!fromHome) {
    from = fallFrom(p, w, start);
  } else {
    const pxMon& m = monitorOf(w, {start.x, start.y});
    from = floorOf(m, g);
    // A home more than 4 units above the monitor floor starts, in pet mode, from the surface under
    // it; otherwise a 'c' point drops straight to the floor with a 0.4 s pause.
    if (start.y < from.y - 4 * g.u) {
      if (petMode)
        from = surfaceBelow(w.surfs, w.mons, start.x, start.y - 4 * g.u, g);
      else
        p.add({start.x, from.y}, 'c', 0.4);
    }
  }

  // The target is the first non-floor surface whose window top lies within sc(4) of the frame's
  // top and overlaps it horizontally.
  const surf* target = nullptr;
  for (const surf& s : w.surfs)
    if (!s.floor && std::abs(s.win.top - frame.top) <= g.sc(4) && s.win.left < frame.right && s.win.right > frame.left) {
      target = &s;
      break;
    }
  // The walker is centred on the frame, clamped onto the target; without one it goes to the bottom
  // of the work area of the monitor under the frame's centre, sc(12) from either side.
  int32_t cx = (frame.left + frame.right) / 2;
  int32_t tx, ty, lo, hi;
  if (target) {
    tx = clampX(cx - g.walkerW / 2, *target);
    ty = target->y;
  } else {
    const pxMon& m = monitorOf(w, {cx, (frame.top + frame.bottom) / 2});
    int32_t l = m.work.left + g.sc(12), r = m.work.right - g.walkerW - g.sc(12);
    tx = std::max(l, std::min(cx - g.walkerW / 2, r));
    ty = m.work.bottom - g.walkerH;
  }
  homeFrom(p, w, tx, ty, from);
  // When homeFrom added any point, the last gets the 3.5 s arrival pause; arrival is its index, or
  // 0 when the path stayed at the start.
  if (p.points.size() > 1) p.pauses.back() = 3.5;
  out.arrival = p.points.size() - 1;

  // The romp spans sc(90) either side of the arrival x, narrowed to the target's ends; without a
  // target it is not narrowed.
  lo = tx - g.sc(90);
  hi = tx + g.sc(90);
  if (target) {
    lo = std::max(lo, target->l);
    hi = std::min(hi, target->r);
  }
  romp(p, w, lo, hi, ty, 9, 0.25, 0.5);
  return out;
}

walkPlan siteRompPlan(const walkWorld& w, pxPoint at, const surf& s) {
  walkPlan p(at);
  // sc(110) either side, kept on the surface, with six points pausing 0.5 to 1.7 s.
  int32_t lo = std::max(at.x - w.g.sc(110), s.l), hi = std::min(at.x + w.g.sc(110), s.r);
  romp(p, w, lo, hi, s.y, 6, 0.5, 1.2);
  return p;
}

// Built on first call; the returned reference stays valid for the program's life. Keys must equal
// the sections siteTitleFor yields, "Start" being its default.
const std::vector<std::string>& siteLines(const std::string& section) {
  static const std::map<std::string, std::vector<std::string>> lines = {
      {"Start", {"Hey, das ist ja MEINE Webseite! 🥳", "Guck mal, da bin ich drauf!", "Meine eigene Webseite – wie cool!"}},
      {"Download", {"Mich runterladen? Hast du doch schon! 😄", "Ich bin doch schon da!", "Doppelt hält besser? 😜"}},
      {"Haustier", {"Das bin ich als Haustier!", "Haustier-Modus – mein Lieblingsmodus!", "Da lauf ich frei rum!"}},
      {"Team", {"Team! Ich fliege gern zu deinen Leuten!", "Wirf mich mal zu jemandem!"}},
      {"Schilder", {"Meine Schilder! Ich halte die so gern hoch!", "✔ Fertig! … so sieht das aus!"}},
      {"Funktionen", {"Das kann ich alles!", "Ganz schön viel, oder?"}},
      {"FAQ", {"Frag mich ruhig!", "Ich weiß die Antworten 🤓"}},
      {"Füttern", {"Kekse?! Wo? 🍪", "Fütter mich doch auch hier!"}},
  };
  static const std::vector<std::string> other = {"Ui, was ist das hier?", "Spannend!", "Hihi, das bin ja ich!"};
  auto it = lines.find(section);
  return it == lines.end() ? other : it->second;
}

// Both stamps must be set; the limits are inclusive, so exactly 6 minutes after the start still
// counts.
bool siteBridgeWindow(const steadyStamp& visitStart, const steadyStamp& lastSeen, steadyTime now) {
  return visitStart && lastSeen && now - *visitStart <= 6min && now - *lastSeen <= 2min;
}

// ---- the task

std::string windowTitle(HWND w) {
  // 513 characters hold 512 of title plus the terminator; failure or an empty title gives n <= 0
  // and "".
  wchar_t buf[513]{};
  int n = GetWindowTextW(w, buf, 513);
  if (n <= 0) return "";
  return u8(std::wstring_view(buf, size_t(n)));
}

void siteWatchLoop() {
  wakeSignal tick;  // nothing sends to it: the 0.7 s rounds
  siteWatchState w;
  std::string loggedSection;
  bool loggedSeen = false;
  for (;;) {
    tick.wait(700ms);
    Config c = getCfg();
    if (c.powerSave || c.noSiteVisit) continue;
    HWND fg = GetForegroundWindow();
    DWORD pid = 0;
    if (fg) GetWindowThreadProcessId(fg, &pid);
    // A missing foreground window counts as none, one of this process as own, anything else as
    // other; only other windows have their title read.
    siteFront front = !fg ? siteFront::none : pid == ownPid ? siteFront::own : siteFront::other;
    std::string title, section;
    bool match = false;
    if (front == siteFront::other) {
      title = windowTitle(fg);
      std::tie(section, match) = siteTitle(title);
    }
    int code = siteWatchStep(w, front, match, steadyNow());
    if (code == 46) {
      // Event 46 repeats every round, so the sighting is logged only first or on a section change.
      if (!loggedSeen || section != loggedSection)
        // The title is outside text: only an argument of the line, cut and quoted.
        logf("Webseite im Browser erkannt: %s (Bereich %s)", jsonQuote(cutUtf8(title, 200)).c_str(),
             cutUtf8(section, 80).c_str());
      loggedSeen = true;
      loggedSection = section;
      {
        // lastSeen and section are shared with the GUI thread and the bridge; the lock is released
        // before posting.
        std::lock_guard lk(siteMu);
        siteShared.lastSeen = steadyNow();
        siteShared.section = section;
      }
      // The browser's handle rides in LPARAM so the GUI thread can measure its frame.
      postEvent(msgSiteSeen, (LPARAM)fg);
    } else if (code == 51) {
      // Forgetting the logged state makes the next sighting log again, even in the same section.
      loggedSeen = false;
      postEvent(msgSiteLeft, 0);
    }
  }
}

// ---- the GUI thread

void siteComment(const std::string& section) {
  lastCommentSection = section;
  lastCommentAt = steadyNow();
  say(pickLine(siteLines(section)), 3500ms);
}

// During a visit only comments follow: none while sitePartying() holds, none twice in a row for
// one section, none within 6 s of the last. Otherwise a visit is tried and a blocking reason
// logged only when it differs from the last.
void onSiteSeen(HWND browser) {
  std::string section = siteLastSection();
  if (visitActive) {
    if (sitePartying() || section == lastCommentSection) return;
    if (longerAgo(lastCommentAt, steadyNow(), 6s)) siteComment(section);
    return;
  }
  std::string why = startSiteVisit(browser, section);
  if (!why.empty() && why != lastWaitReason) {
    lastWaitReason = why;
    logf("Webseiten-Besuch wartet: %s", why.c_str());
  }
}

std::string startSiteVisit(HWND browser, const std::string& section) {
  Config c = getCfg();
  RECT fr{};
  // The DWM frame bounds are preferred; a failed call or a zero right edge falls back to the
  // window rectangle.
  if (FAILED(DwmGetWindowAttribute(browser, DWMWA_EXTENDED_FRAME_BOUNDS, &fr, sizeof fr)) || fr.right == 0)
    GetWindowRect(browser, &fr);
  siteVisitFacts f;
  f.powerSave = c.powerSave;
  f.held = mascot.dragArmed || heldOrFlying();
  f.important = importantShowing() || signActive();
  f.away = !mascot.awayAt.empty() || onUfoTrip(mascot);
  f.noWalker = !walkerWnd || panelState.mouseMode || panelState.dragging || menuState.open;
  f.partying = sitePartying();
  f.petMode = c.petMode;
  f.mascotOff = c.mascotPos == "off";
  f.frameW = fr.right - fr.left;
  f.minFrameW = sc(200);
  auto [start, why] = siteVisitGate(f);
  if (!start) return why;

  steadyTime now = steadyNow();
  {
    std::lock_guard lk(siteMu);
    // visitStart is published before the walk starts, so the bridge window begins at the decision.
    siteShared.visitStart = now;
  }
  strollSize();
  pxPoint from;
  bool fromHome = false;
  // A walking or playing mascot starts where it is, after being stopped; only an idle one starts
  // from home, letting buildSitePlan use the floor.
  if (mascot.activity == mascotActivity::walking) {
    from = mascot.walk.pos;
    stopWalkForGrab();
  } else if (mascot.winPlay != winPlayKind::none || mascot.ball != ballPhase::inPanel) {
    from = mascot.petPos;
    stopWalkForGrab();
  } else {
    from = mascotHome();
    fromHome = true;
  }
  walkWorld w = liveWalkWorld(liveWalkGeom(mascot.walkerW, mascot.walkerH));
  sitePlan sp = buildSitePlan(w, from, fromHome, c.petMode, pxFromRect(fr));

  visitActive = true;
  if (c.petMode) savedPetSpot = mascotHome();
  bool pet = c.petMode;
  // When the walk ends, outside pet mode romping continues through siteRompAgain; in pet mode the
  // mascot stays and its next own action comes 40 s plus randBelow(40) s later.
  startPlannedWalk(sp.plan, [pet](int32_t x, int32_t y) {
    if (!pet) {
      siteRompAgain(x, y);
      return;
    }
    mascot.petPos = {x, y};
    mascot.petNextAct = steadyNow() + std::chrono::seconds(40 + randBelow(40));
  });
  // The walk's timing: the total, and when the walker reaches the arrival point (its leave time
  // less its pause). times and pauses carry a dummy entry in front: entry i ends at point i.
  double total = 0, arrive = 0;
  const walkRun& run = mascot.walk;
  // When the run's times do not line up with the plan's points, both stay 0. Example:
  // times[arrival] 8.5 s less its 3.5 s pause gives arrive = 5.0 s.
  if (sp.plan.points.size() > 1 && run.times.size() == sp.plan.points.size()) {
    total = run.times.back();
    if (sp.arrival > 0) arrive = run.times[sp.arrival] - run.pauses[sp.arrival];
  }
  {
    std::lock_guard lk(siteMu);
    siteShared.rompUntil = now + std::chrono::duration_cast<steadyTime::duration>(std::chrono::duration<double>(total));
    siteShared.approachUntil = now + std::chrono::duration_cast<steadyTime::duration>(std::chrono::duration<double>(arrive));
  }
  playSoundOpt("walk", false);
  speech.until = steadyTime{};
  // A separate task waits arrival plus 150 ms, 5150 ms for arrive = 5.0, then asks the GUI thread
  // for the first comment; the signal is never sent, so the wait always runs out.
  goSafe("site-comment", [arrive] {
    wakeSignal never;
    never.wait(std::chrono::milliseconds(int64_t(arrive * 1000) + 150));
    postEvent(msgSiteComment, 0);
  });
  showWalker();
  lastWaitReason.clear();
  playCount("site");
  logf("Webseiten-Besuch gestartet (Bereich %s)", cutUtf8(section, 80).c_str());
  return "";
}

// Called when a romp walk ends outside pet mode. When the visit ended or the site was last seen
// over 3 s ago, the walker goes home from the surface under it; otherwise another six-point romp
// starts with this function as its end callback and rompUntil moves to its end.
void siteRompAgain(int32_t x, int32_t y) {
  walkWorld w = liveWalkWorld(liveWalkGeom(mascot.walkerW, mascot.walkerH));
  surf s = surfaceBelow(w.surfs, w.mons, x, y - 3 * w.g.u, w.g);
  siteTimes t = siteTimesNow();
  if (!visitActive || longerAgo(t.lastSeen, steadyNow(), 3s)) {
    visitActive = false;
    walkPlan p({x, y});
    pxPoint home = mascotHome();
    homeFrom(p, w, home.x, home.y, s);
    // A one-point home path means the walker is already there, so no walk starts.
    if (p.points.size() >= 2) {
      startPlannedWalk(p, nullptr);
      showWalker();
    }
    return;
  }
  walkPlan p = siteRompPlan(w, {x, y}, s);
  // A one-point romp ends the chain; the walker stays without a callback.
  if (p.points.size() < 2) return;
  startPlannedWalk(p, [](int32_t x, int32_t y) { siteRompAgain(x, y); });
  double total = mascot.walk.times.empty() ? 0 : mascot.walk.times.back();
  std::lock_guard lk(siteMu);
  siteShared.rompUntil = steadyNow() + std::chrono::duration_cast<steadyTime::duration>(std::chrono::duration<double>(total));
}

void onSiteLeft() {
  if (!visitActive) return;
  // The visit and its shared times end before any early return, so a held, flying or away mascot,
  // or one with binGag inside, still leaves the visit.
  visitActive = false;
  {
    std::lock_guard lk(siteMu);
    siteShared.approachUntil.reset();
    siteShared.rompUntil.reset();
  }
  if (heldOrFlying() || onUfoTrip(mascot) || mascot.binGag == binGagPhase::inside) return;
  Config c = getCfg();
  pxPoint from;
  if (mascot.activity == mascotActivity::walking) {
    from = mascot.walk.pos;
    stopWalkForGrab();
  } else if (!c.petMode) {
    return;
  } else {
    from = mascot.petPos;
  }
  // In pet mode the way back ends at the spot saved at the start, else at the current home, after
  // a fall to the surface under the walker.
  pxPoint to = c.petMode ? savedPetSpot : mascotHome();
  walkWorld w = liveWalkWorld(liveWalkGeom(mascot.walkerW, mascot.walkerH));
  walkPlan p(from);
  surf s = fallFrom(p, w, from);
  homeFrom(p, w, to.x, to.y, s);
  if (p.points.size() < 2) return;
  bool pet = c.petMode;
  startPlannedWalk(p, [pet](int32_t x, int32_t y) {
    if (pet) mascot.petPos = {x, y};
  });
  showWalker();
  logf("Webseite nicht mehr im Fokus – Pemmi geht zurück");
}
