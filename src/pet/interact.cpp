#include "pet/interact.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "base/clock.h"
#include "base/config.h"
#include "win/mailbox.h"
#include "game/adventure.h"
#include "mascot/deco.h"
#include "mascot/events.h"
#include "mascot/feelings.h"
#include "mascot/fxwin.h"
#include "mascot/ladder.h"
#include "mascot/pet.h"
#include "mascot/state.h"
#include "mascot/walker.h"
#include "mascot/windowplay.h"
#include "mascot/worldmon.h"
#include "media/mediawin.h"
#include "media/music.h"
#include "overlay/panelpaint.h"
#include "overlay/shield.h"
#include "kit/paint.h"
#include "bridge/mood.h"
#include "overlay/ui.h"
#include "overlay/view.h"
#include "overlay/viewpage.h"
#include "pet/ball.h"
#include "pet/lucky.h"
#include "pet/needs.h"
#include "pet/petbubble.h"
#include "pet/throw.h"
#include "pet/trashbin.h"
#include "pet/tricks.h"
#include "team/prank.h"
#include "team/teamthrow.h"
#include "team/teamwin.h"

bool cookieDragging = false;
int cookieX = 0, cookieY = 0;
void petNewsTick() {}

// ---------------------------------------------------------------- animation tick and mouse play

namespace {

using namespace std::chrono_literals;

// Gesture state of the panel; GUI thread only.
struct playRecord {
  steadyTime dragArmedAt{};
  POINT pressPos{};
  double strokeDist = 0;
  POINT strokeLast{};
  POINT ovDragOffset{};
  steadyStamp lastShieldCheck;
  steadyStamp lastPanelFrame;
};
playRecord play;

HCURSOR handCursor = nullptr, moveCursor = nullptr;

int scaled(int v) { return sc(v); }

// Inside r grown by m on every side, bounds inclusive; an empty rectangle never matches.
bool inGrown(const RECT& r, int m, int x, int y) {
  if (r.right <= r.left || r.bottom <= r.top) return false;
  return x >= r.left - m && x <= r.right + m && y >= r.top - m && y <= r.bottom + m;
}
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
  int hit = -1;
  size_t n = std::min(menuState.items.size(), menuState.rects.size());
  for (size_t i = 0; i < n; i++)
    if (menuState.items[i].selectable() && rowContains(menuState.rects[i], x, y)) hit = int(i);
  return hit;
}

void startPanelDrag() {
  POINT c{};
  GetCursorPos(&c);
  play.ovDragOffset = POINT{c.x - panelState.x, c.y - panelState.y};
  panelState.dragging = true;
  SetCapture(overlayHwnd);
}

bool gestureRunning() {
  return mascot.dragArmed || mascot.activity == mascotActivity::grabbed || cookieDragging || panelState.dragging ||
         ballHeld();
}

void saveLiveConfig() { saveConfig(getCfg()); }

// The window the panel sits below while it is dragged.
HWND dragAnchor() {
  if (ladderUp && ladderWnd) return ladderWnd;
  if (walkerWnd && mascot.activity != mascotActivity::home) return walkerWnd;
  return HWND_TOPMOST;
}

void mouseMove(int x, int y) {
  if (ballHeld()) return;
  if (mascot.dragArmed && (std::abs(x - play.pressPos.x) > scaled(10) || std::abs(y - play.pressPos.y) > scaled(10))) {
    startGrab();
    return;
  }
  if (mascot.activity == mascotActivity::grabbed) return;
  if (cookieDragging) {
    cookieX = x;
    cookieY = y;
    if (onMascot(x, y)) mascot.happyUntil = steadyNow() + 300ms;
  } else if (panelState.dragging) {
    POINT c{};
    GetCursorPos(&c);
    POINT at{c.x - play.ovDragOffset.x, c.y - play.ovDragOffset.y};
    if (getCfg().petMode && menuState.open) {
      petPanelMoved = true;
      petPanelPos = at;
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
  if (ballAtRest() && mascotFree() && onBall(x, y)) {
    grabBall();
    SetCapture(overlayHwnd);
  } else if (onCookie(x, y)) {
    cookieDragging = true;
    cookieX = x;
    cookieY = y;
    SetCapture(overlayHwnd);
    kickAnim();
  } else if (onMascot(x, y) && mascotFree() && !binGagActive()) {
    mascot.dragArmed = true;
    play.dragArmedAt = steadyNow();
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
  struct flag {
    flag() { endingGesture = true; }
    ~flag() { endingGesture = false; }
  } ending;
  if (ballHeld()) {
    ReleaseCapture();
    releaseBall();
  } else if (mascot.dragArmed) {
    mascot.dragArmed = false;
    ReleaseCapture();
    poke(isBusy());
  } else if (mascot.activity == mascotActivity::grabbed) {
    ReleaseCapture();
    releaseGrab();
  } else if (cookieDragging) {
    cookieDragging = false;
    ReleaseCapture();
    if (onMascot(x, y))
      feed();
    else
      say("Hey, der Keks!", 1500ms);
  } else if (panelState.dragging) {
    panelState.dragging = false;
    ReleaseCapture();
    saveLiveConfig();
    applyClickThrough();
  }
  // A button up without a gesture of ours does nothing and leaves the capture alone.
}

}  // namespace

void armDrag() {
  mascot.dragArmed = true;
  play.dragArmedAt = steadyNow();
}

void resetPlay() {
  play = playRecord{};
  mascot.dragArmed = false;
  cookieDragging = false;
  cookieX = cookieY = 0;
  panelState.dragging = false;
  petPanelMoved = false;
  petPanelPos = POINT{};
  mascot.happyUntil = {};
}

bool isBusy() {
  Snapshot s = sessionState.snapshot();
  return currentMood(s.sessions, s.pending) == moodWorking;
}

bool fxActive() {
  // The pet's own stamps (hop, speech, happiness) are steady-clock times. A mascot that is not free
  // walks, is held, flies, plays on a window or is away (the UFO trip is a running adventure too).
  auto now = steadyNow();
  return trickActive() || luckyFlying() || (mediaHwnd && mediaCardActive()) || !mascotFree() || adventureRunning() ||
         musicDancing() || prankRunning() || fxBusy() || promptItem().has_value() || reactionsActive() || eventShown() ||
         guestVisiting() || mascot.ball != ballPhase::inPanel || emotionShowing(now) || heartsAlive() ||
         particlesAlive() || coinPopsAlive() || napping() || cookieDragging || binGagActive() || now < speech.until ||
         now - mascot.hopAt < 500ms || now < mascot.happyUntil || mouseMode;
}

// The panel's mascot at home (its moves, a trick, a dance), the pet's effects, a dragged cookie, an
// event: what the panel's frame draws besides the decorations.
bool panelMoving() {
  return mascotFree() || heartsAlive() || particlesAlive() || coinPopsAlive() || cookieDragging || eventShown();
}

animEnv realAnimEnv() {
  animEnv e;
  e.shieldCovered = [] { return shieldCovered(); };
  e.leftButtonDown = [] { return (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0; };
  e.raiseOurWindows = [] { raiseOurWindows(); };
  e.startGrab = [] { startGrab(); };
  e.updateBinGag = [] { updateBinGag(); };
  e.updateBall = [] { updateBall(); };
  e.updatePet = [] { updatePet(); };
  e.updateWindowPlay = [] { updateWindowPlay(); };
  e.updateAdventure = [] { updateAdventure(); };
  e.updateAway = [] { updateAway(); };
  e.updateVisit = [] { updateVisit(); };
  e.updateFX = [] { updateFX(); };
  e.updatePrank = [] { updatePrank(); };
  e.updateMediaWin = [] { updateMediaWin(); };
  e.expireInbox = [] { expireInbox(); };
  e.updateThrow = [] { updateThrow(); };
  e.updateWalker = [] { updateWalker(); };
  e.updateBubble = [] { updateBubble(); };
  e.updateLucky = [] { updateLucky(); };
  e.fxActive = [] { return fxActive(); };
  e.petIdle = [] { return petIdle(); };
  e.decoActive = [] { return decoActive(); };
  e.panelMoving = [] { return panelMoving(); };
  e.setTimer = [](int ms) {
    if (msgHwnd) SetTimer(msgHwnd, animTimer, UINT(ms), nullptr);
  };
  e.killTimer = [] {
    if (msgHwnd) KillTimer(msgHwnd, animTimer);
  };
  e.repaint = [] { panelFrame(); };
  return e;
}

void onAnimTickWith(const animEnv& e) {
  steadyTime now = steadyNow();
  if (shieldUp && longerAgo(play.lastShieldCheck, now, 250ms)) {
    play.lastShieldCheck = now;
    if (e.shieldCovered()) e.raiseOurWindows();
  }
  if (mascot.dragArmed && now - play.dragArmedAt > 300ms && e.leftButtonDown()) e.startGrab();

  e.updateBinGag();
  e.updateBall();
  e.updatePet();
  e.updateWindowPlay();
  e.updateAdventure();
  e.updateAway();
  e.updateVisit();
  e.updateFX();
  e.updatePrank();
  e.updateMediaWin();
  e.expireInbox();
  e.updateThrow();
  e.updateWalker();
  e.updateBubble();
  e.updateLucky();

  constexpr int decoPace = 80;
  int next = e.fxActive() ? 33 : e.petIdle() ? 66 : e.decoActive() ? decoPace : 0;
  if (next != 0) {
    if (next != animInterval) {
      e.setTimer(next);
      animInterval = next;
    }
    animTimerOn = true;
  } else {
    e.killTimer();
    animTimerOn = false;
    animInterval = 0;
  }
  // While only windows outside the panel move (a stroll), the panel's frame keeps the decorations'
  // pace: its flakes step by the clock.
  bool due = next == 0 || next >= decoPace || !play.lastPanelFrame ||
             now - *play.lastPanelFrame >= std::chrono::milliseconds(decoPace) || now < *play.lastPanelFrame ||
             e.panelMoving();
  if (!due) return;
  play.lastPanelFrame = now;
  e.repaint();
}

void onAnimTick() {
  static const animEnv real = realAnimEnv();
  onAnimTickWith(real);
}

void enterInteractive() {
  closeMenu();
  if (mouseMode) return;
  mouseMode = true;
  applyClickThrough();
  grabMouse();
  say("Maus-Modus an – pack mich!", 3000ms);
  kickAnim();
  refresh();
}

void exitInteractive() {
  if (!mouseMode) return;
  mouseMode = false;
  if (mascot.activity == mascotActivity::grabbed || mascot.dragArmed) {
    // The running drag keeps the capture and ends by itself on button up.
    applyClickThrough();
    refresh();
    return;
  }
  cookieDragging = false;
  if (panelState.dragging) panelState.dragging = false;
  ReleaseCapture();
  applyClickThrough();
  releaseMouse();
  saveLiveConfig();
  refresh();
}

void onOverlayCaptureLost() {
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
  int x = short(LOWORD(lp)), y = short(HIWORD(lp));
  grabInput(msg);
  if (msg == WM_LBUTTONDOWN && inGrown(collapseRect, 0, x, y) &&
      (getCfg().collapsed || mouseMode || menuState.open)) {
    toggleCollapsed();
    return;
  }
  if (msg == WM_LBUTTONDOWN && !menuState.open && !onMascot(x, y) && dismissAt(x, y)) return;
  if (menuState.open) {
    menuState.lastInput = wallNow();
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
    int third = (r.right - r.left) / 3;
    bool arrow = row.text.size() >= 3 && row.text.compare(row.text.size() - 3, 3, "\xE2\x80\xBA") == 0;
    if (row.left && x < r.left + third && !arrow)
      onMenuKey(hotkeyLeft);
    else if (row.right && x > r.right - third && !row.enter)
      onMenuKey(hotkeyRight);
    else
      onMenuKey(hotkeyEnter);
  } else if (msg == WM_RBUTTONUP) {
    if (menuState.page == "main")
      closeMenu();
    else
      onMenuKey(hotkeyLeft);
  }
}

bool onOverlaySetCursor(LPARAM) {
  if (!(mouseMode || menuState.open || mascot.activity == mascotActivity::grabbed || panelState.dragging || cookieDragging ||
        ballHeld() || visitMode == "held"))
    return false;
  if (!handCursor) handCursor = LoadCursorW(nullptr, IDC_HAND);
  if (!moveCursor) moveCursor = LoadCursorW(nullptr, IDC_SIZEALL);
  POINT c{};
  GetCursorPos(&c);
  if (overlayHwnd) ScreenToClient(overlayHwnd, &c);
  bool mascot = onMascot(c.x, c.y);
  if (menuState.open && !mascot)
    SetCursor(menuHit(c.x, c.y) >= 0 ? handCursor : moveCursor);
  else
    SetCursor(mascot ? handCursor : moveCursor);
  return true;
}

POINT clampInArea(RECT area, int x, int y, int w, int h, double scale) {
  (void)h;
  if (area.left >= area.right) return POINT{x, y};
  int m60 = int(60 * scale + 0.5), m40 = int(40 * scale + 0.5);
  x = std::min(x, int(area.right) - m60);
  if (x + w < area.left + m60) x = area.left + m60 - w;
  y = std::min(y, int(area.bottom) - m40);
  y = std::max(y, int(area.top));
  return POINT{x, y};
}

POINT clampToScreen(int x, int y, int w, int h) {
  RECT area = workAreaAtPoint(x + w / 2, y + std::min(h, sc(40)) / 2);
  return clampInArea(area, x, y, w, h, dpiScale);
}
