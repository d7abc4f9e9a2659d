#include "mascot/popup.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "win/guard.h"
#include "win/win32.h"
#include "mascot/worldmon.h"
#include "mascot/framebuf.h"

namespace {

struct popupRec {
  HWND hwnd = nullptr;
  std::string procName;
  popupLayer layer = popupLayer::front;
  popupPaintFn paint;
  popupMsgFn msg;
  bool takesFocus = false;
  frameBuf frame;  // kept between paints; rebuilt only when the size changes
  frameBuf next;   // popupRepaint draws here first, so an unchanged picture is never shown again
  bool ahead = false;  // frame already holds the picture the next WM_PAINT shows
  RECT rect{};     // as Windows last reported it (WM_WINDOWPOSCHANGED), so moves by anyone count
};

// Never destroyed: the windows live as long as the process.
std::vector<std::unique_ptr<popupRec>> popups;

popupRec* recOf(HWND w) {
  if (!w) return nullptr;
  for (auto& p : popups)
    if (p->hwnd == w) return p.get();
  return nullptr;
}

// Ends the paint on every path: a painter that throws must not keep the window's DC.
struct paintScope {
  HWND w;
  PAINTSTRUCT ps{};
  HDC dc;
  explicit paintScope(HWND wnd) : w(wnd), dc(BeginPaint(wnd, &ps)) {}
  ~paintScope() { EndPaint(w, &ps); }
  paintScope(const paintScope&) = delete;
  paintScope& operator=(const paintScope&) = delete;
};

void paintPopup(popupRec& p) {
  paintScope s(p.hwnd);
  if (!s.dc) return;
  int w = p.rect.right - p.rect.left, h = p.rect.bottom - p.rect.top;
  bool fresh = !p.frame.dc || p.frame.w != w || p.frame.h != h;
  bool ahead = p.ahead && !fresh;
  p.ahead = false;
  if (!p.frame.ensure(s.dc, w, h)) return;
  if (!ahead) {
    pixView v = p.frame.view();
    if (fresh) v.fill(colorKey);
    if (p.paint) {
      p.paint(p.frame.dc, v);
      GdiFlush();
    }
  }
  const RECT& r = s.ps.rcPaint;
  BitBlt(s.dc, r.left, r.top, r.right - r.left, r.bottom - r.top, p.frame.dc, r.left, r.top, SRCCOPY);
}

// True when a visible window of another program has come above w in the topmost band. The
// program's own windows (panel, shield) place themselves against the popups.
bool lostTop(HWND w) {
  if (!(GetWindowLongW(w, GWL_EXSTYLE) & WS_EX_TOPMOST)) return true;
  DWORD self = GetCurrentProcessId();
  for (HWND h = GetWindow(w, GW_HWNDPREV); h; h = GetWindow(h, GW_HWNDPREV)) {
    if (recOf(h) || !IsWindowVisible(h)) continue;
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    if (pid != self) return true;
  }
  return false;
}

// Where a popup that comes up sits: right under the lowest shown popup of a higher layer.
HWND insertAfter(const popupRec& p) {
  const popupRec* above = nullptr;
  for (auto& q : popups)
    if (q->layer > p.layer && IsWindowVisible(q->hwnd) && (!above || q->layer < above->layer)) above = q.get();
  return above ? above->hwnd : HWND_TOPMOST;
}

void CALLBACK onForeground(HWINEVENTHOOK, DWORD, HWND, LONG, LONG, DWORD, DWORD) {
  guard("popupsRaise", false, [] { popupsRaise(); });
}

void CALLBACK onRaiseTimer(HWND, UINT, UINT_PTR, DWORD) {
  guard("popupsRaise", false, [] { popupsRaise(); });
}

// The order is checked when another program comes to the front, and every few seconds for
// topmost windows that come up without taking the focus.
void watchOrder() {
  static bool started = false;
  if (started) return;
  started = true;
  if (!SetWinEventHook(EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_FOREGROUND, nullptr, onForeground, 0, 0,
                       WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS))
    logf("popups: SetWinEventHook failed (%lu)\n", GetLastError());
  if (!SetTimer(nullptr, 0, 3000, onRaiseTimer)) logf("popups: SetTimer failed (%lu)\n", GetLastError());
}

void place(popupRec& p, HWND after, const RECT& r, UINT flags) {
  int w = r.right - r.left, h = r.bottom - r.top;
  bool moved = r.left != p.rect.left || r.top != p.rect.top;
  bool sized = w != p.rect.right - p.rect.left || h != p.rect.bottom - p.rect.top;
  if (!moved) flags |= SWP_NOMOVE;
  if (!sized) flags |= SWP_NOSIZE;
  if (!after) flags |= SWP_NOZORDER;
  if ((flags & (SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER)) == (SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER) &&
      !(flags & SWP_SHOWWINDOW))
    return;
  SetWindowPos(p.hwnd, after, r.left, r.top, w, h, flags | SWP_NOACTIVATE);
  p.rect = r;  // also set by WM_WINDOWPOSCHANGED; kept here when Windows moved nothing
}

void show(popupRec& p, const RECT& r) {
  if (IsWindowVisible(p.hwnd)) {
    place(p, nullptr, r, 0);
  } else {
    p.ahead = false;  // a picture drawn while hidden may be old by now: the first paint draws anew
    place(p, insertAfter(p), r, SWP_SHOWWINDOW);
  }
}

// Bounding box of the pixels that differ between two pictures of w × h; empty when none does.
RECT changedBox(const uint32_t* a, const uint32_t* b, int w, int h) {
  RECT box{w, h, 0, 0};
  for (int y = 0; y < h; y++) {
    const uint32_t *ra = a + size_t(y) * size_t(w), *rb = b + size_t(y) * size_t(w);
    if (std::memcmp(ra, rb, size_t(w) * 4) == 0) continue;
    int l = 0, r = w;
    while (ra[l] == rb[l]) l++;
    while (ra[r - 1] == rb[r - 1]) r--;
    box.left = std::min<LONG>(box.left, l);
    box.right = std::max<LONG>(box.right, r);
    box.top = std::min<LONG>(box.top, y);
    box.bottom = y + 1;
  }
  return box.right > box.left ? box : RECT{};
}

}  // namespace

LRESULT CALLBACK popupWndProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  popupRec* p = recOf(w);
  LRESULT r = 0;
  // WM_NCCREATE and friends come before the record knows its window.
  if (!p) return DefWindowProcW(w, m, wp, lp);
  struct call {
    popupRec* p;
    HWND w;
    UINT m;
    WPARAM wp;
    LPARAM lp;
    LRESULT* r;
  } c{p, w, m, wp, lp, &r};
  // One pointer in the closure: std::function keeps it without allocating, per frame.
  guard(p->procName.c_str(), false, [cp = &c] {
    const call& c = *cp;
    switch (c.m) {
      case WM_PAINT: paintPopup(*c.p); return;
      case WM_ERASEBKGND: *c.r = 1; return;
      case WM_MOUSEACTIVATE:
        if (c.p->takesFocus) break;
        *c.r = MA_NOACTIVATE;
        return;
      case WM_DISPLAYCHANGE: forgetMonitors(); break;
      case WM_SETTINGCHANGE:
        if (c.wp == SPI_SETWORKAREA) forgetMonitors();
        break;
      case WM_WINDOWPOSCHANGED: {
        auto* wp = reinterpret_cast<const WINDOWPOS*>(c.lp);
        if (!(wp->flags & SWP_NOMOVE)) {
          OffsetRect(&c.p->rect, wp->x - c.p->rect.left, wp->y - c.p->rect.top);
        }
        if (!(wp->flags & SWP_NOSIZE)) {
          c.p->rect.right = c.p->rect.left + wp->cx;
          c.p->rect.bottom = c.p->rect.top + wp->cy;
        }
        break;
      }
      default: break;
    }
    if (c.p->msg && c.p->msg(c.w, c.m, c.wp, c.lp, *c.r)) return;
    *c.r = DefWindowProcW(c.w, c.m, c.wp, c.lp);
  });
  return r;
}

HWND makePopup(const popupKind& kind, int w, int h) {
  static std::set<std::string> registered;
  if (registered.insert(kind.cls).second) registerClass(kind.cls, popupWndProc);
  std::wstring cls = u16(kind.cls);
  auto rec = std::make_unique<popupRec>();
  rec->procName = kind.procName;
  rec->layer = kind.layer;
  rec->paint = kind.paint;
  rec->msg = kind.msg;
  rec->takesFocus = kind.takesFocus;
  rec->rect = RECT{0, 0, w, h};
  popupRec* p = rec.get();
  popups.push_back(std::move(rec));
  DWORD ex = WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_LAYERED;
  if (!kind.takesFocus) ex |= WS_EX_NOACTIVATE;
  if (!kind.clickable) ex |= WS_EX_TRANSPARENT;
  HWND wnd = CreateWindowExW(ex, cls.c_str(), u16(kind.title).c_str(), WS_POPUP, 0, 0, w, h, nullptr, nullptr, hInstance,
                             nullptr);
  if (!wnd) {
    logf("CreateWindowExW of %s failed (%lu)\n", kind.cls, GetLastError());
    popups.pop_back();
    return nullptr;
  }
  p->hwnd = wnd;
  SetLayeredWindowAttributes(wnd, colorKey, 255, LWA_COLORKEY);
  watchOrder();
  return wnd;
}

void popupShow(HWND w, const RECT& r) {
  if (popupRec* p = recOf(w)) show(*p, r);
}

void popupShow(HWND w) {
  if (popupRec* p = recOf(w)) show(*p, p->rect);
}

void popupMove(HWND w, int x, int y) {
  popupRec* p = recOf(w);
  if (!p) return;
  RECT r = p->rect;
  OffsetRect(&r, x - r.left, y - r.top);
  place(*p, nullptr, r, 0);
}

void popupSize(HWND w, int cx, int cy) {
  popupRec* p = recOf(w);
  if (!p) return;
  place(*p, nullptr, RECT{p->rect.left, p->rect.top, p->rect.left + cx, p->rect.top + cy}, 0);
}

void popupShowPainted(HWND w, const RECT& r) {
  popupRec* p = recOf(w);
  if (!p) return;
  SetLayeredWindowAttributes(w, colorKey, 0, LWA_COLORKEY | LWA_ALPHA);
  show(*p, r);
  RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  SetLayeredWindowAttributes(w, colorKey, 255, LWA_COLORKEY | LWA_ALPHA);
}

std::function<void(HWND, const RECT&)> popupRepaintSeam;

void popupRepaint(HWND w) {
  popupRec* p = recOf(w);
  if (!p) return;
  int cx = p->rect.right - p->rect.left, cy = p->rect.bottom - p->rect.top;
  // Nothing shown yet, or a new size: the next WM_PAINT draws it whole.
  if (!p->paint || !IsWindowVisible(w) || !p->frame.dc || p->frame.w != cx || p->frame.h != cy ||
      !p->next.ensure(p->frame.dc, cx, cy)) {
    InvalidateRect(w, nullptr, FALSE);
    return;
  }
  // The painter draws over the last picture, as it does in WM_PAINT.
  GdiFlush();
  size_t n = size_t(cx) * size_t(cy);
  std::memcpy(p->next.bits, p->frame.bits, n * 4);
  p->paint(p->next.dc, p->next.view());
  GdiFlush();
  RECT box = changedBox(p->frame.bits, p->next.bits, cx, cy);
  if (IsRectEmpty(&box)) return;
  std::memcpy(p->frame.bits, p->next.bits, n * 4);
  p->ahead = true;
  // Copied straight into the window; a paint that comes anyway shows the same picture.
  if (!copyIntoWindow(w, p->frame.dc, &box, 1)) InvalidateRect(w, &box, FALSE);
  if (popupRepaintSeam) popupRepaintSeam(w, box);
}

void popupHide(HWND w) {
  if (recOf(w) && IsWindowVisible(w)) ShowWindow(w, SW_HIDE);
}

bool popupShown(HWND w) { return recOf(w) && IsWindowVisible(w); }

RECT popupRect(HWND w) {
  popupRec* p = recOf(w);
  return p ? p->rect : RECT{};
}

void popupInvalidate(HWND w) {
  if (w) InvalidateRect(w, nullptr, FALSE);
}

void popupFreeBuffer(HWND w) {
  if (popupRec* p = recOf(w)) p->frame.release();
}

bool popupsRaise() {
  std::vector<popupRec*> shown;
  for (auto& p : popups)
    if (IsWindowVisible(p->hwnd)) shown.push_back(p.get());
  std::stable_sort(shown.begin(), shown.end(), [](const popupRec* a, const popupRec* b) { return a->layer < b->layer; });
  size_t from = shown.size();
  for (size_t i = 0; i < shown.size(); i++)
    if (lostTop(shown[i]->hwnd)) {
      from = i;
      break;
    }
  // Each raise lands on top: going up the layers leaves them in order.
  for (size_t i = from; i < shown.size(); i++)
    SetWindowPos(shown[i]->hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return from < shown.size();
}
