/*
 * Decides which of the app's windows take mouse clicks and which let them through, from a snapshot
 * of the mouse-related state. It also manages the shield: nearly invisible topmost windows, one
 * per work area, that take the foreground while the panel holds the mouse. grabMouse puts them up
 * and remembers the previous foreground window; releaseMouse hides them and hands the foreground
 * back. Both restack the app's windows through raiseOurWindows, and shieldWndProc keeps the shield
 * under the walker. The file also draws the mouse-mode help card and stores the cookie and ball
 * rectangles in menuState.
 */
#include "overlay/shield.h"

#include <map>
#include <string>

#include "base/config.h"
#include "win/guard.h"
#include "base/i18n.h"
#include "overlay/mirrors.h"
#include "win/mailbox.h"
#include "win/tables.h"
#include "win/win32.h"
#include "mascot/ladder.h"
#include "mascot/mascot.h"
#include "mascot/state.h"
#include "mascot/walker.h"
#include "mascot/windowplay.h"
#include "overlay/menu.h"
#include "overlay/panelmouse.h"
#include "kit/paint.h"
#include "kit/theme.h"
#include "overlay/ui.h"
#include "pet/ball.h"
#include "pet/interact.h"
#include "team/teamwin.h"

shieldRecord shields;

namespace {

// Falls back to the executable's module handle while hInstance is unset.
HINSTANCE module() { return hInstance ? hInstance : GetModuleHandleW(nullptr); }

clickState currentClick() {
  // Reads the config once per snapshot, only for its pet-mode flag.
  Config c = getCfg();
  return clickState{panelState.mouseMode,
                    menuState.open,
                    mascot.activity == mascotActivity::grabbed,
                    panelState.dragging,
                    cookieState.dragging,
                    mascot.ball == ballPhase::held,
                    visitState.mode == "held",
                    mascot.dragArmed,
                    mascot.activity == mascotActivity::walking,
                    mascot.activity == mascotActivity::flying,
                    mascot.winPlay != winPlayKind::none,
                    c.petMode};
}

}  // namespace

bool panelTakesMouse(const clickState& s) {
  return s.mouseMode || s.menuOpen || s.petGrabbed || s.ovDragging || s.cookieDragging || s.ballHeld || s.guestHeld;
}
bool walkerTakesMouse(const clickState& s) {
  bool engaged = s.mouseMode || s.menuOpen || s.petGrabbed || s.guestHeld;
  // Walking, flying or window play counts as roaming regardless of pet mode; otherwise pet mode
  // decides.
  bool roaming = (s.petWalking || s.petFlying || s.winPlay) ? true : s.petMode;
  // A grab or an armed drag always takes the mouse. Otherwise the walker takes it only when
  // engaged and roaming: with the menu open and the mascot idle outside pet mode, clicks pass
  // through.
  return s.petGrabbed || s.dragArmed || (engaged && roaming);
}
bool visitTakesMouse(const clickState& s) { return s.mouseMode || s.menuOpen || s.guestHeld; }

// Each window that exists gets the negation of its rule: click-through exactly when it should not
// take the mouse.
void applyClickThrough() {
  clickState s = currentClick();
  if (overlayHwnd) setClickThrough(overlayHwnd, !panelTakesMouse(s));
  if (walkerWnd) setClickThrough(walkerWnd, !walkerTakesMouse(s));
  if (visitState.wnd) setClickThrough(visitState.wnd, !visitTakesMouse(s));
}

void toggleMouseMode() {
  if (panelState.mouseMode)
    exitInteractive();
  else
    enterInteractive();
}

HWND newShieldWindow() {
  HWND w = CreateWindowExW(WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TOPMOST, L"OrviskShield", L"Brelvo Desktop Overlay",
                           WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, module(), nullptr);
  // An alpha of 1 out of 255 keeps the shield's black fill nearly invisible.
  if (w) SetLayeredWindowAttributes(w, 0, 1, LWA_ALPHA);
  return w;
}

void createShield() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = shieldWndProc;
  wc.hInstance = module();
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = L"OrviskShield";
  RegisterClassExW(&wc);
  shields.wnd = newShieldWindow();
}

void grabMouse() {
  // Does nothing when the shield is already up, was never created, or mouse capture is off in the
  // config.
  if (panelState.shieldUp || !shields.wnd) return;
  if (!getCfg().captureMouse) return;
  panelState.shieldUp = true;
  HWND fg = GetForegroundWindow();
  // Only a window that is not one of ours is remembered, so the release never hands the foreground
  // back to the shield, the panel or the settings.
  if (fg != shields.wnd && fg != overlayHwnd && fg != settingsHwnd) shields.prevForeground = fg;
  std::vector<RECT> areas = allWorkAreas();
  while (!areas.empty() && shields.more.size() + 1 < areas.size()) shields.more.push_back(newShieldWindow());
  for (size_t i = 0; i < areas.size(); i++) {
    HWND w = i == 0 ? shields.wnd : shields.more[i - 1];
    // A shield whose creation failed is null and its area stays uncovered.
    if (!w) continue;
    const RECT& r = areas[i];
    SetWindowPos(w, HWND_TOPMOST, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  }
  SetForegroundWindow(shields.wnd);
  ClipCursor(nullptr);
  // Runs after the shields are shown so the app's windows end up above them.
  raiseOurWindows();
}

void releaseMouse() {
  // Refuses while the menu is open or mouse mode is on, so the shield stays as long as either one
  // needs it.
  if (!panelState.shieldUp || menuState.open || panelState.mouseMode) return;
  panelState.shieldUp = false;
  if (shields.wnd) ShowWindow(shields.wnd, SW_HIDE);
  for (HWND w : shields.more)
    if (w) ShowWindow(w, SW_HIDE);
  if (shields.prevForeground) {
    if (IsWindow(shields.prevForeground)) SetForegroundWindow(shields.prevForeground);
    shields.prevForeground = nullptr;
  }
  raiseOurWindows();
  // Records a tick deadline twelve ticks after the current one.
  shields.raiseUntilTick = panelState.tickCount + 12;
}

void liftAboveOverlay() {
  const UINT f = SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE;
  for (HWND w : {ballWnd, visitState.wnd, ladderWin.up ? ladderWin.wnd : (HWND) nullptr, walkerWnd})
    if (w) SetWindowPos(w, HWND_TOPMOST, 0, 0, 0, 0, f);
}

void raiseOurWindows() {
  const UINT f = SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE;
  liftAboveOverlay();
  if (overlayHwnd) {
    // Places the overlay just below the ladder window while it is up, else below the walker while
    // the mascot is away from home, else at the top of the topmost band.
    HWND anchor = HWND_TOPMOST;
    if (ladderWin.up && ladderWin.wnd)
      anchor = ladderWin.wnd;
    else if (walkerWnd && mascot.activity != mascotActivity::home)
      anchor = walkerWnd;
    SetWindowPos(overlayHwnd, anchor, 0, 0, 0, 0, f);
  }
  for (const auto& m : mirrors)
    if (m.hwnd) SetWindowPos(m.hwnd, HWND_TOPMOST, 0, 0, 0, 0, f);
}

// Walks at most 64 windows up the z-order from the shield and skips hidden ones. The first visible
// window of another process means the shield is covered; reaching the top, or 64 windows of our
// own, means it is not.
bool shieldCovered() {
  if (!shields.wnd) return false;
  DWORD own = GetCurrentProcessId();
  HWND w = shields.wnd;
  for (int i = 0; i < 64; i++) {
    w = GetWindow(w, GW_HWNDPREV);
    if (!w) return false;
    if (!IsWindowVisible(w)) continue;
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid != own) return true;
  }
  return false;
}

LRESULT CALLBACK shieldWndProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  LRESULT result = 0;
  bool handled = false;
  // If guard ends the callback before anything set handled, the final line still hands the message
  // to DefWindowProc.
  guard("shieldWndProc", false, [&] {
    switch (m) {
      case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        FillRect(dc, &ps.rcPaint, (HBRUSH)GetStockObject(BLACK_BRUSH));
        EndPaint(w, &ps);
        handled = true;
        break;
      }
      case WM_ERASEBKGND: result = 1; handled = true; break;
      // A click on the shield does not activate it.
      case WM_MOUSEACTIVATE: result = MA_NOACTIVATE; handled = true; break;
      case WM_WINDOWPOSCHANGING: {
        auto* pos = reinterpret_cast<WINDOWPOS*>(lp);
        // Any z-order move of the shield is redirected to just below the walker, so the walker
        // stays clickable above it.
        if (pos && !(pos->flags & SWP_NOZORDER) && walkerWnd) pos->hwndInsertAfter = walkerWnd;
        break;
      }
      case WM_LBUTTONDOWN:
      case WM_LBUTTONUP:
      case WM_RBUTTONDOWN:
      // A click on the shield restacks the app's windows instead of reaching anything below.
      case WM_RBUTTONUP: raiseOurWindows(); handled = true; break;
      default: break;
    }
    if (!handled) {
      result = DefWindowProcW(w, m, wp, lp);
      handled = true;
    }
  });
  return handled ? result : DefWindowProcW(w, m, wp, lp);
}

// Returns the card's height. A measuring pass with draw off and no sig runs first, and its height
// sizes the card box before the real pass draws the texts.
int renderMouseCard(const painter& p, int lm, int y, int w) {
  Config c = getCfg();
  int R = lm + w, x0 = lm + sc(12), wi = w - sc(24);
  int y0 = y + sc(10);
  std::string title = std::string(L("Maus-Modus an")) + " · " + c.mouseKey + " " + L("schaltet aus");
  std::string help = std::string(L("• Irgendwo ziehen = Overlay verschieben")) + "\n" +
                     L("• Maskottchen anklicken = anstupsen") + "\n" + L("• Mit der Maus drüberstreicheln = streicheln") +
                     "\n" + L("• Keks zum Maskottchen ziehen = füttern") + "\n" +
                     L("• Ball rausziehen und werfen = Apportieren") + "\n" +
                     L("• Maskottchen packen, schwungvoll ziehen, loslassen = werfen") + "\n" + L("• Doppelklick = Tanz!");
  char counters[96];
  snprintf(counters, sizeof counters, "%lld× gestreichelt · %lld× gefüttert ♥", (long long)c.pets,
           (long long)c.totalFed);
  auto content = [&](const painter& q) {
    int th = q.text(title, fontBold, colAccent, x0, y0, wi);
    int y1 = y0 + th + sc(3);
    int hh = q.text(help, fontSmall, colText, x0, y1, wi - sc(30), true, 9);
    int y2 = y1 + hh + sc(4);
    int sh = q.text(counters, fontSmall, 0x00AA96FF, x0, y2, wi);
    return y2 + sh + sc(10) - y;
  };
  // The cookie is 6 cells of sc(3) in the top-right corner; the ball, 5 cells wide, sits sc(14)
  // below it. Both rectangles are stored in menuState even on passes that do not draw.
  int cs = sc(3) * 6;
  menuState.cookieRect = RECT{R - sc(12) - cs, y + sc(12), R - sc(12), y + sc(12) + cs};
  menuState.ballRect = RECT{menuState.cookieRect.left, menuState.cookieRect.bottom + sc(14), menuState.cookieRect.left + 5 * sc(3),
                  menuState.cookieRect.bottom + sc(14) + 5 * sc(3)};
  painter m = p;
  m.draw = false;
  m.sig = nullptr;
  int height = content(m);
  if (p.draw) {
    drawCardBox(p.dc, lm, y, R, y + height, sc(14), noColor);
    content(p);
    if (cookieAvailable() && !cookieState.dragging)
      sprite(p.dc, menuState.cookieRect.left, menuState.cookieRect.top, sc(3), 0, 0, menuCookieRows, menuCookieColors);
    if (mascot.ball == ballPhase::inPanel && mascot.activity == mascotActivity::home)
      sprite(p.dc, menuState.ballRect.left, menuState.ballRect.top, sc(3), 0, 0, menuBallRows, menuBallColors);
  } else {
    // Without drawing, the caller's painter still sees the same texts, so the fingerprint changes
    // when they do.
    content(p);  // the fingerprint pass sees the same texts
  }
  return height;
}
