#include "overlay/panelpaint.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "base/clock.h"
#include "base/config.h"
#include "base/files.h"
#include "overlay/mirrors.h"
#include "win/mailbox.h"
#include "win/win32.h"
#include "mascot/wardrobe.h"
#include "mascot/deco.h"
#include "mascot/events.h"
#include "mascot/feelings.h"
#include "mascot/framebuf.h"
#include "mascot/mascot.h"
#include "mascot/state.h"
#include "media/music.h"
#include "overlay/grabkey.h"
#include "overlay/shield.h"
#include "kit/paint.h"
#include "kit/theme.h"
#include "overlay/ui.h"
#include "overlay/view.h"
#include "pet/interact.h"
#include "pet/tricks.h"

std::function<void(HWND, const RECT&)> panelPaintSeam;
bool panelRepaintAll = false;

namespace {

// Three pictures per window: the backdrop; the backdrop with border and content ("fore"); and
// what the window shows, composed from both with the moving things. A flake shows wherever the
// content left the backdrop as it was, so it falls behind cards and texts.
struct pictures {
  HWND hwnd = nullptr;
  frameBuf back, fore, screen;
  bool stale = true;
  bool mini = false, isPanel = false;
  bool effectsShown = false;  // the last frame drew the pet's effects: the next one clears them
  RECT mascot{};              // the mascot's rectangle in this window's layout
  RECT minis{};               // the helper minis' rectangle in this window's layout
};

std::vector<std::unique_ptr<pictures>> kept;

// Rectangles of one frame; kept between frames so a frame allocates nothing.
std::vector<RECT> dirty;
// A tick moved the panel mascot while the animation timer ran: the next frame redraws it.
bool movingPending = false;
HRGN clipRgn = nullptr, partRgn = nullptr;

// The configuration as this frame (or rebuild) first read it: one copy, not one per drawing step.
uint64_t frameNo = 0;
const Config& frameCfg() {
  static Config c;
  static uint64_t readAt = ~uint64_t(0);
  if (readAt != frameNo) {
    c = getCfg();
    readAt = frameNo;
  }
  return c;
}

pictures* find(HWND w) {
  for (auto& p : kept)
    if (p->hwnd == w) return p.get();
  return nullptr;
}

pictures& of(HWND w) {
  if (pictures* p = find(w)) return *p;
  kept.push_back(std::make_unique<pictures>());
  kept.back()->hwnd = w;
  return *kept.back();
}

// Size and layout of a panel window (the panel or one of its mirrors).
bool layoutOf(HWND w, int& width, int& height, bool& mini, bool& isPanel) {
  width = panelState.w, height = panelState.h, mini = false, isPanel = w == overlayHwnd;
  for (const mirror& m : mirrors)
    if (m.hwnd == w) {
      width = m.w, height = m.h, mini = m.mini, isPanel = false;
      break;
    }
  return width > 0 && height > 0;
}

// The pet's effects drawn over everything: they move wherever they like.
bool effectsAlive(bool isPanel) {
  return heartsAlive() || particlesAlive() || coinPopsAlive() || cookieState.dragging || (isPanel && eventShown());
}

// The panel's mascot moves from frame to frame (a wave, a trick, a dance, a hop, or what it
// wears changes with the clock); what changes with the 250 ms tick (poses, emotions) refresh
// finds on its own.
bool mascotMoves(const dressedMotion& dressed) {
  auto now = steadyNow();
  return mascotFree() && (dressed.moves || waving(now) || trickActive() || musicDancing() || reactionsActive() ||
                           now - mascot.hopAt < std::chrono::milliseconds(500) ||
                           now < mascot.happyUntil);
}

RECT clipTo(RECT r, int w, int h) {
  r.left = std::clamp<LONG>(r.left, 0, w);
  r.right = std::clamp<LONG>(r.right, 0, w);
  r.top = std::clamp<LONG>(r.top, 0, h);
  r.bottom = std::clamp<LONG>(r.bottom, 0, h);
  return r;
}

bool empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// Around the mascot: its effects, the emotion bubble and the dozing letters reach beyond it, and
// so does whatever it wears (two cells more for a lifted or shifted body).
RECT mascotArea(const pictures& p, const dressedMotion& dressed) {
  if (empty(p.mascot)) return RECT{};
  RECT r = p.mascot;
  InflateRect(&r, sc(40), sc(20));
  int u = std::max<LONG>(1, (p.mascot.right - p.mascot.left) / 15);
  RECT worn{p.mascot.left + (dressed.cells.left - 2) * u, p.mascot.top + (dressed.cells.top - 2) * u,
            p.mascot.left + (dressed.cells.right + 2) * u, p.mascot.top + (dressed.cells.bottom + 2) * u};
  UnionRect(&r, &r, &worn);
  return clipTo(r, p.screen.w, p.screen.h);
}

// End-to-end tests read what the panel shows from the file ORVISK_PANEL_TEXTS names: the texts
// of the last whole picture, one a line, written when they change; read only under the test switch.
const std::string& panelTextsFile() {
  static const std::string path = testSwitchOn() ? envVar(L"ORVISK_PANEL_TEXTS") : "";
  return path;
}

void notePanelTexts(const std::vector<std::string>& shown) {
  static std::string last;
  std::string all;
  for (const auto& t : shown) all += t + "\n";
  if (all == last) return;
  last = all;
  replaceFileOK(panelTextsFile(), all);
}

// Draws border and content into fore over the backdrop, inside clip (all when null).
void drawFore(pictures& p, const Config& c, const RECT* clip) {
  int w = p.fore.w, h = p.fore.h;
  RECT all{0, 0, w, h};
  RECT r = clip ? *clip : all;
  GdiFlush();
  for (LONG y = r.top; y < r.bottom; y++)
    std::memcpy(p.fore.bits + size_t(y) * w + r.left, p.back.bits + size_t(y) * w + r.left,
                size_t(r.right - r.left) * 4);
  HDC dc = p.fore.dc;
  if (clip) IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
  bool raised = menuState.open || hotkeyState.capturing || panelState.mouseMode;
  std::string st = curStyle();
  if ((c.showBorder || raised) && st != "neon" && st != "pixel")
    roundRect(dc, 0, 0, w, h, effRadius(), noColor, raised ? colAccent : colBorder, panelState.mouseMode ? sc(2) : sc(1));
  // The mouse handlers read the panel's rectangles: a mirror's layout must not leave its own.
  RECT panelMascot = mascotRect, panelCollapse = viewState.collapse, panelMinis = viewState.minis;
  painter pt;
  pt.mini = p.mini;
  pt.dc = dc;
  pt.draw = true;
  pt.width = w;
  if (clip) pt.clip = *clip;
  std::vector<std::string> shown;
  bool note = p.isPanel && !clip && !panelTextsFile().empty();
  if (note) pt.shown = &shown;
  render(pt);
  if (note) notePanelTexts(shown);
  p.mascot = mascotRect;
  p.minis = viewState.minis;
  if (!p.isPanel) mascotRect = panelMascot, viewState.collapse = panelCollapse, viewState.minis = panelMinis;
  if (clip) SelectClipRgn(dc, nullptr);
  GdiFlush();
}

// The rectangles as one region, held in a region kept between frames (a frame makes no GDI
// object); valid until the next call.
HRGN regionOf(const RECT* rects, size_t n) {
  if (!clipRgn) clipRgn = CreateRectRgn(0, 0, 0, 0), partRgn = CreateRectRgn(0, 0, 0, 0);
  SetRectRgn(clipRgn, 0, 0, 0, 0);
  for (size_t i = 0; i < n; i++) {
    SetRectRgn(partRgn, rects[i].left, rects[i].top, rects[i].right, rects[i].bottom);
    CombineRgn(clipRgn, clipRgn, partRgn, RGN_OR);
  }
  return clipRgn;
}

// Composes the screen picture inside the rectangles: backdrop, flakes, content wherever it
// differs from the backdrop, the pet's effects on top.
void compose(pictures& p, const RECT* rects, size_t n) {
  int w = p.screen.w;
  uint32_t *s = p.screen.bits, *b = p.back.bits, *f = p.fore.bits;
  GdiFlush();
  for (size_t i = 0; i < n; i++) {
    const RECT& r = rects[i];
    for (LONG y = r.top; y < r.bottom; y++)
      std::memcpy(s + size_t(y) * w + r.left, b + size_t(y) * w + r.left, size_t(r.right - r.left) * 4);
    if (p.isPanel) drawDecoPx(s, w, p.screen.h, r);
    for (LONG y = r.top; y < r.bottom; y++) {
      size_t row = size_t(y) * w;
      for (LONG x = r.left; x < r.right; x++)
        if (f[row + x] != b[row + x]) s[row + x] = f[row + x];
    }
  }
  if (!effectsAlive(p.isPanel)) return;
  HDC dc = p.screen.dc;
  // Selecting a clip copies the region inside GDI: a frame with effects repaints the whole
  // picture (see frameOf) and needs none.
  bool whole = n == 1 && rects[0].left <= 0 && rects[0].top <= 0 && rects[0].right >= w && rects[0].bottom >= p.screen.h;
  if (!whole) {
    SelectClipRgn(dc, regionOf(rects, n));
  }
  drawHearts(dc);
  if (!frameCfg().petMode) {
    int ax = (p.mascot.left + p.mascot.right) / 2;
    drawCoinPops(dc, ax, p.mascot.top - sc(4), sc(3));
  }
  drawParticles(dc);
  if (p.isPanel) drawEvent(dc, w, p.screen.h);
  if (cookieState.dragging) {
    int u = sc(3);
    sprite(dc, cookieState.x - u * 6 / 2, cookieState.y - u * 6 / 2, u, 0, 0, cookieSprite, cookieColors);
  }
  if (!whole) SelectClipRgn(dc, nullptr);
  GdiFlush();
}

// Everything anew: backdrop, content and the whole screen picture.
bool rebuild(pictures& p, HDC like, int w, int h, bool mini, bool isPanel) {
  p.mini = mini;
  p.isPanel = isPanel;
  if (!p.back.ensure(like, w, h) || !p.fore.ensure(like, w, h) || !p.screen.ensure(like, w, h)) {
    p.back.release(), p.fore.release(), p.screen.release();
    return false;
  }
  frameNo++;
  const Config& c = frameCfg();
  loadColors(c);
  drawBackdrop(p.back.dc, w, h);
  drawFore(p, c, nullptr);
  RECT all{0, 0, w, h};
  compose(p, &all, 1);
  p.effectsShown = effectsAlive(isPanel);
  p.stale = false;
  return true;
}

// Shows the frame's rectangles from the kept picture at once, copied straight into the window. A
// paint that comes anyway shows the same picture.
void painted(const pictures& p, const std::vector<RECT>& rects) {
  if (rects.empty()) return;
  if (!copyIntoWindow(p.hwnd, p.screen.dc, rects.data(), rects.size())) {
    if (rects.size() == 1)
      InvalidateRect(p.hwnd, &rects[0], FALSE);
    else
      InvalidateRgn(p.hwnd, regionOf(rects.data(), rects.size()), FALSE);
  }
  if (panelPaintSeam)
    for (const RECT& r : rects) panelPaintSeam(p.hwnd, r);
}

int64_t areaOf(const RECT& r) { return int64_t(r.right - r.left) * (r.bottom - r.top); }

// Adds r to the frame's rectangles. Two overlapping ones become one only where their bounding box
// holds nothing else: flakes that overlap corner to corner stay apart, so a frame paints no pixel
// that did not change.
void addDirty(RECT r) {
  if (empty(r)) return;
  for (RECT& d : dirty) {
    RECT both, box;
    if (IntersectRect(&both, &d, &r)) {
      UnionRect(&box, &d, &r);
      if (areaOf(box) == areaOf(d) + areaOf(r) - areaOf(both)) {
        d = box;
        return;
      }
    }
  }
  dirty.push_back(r);
}

// Redraws the content inside r; adds r to the frame's rectangles only when a pixel changed (a
// pose can stay the same from one tick to the next).
void redrawIn(pictures& p, const RECT& r) {
  if (empty(r)) return;
  static std::vector<uint32_t> was;
  int w = p.fore.w, rw = r.right - r.left;
  was.resize(size_t(rw) * size_t(r.bottom - r.top));
  GdiFlush();
  for (LONG y = r.top; y < r.bottom; y++)
    std::memcpy(was.data() + size_t(y - r.top) * rw, p.fore.bits + size_t(y) * w + r.left, size_t(rw) * 4);
  drawFore(p, frameCfg(), &r);
  for (LONG y = r.top; y < r.bottom; y++)
    if (std::memcmp(was.data() + size_t(y - r.top) * rw, p.fore.bits + size_t(y) * w + r.left, size_t(rw) * 4)) {
      addDirty(r);
      return;
    }
}

// Redraws the content inside the mascot's area (and the helper minis when asked).
void redrawMoving(pictures& p, const dressedMotion& dressed, bool minis) {
  redrawIn(p, mascotArea(p, dressed));
  if (minis && !empty(p.minis)) {
    RECT r = p.minis;
    int v = std::max(1, sc(2));
    InflateRect(&r, v, 2 * v);  // a working mini bobs a little
    redrawIn(p, clipTo(r, p.screen.w, p.screen.h));
  }
}

void frameOf(pictures& p, const RECT* flakes, size_t nFlakes) {
  int w = p.screen.w, h = p.screen.h;
  dirty.clear();
  bool effects = effectsAlive(p.isPanel);
  dressedMotion dressed = dressedMotionOf(frameCfg());
  if (movingPending || mascotMoves(dressed)) redrawMoving(p, dressed, movingPending);
  if (effects || p.effectsShown) {
    dirty.clear();
    dirty.push_back(RECT{0, 0, w, h});
  } else {
    for (size_t i = 0; i < nFlakes; i++) addDirty(clipTo(flakes[i], w, h));
  }
  p.effectsShown = effects;
  if (dirty.empty()) return;
  compose(p, dirty.data(), dirty.size());
  painted(p, dirty);
}

}  // namespace

void panelStale(HWND w) {
  if (pictures* p = find(w)) p->stale = true;
}

void dropPanelPicture(HWND w) {
  for (size_t i = 0; i < kept.size(); i++)
    if (kept[i]->hwnd == w) {
      kept.erase(kept.begin() + long(i));
      return;
    }
}

void paint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC pdc = BeginPaint(hwnd, &ps);
  int w, h;
  bool mini, isPanel;
  if (layoutOf(hwnd, w, h, mini, isPanel)) {
    pictures& p = of(hwnd);
    bool ok = true;
    if (p.stale || p.screen.w != w || p.screen.h != h) ok = rebuild(p, pdc, w, h, mini, isPanel);
    if (ok) {
      const RECT& r = ps.rcPaint;
      BitBlt(pdc, r.left, r.top, r.right - r.left, r.bottom - r.top, p.screen.dc, r.left, r.top, SRCCOPY);
    }
  }
  EndPaint(hwnd, &ps);
}

void panelFrame() {
  if (panelRepaintAll) {
    for (auto& p : kept) {
      p->stale = true;
      InvalidateRect(p->hwnd, nullptr, FALSE);
    }
    if (overlayHwnd && panelState.visible) stepDeco(panelState.w, panelState.h);
    movingPending = false;
    return;
  }
  frameNo++;
  // Old and new places of every flake; the panel steps them once a frame.
  RECT flakes[64];
  size_t nFlakes = 0;
  pictures* panel = overlayHwnd && panelState.visible ? find(overlayHwnd) : nullptr;
  if (panel && !panel->stale && panel->screen.w > 0) {
    RECT old[32], now[32];
    int n = decoBoxes(old, 32);
    int m = stepDeco(panel->screen.w, panel->screen.h) ? decoBoxes(now, 32) : 0;
    // A flake's old and new box as one rectangle while they touch (it moves a few pixels a
    // frame); apart when it fell out and came back at the top.
    for (int i = 0; i < std::max(n, m); i++) {
      if (i < n && i < m) {
        RECT a = old[i], both;
        InflateRect(&a, 1, 1);
        if (IntersectRect(&both, &a, &now[i])) {
          UnionRect(&flakes[nFlakes++], &old[i], &now[i]);
          continue;
        }
      }
      if (i < n) flakes[nFlakes++] = old[i];
      if (i < m) flakes[nFlakes++] = now[i];
    }
  }
  for (auto& p : kept) {
    if (p->stale || p->screen.w <= 0 || !IsWindowVisible(p->hwnd)) continue;
    int w, h;
    bool mini, isPanel;
    if (!layoutOf(p->hwnd, w, h, mini, isPanel) || w != p->screen.w || h != p->screen.h) continue;
    frameOf(*p, p.get() == panel ? flakes : nullptr, p.get() == panel ? nFlakes : 0);
  }
  movingPending = false;
}

void panelMovingFrame() {
  // The animation timer runs: its next frame repaints these places with the rest.
  if (animTimerState.on) {
    movingPending = true;
    return;
  }
  frameNo++;
  dressedMotion dressed;
  bool read = false;
  for (auto& p : kept) {
    if (p->stale || p->screen.w <= 0 || !IsWindowVisible(p->hwnd)) continue;
    int w, h;
    bool mini, isPanel;
    if (!layoutOf(p->hwnd, w, h, mini, isPanel) || w != p->screen.w || h != p->screen.h) continue;
    if (!read) dressed = dressedMotionOf(frameCfg()), read = true;
    dirty.clear();
    redrawMoving(*p, dressed, true);
    if (dirty.empty()) continue;
    compose(*p, dirty.data(), dirty.size());
    painted(*p, dirty);
  }
}

bool panelPictures(HWND w, std::vector<uint32_t>* keptOut, std::vector<uint32_t>* fullOut, int* width, int* height) {
  pictures* p = find(w);
  if (!p || p->screen.w <= 0) return false;
  GdiFlush();
  size_t n = size_t(p->screen.w) * size_t(p->screen.h);
  if (width) *width = p->screen.w;
  if (height) *height = p->screen.h;
  if (keptOut) keptOut->assign(p->screen.bits, p->screen.bits + n);
  if (fullOut) {
    pictures fresh;
    fresh.hwnd = w;
    fresh.effectsShown = p->effectsShown;
    HDC screen = GetDC(nullptr);
    bool ok = rebuild(fresh, screen, p->screen.w, p->screen.h, p->mini, p->isPanel);
    ReleaseDC(nullptr, screen);
    if (!ok) return false;
    fullOut->assign(fresh.screen.bits, fresh.screen.bits + n);
  }
  return true;
}
