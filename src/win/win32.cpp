/*
 * Implements the win32.h helpers. The message box and the URL opener read test hooks that are
 * replaced under one mutex. The drawing helpers share a per-thread cache of brushes and pens. The
 * clipboard writer copies the previous text out first, so it can put that text back when setting
 * the new content fails. The file also holds small helpers for processes, monitors and error
 * texts.
 */
#include "win/win32.h"

#include <windows.h>
#include <shellapi.h>

#include <cstring>
#include <cwchar>
#include <mutex>
#include <unordered_map>

#include "win/clipboard.h"
#include "win/mailbox.h"

HINSTANCE hInstance = nullptr;
std::string exePath;


void registerClass(const std::string& name, WNDPROC proc) {
  // Each name is held through a unique_ptr, so its wide buffer keeps its address when the vector
  // grows. The names are never freed, which outlasts every registered class.
  static std::mutex mu;  // the names must outlive the class
  static std::vector<std::unique_ptr<std::wstring>> names;
  std::lock_guard lk(mu);
  names.push_back(std::make_unique<std::wstring>(u16(name)));
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = proc;
  wc.hInstance = hInstance;
  wc.hCursor = LoadCursorW(nullptr, (LPCWSTR)IDC_ARROW);
  wc.lpszClassName = names.back()->c_str();
  RegisterClassExW(&wc);
}

namespace {
// Guards both hooks. Callers copy the hook under the lock and call the copy after releasing it.
std::mutex hookMu;
messageBoxFn boxHook;
openURLFn urlHook;
}  // namespace

void setMessageBoxHook(messageBoxFn fn) {
  std::lock_guard lk(hookMu);
  boxHook = std::move(fn);
}

int messageBox(const std::string& text, const std::string& caption, UINT flags) {
  messageBoxFn hook;
  {
    std::lock_guard lk(hookMu);
    hook = boxHook;
  }
  // Calling the copy outside the lock means a hook that calls setMessageBoxHook, or opens another
  // box, does not deadlock. A replacement made meanwhile also cannot destroy the function while it
  // runs.
  if (hook) return hook(text, caption, flags);
  auto t = u16z(text), c = u16z(caption);
  return MessageBoxW(nullptr, t ? t->c_str() : nullptr, c ? c->c_str() : nullptr, flags | MB_TOPMOST);
}

void setOpenURLHook(openURLFn fn) {
  std::lock_guard lk(hookMu);
  urlHook = std::move(fn);
}

void openURL(const std::string& target) {
  openURLFn hook;
  {
    std::lock_guard lk(hookMu);
    hook = urlHook;
  }
  if (hook) return hook(target);
  auto t = u16z(target);
  // A target that u16z cannot convert, or that is empty, opens nothing.
  if (!t || t->empty()) return;
  ShellExecuteW(nullptr, L"open", t->c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

std::string itoa(int64_t v) { return std::to_string(v); }

void drawText(HDC dc, const std::string& text, RECT* r, UINT format) {
  // Cut at a NUL instead of refusing the text: the rest of the frame draws as usual.
  std::wstring w = u16(std::string_view(text.data(), std::min(text.size(), text.find('\0'))));
  DrawTextW(dc, w.c_str(), (int)w.size(), r, format);
}

namespace {

// Brushes per colour and pens of the last few colours, per thread, so a frame that fills the same
// colours again makes no GDI object. A new colour while more than 600 brushes are kept deletes
// them all first; an evicted pen is deleted at once. The helpers below select an object only for
// the one call, so none is still selected anywhere.
struct gdiCache {
  std::unordered_map<COLORREF, HBRUSH> brushes;
  struct pen {
    COLORREF c;
    int w;
    HPEN p;
  } pens[8]{};
  int nextPen = 0;
  ~gdiCache() {
    for (auto& [c, b] : brushes) DeleteObject(b);
    for (pen& p : pens)
      if (p.p) DeleteObject(p.p);
  }
  HBRUSH brushOf(COLORREF c) {
    auto it = brushes.find(c);
    if (it != brushes.end()) return it->second;
    // The check runs before inserting. With 601 brushes kept, a new colour deletes all 601 and the
    // map then holds only the new one.
    if (brushes.size() > 600) {
      for (auto& [colour, old] : brushes) DeleteObject(old);
      brushes.clear();
    }
    return brushes.emplace(c, CreateSolidBrush(c)).first->second;
  }
  HPEN penOf(int w, COLORREF c) {
    // Found by a linear scan on both width and colour. On a miss the slots are reused in
    // round-robin order, so the ninth distinct pen replaces the first.
    for (pen& p : pens)
      if (p.p && p.c == c && p.w == w) return p.p;
    pen& slot = pens[nextPen];
    nextPen = (nextPen + 1) % 8;
    if (slot.p) DeleteObject(slot.p);
    slot = {c, w, CreatePen(PS_SOLID, w, c)};
    return slot.p;
  }
};

// One cache per thread, so no lock is needed. Its destructor deletes the objects when the thread
// ends.
thread_local gdiCache gdiKept;

}  // namespace

void fillRect(HDC dc, const RECT& r, COLORREF c) { FillRect(dc, &r, gdiKept.brushOf(c)); }

// Counts only the calling thread's cache.
size_t keptBrushes() { return gdiKept.brushes.size(); }

void roundRect(HDC dc, int l, int t, int r, int b, int radius, COLORREF fill, COLORREF border, int borderWidth) {
  // 0xFFFFFFFF lies outside any RGB() value, so it can mean "none".
  HBRUSH br = fill == 0xFFFFFFFF ? nullptr : gdiKept.brushOf(fill);
  HPEN pen = (border != 0xFFFFFFFF && borderWidth != 0) ? gdiKept.penOf(borderWidth, border) : nullptr;
  HGDIOBJ ob = SelectObject(dc, br ? (HGDIOBJ)br : GetStockObject(NULL_BRUSH));
  HGDIOBJ op = SelectObject(dc, pen ? (HGDIOBJ)pen : GetStockObject(NULL_PEN));
  RoundRect(dc, l, t, r, b, radius, radius);
  // Restoring the previous objects leaves no cached brush or pen selected, so a later eviction can
  // delete it.
  SelectObject(dc, ob);
  SelectObject(dc, op);
}

void ellipse(HDC dc, int x, int y, int d, COLORREF c) {
  HGDIOBJ ob = SelectObject(dc, gdiKept.brushOf(c));
  HGDIOBJ op = SelectObject(dc, GetStockObject(NULL_PEN));
  Ellipse(dc, x, y, x + d, y + d);
  SelectObject(dc, ob);
  SelectObject(dc, op);
}

HFONT createFont(int px, int weight, const std::string& face) {
  auto f = u16z(face);
  // A negative height asks GDI for the character height rather than the cell height.
  return CreateFontW(-px, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH, f ? f->c_str() : nullptr);
}

void setClickThrough(HWND w, bool on) {
  LONG_PTR ex = GetWindowLongPtrW(w, GWL_EXSTYLE);
  // The cast before ~ makes the mask as wide as LONG_PTR, so no upper bits are cleared.
  ex = on ? (ex | WS_EX_TRANSPARENT) : (ex & ~(LONG_PTR)WS_EX_TRANSPARENT);
  SetWindowLongPtrW(w, GWL_EXSTYLE, ex);
}

void waitForPid(DWORD pid, DWORD ms) {
  // SYNCHRONIZE is the only access WaitForSingleObject needs.
  HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, pid);
  if (!h) return;
  WaitForSingleObject(h, ms);
  CloseHandle(h);
}

std::string clipboardText(HWND owner) {
  if (!OpenClipboard(owner)) return "";
  std::string out;
  if (HANDLE h = GetClipboardData(CF_UNICODETEXT)) {
    if (auto* p = (const wchar_t*)GlobalLock(h)) {
      // The scan stops at the block's size, at 4,096 units, or at the first NUL, so a block
      // without a terminator is not read past its end.
      size_t cap = GlobalSize(h) / sizeof(wchar_t), n = 0;
      while (n < cap && n < 4096 && p[n]) n++;
      std::wstring w(p, n);
      // A surrogate pair split by the cut: the lone half becomes U+FFFD.
      if (!w.empty() && w.back() >= 0xD800 && w.back() <= 0xDBFF) w.back() = 0xFFFD;
      out = u8(w);
      GlobalUnlock(h);
    }
  }
  CloseClipboard();
  return out;
}

namespace {
std::function<HANDLE(UINT, HANDLE)> clipboardSetter;

// Movable global memory holding the bytes; nullptr when it cannot be had.
HGLOBAL globalCopy(const void* data, size_t size) {
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!mem) return nullptr;
  void* p = GlobalLock(mem);
  if (!p) {
    GlobalFree(mem);
    return nullptr;
  }
  memcpy(p, data, size);
  GlobalUnlock(mem);
  return mem;
}
}  // namespace

void setClipboardSetter(std::function<HANDLE(UINT, HANDLE)> fn) { clipboardSetter = std::move(fn); }

bool setClipboardBytes(HWND owner, UINT format, const void* data, size_t size) {
  // The copy is made before the clipboard is opened, so a failed allocation leaves the clipboard
  // untouched.
  HGLOBAL mem = globalCopy(data, size);
  if (!mem) return false;
  if (!OpenClipboard(owner)) {
    GlobalFree(mem);
    return false;
  }
  // The user's text goes back when the new content cannot be set, so a failed copy loses nothing.
  std::wstring before;
  bool hadText = false;
  if (HANDLE h = GetClipboardData(CF_UNICODETEXT)) {
    if (auto* p = (const wchar_t*)GlobalLock(h)) {
      // wcsnlen is bounded by the block size, for the same reason as in clipboardText.
      before.assign(p, wcsnlen(p, GlobalSize(h) / sizeof(wchar_t)));
      hadText = true;
      GlobalUnlock(h);
    }
  }
  // Discards the old content, which is why the text was copied out first.
  EmptyClipboard();
  // On success the clipboard owns the memory.
  bool ok = (clipboardSetter ? clipboardSetter(format, mem) : SetClipboardData(format, mem)) != nullptr;
  if (!ok) {
    // The memory is freed only here, because SetClipboardData failed and the clipboard never took
    // it. Only Unicode text is put back, with its terminating NUL.
    GlobalFree(mem);
    if (hadText)
      if (HGLOBAL back = globalCopy(before.c_str(), (before.size() + 1) * sizeof(wchar_t)))
        if (!SetClipboardData(CF_UNICODETEXT, back)) GlobalFree(back);
  }
  CloseClipboard();
  return ok;
}

bool setClipboardText(HWND owner, const std::string& text) {
  std::wstring w = u16(text);
  // The size counts the terminating NUL, which CF_UNICODETEXT data carries.
  return setClipboardBytes(owner, CF_UNICODETEXT, w.c_str(), (w.size() + 1) * sizeof(wchar_t));
}

void setClipboard(const std::string& text) { setClipboardText(msgHwnd, text); }

RECT workAreaOf(HWND w) {
  RECT r{};
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  HMONITOR m = MonitorFromWindow(w, MONITOR_DEFAULTTONEAREST);
  if (m && GetMonitorInfoW(m, &mi)) return mi.rcWork;
  // Falls back to the primary monitor's work area. r stays all zero if this call fails too.
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0);
  return r;
}

bool copyIntoWindow(HWND w, HDC from, const RECT* rects, size_t n) {
  HDC dc = GetDC(w);
  if (!dc) return false;
  for (size_t i = 0; i < n; i++) {
    const RECT& r = rects[i];
    // The source and target rectangles share coordinates, so each is copied in place.
    BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, from, r.left, r.top, SRCCOPY);
  }
  ReleaseDC(w, dc);
  return true;
}

std::string lastErrorText(DWORD code) {
  wchar_t* buf = nullptr;
  DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, code, 0, (LPWSTR)&buf, 0, nullptr);
  // The buffer comes from FORMAT_MESSAGE_ALLOCATE_BUFFER and is released with LocalFree.
  std::string s = n && buf ? u8(std::wstring_view(buf, n)) : "Fehler " + std::to_string(code);
  if (buf) LocalFree(buf);
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ' || s.back() == '.')) s.pop_back();
  return s;
}
