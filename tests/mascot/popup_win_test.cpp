// The one maker of the colour-keyed popups, on real windows under Wine: its paint step, its
// placing that asks Windows only for changes, its layers and the topmost order put back.
#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "win/win32.h"
#include "mascot/popup.h"
#include "support/wintest.h"

namespace {

// A popup of its own class whose painter and message counter the test steers.
struct testPopup {
  HWND w = nullptr;
  int paints = 0;
  int moves = 0;  // WM_WINDOWPOSCHANGING: each is one SetWindowPos that reached the window
  bool throwing = false;
  uint32_t seenAtPaint = 0;  // pixel (0, 0) as the painter found it
  uint32_t paintWith = 0x123456;

  testPopup(const char* cls, popupLayer layer, int cx, int cy) {
    popupKind s;
    s.cls = cls;
    s.title = "Popup test";
    s.procName = "popupTest";
    s.layer = layer;
    s.paint = [this](HDC, const pixView& v) {
      paints++;
      seenAtPaint = v.at(0, 0);
      if (throwing) throw std::runtime_error("painter failed");
      v.fill(paintWith);
    };
    s.msg = [this](HWND, UINT m, WPARAM, LPARAM, LRESULT&) {
      if (m == WM_WINDOWPOSCHANGING) moves++;
      return false;
    };
    w = makePopup(s, cx, cy);
  }
  void paintNow() {
    InvalidateRect(w, nullptr, FALSE);
    UpdateWindow(w);
  }
};

// Each popup class once per process: windows live as long as the process.
testPopup& back() {
  static testPopup p("OrviskPopupTestBack", popupLayer::behind, 40, 30);
  return p;
}
testPopup& front() {
  static testPopup p("OrviskPopupTestFront", popupLayer::mascot, 40, 30);
  return p;
}

// True when a sits above b in the z order.
bool above(HWND a, HWND b) {
  for (HWND h = GetWindow(a, GW_HWNDNEXT); h; h = GetWindow(h, GW_HWNDNEXT))
    if (h == b) return true;
  return false;
}

TEST(Popup, MadeHiddenTopmostKeyedAndClickThrough) {
  HWND w = back().w;
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(IsWindowVisible(w));
  LONG ex = GetWindowLongW(w, GWL_EXSTYLE);
  for (LONG bit : std::initializer_list<LONG>{WS_EX_TOPMOST, WS_EX_TOOLWINDOW, WS_EX_TRANSPARENT, WS_EX_LAYERED, WS_EX_NOACTIVATE})
    EXPECT_TRUE(ex & bit) << std::hex << bit;
  COLORREF key = 0;
  BYTE alpha = 0;
  DWORD flags = 0;
  ASSERT_TRUE(GetLayeredWindowAttributes(w, &key, &alpha, &flags));
  EXPECT_EQ(key, colorKey);
  EXPECT_TRUE(flags & LWA_COLORKEY);
  EXPECT_EQ(SendMessageW(w, WM_MOUSEACTIVATE, 0, 0), MA_NOACTIVATE);
  EXPECT_EQ(SendMessageW(w, WM_ERASEBKGND, 0, 0), 1);
}

TEST(Popup, BufferStartsKeyedKeepsItsPixelsAndStartsAgainWhenResized) {
  testPopup& p = back();
  popupShow(p.w, RECT{100, 100, 140, 130});
  p.paintWith = 0x123456;
  p.paintNow();
  EXPECT_EQ(p.seenAtPaint, colorKey) << "a new buffer starts see-through";
  p.paintWith = 0x654321;
  p.paintNow();
  EXPECT_EQ(p.seenAtPaint, 0x123456u) << "the buffer keeps the last frame";
  popupShow(p.w, RECT{100, 100, 150, 130});
  p.paintNow();
  EXPECT_EQ(p.seenAtPaint, colorKey) << "a resized buffer starts see-through again";
  popupHide(p.w);
}

// A painter that throws must not keep the window's DC: the DC goes back to the cache, so the
// window gets the same one every time instead of a new one per frame.
TEST(Popup, APaintThatThrowsStillGivesItsDCBack) {
  testPopup& p = back();
  popupShow(p.w, RECT{100, 100, 140, 130});
  p.throwing = true;
  std::set<HDC> dcs;
  int paints = p.paints;
  for (int i = 0; i < 4; i++) {
    p.paintNow();
    HDC dc = GetDC(p.w);
    dcs.insert(dc);
    ReleaseDC(p.w, dc);
  }
  p.throwing = false;
  EXPECT_EQ(p.paints, paints + 4);
  EXPECT_EQ(dcs.size(), 1u);
  p.paintNow();
  EXPECT_EQ(p.paints, paints + 5) << "painting goes on after a failed frame";
  popupHide(p.w);
}

TEST(Popup, WindowsIsAskedOnlyWhenPlaceOrSizeChanged) {
  testPopup& p = back();
  popupShow(p.w, RECT{200, 200, 240, 230});
  ASSERT_TRUE(IsWindowVisible(p.w));
  static const struct {
    const char* what;
    void (*act)(HWND);
    int moves;
    RECT after;
  } cases[] = {
      {"same place", [](HWND w) { popupMove(w, 200, 200); }, 0, {200, 200, 240, 230}},
      {"same size", [](HWND w) { popupSize(w, 40, 30); }, 0, {200, 200, 240, 230}},
      {"shown again where it is", [](HWND w) { popupShow(w, RECT{200, 200, 240, 230}); }, 0, {200, 200, 240, 230}},
      {"moved", [](HWND w) { popupMove(w, 210, 205); }, 1, {210, 205, 250, 235}},
      {"sized", [](HWND w) { popupSize(w, 60, 30); }, 1, {210, 205, 270, 235}},
      {"moved and sized", [](HWND w) { popupShow(w, RECT{0, 0, 40, 30}); }, 1, {0, 0, 40, 30}},
  };
  for (const auto& c : cases) {
    int before = p.moves;
    for (int frame = 0; frame < 3; frame++) c.act(p.w);
    EXPECT_EQ(p.moves - before, c.moves) << c.what;
    RECT r = testsupport::rectOf(p.w);
    EXPECT_TRUE(EqualRect(&r, &c.after)) << c.what << ": " << r.left << "," << r.top << "," << r.right << ","
                                         << r.bottom;
    RECT kept = popupRect(p.w);
    EXPECT_TRUE(EqualRect(&kept, &c.after)) << c.what;
  }
  // a move made past the maker still counts as the popup's place
  SetWindowPos(p.w, nullptr, 300, 310, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  int before = p.moves;
  popupMove(p.w, 0, 0);
  EXPECT_EQ(p.moves - before, 1);
  EXPECT_EQ(testsupport::rectOf(p.w).left, 0);
  popupHide(p.w);
  EXPECT_FALSE(IsWindowVisible(p.w));
}

TEST(Popup, ComesUpInItsLayerAndTheLostTopmostOrderIsPutBack) {
  testPopup& b = back();
  testPopup& f = front();
  popupShow(f.w, RECT{400, 400, 440, 430});
  popupShow(b.w, RECT{400, 400, 440, 430});
  EXPECT_TRUE(above(f.w, b.w)) << "a popup that comes up goes under the higher layer";

  EXPECT_FALSE(popupsRaise()) << "nothing covers them";
  SetWindowPos(b.w, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ASSERT_FALSE(GetWindowLongW(b.w, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_TRUE(popupsRaise());
  EXPECT_TRUE(GetWindowLongW(b.w, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_TRUE(above(f.w, b.w)) << "the layers keep their order when raised";
  int moves = b.moves + f.moves;
  EXPECT_FALSE(popupsRaise());
  EXPECT_EQ(b.moves + f.moves, moves) << "an order that holds is not set again";
  popupHide(b.w);
  popupHide(f.w);
}

}  // namespace
