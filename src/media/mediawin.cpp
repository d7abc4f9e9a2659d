/*
 * Runs the card's popup window. updateMediaWin runs once per animation tick: it advances
 * mediaWin.fade, measures the card on a memory DC, and places it at the default spot under the
 * overlay until the user has placed it. It also clamps the card into a work area, changes the
 * rounded region and alpha only when they differ, and repaints; paintCard then calls
 * renderMediaCard again to draw. cardMsg turns mouse input into hover, clicks, drags and a longer
 * card time. The position is saved to the config after drags and resets.
 */
#include "media/mediawin.h"

#include <cmath>

#include "base/config.h"
#include "mascot/popup.h"
#include "mascot/worldmon.h"
#include "media/mediacard.h"
#include "media/mediaosd.h"
#include "media/music.h"
#include "kit/paint.h"
#include "kit/theme.h"
#include "win/mailbox.h"
#include "win/tables.h"
#include "win/win32.h"

HWND mediaHwnd = nullptr;

namespace {

using namespace std::chrono_literals;

// The time of the previous tick, used to advance the fade.
steadyStamp mediaLastUpd;
int32_t mediaWinX = 0, mediaWinY = 0;
bool mediaPlaced = false;
bool mediaDragging = false;
int32_t mediaGrabDX = 0, mediaGrabDY = 0;
// The last applied width, height and radius. The -1 radius forces the first region.
int mediaLastW = 0, mediaLastH = 0, mediaLastR = -1;
// Tracks the last alpha set, so SetLayeredWindowAttributes is called only on a change.
int mediaLastAlpha = -1;
HDC measureDC = nullptr;  // made once: the measuring pass runs every tick

screenBox boxOf(const RECT& r) { return screenBox{r.left, r.top, r.right, r.bottom}; }

// The placed flag and both coordinates are saved together.
void saveMediaPos() {
  updateCfg([placed = mediaPlaced, x = mediaWinX, y = mediaWinY](Config* c) {
    c->mediaPosSet = placed;
    c->mediaX = x;
    c->mediaY = y;
  });
}

void placeMediaDefault() {
  RECT ov{};
  if (overlayHwnd) GetWindowRect(overlayHwnd, &ov);
  // Without an overlay window the overlay rectangle stays empty. The last measured height lets the
  // default spot account for the card's size.
  auto [x, y] = mediaDefaultSpot(boxOf(ov), boxOf(workAreaOf(overlayHwnd)), mediaLastH, dpiScale);
  mediaWinX = x;
  mediaWinY = y;
}

void paintCard(HDC dc, const pixView& px) {
  // Switches to the card's own look; restore() switches back after drawing.
  auto restore = mediaLookBegin();
  px.fill(colCard);
  SetBkMode(dc, TRANSPARENT);
  painter p;
  p.dc = dc;
  p.draw = true;
  // The width comes from the last updateMediaWin, matching the window's size.
  p.width = mediaLastW;
  renderMediaCard(p, 0, 0, mediaLastW);
  restore();
}

bool cardMsg(HWND w, UINT m, WPARAM, LPARAM lp, LRESULT& r) {
  // The coordinates are cast to short so they keep their sign on monitors left of or above the
  // primary one.
  int x = short(LOWORD(lp)), y = short(HIWORD(lp));
  r = 0;
  switch (m) {
    case WM_MOUSEMOVE:
      if (mediaDragging) {
        POINT cur;
        GetCursorPos(&cur);
        // The window follows the cursor at the grab offset. Extending the card by 3 s keeps it
        // from fading mid-drag.
        mediaWinX = cur.x - mediaGrabDX;
        mediaWinY = cur.y - mediaGrabDY;
        mediaPlaced = true;
        setCardUntil(3000ms);
        popupMove(w, mediaWinX, mediaWinY);
      } else {
        int hover = mediaButtonAt(mediaWin.buttons, x, y, true);
        if (hover != mediaWin.hover) {
          mediaWin.hover = hover;
          popupInvalidate(w);
        }
        // The card stays while the mouse moves over it.
        if (cardLeft(steadyNow()) <= 2s) setCardUntil(2000ms);
        // Requests WM_MOUSELEAVE, which clears the hover.
        TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, w, 0};
        TrackMouseEvent(&tme);
      }
      return true;
    case WM_MOUSELEAVE:
      if (mediaWin.hover != -1) {
        mediaWin.hover = -1;
        popupInvalidate(w);
      }
      return true;
    case WM_LBUTTONDOWN:
      // A click on a button keeps the card up for 3 s. A click anywhere else starts a drag, with
      // the mouse captured.
      if (mediaClick(x, y)) {
        setCardUntil(3000ms);
      } else {
        RECT wr;
        POINT cur;
        GetWindowRect(w, &wr);
        GetCursorPos(&cur);
        mediaDragging = true;
        mediaGrabDX = cur.x - wr.left;
        mediaGrabDY = cur.y - wr.top;
        SetCapture(w);
      }
      return true;
    case WM_LBUTTONUP:
      if (mediaDragging) {
        mediaDragging = false;
        ReleaseCapture();
        saveMediaPos();
      }
      return true;
    case WM_CAPTURECHANGED:
      // A drag that loses the mouse (another window took it, a key press) ends where it is.
      if (mediaDragging) {
        mediaDragging = false;
        saveMediaPos();
      }
      // Returns false so that default handling also runs.
      return false;
    case WM_RBUTTONUP:
      resetMediaPlace();
      return true;
    default: return false;
  }
}

}  // namespace

void createMediaWindow() {
  popupKind kind;
  kind.cls = "OrviskMedia";
  kind.title = "Brelvo Medien";
  kind.procName = "mediaWndProc";
  kind.layer = popupLayer::front;
  kind.paint = paintCard;
  kind.msg = cardMsg;
  kind.clickable = true;
  // Created at 10 by 10; updateMediaWin sizes it.
  mediaHwnd = makePopup(kind, 10, 10);
  if (!mediaHwnd) return;
  // Alpha only: the rounded region cuts the corners, and a colour key would punch holes wherever a
  // cover or a theme colour is exactly the key.
  SetLayeredWindowAttributes(mediaHwnd, 0, 0, LWA_ALPHA);
  // The window starts fully transparent, and the cached alpha matches that.
  mediaLastAlpha = 0;
  Config c = getCfg();
  // The saved position is restored; an unset position is placed at the first update.
  mediaPlaced = c.mediaPosSet;
  mediaWinX = c.mediaX;
  mediaWinY = c.mediaY;
}

void resetMediaPlace() {
  mediaPlaced = false;
  placeMediaDefault();
  saveMediaPos();
}

void updateMediaWin() {
  if (!mediaHwnd) return;
  steadyTime now = steadyNow();
  // The first tick, or a gap over 0.1 s or a negative gap, counts as 0.033 s, so a stall does not
  // jump the fade.
  double dt = mediaLastUpd ? std::chrono::duration<double>(now - *mediaLastUpd).count() : 0.033;
  if (dt > 0.1 || dt < 0) dt = 0.033;
  mediaLastUpd = now;
  // Fades in over 0.22 s and out over 0.4 s; at 0.033 s per tick that is +0.15 per tick in, or
  // about 7 ticks.
  mediaWin.fade += mediaCardVisible() ? dt / 0.22 : -dt / 0.4;
  mediaWin.fade = std::clamp(mediaWin.fade, 0.0, 1.0);
  if (mediaWin.fade <= 0) {
    popupHide(mediaHwnd);
    return;
  }
  mediaFast();
  auto restore = mediaLookBegin();
  Config c = getCfg();
  int W = mediaCardWidth(c.mediaWidth, c.width, dpiScale);
  if (!measureDC) measureDC = CreateCompatibleDC(nullptr);
  painter m;
  m.dc = measureDC;
  m.width = W;
  // Measures on the memory DC without drawing. A height of 16 units or less is replaced by 80.
  int H = renderMediaCard(m, 0, 0, W);
  if (H <= sc(16)) H = sc(80);
  // The first default placement is saved as placed, so the spot stays put afterwards.
  if (!mediaPlaced) {
    mediaLastH = H;
    placeMediaDefault();
    mediaPlaced = true;
    saveMediaPos();
  }
  if (!mediaDragging) {
    // Uses the work area of the monitor showing the window, or, when hidden, of the card's centre.
    RECT wa = popupShown(mediaHwnd) ? workAreaOf(mediaHwnd) : workAreaAtPoint(mediaWinX + W / 2, mediaWinY + H / 2);
    mediaWinX = clampInto(mediaWinX, wa.left, wa.right, W);
    mediaWinY = clampInto(mediaWinY, wa.top, wa.bottom, H);
  }
  // An ease-out curve: fade 0.5 gives 0.75.
  double ease = 1 - (1 - mediaWin.fade) * (1 - mediaWin.fade);
  // The card slides up into place as it fades in; at ease 0.75 it is still 2.5 units low. A drag
  // uses the exact position.
  int y = mediaDragging ? mediaWinY : mediaWinY + int(sc(10) * (1 - ease));
  int R = mediaRadius();
  bool resized = W != mediaLastW || H != mediaLastH || R != mediaLastR;
  if (resized) {
    mediaLastW = W;
    mediaLastH = H;
    mediaLastR = R;
    // The window owns the region from here on.
    SetWindowRgn(mediaHwnd, CreateRoundRectRgn(0, 0, W + 1, H + 1, R + 1, R + 1), TRUE);
  }
  int alpha = mediaAlpha(c.mediaOpacity, c.opacity, ease);
  if (alpha != mediaLastAlpha) {
    mediaLastAlpha = alpha;
    SetLayeredWindowAttributes(mediaHwnd, 0, BYTE(alpha), LWA_ALPHA);
  }
  popupShow(mediaHwnd, RECT{mediaWinX, y, mediaWinX + W, y + H});
  restore();
  // Painted in the card's own look by paintCard; only what changed reaches the screen.
  popupRepaint(mediaHwnd);
}

// Keeps the animation running through the fade-out after the card stops being visible.
bool mediaCardActive() { return mediaCardVisible() || mediaWin.fade > 0; }
