/*
 * Drives the ladder popup the mascot climbs, the freeze of a walk while news or speech shows, and
 * the abrupt end of a walk. ladderPhase runs every walk frame: it hands the walk, its segment and
 * this file's ladderState to ladderPhaseStep. It then turns the step's flags into a counted climb,
 * a spoken line, and the popup shown or hidden. importantWhileAway opens a four-second news window
 * that importantShowing and importantPause read. importantPause feeds newsPauseStep with the
 * shared newsPause state, which endNewsPause and stopWalkForGrab reset.
 */
#include "mascot/ladder.h"

#include "base/clock.h"
#include "base/config.h"
#include "win/guard.h"
#include "win/tables.h"
#include "win/win32.h"
#include "bridge/state.h"
#include "play/play.h"
#include "mascot/physwalk_win.h"
#include "mascot/petcalls.h"
#include "mascot/sitetimes.h"
#include "mascot/speech.h"
#include "mascot/state.h"
#include "mascot/popup.h"
#include "mascot/walkdrive.h"
#include "mascot/walker.h"
#include "mascot/windowplay.h"
#include "mascot/worldmon.h"

using namespace std::chrono_literals;

ladderRecord ladderWin;

namespace {

ladderState ladderSt;
walkClock::time_point importantUntil{};
newsPause newsSt;

}  // namespace

void createLadder() {
  popupKind kind;
  kind.cls = "OrviskLadder";
  kind.title = "Brelvo Leiter";
  kind.procName = "ladderWndProc";
  kind.layer = popupLayer::behind;
  // The paint reads walkUnit at paint time, so the ladder scales with the walker.
  kind.paint = [](HDC, const pixView& v) { paintLadderPx(v, walkUnit()); };
  ladderWin.wnd = makePopup(kind, 10, 10);
}

void showLadder(int32_t cx, int32_t top, int32_t bottom) {
  if (!ladderWin.wnd) return;
  int u = walkUnit();
  // Nine units wide, centred on cx. With u = 4, half is 18 and the ladder runs from cx - 18 to cx
  // + 18; an odd u rounds the width down.
  int half = 9 * u / 2;
  // The bottom is cut at the bottom of the work area of the monitor found one unit above it.
  bottom = std::min<int32_t>(bottom, workAreaAtPoint(cx, bottom - u).bottom);
  RECT r{cx - half, top, cx + half, bottom};
  RECT was = popupRect(ladderWin.wnd);
  // If the ladder is already up with the same rect, both the show and the repaint are skipped, so
  // calling this every frame does no extra work.
  bool same = ladderWin.up && EqualRect(&r, &was);
  ladderWin.up = true;
  if (same) return;
  popupShow(ladderWin.wnd, r);
  InvalidateRect(ladderWin.wnd, nullptr, FALSE);
}

void hideLadder() {
  // Hides only when up but always clears the flag, so calling this every frame is cheap.
  if (ladderWin.up) popupHide(ladderWin.wnd);
  ladderWin.up = false;
}

bool ladderPhase(size_t i, bool moveDone) {
  walkGeom g = liveWalkGeom(mascot.walkerW, mascot.walkerH);
  // ladderSt carries the climb across frames. The step decides when to count and when to announce,
  // so neither happens on every frame.
  ladderStep s = ladderPhaseStep(mascot.walk, i, moveDone, ladderSt, g, steadyNow());
  if (s.count) playCountN("ladderClimbs", 1);
  if (s.announce) {
    static const std::vector<std::string> lines{"Moment, ich hol die Leiter!", "Leiter her …", "Hoch geht's!"};
    // One of three lines, picked at random and held for 2 s.
    say(lines[size_t(randBelow(int64_t(lines.size())))], 2000ms);
  }
  if (s.show)
    showLadder(s.cx, s.top, s.bottom);
  else
    hideLadder();
  return s.climbing;
}

void endNewsPause() { newsSt = newsPause{}; }

void stopWalkForGrab() {
  endNewsPause();
  mascot.activity = mascotActivity::home;
  // Clearing done drops the walk's callback, so it does not run after the grab.
  mascot.walk.done = nullptr;
  mascot.atPerch = false;
  mascot.walk.kinds.clear();
  hideLadder();
  // A ball out in play goes back to the panel and its window is hidden. A held or already stowed
  // ball is left as it is.
  if (mascot.ball != ballPhase::inPanel && mascot.ball != ballPhase::held) {
    mascot.ball = ballPhase::inPanel;
    petCalls().hideBall();
  }
  mascot.winPlay = winPlayKind::none;
}

void importantWhileAway() {
  // Picks the finished session updated most recently and shows its name cut to 34 characters. The
  // text is empty when no session finished.
  importantUntil = steadyNow() + 4s;
  Snapshot snap = sessionState.snapshot();
  const Session* best = nullptr;
  for (const Session& s : snap.sessions)
    if (s.Status == stDone && (!best || s.Updated > best->Updated)) best = &s;
  std::string text = best ? oneLine(sessionName(getCfg(), *best), 34) : std::string();
  showSign("✔ Fertig!", text, 4000ms);
}

bool importantShowing() { return steadyNow() < importantUntil; }

bool importantPause() {
  walkClock::time_point now = steadyNow();
  newsIn in;
  // Speech freezes the walk only in pet mode, while the bubble shows and its time has not run out,
  // and never during a site party.
  in.talking = cfgValue(&Config::petMode) && steadyNow() < speech.until && speech.bubbleShown && !sitePartying();
  in.news = now < importantUntil;
  in.signUp = signActive();
  // Milliseconds since the steady clock's epoch, not wall time.
  in.unixMs = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  int32_t y = 0;
  // While newsPauseStep keeps the walk frozen it also gives the walker's y. The window is moved
  // there at the walk's current x and repainted.
  if (!newsPauseStep(mascot.walk, newsSt, in, now, walkUnit(), y)) return false;
  if (walkerWnd) {
    popupMove(walkerWnd, mascot.walk.pos.x, y);
    popupRepaint(walkerWnd);
  }
  return true;
}
