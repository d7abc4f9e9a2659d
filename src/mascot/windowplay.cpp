/*
 * Connects the window play's rules to Win32. Window facts are read with IsWindowVisible,
 * GetWindowLongPtrW and DwmGetWindowAttribute into winFacts and judged by climbableFrom. The
 * winPlayOut each rule returns is carried out here as speech, a sound, a hop, a kick or the next
 * act time. tryWindowClimb fills climbCandidates through EnumWindows, lets chooseClimb pick,
 * stores the choice in winPlay and walks there. arrived then starts the climb, and
 * updateWindowPlay advances it every frame on the shared mascot record.
 */
#include "mascot/windowplay.h"

#include <dwmapi.h>

#include <chrono>

#include "base/clock.h"
#include "base/config.h"
#include "win/mailbox.h"
#include "win/sound.h"
#include "win/win32.h"
#include "mascot/fxwin.h"
#include "mascot/physwalk_win.h"
#include "mascot/speech.h"
#include "mascot/state.h"
#include "mascot/popup.h"
#include "mascot/walker.h"

winPlayState winPlay;
std::vector<const void*> climbCandidates;

namespace {

constexpr DWORD attrFrameBounds = 9;  // DWMWA_EXTENDED_FRAME_BOUNDS
constexpr DWORD attrCloaked = 14;     // DWMWA_CLOAKED

// Turns the opaque handle that the rules keep back into an HWND.
HWND hwndOf(const void* h) { return static_cast<HWND>(const_cast<void*>(h)); }

std::pair<pxRect, bool> climbablePx(const void* h) {
  auto [r, ok] = climbableRect(hwndOf(h));
  return {pxFromRect(r), ok};
}

walkGeom liveGeom() { return liveWalkGeom(mascot.walkerW, mascot.walkerH); }

void carryOut(const winPlayOut& o) {
  // Seconds become milliseconds, so a 2.5 s line shows for 2500 ms.
  for (const winLine& l : o.lines) say(l.text, std::chrono::milliseconds(int64_t(l.secs * 1000)));
  if (o.land) playSoundOpt("land", false);
  if (o.hop) mascot.hopAt = steadyNow();
  if (o.kick) kickAnim();
  if (o.nextAct) mascot.petNextAct = *o.nextAct;
}

// Runs when the walk to the window's side ends. The window is read afresh, so one that has closed
// meanwhile starts no climb.
void arrived(int32_t x, int32_t y) {
  winPlayOut o = arriveAtWindow(mascot.winPlay, winPlay, mascot.petPos, pxPoint{x, y}, climbablePx(winPlay.wnd),
                                steadyNow(), sharedWalkRand());
  carryOut(o);
}

}  // namespace

std::pair<RECT, bool> climbableRect(HWND w) {
  winFacts f;
  f.visible = w && IsWindowVisible(w);
  if (f.visible) {
    f.iconic = IsIconic(w);
    // Only the low 32 bits of the style are kept for the caption test.
    f.style = uint64_t(GetWindowLongPtrW(w, GWL_STYLE)) & 0xFFFFFFFFu;
    DWORD cloaked = 0;
    f.cloaked = SUCCEEDED(DwmGetWindowAttribute(w, attrCloaked, &cloaked, sizeof cloaked)) && cloaked != 0;
    RECT d{};
    // A failed DWM read leaves dwmFrame unset, while windowRect is read either way.
    if (SUCCEEDED(DwmGetWindowAttribute(w, attrFrameBounds, &d, sizeof d))) f.dwmFrame = pxFromRect(d);
    RECT wr{};
    if (GetWindowRect(w, &wr)) f.windowRect = pxFromRect(wr);
  }
  auto [r, ok] = climbableFrom(f, liveGeom());
  return {RECT{r.left, r.top, r.right, r.bottom}, ok};
}

BOOL CALLBACK winEnum(HWND w, LPARAM) {
  // The mascot's own windows are never climbed.
  for (HWND own : {overlayHwnd, walkerWnd, msgHwnd, fxState.wnd})
    if (own && w == own) return TRUE;
  // TRUE keeps EnumWindows going, and FALSE stops it once addClimbCandidate reports the list full.
  return addClimbCandidate(climbCandidates, w, climbableRect(w).second) ? TRUE : FALSE;
}

bool windowInFront(int i, const RECT& r) {
  if (i < 0 || size_t(i) >= climbCandidates.size()) return false;
  perchSpot(liveGeom());
  return windowInFront(walkWindows, climbCandidates[size_t(i)], pxFromRect(r), mascot.walkerH);
}

bool tryWindowClimb() {
  if (getCfg().noWindowPlay) return false;
  climbCandidates.clear();
  EnumWindows(winEnum, 0);
  const walkGeom g = liveGeom();
  climbWindows wins;
  wins.rectOf = climbablePx;
  // Adapts the rules' index and pxRect to the HWND-side windowInFront.
  wins.inFront = [](size_t i, const pxRect& r) { return windowInFront(int(i), RECT{r.left, r.top, r.right, r.bottom}); };
  auto choice = chooseClimb(climbCandidates, wins, pxFromRect(workAreaOf(overlayHwnd)), g, sharedWalkRand());
  if (!choice) return false;
  winPlay.wnd = choice->wnd;
  winPlay.rect = choice->rect;
  winPlay.side = choice->side;
  // Walks along the floor under the current spot to the chosen side's x, and arrived starts the
  // climb there.
  walkTo({mascot.petPos, pxPoint{choice->x, petFloorAt(mascot.petPos.x)}}, arrived);
  return true;
}

void startWinFall(const std::string& text) {
  winPlayOut o;
  beginWinFall(mascot.winPlay, winPlay, text, steadyNow(), o);
  carryOut(o);
}

void updateWindowPlay() {
  if (mascot.winPlay == winPlayKind::none) return;
  winPlayIn in;
  in.petMode = getCfg().petMode;
  // While the pet is grabbed or flying, the frame ends the play.
  in.held = (mascot.activity == mascotActivity::grabbed || mascot.activity == mascotActivity::flying);
  // The one window read of a frame, skipped when the play ends anyway.
  if (in.petMode && !in.held) in.win = climbablePx(winPlay.wnd);
  in.g = liveGeom();
  in.floorAt = petFloorAt;
  winPlayOut o = winPlayFrame(mascot.winPlay, winPlay, mascot.petPos, in, steadyNow(), sharedWalkRand());
  carryOut(o);
  // The walker window follows only when the frame moved the pet.
  if (o.move && walkerWnd) {
    popupMove(walkerWnd, mascot.petPos.x, mascot.petPos.y);
    popupRepaint(walkerWnd);
  }
}

void winPlayPose(petFX& fx, int& pose) {
  // Only the phase of this count matters, for the arm's 200 or 400 ms alternation, so the clock's
  // epoch makes no difference.
  int64_t unixMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(steadyNow().time_since_epoch()).count();
  wearWinPose(winPoseFor(mascot.winPlay, unixMs), fx, pose);
}
