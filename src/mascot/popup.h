// The program's colour-keyed popups: hidden-until-shown, topmost, layered tool windows that are
// never activated unless they take the keys, and let clicks through unless made clickable (walker,
// ladder, effects, speech bubble, toys, visitors, the tour's card).
// One class maker, one window procedure and one paint step serve them all, so a new popup is a
// class name, a size and a paint function. GUI thread only.
#pragma once
#include <windows.h>

#include <functional>

#include "mascot/walkdrive.h"

// Draws into the popup's kept buffer: dc is its memory DC (for GDI text and shapes), px its
// pixels. The buffer keeps its pixels between paints (a painter may redraw only what moved); a
// new or resized buffer starts filled with colorKey.
using popupPaintFn = std::function<void(HDC dc, const pixView& px)>;
// Messages beyond painting, erasing and activation (mouse, cursor): true when handled, result in r.
using popupMsgFn = std::function<bool(HWND w, UINT m, WPARAM wp, LPARAM lp, LRESULT& r)>;

// Stacking among the popups: a higher layer sits above a lower one whenever the order is set.
enum class popupLayer { effects, behind, mascot, front };

struct popupKind {
  const char* cls = "";       // window class, registered on first use
  const char* title = "";     // UTF-8
  const char* procName = "";  // the panic guard's name in the log
  popupLayer layer = popupLayer::front;
  popupPaintFn paint;
  popupMsgFn msg;
  bool clickable = false;  // takes mouse clicks (msg handles them); otherwise clicks fall through
  bool takesFocus = false;  // may become the active window (keys reach it); otherwise never activated
};

// Creates the hidden popup, w × h at (0, 0), colorKey see-through; 0 (logged) when it could not
// be made. It lives as long as the process.
HWND makePopup(const popupKind& kind, int w, int h);

// The one window procedure of every popup.
LRESULT CALLBACK popupWndProc(HWND w, UINT m, WPARAM wp, LPARAM lp);

// Shows the popup at r (placed in its layer when it was hidden). Windows is asked to move or size
// it only when the rectangle changed.
void popupShow(HWND w, const RECT& r);
// Shows the popup where it is.
void popupShow(HWND w);
// Moves the popup to (x, y) when it is elsewhere; size, visibility and order stay.
void popupMove(HWND w, int x, int y);
// Sizes the popup when its size differs; position, visibility and order stay.
void popupSize(HWND w, int cx, int cy);
// Shows the popup at r and paints it before it becomes visible: a window that changes size
// never shows a stale or half-painted frame.
void popupShowPainted(HWND w, const RECT& r);
void popupHide(HWND w);
bool popupShown(HWND w);
// The rectangle the popup was last placed at (screen px).
RECT popupRect(HWND w);
// Asks for a paint of the whole popup.
void popupInvalidate(HWND w);
// Draws the popup's picture now and has Windows show only the part that changed: nothing when it
// is the picture already shown (a walker moved along its path between two steps of its legs).
void popupRepaint(HWND w);
// Tests: called with the box popupRepaint copies into the window (window coordinates).
extern std::function<void(HWND, const RECT&)> popupRepaintSeam;
// Lets the kept buffer go (a large popup that will not paint for a while); the next paint makes
// a fresh one, filled with colorKey.
void popupFreeBuffer(HWND w);

// Puts the popups back on top, in their layers, when another topmost window has come over one of
// them. Runs by itself on a foreground change and every few seconds; true when it raised any.
bool popupsRaise();
