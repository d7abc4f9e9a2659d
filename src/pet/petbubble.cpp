/*
 * One popup, bubbleWnd, shows either a sign or the current speech line above the mascot, and
 * updateBubble decides which on each frame. The file-scope state (signMode, bubbleKey, bubbleRect)
 * remembers what was last shown. With the same text and size, a frame therefore only moves the
 * window or does nothing, and only a change of text, size or visibility repaints. A speech line is
 * measured once per line, font and width into measured, and paintSpeech draws the cut copy kept in
 * shownLine. noteSign mirrors the sign's visibility and rectangle into speech; signClickSync turns
 * click-through off only while a sign with a click action is up, and bubbleMsg runs that action
 * once.
 */
#include "pet/petbubble.h"

#include <algorithm>

#include "base/clock.h"
#include "base/config.h"
#include "win/tables.h"
#include "base/text.h"
#include "win/win32.h"
#include "mascot/popup.h"
#include "mascot/walker.h"
#include "mascot/worldmon.h"
#include "media/mediawin.h"
#include "kit/panel.h"
#include "kit/paint.h"
#include "pet/bubblelayout.h"
#include "pet/interact.h"
#include "pet/throw.h"

using steadyClock = std::chrono::steady_clock;

// Null until createBubble; updateBubble and signClickSync return early while it is.
HWND bubbleWnd = nullptr;

namespace {

// What the window shows; GUI thread.
bool signMode = false;
std::string bubbleKey;   // the line, or title "|" text for a sign
RECT bubbleRect{};       // as last placed
// Carried across frames and handed to placeSpeech with every placement.
bubbleGlide glide;
// Set by updateSign and read by paintSign for the board and the tops of its poles.
int32_t signBoardH = 0;
std::string shownLine;   // the line as drawn: control characters out, cut to five lines
// The last value given to setClickThrough, so the call happens only on a change.
bool signClickable = false;

// The line's measured size, kept while the line and the fonts stay.
struct speechSize {
  // text, font and maxW form the cache key; w, h and fitted are the results.
  std::string text;
  HFONT font = nullptr;
  int maxW = 0;
  int w = 0, h = 0;
  std::string fitted;
} measured;

int pad() { return sc(8); }
int tail() { return sc(7); }

struct bubbleFontPick {
  HFONT font;
  int maxW;
};

// Any size other than small, big or huge gets the normal font at 260 scaled px.
bubbleFontPick bubbleFont(const std::string& size) {
  if (size == "small") return {fontSmall, sc(220)};
  if (size == "big") return {fontBold, sc(300)};
  if (size == "huge") return {fontTitle, sc(380)};
  return {fontNormal, sc(260)};
}

// Signs of two or more lines may grow wider, 320 rather than 240 scaled px.
int signMaxW() { return signLines(speech.signText).size() >= 2 ? sc(320) : sc(240); }

// A memory DC of the screen for measuring, freed with the scope.
struct measureDC {
  // dc is declared before oldFont, so oldFont is initialised after dc exists; if creation fails,
  // the destructor does nothing.
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ oldFont = dc ? SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT)) : nullptr;
  ~measureDC() {
    if (!dc) return;
    SelectObject(dc, oldFont);
    DeleteDC(dc);
  }
};

// The width is the widest of the bold title and the small sign lines.
int signTextW(const painter& p) {
  int w = p.measureW(speech.signTitle, fontBold);
  for (const std::string& l : signLines(speech.signText)) w = std::max(w, p.measureW(l, fontSmall));
  return w;
}

// The anchor: where the walker window's top-left is, or would be, for the mascot now.
pxPoint anchor() {
  // While held or thrown, the window follows the throw coordinates, truncated to whole pixels.
  if (mascot.activity == mascotActivity::grabbed || mascot.activity == mascotActivity::flying)
    return pxPoint{int32_t(thrown.x), int32_t(thrown.y)};
  if (mascot.activity == mascotActivity::walking) return mascot.walk.pos;
  return mascot.petPos;
}

pxRect areaAt(pxPoint a) {
  // The work area of the monitor under the walker window's centre.
  RECT r = workAreaAtPoint(a.x + mascot.walkerW / 2, a.y + mascot.walkerH / 2);
  return pxRect{int32_t(r.left), int32_t(r.top), int32_t(r.right), int32_t(r.bottom)};
}

void noteSign() {
  // signShown is true only when a sign is up and visible; the rectangle is copied either way.
  speech.signShown = signMode && speech.bubbleShown;
  speech.signRect = bubbleRect;
}

void hideBubble() {
  popupHide(bubbleWnd);
  speech.bubbleShown = false;
  noteSign();
}

void updateSign() {
  measureDC m;
  painter p;
  p.dc = m.dc;
  // Adds 30 scaled px of margin to the text width, and signBoardW keeps the board between 100
  // scaled px and signMaxW.
  int tw = signTextW(p) + sc(30);
  int32_t boardW = signBoardW(tw, sc(100), signMaxW());
  // 18 scaled px of frame, one bold line, then one small line per sign line.
  signBoardH = sc(18) + lineBold + int32_t(signLines(speech.signText).size()) * lineSmall;
  signIn in;
  in.boardW = boardW;
  in.boardH = signBoardH;
  in.anchor = anchor();
  in.walkerW = mascot.walkerW;
  in.u = walkUnit();
  in.area = areaAt(in.anchor);
  in.topMargin = sc(2);
  pxRect pr = placeSign(in);
  RECT r{pr.left, pr.top, pr.right, pr.bottom};
  std::string key = speech.signTitle + "|" + speech.signText;
  // With the same sign already showing at the same rectangle, nothing is touched.
  if (!(signMode && EqualRect(&r, &bubbleRect) && key == bubbleKey)) {
    // A repaint is needed for a new size, new text, a switch from speech or a hidden window; a
    // pure move shows the old picture at the new place.
    bool redraw = r.right - r.left != bubbleRect.right - bubbleRect.left ||
                  r.bottom - r.top != bubbleRect.bottom - bubbleRect.top || key != bubbleKey || !signMode ||
                  !speech.bubbleShown;
    bubbleRect = r;
    bubbleKey = key;
    signMode = true;
    speech.bubbleShown = true;
    if (redraw)
      popupShowPainted(bubbleWnd, r);
    else
      popupShow(bubbleWnd, r);
  }
  // Runs even when nothing changed, so speech and the click state stay in step.
  noteSign();
  signClickSync();
}

void measureLine(const std::string& text, const bubbleFontPick& f) {
  // Returns on a cache hit; a new font handle or size setting forces a new measure.
  if (measured.text == text && measured.font == f.font && measured.maxW == f.maxW) return;
  measureDC m;
  painter p;
  p.dc = m.dc;
  std::string plain = plainText(text);
  // The width is the single-line text width capped at maxW, so short lines get narrow bubbles.
  int w = std::min(p.measureW(plain, f.font), f.maxW);
  int five = 5 * lineOf(f.font);
  // The painter does not draw here, so text only returns the wrapped height; cutToFit shortens the
  // line until it fits in five lines.
  auto fits = [&](const std::string& s) { return p.text(s, f.font, colText, 0, 0, w, true) <= five; };
  measured.fitted = cutToFit(plain, fits);
  measured.h = p.text(measured.fitted, f.font, colText, 0, 0, w, true, 5);
  measured.w = w;
  measured.text = text;
  measured.font = f.font;
  measured.maxW = f.maxW;
}

void paintSpeech(HDC dc, const pixView& v, HFONT font) {
  // The rounded body ends t px above the bottom, leaving room for the tail.
  int W = v.w, H = v.h, t = tail();
  roundRect(dc, 0, 0, W, H - t, sc(12), colCard, colAccent, sc(1));
  // Flushes GDI so roundRect has landed before pixels are written through v.
  GdiFlush();
  // The tail narrows by 2 px per row: with t = 7, row 0 spans W/2-7 to W/2+7 and row 6 spans W/2-1
  // to W/2+1, with one accent pixel on each side.
  for (int i = 0; i < t; i++) {
    int y = H - t + i - 1, l = W / 2 + i - t, r = W / 2 + t - i;
    v.rect(l, y, r, y + 1, colCard);
    v.rect(l - 1, y, l, y + 1, colAccent);
    v.rect(r, y, r + 1, y + 1, colAccent);
  }
  painter p;
  p.dc = dc;
  p.draw = true;
  p.text(shownLine, font, colText, pad(), pad(), W - 2 * pad(), true, 5);
}

void paintSign(HDC dc, const pixView& v) {
  int W = v.w, H = v.h, u = walkUnit();
  painter p;
  p.dc = dc;
  p.draw = true;
  // The board's maximum width is clamped to the window width W.
  int boardW = signBoardW(signTextW(p) + sc(30), sc(100), std::min(signMaxW(), W));
  // Posts stand at u and 13u past base, which is 4u into the walker's span centred in the window.
  int base = (W - mascot.walkerW) / 2 + 4 * u;
  for (int x : {base + u, base + 13 * u}) {
    v.rect(x, signBoardH - sc(2), x + u, H - 2 * u, 0x2D5078);
    v.rect(x - u / 2, H - 3 * u, x + u + u / 2, H - u, colAccent);
  }
  int bx = (W - boardW) / 2, pp = sc(5);
  roundRect(dc, bx, 0, bx + boardW, signBoardH, sc(7), 0x4678AA, 0x2D5078, sc(2));
  roundRect(dc, bx + pp, pp, bx + boardW - pp, signBoardH - pp, sc(4), 0xE1F8FF, 0xFFFFFFFF, 0);
  std::string title = plainText(speech.signTitle);
  int tt = p.measureW(title, fontBold);
  p.text(title, fontBold, 0x466E1E, bx + (boardW - tt) / 2, sc(9), tt + sc(2));
  std::vector<std::string> lines = signLines(speech.signText);
  for (size_t i = 0; i < lines.size(); i++) {
    std::string line = plainText(lines[i]);
    int lw = std::min(p.measureW(line, fontSmall), boardW - sc(20));
    // A single line is centred; several lines start 12 scaled px in.
    int x = lines.size() == 1 ? bx + (boardW - lw) / 2 : bx + sc(12);
    int y = sc(9) + lineBold + int(i) * lineSmall;
    p.text(line, fontSmall, 0x233246, x, y, lw + sc(2));
  }
}

void paintBubble(HDC dc, const pixView& v) {
  // The whole bitmap starts as colorKey, so only what is drawn differs from it.
  v.fill(colorKey);
  SetBkMode(dc, TRANSPARENT);
  if (signMode)
    paintSign(dc, v);
  else
    paintSpeech(dc, v, measured.font);
}

bool bubbleMsg(HWND, UINT m, WPARAM, LPARAM, LRESULT& r) {
  switch (m) {
    case WM_SETCURSOR:
      // Shows the hand cursor only while a click action exists; otherwise default handling
      // applies.
      if (!speech.signClick) return false;
      SetCursor(LoadCursorW(nullptr, (LPCWSTR)IDC_HAND));
      r = 1;
      return true;
    case WM_LBUTTONUP:
      if (signMode && speech.signClick) {
        // The action is moved out and cleared before it runs, so it fires once, and a new action
        // set inside fn is not wiped afterwards.
        auto fn = std::move(speech.signClick);
        speech.signClick = nullptr;
        fn();
      }
      r = 0;
      return true;
    default: return false;
  }
}

}  // namespace

void signClickSync() {
  bool want = speech.signShown && speech.signClick != nullptr;
  // Acts only on a change and once the window exists; click-through is the opposite of want.
  if (want == signClickable || !bubbleWnd) return;
  signClickable = want;
  setClickThrough(bubbleWnd, !want);
}

void putSignAway() {
  // Clears the deadline, news flag and click action; the window is hidden only if a sign was
  // showing.
  speech.signUntil = {};
  speech.newsSign = false;
  speech.signClick = nullptr;
  if (signMode) {
    signMode = false;
    bubbleKey.clear();
    hideBubble();
  }
}

void createBubble() {
  popupKind kind;
  kind.cls = "OrviskBubble";
  kind.title = "Brelvo Sprechblase";
  kind.procName = "bubbleWndProc";
  kind.layer = popupLayer::behind;  // a sign stands behind the mascot that holds it
  kind.paint = paintBubble;
  kind.msg = bubbleMsg;
  // Created at 10 × 10; every show sets the real rectangle.
  bubbleWnd = makePopup(kind, 10, 10);
}

void updateBubble() {
  if (!bubbleWnd) return;
  bool petMode = cfgValue(&Config::petMode);
  // The mascot is out in pet mode or when it is not at home.
  bool out = petMode || mascot.activity != mascotActivity::home;
  // Only a team visit and the UFO trip take the mascot out of sight; from the bin it still talks.
  bool away = !mascot.awayAt.empty() || onUfoTrip(mascot);
  // A sign wins over speech whenever one is active and the mascot is out and in sight.
  if (signActive() && out && !away) {
    updateSign();
    return;
  }
  if (signMode) {
    signMode = false;
    // Clearing bubbleKey makes the next speech line repaint rather than just move.
    bubbleKey.clear();
    hideBubble();
  }
  signClickSync();
  std::string text;
  // Speech shows only in pet mode, with the menu closed, the mascot in sight and before
  // speech.until.
  if (petMode && !menuState.open && !away && steadyNow() < speech.until) text = speech.text;
  if (text.empty()) {
    if (speech.bubbleShown) hideBubble();
    return;
  }
  bubbleFontPick f = bubbleFont(cfgValue(&Config::bubbleSize));
  measureLine(text, f);
  speechIn in;
  // The window is the measured text plus padding on both sides, plus the tail's height.
  in.w = measured.w + 2 * pad();
  in.h = measured.h + 2 * pad() + tail();
  in.anchor = anchor();
  in.walkerW = mascot.walkerW;
  in.u = walkUnit();
  in.area = areaAt(in.anchor);
  in.margin = sc(4);
  pxPoint at = placeSpeech(glide, speech.bubbleShown, text, in);
  RECT r{at.x, at.y, at.x + in.w, at.y + in.h};
  // The same text at the same place while already visible needs no call at all.
  if (text == bubbleKey && EqualRect(&r, &bubbleRect) && speech.bubbleShown) return;
  bool redraw = text != bubbleKey || in.w != bubbleRect.right - bubbleRect.left ||
                in.h != bubbleRect.bottom - bubbleRect.top || !speech.bubbleShown;
  bubbleKey = text;
  bubbleRect = r;
  // shownLine changes only here, together with a show, so paintSpeech never sees a half-updated
  // line.
  shownLine = measured.fitted;
  if (redraw)
    popupShowPainted(bubbleWnd, r);
  else
    popupMove(bubbleWnd, r.left, r.top);
  speech.bubbleShown = true;
  noteSign();
}
