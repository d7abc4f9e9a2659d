// Frames of the moving windows under Wine: the effects window invalidates only where something
// flies, a thousand frames of a stroll, of fireworks and of a paper plane leave the process's GDI
// objects as they were, and a walker frame reads the configuration at most once.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <vector>

#include "app/tickwire.h"
#include "base/clock.h"
#include "base/config.h"
#include "win/win32.h"
#include "bridge/state.h"
#include "play/itemsdb.h"
#include "mascot/framebuf.h"
#include "mascot/fxwin.h"
#include "mascot/ladder.h"
#include "mascot/pet.h"
#include "mascot/planes.h"
#include "mascot/popup.h"
#include "mascot/state.h"
#include "mascot/walker.h"
#include "pet/interact.h"
#include "pet/wire.h"
#include "support/cfgscope.h"
#include "support/heldclock.h"
#include "support/wintest.h"

using namespace std::chrono_literals;

namespace {

// Pixels in the window's update region (0 when none).
int64_t updateArea(HWND w) {
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  int64_t area = 0;
  if (GetUpdateRgn(w, rgn, FALSE) > NULLREGION) {
    DWORD size = GetRegionData(rgn, 0, nullptr);
    std::vector<char> buf(size);
    auto* data = reinterpret_cast<RGNDATA*>(buf.data());
    if (size && GetRegionData(rgn, size, data)) {
      const RECT* r = reinterpret_cast<const RECT*>(data->Buffer);
      for (DWORD i = 0; i < data->rdh.nCount; i++) area += int64_t(r[i].right - r[i].left) * (r[i].bottom - r[i].top);
    }
  }
  DeleteObject(rgn);
  return area;
}

void frameFX() {
  updateFX();
  UpdateWindow(fxState.wnd);
}

struct MovingWindows : ::testing::Test {
  static void SetUpTestSuite() {
    hInstance = GetModuleHandleW(nullptr);
    wireMascotHooks();  // the walker's frames carry the pet's extras, as in the program
    if (!walkerWnd) createWalker();
    if (!fxState.wnd) createFXWindow();
    itemsDB();  // the catalogue is parsed once, before frames are counted
  }
  void TearDown() override {
    fxState.fireworks = fireworksShow{};
    flight = planeFlight{};
    updateFX();  // nothing flies: hidden
  }
  void fly() {
    flight = planeFlight{};
    flight.cur.from = "Mia";
    flight.flying = true;
    flight.start = steadyNow();
    showFX();
  }
};

TEST_F(MovingWindows, EffectsInvalidateOnlyWhereSomethingFlies) {
  ASSERT_NE(fxState.wnd, nullptr);
  showFX();
  launchFireworks();
  RECT client{};
  GetClientRect(fxState.wnd, &client);
  int64_t whole = int64_t(client.right) * client.bottom;
  ASSERT_GT(whole, 0);
  frameFX();  // the first picture is shown whole once
  int checked = 0;
  int64_t sum = 0;
  // Rockets start later and the show runs on the real clock: frames at the animation's pace until
  // it is over (bounded), so a slow machine sees the same show in fewer frames.
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (fxState.fireworks.busy() && std::chrono::steady_clock::now() < until) {
    updateFX();
    if (int64_t area = updateArea(fxState.wnd)) {
      EXPECT_LT(area * 2, whole) << "frame " << checked;
      sum += area;
      checked++;
    }
    UpdateWindow(fxState.wnd);
    Sleep(33);
  }
  ASSERT_GT(checked, 0);
  EXPECT_LT(sum / checked * 4, whole) << "on average a frame shows far less than the work area";
}

TEST_F(MovingWindows, AThousandFramesMakeNoGdiObjects) {
  ASSERT_NE(walkerWnd, nullptr);
  ASSERT_NE(fxState.wnd, nullptr);
  struct path {
    const char* name;
    std::function<void()> start, frame;
  } paths[] = {
      {"stroll", [] { walkTo({{0, 300}, {1200, 300}, {1200, 100}, {0, 100}}, nullptr); },
       [] {
         if (mascot.activity != mascotActivity::walking) walkTo({{0, 300}, {1200, 300}}, nullptr);
         updateWalker();
         UpdateWindow(walkerWnd);
       }},
      {"fireworks",
       [] {
         showFX();
         launchFireworks();
       },
       [] {
         if (!fxState.fireworks.busy()) launchFireworks();
         frameFX();
       }},
      {"plane", [this] { fly(); },
       [this] {
         if (!flight.flying) fly();
         frameFX();
       }},
  };
  for (const path& p : paths) {
    p.start();
    for (int i = 0; i < 200; i++) p.frame();  // kept buffers and scratch reach their sizes
    long before = testsupport::gdiObjectCount();
    ASSERT_GT(before, 0);
    for (int i = 0; i < 1000; i++) p.frame();
    EXPECT_EQ(testsupport::gdiObjectCount(), before) << p.name;
  }
  stopWalkForGrab();
}

// The steady clock counts from the computer's start: a machine up for minutes only has never
// strolled, and may stroll at once; the next stroll waits the configured minutes.
TEST_F(MovingWindows, AStrollMayStartRightAfterBoot) {
  ASSERT_NE(walkerWnd, nullptr);
  testsupport::cfgScope cfg([](Config& c) {
    c.walks = true;
    c.walkMinutes = 30;
    c.petMode = false;
    c.powerSave = false;
    c.mascotPos = "left";
  });
  testsupport::heldClock clock(steadyTime{} + 5min);
  mascot.lastWalkAt.reset();
  mascot.activity = mascotActivity::home;
  mascot.winPlay = winPlayKind::none;
  const struct {
    const char* why;
    std::chrono::minutes later;
    bool walks;
  } steps[] = {{"five minutes after boot, never strolled", 0min, true},
               {"a minute after that stroll", 1min, false},
               {"the configured half hour later", 30min, true}};
  for (const auto& st : steps) {
    clock.advance(st.later);
    startWalk(false);
    EXPECT_EQ(mascot.lastWalkAt == clock.steady(), st.walks) << st.why << ": a stroll is stamped when it starts";
    stopWalkForGrab();
    mascot.activity = mascotActivity::home;
  }
}

// Not even made and freed again: each frame's step and drawing reuse what the last frame had.
// Wine's own paint step makes regions, so the drawing goes into a buffer of the test instead, and
// the walker stays hidden: Wine makes regions when a shown window is moved and copied into.
// The frames come at a fixed pace on a held clock: a busy machine sees the same frames.
TEST_F(MovingWindows, FramesMakeNoGdiObjectsAtAll) {
  ASSERT_NE(walkerWnd, nullptr);
  ASSERT_NE(fxState.wnd, nullptr);
  long probe = testsupport::gdiObjectsMadeBy([] { DeleteObject(CreateSolidBrush(0x123456)); });
  if (probe < 0) GTEST_SKIP() << "no handle table to read";
  ASSERT_EQ(probe, 1) << "the count sees a brush made and freed";
  HDC screen = GetDC(nullptr);
  frameBuf walkerBuf, fxBuf;
  RECT area = testsupport::rectOf(fxState.wnd);
  ASSERT_TRUE(walkerBuf.ensure(screen, mascot.walkerW, mascot.walkerH));
  ASSERT_TRUE(fxBuf.ensure(screen, area.right - area.left, area.bottom - area.top));
  ReleaseDC(nullptr, screen);
  testsupport::heldClock clock;
  struct path {
    const char* name;
    std::function<void()> start, frame;
  } paths[] = {
      {"stroll",
       [] {
         walkTo({{0, 300}, {1200, 300}, {1200, 100}, {0, 100}}, nullptr);
         ShowWindow(walkerWnd, SW_HIDE);
       },
       [&] {
         if (mascot.activity != mascotActivity::walking) {
           walkTo({{0, 300}, {1200, 300}}, nullptr);
           ShowWindow(walkerWnd, SW_HIDE);
         }
         updateWalker();
         renderWalker(walkerBuf.dc);
       }},
      {"fireworks",
       [] {
         showFX();
         launchFireworks();
       },
       [&] {
         if (!fxState.fireworks.busy()) launchFireworks();
         updateFX();
         renderFX(fxBuf.dc, fxBuf.view(), steadyNow());
       }},
      {"plane", [this] { fly(); },
       [&] {
         if (!flight.flying) fly();
         updateFX();
         renderFX(fxBuf.dc, fxBuf.view(), steadyNow());
       }},
  };
  for (const path& p : paths) {
    p.start();
    long made = 0;
    for (int i = 0; i < 150; i++) {
      clock.advance(16ms);
      long n = testsupport::gdiObjectsMadeBy(p.frame);
      if (i >= 50) made += n;  // the first frames fill the caches
      UpdateWindow(walkerWnd);
      UpdateWindow(fxState.wnd);
    }
    EXPECT_EQ(made, 0) << p.name;
  }
  stopWalkForGrab();
}

// What the window shows, read back from its surface.
std::vector<uint32_t> shownPixels(HWND w, int cx, int cy) {
  frameBuf buf;
  HDC dc = GetDC(w);
  bool ok = buf.ensure(dc, cx, cy) && BitBlt(buf.dc, 0, 0, cx, cy, dc, 0, 0, SRCCOPY);
  ReleaseDC(w, dc);
  if (!ok) return {};
  pixView v = buf.view();
  return std::vector<uint32_t>(v.px, v.px + size_t(cx) * size_t(cy));
}

// The walker as a fresh paint draws it now.
std::vector<uint32_t> freshWalker() {
  frameBuf buf;
  HDC screen = GetDC(nullptr);
  bool ok = buf.ensure(screen, mascot.walkerW, mascot.walkerH);
  ReleaseDC(nullptr, screen);
  if (!ok) return {};
  buf.view().fill(colorKey);
  renderWalker(buf.dc);
  pixView v = buf.view();
  return std::vector<uint32_t>(v.px, v.px + size_t(mascot.walkerW) * size_t(mascot.walkerH));
}

TEST_F(MovingWindows, AStrollShowsTheWalkerAnewOnlyWhenItsPictureChanged) {
  ASSERT_NE(walkerWnd, nullptr);
  steadyTime t = steadyNow();
  setSteadyClock([&t] { return t; });
  walkTo({{0, 300}, {1200, 300}}, nullptr);
  UpdateWindow(walkerWnd);
  const int frames = 60;
  int shown = 0;
  popupRepaintSeam = [&shown](HWND w, const RECT&) { shown += w == walkerWnd; };
  for (int i = 0; i < frames; i++) {
    t += 33ms;
    updateWalker();
    shown += updateArea(walkerWnd) > 0;
    UpdateWindow(walkerWnd);
    if (i % 10 == 9) EXPECT_EQ(shownPixels(walkerWnd, mascot.walkerW, mascot.walkerH), freshWalker()) << "frame " << i;
  }
  // The legs step every 140 ms, the window moves every frame: about one frame in four repaints.
  EXPECT_GT(shown, 0);
  EXPECT_LE(shown, frames / 3);
  popupRepaintSeam = nullptr;
  stopWalkForGrab();
  popupHide(walkerWnd);
  setSteadyClock(nullptr);
}

// Every copy of the configuration takes a fresh stamp: the stamps taken between two fresh records
// count the copies made in between.
uint64_t configCopies(const std::function<void()>& fn) {
  uint64_t before = Config{}.stamp.v;
  fn();
  return Config{}.stamp.v - before - 1;
}

TEST_F(MovingWindows, AWalkerFrameCopiesTheConfigurationAtMostOnce) {
  ASSERT_NE(walkerWnd, nullptr);
  HDC screen = GetDC(nullptr);
  frameBuf buf;
  ASSERT_TRUE(buf.ensure(screen, mascot.walkerW, mascot.walkerH));
  ReleaseDC(nullptr, screen);
  {
    // The configuration comes back before the pet mode follows it.
    testsupport::cfgScope keep;
    // A held clock keeps idle moves from starting while the copies are counted.
    steadyTime held = steadyNow();
    setSteadyClock([held] { return held; });
    struct path {
      const char* name;
      bool petMode;
      std::function<void()> start, frame;
    } paths[] = {
        // The whole animation tick: every update besides the walker's must find it has nothing to do.
        {"stroll", false, [] { walkTo({{0, 300}, {1200, 300}, {1200, 100}, {0, 100}}, nullptr); },
         [] {
           if (mascot.activity != mascotActivity::walking) walkTo({{0, 300}, {1200, 300}}, nullptr);
           onAnimTick();
         }},
        {"free pet at rest", true, [] { syncPetMode(); }, [] { updatePet(); }},
        {"free pet at rest holding the glasses of a session that reads", true,
         [] {
           std::lock_guard lk(sessionState.mu);
           Session& s = sessionState.sessions["frames-read"];
           s.ID = "frames-read";
           s.Project = "frames";
           s.Status = stTool;
           s.Tool = "Read";
           s.Updated = wallNow();
         },
         [] { updatePet(); }},
    };
    for (const path& p : paths) {
      stopWalkForGrab();
      {
        std::lock_guard lk(cfgMu);
        cfg.petMode = p.petMode;
        cfg.petStay = true;  // no random activity while counting
      }
      p.start();
      for (int i = 0; i < 20; i++) p.frame();
      const int frames = 50;
      // Each frame paints the walker once: in its WM_PAINT, or ahead in the tick when the picture
      // is compared with the one shown.
      uint64_t copies = configCopies([&] {
        for (int i = 0; i < frames; i++) {
          p.frame();
          UpdateWindow(walkerWnd);
        }
      });
      renderWalker(buf.dc);
      // Once per frame; a few more where something starts on its own (a line, an emotion) and
      // copies it once for itself. Copies per frame would be twice the frames or more.
      EXPECT_LE(copies, uint64_t(frames + frames / 5)) << p.name;
      pixView v = buf.view();
      int figure = 0;
      for (int y = 0; y < v.h; y++)
        for (int x = 0; x < v.w; x++) figure += v.at(x, y) != colorKey;
      EXPECT_GT(figure, 0) << p.name << ": the frames drew the figure";
    }
    stopWalkForGrab();
    {
      std::lock_guard lk(sessionState.mu);
      sessionState.sessions.erase("frames-read");
    }
    setSteadyClock(nullptr);
  }
  syncPetMode();
}

}  // namespace
