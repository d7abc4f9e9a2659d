// The panel's kept picture under Wine: animation frames paint and invalidate only what moves,
// the picture shown equals a full repaint, and frames make no GDI objects.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "base/clock.h"
#include "base/config.h"
#include "app/msgwin.h"
#include "bridge/state.h"
#include "play/play.h"
#include "mascot/deco.h"
#include "overlay/menu.h"
#include "overlay/panelpaint.h"
#include "overlay/ui.h"
#include "support/paintkit.h"
#include "pet/interact.h"
#include "support/wintest.h"
#include "support/panelwnd.h"
#include "support/pngio.h"
#include "support/support.h"

namespace {

using namespace std::chrono;

bool inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// Pixels where two pictures of one size differ.
size_t pixelsApart(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  size_t n = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); i++) n += a[i] != b[i];
  return n;
}

bool inAny(const std::vector<RECT>& rs, int x, int y) {
  for (const RECT& r : rs)
    if (inside(r, x, y)) return true;
  return false;
}

// A shown panel with three sessions and the season given, on the program clocks at `now` (both
// clocks step with it).
struct PanelFrames : ::testing::Test {
  Time now = paintkit::fixedNow();
  std::vector<RECT> painted;

  void show(const std::string& season, const std::function<void(Config&)>& dress = {}) {
    setWallClock([this] { return now; });
    setSteadyClock([this] {
      return steadyTime(std::chrono::duration_cast<steadyTime::duration>(now.time_since_epoch()));
    });
    Config c = paintkit::baseConfig();
    c.seasonMode = season;
    if (dress) dress(c);
    paintkit::useConfig(c, 1.0);
    paintkit::clearTable();
    // Hours old: their age texts stay the same while the frames run.
    paintkit::addSession(paintkit::session("a1", "shop", stDone, "Fertig", "", 7300));
    paintkit::addSession(paintkit::session("a2", "api", stInput, "Wartet auf dich", "Soll ich weitermachen?", 7400));
    paintkit::addSession(paintkit::session("a3", "docs", stDone, "Fertig", "", 7500));
    resetPanel();
    resetMenu();
    panelState.hooksOK = true;
    overlayHwnd = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_LAYERED,
                                  testsupport::plainWindowClass(L"OrviskPanelFramesTest", testsupport::panelPaintProc),
                                  L"panel", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(overlayHwnd, nullptr);
    refresh();
    UpdateWindow(overlayHwnd);
    // Flakes an earlier panel left behind go with the first frame.
    now += milliseconds(80);
    panelFrame();
    UpdateWindow(overlayHwnd);
    panelPaintSeam = [this](HWND w, const RECT& r) {
      if (w == overlayHwnd) painted.push_back(r);
    };
  }

  void TearDown() override {
    panelPaintSeam = nullptr;
    resetPanel();
    if (overlayHwnd) DestroyWindow(overlayHwnd);
    overlayHwnd = nullptr;
    resetPanel();
    paintkit::clearTable();
    paintkit::useConfig(paintkit::baseConfig(), 1.0);
    setWallClock(nullptr);
    setSteadyClock(nullptr);
  }
};

TEST_F(PanelFrames, SnowRepaintsOnlyTheFlakesAndShowsWhatAFullRepaintShows) {
  show("snow");
  ASSERT_TRUE(panelState.visible);
  ASSERT_TRUE(decoActive());
  int w = 0, h = 0;
  std::vector<uint32_t> before, after, full;
  ASSERT_TRUE(panelPictures(overlayHwnd, &before, nullptr, &w, &h)) << "the first paint keeps the picture";
  int64_t paintedFrames = 0, largest = 0;
  for (int frame = 0; frame < 100; frame++) {
    RECT old[32], fresh[32];
    int n = decoBoxes(old, 32);
    painted.clear();
    now += milliseconds(80);
    panelFrame();
    int m = decoBoxes(fresh, 32);
    ASSERT_GT(m, 0);
    // Where each flake was and is, and the span between.
    std::vector<RECT> flakes;
    for (int i = 0; i < std::max(n, m); i++) {
      RECT span{};
      if (i < n) UnionRect(&span, &span, &old[i]);
      if (i < m) UnionRect(&span, &span, &fresh[i]);
      flakes.push_back(span);
    }

    // Only flakes are painted: every painted pixel lies where a flake moved.
    int64_t pixels = 0;
    for (const RECT& r : painted) {
      pixels += int64_t(r.right - r.left) * (r.bottom - r.top);
      for (int y = r.top; y < r.bottom; y++)
        for (int x = r.left; x < r.right; x++)
          ASSERT_TRUE(inAny(flakes, x, y)) << "frame " << frame << ": (" << x << ", " << y << ") holds no flake";
    }
    paintedFrames += pixels > 0;
    largest = std::max(largest, pixels);

    // Whatever changed on the picture was painted, and invalidated: nothing else is.
    ASSERT_TRUE(panelPictures(overlayHwnd, &after, nullptr, nullptr, nullptr));
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) {
        if (after[size_t(y) * w + x] != before[size_t(y) * w + x])
          ASSERT_TRUE(inAny(painted, x, y)) << "frame " << frame << ": (" << x << ", " << y << ") changed unpainted";
      }
    HRGN rgn = CreateRectRgn(0, 0, 0, 0), part = CreateRectRgn(0, 0, 0, 0), rest = CreateRectRgn(0, 0, 0, 0);
    GetUpdateRgn(overlayHwnd, rgn, FALSE);
    for (const RECT& r : painted) {
      SetRectRgn(part, r.left, r.top, r.right, r.bottom);
      CombineRgn(rgn, rgn, part, RGN_DIFF);
    }
    EXPECT_EQ(CombineRgn(rest, rgn, nullptr, RGN_COPY), NULLREGION) << "frame " << frame << ": invalidated beyond the flakes";
    DeleteObject(rgn), DeleteObject(part), DeleteObject(rest);
    UpdateWindow(overlayHwnd);

    if (frame % 25 == 24) {
      ASSERT_TRUE(panelPictures(overlayHwnd, &after, &full, nullptr, nullptr));
      EXPECT_EQ(pixelsApart(after, full), 0u) << "frame " << frame << ": the kept picture differs from a full repaint";
    }
    before.swap(after);
  }
  EXPECT_GT(paintedFrames, 90) << "the snow falls";
  EXPECT_LT(largest * 10, int64_t(w) * h) << "a frame paints far less than the panel";
}

// Frames are drawn straight into the window, without a paint message: they still reach the screen.
TEST_F(PanelFrames, FramesReachTheScreen) {
  show("snow");
  ASSERT_TRUE(panelState.visible);
  RECT at;
  GetWindowRect(overlayHwnd, &at);
  auto pump = [] {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
  };
  pump();
  std::vector<uint32_t> before = pngio::grabScreen(at.left, at.top, at.right - at.left, at.bottom - at.top);
  ASSERT_FALSE(before.empty());
  for (int frame = 0; frame < 10; frame++) {
    now += milliseconds(80);
    panelFrame();
  }
  EXPECT_TRUE(testsupport::waitFor([&] {
    pump();
    return pngio::grabScreen(at.left, at.top, at.right - at.left, at.bottom - at.top) != before;
  })) << "the flakes moved on the screen";
  RECT upd{};
  EXPECT_FALSE(GetUpdateRect(overlayHwnd, &upd, FALSE)) << "nothing left to paint";
}

TEST_F(PanelFrames, NothingMovingPaintsNothing) {
  show("off");
  ASSERT_TRUE(panelState.visible);
  for (int frame = 0; frame < 20; frame++) {
    now += milliseconds(66);
    panelFrame();
  }
  EXPECT_TRUE(painted.empty());
  RECT upd{};
  EXPECT_FALSE(GetUpdateRect(overlayHwnd, &upd, FALSE)) << "nothing invalidated";
}

// The jetpack's flames change every 120 ms of the animation clock beside and under the body: frames
// repaint the whole dressed figure, so the picture shown stays what a full repaint shows.
TEST_F(PanelFrames, AnOutfitThatMovesIsRepaintedWhole) {
  show("off", [](Config& c) {
    c.backItem = "jetpack";
    c.achievements = "teamthrow";
  });
  ASSERT_TRUE(panelState.visible);
  int w = 0, h = 0;
  std::vector<uint32_t> before, after, full;
  ASSERT_TRUE(panelPictures(overlayHwnd, &before, nullptr, &w, &h));
  int changedFrames = 0;
  for (int frame = 0; frame < 12; frame++) {
    painted.clear();
    now += milliseconds(80);
    panelFrame();
    ASSERT_TRUE(panelPictures(overlayHwnd, &after, &full, nullptr, nullptr));
    bool changed = false;
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++)
        if (after[size_t(y) * w + x] != before[size_t(y) * w + x]) {
          changed = true;
          ASSERT_TRUE(inAny(painted, x, y)) << "frame " << frame << ": (" << x << ", " << y << ") changed unpainted";
        }
    EXPECT_EQ(pixelsApart(after, full), 0u) << "frame " << frame << ": the kept picture differs from a full repaint";
    changedFrames += changed;
    UpdateWindow(overlayHwnd);
    before.swap(after);
  }
  EXPECT_GE(changedFrames, 6) << "the flames flicker";
}

// Finished sessions keep the panel mascot's pose moving with the 250 ms tick, and working helpers
// bob beside the title: a tick repaints only those two places, never the whole panel, and the
// picture shown stays what a full repaint shows. While the animation timer runs, the next frame
// repaints them together with what it moves.
TEST_F(PanelFrames, ATickThatMovesOnlyTheMascotRepaintsOnlyItsPlaces) {
  animTimerState.on = false;
  show("off");
  {
    std::lock_guard<std::mutex> lk(sessionState.mu);
    for (auto& [id, s] : sessionState.sessions) s.Subagents = 2;
  }
  sessionState.changed();
  panelState.tickCount++;
  refresh();
  UpdateWindow(overlayHwnd);
  ASSERT_TRUE(panelState.visible);
  int w = 0, h = 0;
  std::vector<uint32_t> kept, full;
  ASSERT_TRUE(panelPictures(overlayHwnd, &kept, nullptr, &w, &h));
  int64_t fullRepaints = panelState.invalidations, largest = 0;
  int paintedTicks = 0;
  for (int t = 0; t < 8; t++) {
    painted.clear();
    now += milliseconds(250);
    panelState.tickCount++;
    refresh();
    int64_t pixels = 0;
    for (const RECT& r : painted) pixels += int64_t(r.right - r.left) * (r.bottom - r.top);
    largest = std::max(largest, pixels);
    paintedTicks += !painted.empty();
    ASSERT_TRUE(panelPictures(overlayHwnd, &kept, &full, nullptr, nullptr));
    EXPECT_EQ(pixelsApart(kept, full), 0u) << "tick " << t << ": the kept picture differs from a full repaint";
    UpdateWindow(overlayHwnd);
  }
  EXPECT_EQ(panelState.invalidations, fullRepaints) << "no tick repainted the whole panel";
  EXPECT_GE(paintedTicks, 4) << "the helpers bob";
  EXPECT_LT(largest * 4, int64_t(w) * h) << "a tick paints a small part of the panel";

  animTimerState.on = true;
  int framesPainted = 0;
  for (int t = 0; t < 4; t++) {
    painted.clear();
    now += milliseconds(250);
    panelState.tickCount++;
    refresh();
    EXPECT_TRUE(painted.empty()) << "tick " << t << ": left to the next frame";
    panelFrame();
    framesPainted += !painted.empty();
    ASSERT_TRUE(panelPictures(overlayHwnd, &kept, &full, nullptr, nullptr));
    EXPECT_EQ(pixelsApart(kept, full), 0u) << "frame after tick " << t << ": the kept picture differs from a full repaint";
    UpdateWindow(overlayHwnd);
  }
  animTimerState.on = false;
  EXPECT_GE(framesPainted, 2) << "the frames show the helpers bobbing";
}

TEST_F(PanelFrames, AThousandFramesMakeNoGdiObjects) {
  show("snow");
  long probe0 = testsupport::gdiObjectCount();
  HBRUSH b = CreateSolidBrush(0x123456);
  long probe1 = testsupport::gdiObjectCount();
  DeleteObject(b);
  ASSERT_EQ(probe1, probe0 + 1) << "the count sees a new brush";
  auto frame = [&] {
    now += milliseconds(80);
    panelFrame();
    UpdateWindow(overlayHwnd);
  };
  for (int i = 0; i < 20; i++) frame();
  long start = testsupport::gdiObjectCount();
  for (int i = 0; i < 1000; i++) frame();
  EXPECT_EQ(testsupport::gdiObjectCount(), start);
}

// Not even made and freed again: a frame's drawing reuses what the last frame had. (Wine's own
// paint step makes regions, so the window's paint is left out of the count.)
TEST_F(PanelFrames, FramesMakeNoGdiObjectsAtAll) {
  struct path {
    const char* name;
    bool hearts;
  } paths[] = {{"snow", false}, {"snow with hearts rising", true}};
  for (const path& p : paths) {
    show("snow");
    long probe = testsupport::gdiObjectsMadeBy([] { DeleteObject(CreateSolidBrush(0x123456)); });
    if (probe < 0) GTEST_SKIP() << "no handle table to read";
    ASSERT_EQ(probe, 1) << "the count sees a brush made and freed";
    long made = 0;
    for (int i = 0; i < 120; i++) {
      if (p.hearts && i % 10 == 0) spawnHearts(2);
      now += milliseconds(80);
      long n = testsupport::gdiObjectsMadeBy([] { panelFrame(); });
      if (i >= 20) made += n;  // the first frames fill the caches
      UpdateWindow(overlayHwnd);
    }
    if (p.hearts) EXPECT_TRUE(heartsAlive()) << p.name;
    EXPECT_EQ(made, 0) << p.name;
    clearHearts();
    TearDown();
  }
}

}  // namespace
