/*
 * Turns mouse messages on the overlay panel into gestures: picking up the ball, dragging the
 * cookie to the mascot, pressing or grabbing the mascot, stroking it, dragging the panel, and
 * clicking menu rows. onOverlayMouse is the entry point; it lets the collapse button and dismiss
 * areas go first, sends events to onMenuMouse while the menu is open and no gesture runs, and
 * otherwise dispatches to mouseMove, leftDown and leftUp. leftDown chooses a gesture and takes
 * capture, leftUp ends the active one and releases it, and onOverlayCaptureLost finishes a gesture
 * whose capture was taken away. Gesture state lives in the play record and the shared mascot,
 * cookie, panel and menu state.
 */
#include "overlay/panelmouse.h"

#include <algorithm>
#include <cmath>

#include "base/clock.h"
#include "base/config.h"
#include "kit/paint.h"
#include "kit/panel.h"
#include "mascot/ladder.h"
#include "mascot/pet.h"
#include "mascot/speech.h"
#include "mascot/state.h"
#include "mascot/walker.h"
#include "overlay/menu.h"
#include "overlay/shield.h"
#include "overlay/ui.h"
#include "overlay/view.h"
#include "overlay/viewpage.h"
#include "pet/ball.h"
#include "pet/interact.h"
#include "pet/throw.h"
#include "pet/trashbin.h"
#include "team/teamwin.h"
#include "win/mailbox.h"

namespace {

using namespace std::chrono_literals;

// Gesture state of the panel; GUI thread only.
struct playRecord {
  // Where the button went down; a press turns into a grab only after moving far enough from it.
  POINT pressPos{};
  // Path length over the mascot since the pointer last left it or last counted as a stroke.
  double strokeDist = 0;
  POINT strokeLast{};
  // Cursor offset from the panel's top-left at drag start, so the panel keeps its place under the
  // pointer.
  POINT ovDragOffset{};
};
playRecord play;

// Loaded on first use by onOverlaySetCursor and then reused.
HCURSOR handCursor = nullptr, moveCursor = nullptr;

int scaled(int v) { return sc(v); }

// Inside r grown by m on every side, bounds inclusive; an empty rectangle never matches.
bool inGrown(const RECT& r, int m, int x, int y) {
  // With r spanning 10..20 and m = 4, any x from 6 to 24 matches.
  if (r.right <= r.left || r.bottom <= r.top) return false;
  return x >= r.left - m && x <= r.right + m && y >= r.top - m && y <= r.bottom + m;
}
// Hit margins differ: 6 scaled pixels around the mascot, 4 around the ball, none for the cookie,
// which also needs cookieAvailable.
bool onMascot(int x, int y) { return inGrown(mascotRect, scaled(6), x, y); }
bool onBall(int x, int y) { return inGrown(menuState.ballRect, scaled(4), x, y); }
bool onCookie(int x, int y) { return cookieAvailable() && inGrown(menuState.cookieRect, 0, x, y); }

bool ballAtRest() { return mascot.ball == ballPhase::inPanel; }

// Left and top inclusive, right and bottom exclusive; empty rectangles never match.
bool rowContains(const RECT& r, int x, int y) {
  if (r.right <= r.left || r.bottom <= r.top) return false;
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}
// The last selectable row whose rectangle holds the point, or -1.
int menuHit(int x, int y) {
  // On overlapping rows the later one wins, since the loop keeps overwriting; rows beyond the
  // shorter of items and rects are ignored.
  int hit = -1;
  size_t n = std::min(menuState.items.size(), menuState.rects.size());
  for (size_t i = 0; i < n; i++)
    if (menuState.items[i].selectable() && rowContains(menuState.rects[i], x, y)) hit = int(i);
  return hit;
}

void startPanelDrag() {
  POINT c{};
  GetCursorPos(&c);
  // Screen cursor minus panel position, so later moves can place the panel straight from
  // GetCursorPos; the capture keeps moves and the button up coming after the pointer leaves the
  // panel.
  play.ovDragOffset = POINT{c.x - panelState.x, c.y - panelState.y};
  panelState.dragging = true;
  SetCapture(overlayHwnd);
}

bool gestureRunning() {
  // True while any pressed gesture runs; menu routing and capture-loss handling both depend on it.
  return mascot.dragArmed || mascot.activity == mascotActivity::grabbed || cookieState.dragging ||
         panelState.dragging || ballHeld();
}

void saveLiveConfig() { saveConfig(getCfg()); }

// The window the panel sits below while it is dragged.
HWND dragAnchor() {
  // SetWindowPos puts the panel just below the given window, so the ladder, or the walker while
  // the mascot is away from home, stays in front of it during the drag.
  if (ladderWin.up && ladderWin.wnd) return ladderWin.wnd;
  if (walkerWnd && mascot.activity != mascotActivity::home) return walkerWnd;
  return HWND_TOPMOST;
}

void mouseMove(int x, int y) {
  if (ballHeld()) return;
  // A held ball ignores moves here; an armed mascot press becomes a grab once the pointer moves
  // more than 10 scaled pixels on either axis from pressPos.
  if (mascot.dragArmed && (std::abs(x - play.pressPos.x) > scaled(10) || std::abs(y - play.pressPos.y) > scaled(10))) {
    startGrab();
    return;
  }
  if (mascot.activity == mascotActivity::grabbed) return;
  if (cookieState.dragging) {
    cookieState.x = x;
    cookieState.y = y;
    // Each move over the mascot with the cookie keeps it happy for another 300 ms.
    if (onMascot(x, y)) mascot.happyUntil = steadyNow() + 300ms;
  } else if (panelState.dragging) {
    POINT c{};
    GetCursorPos(&c);
    POINT at{c.x - play.ovDragOffset.x, c.y - play.ovDragOffset.y};
    // In pet mode with the menu open the drag moves only the pet panel and leaves the config
    // alone; otherwise the position becomes "custom" with the new coordinates.
    if (getCfg().petMode && menuState.open) {
      petPanel.moved = true;
      petPanel.pos = at;
    } else {
      // Saved once when the drag ends.
      updateCfg(
          [&](Config* c) {
            c->position = "custom";
            c->x = at.x;
            c->y = at.y;
          },
          cfgSave::later);
    }
    if (overlayHwnd) SetWindowPos(overlayHwnd, dragAnchor(), at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    panelState.x = at.x;
    panelState.y = at.y;
  } else {
    // Leaving the mascot resets the distance; over it each move adds the straight-line step from
    // the last point, and past 40 scaled pixels it counts as one pet and starts over. strokeLast
    // updates on every move, so the first step onto the mascot counts from where the pointer was
    // outside it.
    if (!onMascot(x, y)) {
      play.strokeDist = 0;
    } else {
      play.strokeDist += std::hypot(double(x - play.strokeLast.x), double(y - play.strokeLast.y));
      if (play.strokeDist > scaled(40)) {
        play.strokeDist = 0;
        pet();
      }
    }
    play.strokeLast = POINT{x, y};
  }
}

void leftDown(int x, int y) {
  // Priority on overlap: ball (only at rest, with the mascot free), then cookie, then the mascot
  // (free and with no bin gag); any other press drags the panel.
  if (ballAtRest() && mascotFree() && onBall(x, y)) {
    grabBall();
    SetCapture(overlayHwnd);
  } else if (onCookie(x, y)) {
    cookieState.dragging = true;
    cookieState.x = x;
    cookieState.y = y;
    SetCapture(overlayHwnd);
    kickAnim();
  } else if (onMascot(x, y) && mascotFree() && !binGagActive()) {
    armDrag();
    play.pressPos = POINT{x, y};
    kickAnim();
    SetCapture(overlayHwnd);
  } else {
    startPanelDrag();
  }
}

// Set while a button-up ends a gesture: its own ReleaseCapture must not end it a second time.
bool endingGesture = false;

void leftUp(int x, int y) {
  // ReleaseCapture sends WM_CAPTURECHANGED before it returns, so the flag keeps
  // onOverlayCaptureLost from ending the same gesture again; the destructor clears it on every
  // path out.
  struct flag {
    flag() { endingGesture = true; }
    ~flag() { endingGesture = false; }
  } ending;
  if (ballHeld()) {
    ReleaseCapture();
    releaseBall();
  } else if (mascot.dragArmed) {
    // A press that never moved far enough is a poke.
    mascot.dragArmed = false;
    ReleaseCapture();
    poke(isBusy());
  } else if (mascot.activity == mascotActivity::grabbed) {
    ReleaseCapture();
    releaseGrab();
  } else if (cookieState.dragging) {
    cookieState.dragging = false;
    ReleaseCapture();
    // Dropping the cookie on the mascot feeds it; anywhere else the mascot says a line instead.
    if (onMascot(x, y))
      feed();
    else
      say("Hey, der Keks!", 1500ms);
  } else if (panelState.dragging) {
    // Saves the position written during the moves, then reapplies click-through for the panel's
    // current mode.
    panelState.dragging = false;
    ReleaseCapture();
    saveLiveConfig();
    applyClickThrough();
  }
  // A button up without a gesture of ours does nothing and leaves the capture alone.
}

}  // namespace

void resetPlay() {
  // Resets the gesture and pet-panel state to defaults; capture and cursor are left as they are.
  play = playRecord{};
  resetPetPlay();
  panelState.dragging = false;
  petPanel.moved = false;
  petPanel.pos = POINT{};
}

void enterInteractive() {
  // The menu closes even when mouse mode is already on.
  closeMenu();
  if (panelState.mouseMode) return;
  panelState.mouseMode = true;
  applyClickThrough();
  grabMouse();
  say("Maus-Modus an – pack mich!", 3000ms);
  kickAnim();
  refresh();
}

void exitInteractive() {
  if (!panelState.mouseMode) return;
  panelState.mouseMode = false;
  // While the mascot is pressed or grabbed only the mode flag and click-through change; otherwise
  // cookie and panel drags are dropped without their drop actions, the capture and mouse are
  // released, and the config is saved.
  if (mascot.activity == mascotActivity::grabbed || mascot.dragArmed) {
    // The running drag keeps the capture and ends by itself on button up.
    applyClickThrough();
    refresh();
    return;
  }
  cookieState.dragging = false;
  if (panelState.dragging) panelState.dragging = false;
  ReleaseCapture();
  applyClickThrough();
  releaseMouse();
  saveLiveConfig();
  refresh();
}

void onOverlayCaptureLost() {
  // An armed press that never became a grab is simply cancelled, with no poke; any other running
  // gesture ends as a button up at the current cursor, converted to client coordinates.
  if (endingGesture || !gestureRunning() || !overlayHwnd) return;
  if (mascot.dragArmed && mascot.activity != mascotActivity::grabbed) {  // only pressed: no poke
    mascot.dragArmed = false;
    return;
  }
  POINT c{};
  GetCursorPos(&c);
  ScreenToClient(overlayHwnd, &c);
  leftUp(c.x, c.y);
}

void onOverlayMouse(UINT msg, LPARAM lp) {
  // Signed 16-bit client coordinates, so points left of or above the panel come out negative.
  int x = short(LOWORD(lp)), y = short(HIWORD(lp));
  grabInput(msg);
  // The collapse button reacts to presses only while the panel is collapsed, in mouse mode or
  // showing the menu.
  if (msg == WM_LBUTTONDOWN && inGrown(viewState.collapse, 0, x, y) &&
      (getCfg().collapsed || panelState.mouseMode || menuState.open)) {
    toggleCollapsed();
    return;
  }
  // With the menu closed, dismissAt gets the first chance at a press off the mascot and consumes
  // it when it returns true.
  if (msg == WM_LBUTTONDOWN && !menuState.open && !onMascot(x, y) && dismissAt(x, y)) return;
  if (menuState.open) {
    menuState.lastInput = wallNow();
    // Menu open and no gesture: presses on a row do nothing here (the row runs on button up) and
    // presses off rows drag the panel, while presses on the mascot or a free toy fall through to
    // the gestures. Moves over the mascot also fall through so stroking still works; every other
    // message goes to onMenuMouse.
    if (!gestureRunning()) {
      bool onToy = (ballAtRest() && mascotFree() && onBall(x, y)) || onCookie(x, y);
      if (msg == WM_LBUTTONDOWN && !onMascot(x, y) && !onToy) {
        if (menuHit(x, y) < 0) startPanelDrag();
        return;
      }
      if (!(msg == WM_LBUTTONDOWN) && !(msg == WM_MOUSEMOVE && onMascot(x, y))) {
        onMenuMouse(msg, x, y);
        return;
      }
    }
  }
  switch (msg) {
    case WM_MOUSEMOVE: mouseMove(x, y); break;
    case WM_LBUTTONDOWN: leftDown(x, y); break;
    case WM_LBUTTONUP: leftUp(x, y); break;
    case WM_LBUTTONDBLCLK:
      if (onMascot(x, y)) dance();
      break;
    default: break;  // right button up does nothing outside the menu
  }
}

void onMenuMouse(UINT msg, int x, int y) {
  // Hovering selects a row and refreshes only when the selection changes; button up and right
  // button up act only through the branches below.
  int hit = menuHit(x, y);
  if (msg == WM_MOUSEMOVE) {
    if (hit >= 0 && hit != menuState.sel) {
      menuState.sel = hit;
      menuState.lastInput = wallNow();
      refresh();
    }
  } else if (msg == WM_LBUTTONUP && hit >= 0) {
    menuState.sel = hit;
    const RECT r = menuState.rects[hit];
    const mItem& row = menuState.items[hit];
    // A row 300 wide at left 0 gives third 100: x 50 sends Left if the row has a left action and
    // its text does not end with the three compared bytes, x 250 sends Right if it has a right
    // action and no enter action, anything else sends Enter. Every key is sent with click = true.
    int third = (r.right - r.left) / 3;
    bool arrow = row.text.size() >= 3 && row.text.compare(row.text.size() - 3, 3, "\xE2\x80\xBA") == 0;
    if (row.left && x < r.left + third && !arrow)
      onMenuKey(hotkeyLeft, true);
    else if (row.right && x > r.right - third && !row.enter)
      onMenuKey(hotkeyRight, true);
    else
      onMenuKey(hotkeyEnter, true);
  } else if (msg == WM_RBUTTONUP) {
    // Right button up goes back one page, or closes the menu on the main page.
    if (menuState.page == "main")
      closeMenu();
    else
      onMenuKey(hotkeyLeft, true);
  }
}

bool onOverlaySetCursor(LPARAM) {
  // Returns false, leaving the cursor to default handling, unless mouse mode, the menu or some
  // drag or hold is active.
  if (!(panelState.mouseMode || menuState.open || mascot.activity == mascotActivity::grabbed || panelState.dragging ||
        cookieState.dragging || ballHeld() || visitState.mode == "held"))
    return false;
  if (!handCursor) handCursor = LoadCursorW(nullptr, IDC_HAND);
  if (!moveCursor) moveCursor = LoadCursorW(nullptr, IDC_SIZEALL);
  POINT c{};
  GetCursorPos(&c);
  if (overlayHwnd) ScreenToClient(overlayHwnd, &c);
  bool mascot = onMascot(c.x, c.y);
  // With the menu open, rows show the hand and other spots the move cursor; otherwise the hand
  // marks the mascot and the move cursor everything else.
  if (menuState.open && !mascot)
    SetCursor(menuHit(c.x, c.y) >= 0 ? handCursor : moveCursor);
  else
    SetCursor(mascot ? handCursor : moveCursor);
  return true;
}
