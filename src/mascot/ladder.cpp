#include "mascot/ladder.h"

#include "app/config.h"
#include "app/guard.h"
#include "app/tables.h"
#include "app/win32.h"
#include "bridge/state.h"
#include "game/play.h"
#include "mascot/framebuf.h"
#include "mascot/physwalk_win.h"
#include "mascot/walkdrive.h"
#include "mascot/walker.h"
#include "mascot/windowplay.h"
#include "media/mediawin.h"
#include "pet/ball.h"
#include "pet/petbubble.h"
#include "web/sitevisit.h"

using namespace std::chrono_literals;

HWND ladderWnd = nullptr;
bool ladderUp = false;

namespace {

RECT ladderRect{};
walkClock::time_point ladderRaisedAt{};
ladderState ladderSt;
frameBuf ladderFrame;
walkClock::time_point importantUntil{};
newsPause newsSt;

void paintLadder(HWND w) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(w, &ps);
  int lw = ladderRect.right - ladderRect.left, lh = ladderRect.bottom - ladderRect.top;
  if (ladderFrame.ensure(dc, lw, lh)) {
    paintLadderPx(ladderFrame.view(), walkUnit());
    BitBlt(dc, 0, 0, lw, lh, ladderFrame.dc, 0, 0, SRCCOPY);
  }
  EndPaint(w, &ps);
}

}  // namespace

LRESULT CALLBACK ladderWndProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  LRESULT r = 0;
  guard("ladderWndProc", false, [&] {
    switch (m) {
      case WM_PAINT: paintLadder(w); break;
      case WM_ERASEBKGND: r = 1; break;
      case WM_MOUSEACTIVATE: r = MA_NOACTIVATE; break;
      default: r = DefWindowProcW(w, m, wp, lp);
    }
  });
  return r;
}

void createLadder() {
  ladderWnd = createKeyedWindow(L"OrviskLadder", L"Brelvo Leiter", 10, 10);
}

void showLadder(int32_t cx, int32_t top, int32_t bottom) {
  if (!ladderWnd) return;
  int u = walkUnit();
  int half = 9 * u / 2;
  bottom = std::min<int32_t>(bottom, workAreaAtPoint(cx, bottom - u).bottom);
  RECT r{cx - half, top, cx + half, bottom};
  walkClock::time_point now = walkClock::now();
  if (ladderUp && EqualRect(&r, &ladderRect)) {
    if (now - ladderRaisedAt >= 600ms) {
      SetWindowPos(ladderWnd, walkerWnd, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
      ladderRaisedAt = now;
    }
    return;
  }
  ladderRaisedAt = now;
  ladderRect = r;
  ladderUp = true;
  if (walkerWnd) SetWindowPos(walkerWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
  SetWindowPos(ladderWnd, walkerWnd ? walkerWnd : HWND_TOPMOST, r.left, r.top, r.right - r.left, r.bottom - r.top,
               SWP_SHOWWINDOW | SWP_NOACTIVATE);
  InvalidateRect(ladderWnd, nullptr, FALSE);
}

void hideLadder() {
  if (ladderUp && ladderWnd) ShowWindow(ladderWnd, SW_HIDE);
  ladderUp = false;
}

bool ladderPhase(size_t i, bool moveDone) {
  walkGeom g = liveWalkGeom(walkerW, walkerH);
  ladderStep s = ladderPhaseStep(curWalk, i, moveDone, ladderSt, g, walkClock::now());
  if (s.count) playCountN("ladderClimbs", 1);
  if (s.announce) {
    static const std::vector<std::string> lines{"Moment, ich hol die Leiter!", "Leiter her …", "Hoch geht's!"};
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
  petWalking = false;
  curWalk.done = nullptr;
  atPerch = false;
  curWalk.kinds.clear();
  hideLadder();
  if (ballState != 0 && ballState != 1) {
    ballState = 0;
    if (ballWnd) ShowWindow(ballWnd, SW_HIDE);
  }
  winPlayMode.clear();
}

void importantWhileAway() {
  importantUntil = walkClock::now() + 4s;
  Snapshot snap = sessionState.snapshot();
  const Session* best = nullptr;
  for (const Session& s : snap.sessions)
    if (s.Status == stDone && (!best || s.Updated > best->Updated)) best = &s;
  std::string text = best ? oneLine(sessionName(getCfg(), *best), 34) : std::string();
  showSign("✔ Fertig!", text, 4000ms);
}

bool importantShowing() { return walkClock::now() < importantUntil; }

bool importantPause() {
  walkClock::time_point now = walkClock::now();
  newsIn in;
  in.talking = getCfg().petMode && std::chrono::steady_clock::now() < speechUntil && bubbleShown && !sitePartying();
  in.news = now < importantUntil;
  in.signUp = signActive();
  in.unixMs = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  int32_t y = 0;
  if (!newsPauseStep(curWalk, newsSt, in, now, walkUnit(), y)) return false;
  if (walkerWnd) {
    SetWindowPos(walkerWnd, HWND_TOPMOST, curWalk.pos.x, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    InvalidateRect(walkerWnd, nullptr, FALSE);
  }
  return true;
}
