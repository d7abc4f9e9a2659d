/*
 * Drives the overlay panel window. refresh recomputes visibility, width, position, alpha and
 * region from the config and a session snapshot, then asks for a repaint only when a fingerprint
 * of the would-be frame has changed. That fingerprint comes from a render into a kept memory DC
 * with the painter's sig set; the painting itself happens later through WM_PAINT. onTickWith runs
 * the per-tick services through a replaceable tickEnv, spreads them over residues of the tick
 * count, and ends with refresh. The placement and visibility rules are plain functions so they can
 * be checked without a window.
 */
#include "overlay/ui.h"

#include "base/config.h"
#include "base/i18n.h"
#include "overlay/mirrors.h"
#include "win/mailbox.h"
#include "win/tables.h"
#include "win/win32.h"
#include "mascot/worldmon.h"
#include "bridge/install.h"
#include "bridge/state.h"
#include "play/play.h"
#include "mascot/deco.h"
#include "mascot/ladder.h"
#include "mascot/mascot.h"
#include "mascot/pet.h"
#include "mascot/state.h"
#include "mascot/walker.h"
#include "media/mediawin.h"
#include "overlay/attention.h"
#include "overlay/grabkey.h"
#include "overlay/holdkey.h"
#include "overlay/menu.h"
#include "overlay/panelpaint.h"
#include "overlay/shield.h"
#include "kit/paint.h"
#include "kit/windows.h"
#include "kit/theme.h"
#include "overlay/view.h"
#include "overlay/viewpage.h"
#include "pet/interact.h"
#include "team/courier.h"
#include "web/news.h"

// Drops the kept picture while the window handle is still at hand, then returns every panel field
// to its defaults, including the last-frame fingerprint.
void resetPanel() {
  if (overlayHwnd) dropPanelPicture(overlayHwnd);
  panelState = panelRecord{};
}

namespace {

int s(int v) { return sc(v); }

// The measuring pass's context: a memory DC compatible with the screen, made once.
HDC measureDC() {
  // Created on first use; the screen DC is released at once because only the compatible memory DC
  // is kept, and nothing here deletes it.
  static HDC dc = [] {
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    return mem;
  }();
  return dc;
}

// These are references into panelState, so the reassignment in resetPanel resets them too.
int& lastAlpha = panelState.lastAlpha;
uint64_t& lastFrameSig = panelState.lastFrameSig;
bool& lastFrameValid = panelState.lastFrameValid;

}  // namespace

// The tour's card points at the panel's mascot and may overlap the panel.
HWND zAnchor() {
  // The result becomes SetWindowPos's insert-after window, which places the panel directly below
  // that window.
  if (ladderWin.up && ladderWin.wnd) return ladderWin.wnd;
  if (walkerWnd && mascot.activity != mascotActivity::home) return walkerWnd;
  if (tourWnd && IsWindowVisible(tourWnd)) return tourWnd;
  return HWND_TOPMOST;
}

// ---------------------------------------------------------------- pure rules

bool panelVisible(const visibilityIn& in) {
  // Three rules apply in turn. The toggle hides the panel unless the menu, a capture or mouse mode
  // forces it up. In pet mode, without menu, capture or open request, only a waiting parcel shows
  // it. In attention mode, a quiet state with no toasts and working hooks hides it unless menu,
  // capture, mouse mode or news hold it up. A missing needsAttention counts as quiet, and broken
  // hooks keep the panel up.
  bool visible = !in.hiddenByToggle || in.menuOpen || in.capturing || in.mouseMode;
  if (in.petMode && !in.menuOpen && !in.capturing && !in.requestOpen) visible = in.parcelWaiting;
  if (in.displayMode == "attention" && !(in.menuOpen || in.capturing || in.mouseMode || in.newsShown)) {
    bool quiet = !(in.needsAttention && in.needsAttention());
    if (quiet && !in.hasToasts && in.hooksOK) visible = false;
  }
  return visible;
}

// Width 340 in pet mode with the menu open, at scale 1.25, gives int(290 * 1.25 + 0.5) = 363.
int panelWidth(int width, bool petMode, bool menuOpen, double scale) {
  if (petMode && menuOpen) width = std::min(width, 290);
  return int(width * scale + 0.5);
}

// mx and my are insets from the work area's edges. Bottom-right in a 1920 by 1040 work area with w
// 300, h 200 and margins 12 gives (1608, 828).
POINT cornerPos(const std::string& position, RECT work, int w, int h, int mx, int my) {
  if (position == "top-left") return {work.left + mx, work.top + my};
  if (position == "bottom-left") return {work.left + mx, work.bottom - h - my};
  if (position == "bottom-right") return {work.right - w - mx, work.bottom - h - my};
  return {work.right - w - mx, work.top + my};
}

int panelAlpha(int opacity, bool raised) {
  if (!raised) return opacity;
  // Opacity 220 raised gives 245 after the cap, and 0 raised gives 40.
  return std::clamp(opacity + 40, 40, 245);
}

// ---------------------------------------------------------------- window

namespace {
// Set by setRefreshHook and run at the start of each refresh that has a window.
std::function<void()> refreshHook;
}  // namespace

void setRefreshHook(std::function<void()> fn) { refreshHook = std::move(fn); }

void refresh() {
  if (!overlayHwnd) return;
  // Runs before the colours and the language are reloaded.
  if (refreshHook) refreshHook();
  trackDPI();
  Config c = getCfg();
  applyCaptureAffinity();

  // Colours are reloaded before the measuring render because the fingerprint below mixes them in.
  loadColors(c);
  uiEnglish = c.language == "en";
  syncDeco(c);

  Snapshot snap = sessionState.snapshot();
  newsItem news;
  bool newsShown = getNews(news);

  visibilityIn vin;
  vin.hiddenByToggle = directKeys.hiddenByToggle;
  vin.menuOpen = menuState.open;
  vin.capturing = hotkeyState.capturing;
  vin.mouseMode = panelState.mouseMode;
  vin.petMode = c.petMode;
  vin.requestOpen = !snap.pending.empty();
  vin.parcelWaiting = c.petMode && promptItem().has_value();
  vin.displayMode = c.displayMode;
  vin.newsShown = newsShown;
  vin.hasToasts = !snap.toasts.empty();
  vin.hooksOK = panelState.hooksOK;
  // Evaluated lazily: panelVisible calls it only in attention mode, which spares the session scan
  // otherwise.
  vin.needsAttention = [&] { return needsAttention(snap.sessions, snap.pending); };
  bool visible = panelVisible(vin);

  int w = panelWidth(int(c.width), c.petMode, menuState.open, dpiScale);

  // Measuring pass; it also fingerprints what the drawing pass would show.
  uint64_t sig = 0, movingSig = 0;
  // Renders onto the kept DC: render returns the height, sig collects the frame's fingerprint, and
  // movingSig collects only the parts that move with the clock.
  painter mp;
  mp.dc = measureDC();
  mp.width = w;
  mp.sig = &sig;
  mp.animSig = &movingSig;
  int h = render(mp);
  // Leave no panel font selected in the kept context, so makeFonts can delete the old ones.
  SelectObject(mp.dc, GetStockObject(DEFAULT_GUI_FONT));

  // Corner positions use the panel's kept work area unless the config holds a point, in which case
  // the work area under that point is used; a custom position takes the point itself, clamped to
  // the screen.
  RECT work = keptWorkAreaOf(overlayHwnd);
  if (c.position != "custom" && (c.x != 0 || c.y != 0)) work = workAreaAtPoint(int(c.x), int(c.y));
  int mx = s(int(c.marginX)), my = s(int(c.marginY));
  POINT at;
  if (c.position == "custom")
    at = clampToScreen(int(c.x), int(c.y), w, h);
  else
    at = cornerPos(c.position, work, w, h, mx, my);

  if (c.petMode != panelState.petModeApplied) syncPetMode();
  // Pet mode places the panel by the mascot unless a drag or mouse mode is on, and a drag's own
  // position always wins.
  if (c.petMode && !panelState.dragging && !panelState.mouseMode) at = petOverlayPos(w, h);
  if (panelState.dragging) at = POINT{panelState.x, panelState.y};

  bool raised = menuState.open || hotkeyState.capturing || panelState.mouseMode;
  BYTE alpha = BYTE(panelAlpha(int(c.opacity), raised));
  // Under Wine every call reaches the X server; an unchanged alpha needs none.
  if (alpha != lastAlpha) {
    SetLayeredWindowAttributes(overlayHwnd, 0, alpha, LWA_ALPHA);
    lastAlpha = alpha;
  }

  // A radius or style change forces a region rebuild by making the stored width differ from any
  // real width.
  if (int(c.radius) != panelState.regionRadius || c.style != panelState.regionStyle) {
    panelState.regionRadius = int(c.radius);
    panelState.regionStyle = c.style;
    panelState.w = -1;
  }

  bool moved = false;
  // SetWindowPos is called only when the size or position changed, and the rounded region is
  // rebuilt only when the size changed or was forced above.
  if (w != panelState.w || h != panelState.h || at.x != panelState.x || at.y != panelState.y) {
    SetWindowPos(overlayHwnd, zAnchor(), at.x, at.y, w, h, SWP_NOACTIVATE);
    if (w != panelState.w || h != panelState.h) {
      int r = effRadius();
      HRGN rgn = CreateRoundRectRgn(0, 0, w + 1, h + 1, r + 1, r + 1);
      // On success the window owns the region; only a failed SetWindowRgn leaves it to be deleted
      // here.
      if (!SetWindowRgn(overlayHwnd, rgn, TRUE)) DeleteObject(rgn);
    }
    panelState.w = w;
    panelState.h = h;
    panelState.x = at.x;
    panelState.y = at.y;
    moved = true;
  }

  bool shown = false;
  if (visible != panelState.visible) {
    // The panel is shown at alpha 0, painted synchronously from a freshly staled picture, and only
    // then set to its target alpha, so no old picture is ever visible.
    if (visible) {
      SetLayeredWindowAttributes(overlayHwnd, 0, 0, LWA_ALPHA);
      ShowWindow(overlayHwnd, SW_SHOWNOACTIVATE);
      panelStale(overlayHwnd);
      RedrawWindow(overlayHwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      SetLayeredWindowAttributes(overlayHwnd, 0, alpha, LWA_ALPHA);
      lastAlpha = alpha;
      // Marks this frame as already painted, so the code below neither stales nor invalidates it
      // again.
      shown = true;
    } else {
      ShowWindow(overlayHwnd, SW_HIDE);
    }
    panelState.visible = visible;
  }

  // The look also depends on the colours and the style's backdrop.
  sig = sig * 1099511628211ULL ^ colBg ^ (uint64_t(colAccent) << 24) ^ (uint64_t(colBorder) << 40);
  std::string style = styleFor(styleOverride, c.style);
  for (char ch : style) sig = (sig ^ uint8_t(ch)) * 1099511628211ULL;
  // The border flag, the raised state and the height are mixed in as well, so a change in any of
  // them counts as new content.
  sig ^= (uint64_t(c.showBorder) << 1) ^ (uint64_t(raised) << 2) ^ (uint64_t(h) << 3);
  // With the aurora style the tick count enters the fingerprint, so consecutive ticks never match
  // and the panel repaints on each one.
  if (style == "aurora") sig ^= uint64_t(panelState.tickCount) * 0x9E3779B97F4A7C15ULL;
  // same means the whole frame matches the last one. movedOnly means it matches except for the
  // clock-driven parts, which panelMovingFrame repaints on their own.
  bool same = lastFrameValid && sig == lastFrameSig;
  bool movedOnly = same && movingSig != panelState.lastMovingSig;
  lastFrameSig = sig;
  panelState.lastMovingSig = movingSig;
  lastFrameValid = true;
  // The kept picture is rebuilt only for new content; a move only shows it again.
  if (!same && !shown) panelStale(overlayHwnd);
  // A panel shown above was already painted synchronously and is skipped; invalidations counts the
  // repaints requested here.
  if (panelState.visible && (!same || moved) && !shown) {
    InvalidateRect(overlayHwnd, nullptr, FALSE);
    panelState.invalidations++;
  }
  // Mirrors receive whether the content changed in this pass.
  updateMirrors(visible, c, !same);
  // Only the mascot's pose or letters moved with the clock: repaint just them.
  if (movedOnly) panelMovingFrame();
}

// ---------------------------------------------------------------- tick

void onTickWith(const tickEnv& e) {
  using namespace std::chrono;
  // Services run on fixed residues of the tick count so they spread out. With n counting 1, 2, 3,
  // needsTick runs at 5, 15 and 25, the projects batch at 3, 11 and 19, the hook check every 40th
  // tick and the surprise at 30, 270 and 510. refresh always runs last, so it sees every change
  // made in this tick.
  e.expireInbox();
  int64_t n = ++panelState.tickCount;
  if (n % 10 == 5) e.needsTick();
  Snapshot snap = e.snapshot();
  e.toolSpeech(snap.sessions);
  e.petReminders(snap.sessions);
  e.petNewsTick();
  e.featTick();
  e.hubTickSecondly();
  e.breakReminder(snap.sessions);
  e.remindOpenQuestions(snap.sessions, snap.pending);
  if (n % 4 == 0) e.maybeEvent();
  if (n % 8 == 3) {
    e.trackProjects(snap.sessions);
    e.checkAchievements(snap.sessions);
    e.countDay();
  }
  if (e.decoActive() && !animTimerState.on) e.startAnimTimer();
  if (n % 240 == 30) e.rollSurprise();
  // n > 8 puts the first greeting check on tick 16.
  if (panelState.visible && n % 8 == 0 && n > 8) e.greetings();
  if (panelState.visible && n % 40 == 20) e.weeklyReview();
  if (n % 2 == 0) panelState.blinkPhase = !panelState.blinkPhase;
  // While the shield is up, our windows are raised every fourth tick; after that, they are raised
  // on every tick up to raiseUntilTick.
  if (panelState.shieldUp && n % 4 == 0) e.raiseOurWindows();
  if (shields.raiseUntilTick >= n) e.raiseOurWindows();
  if (n % 4 == 0 && panelState.visible) e.keepOnTop();
  auto now = wallNow();
  // The menu closes after 45 s of wall time without input. A menu at a key of "p" followed by a
  // digit also closes once no request is pending.
  if (menuState.open && now - menuState.lastInput > seconds(45)) e.closeMenu();
  if (menuState.open && menuState.key.size() >= 2 && menuState.key[0] == 'p' && menuState.key[1] >= '0' && menuState.key[1] <= '9' &&
      snap.pending.empty())
    e.closeMenu();
  if (n % 40 == 0) panelState.hooksOK = e.hooksInstalled();
  // An update check starts only after tick 40, at most once per two hours of wall time, and only
  // with auto-update on. lastUpdateCheck moves only when a check starts.
  if (n > 40 && now - panelState.lastUpdateCheck > hours(2) && e.autoUpdate()) {
    panelState.lastUpdateCheck = now;
    e.startUpdateCheck();
  }
  if (n % 8 == 0) e.tryApplyUpdate();
  e.refresh();
}

// ---------------------------------------------------------------- install and names

void doInstall() {
  // On failure the error is only reported and hooksOK is left as it was. On success the
  // installation is checked again rather than assumed, the toast is added under the session lock,
  // and changed is called after the lock is released, before refresh.
  Config c = getCfg();
  if (auto err = installHooks(c)) {
    messageBox("Hooks konnten nicht installiert werden:\n\n" + err->message(), "Brelvo Desktop Overlay", MB_ICONERROR);
    return;
  }
  panelState.hooksOK = hooksInstalled(c);
  {
    std::lock_guard<std::mutex> lk(sessionState.mu);
    sessionState.toast("Hooks installiert – gilt für neu gestartete Claude-Sessions", colOk, std::chrono::seconds(10));
  }
  sessionState.changed();
  refresh();
}

