// Prints what one planning round costs on a desktop of 3 monitors and 40 windows: the window
// filter over the 40 windows, the surfaces, and a stroll. It runs on the GUI thread, so it must
// stay far below a frame. Built for Windows (run under Wine) and natively (tests/native-walk);
// the Windows build also times the enumeration of 40 real windows.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "mascot/physwalk.h"

#ifdef _WIN32
#include <windows.h>

#include "win/tables.h"
#include "mascot/physwalk_win.h"
#endif

namespace {

struct benchWin {
  pxRect frame;
  int64_t st;
  bool visible() const { return true; }
  bool iconic() const { return false; }
  bool ownProcess() const { return false; }
  bool cloaked() const { return false; }
  pxRect dwmFrame() const { return frame; }
  pxRect windowRect() const { return frame; }
  std::string className() const { return "Notepad"; }
  int64_t exStyle() const { return 0; }
  int64_t style() const { return st; }
  int titleLength() const { return 4; }
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main() {
  walkGeom g;
  g.u = 3;
  g.walkerW = 75;
  g.walkerH = 66;
  std::vector<pxMon> mons = {{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}},
                             {{1920, -200, 4480, 1240}, {1920, -200, 4480, 1240}},
                             {{-1280, 100, 0, 1124}, {-1280, 100, 0, 1084}}};
  // 40 windows: every third one a captionless pop-up, the rest perch candidates spread over the
  // monitors and overlapping each other (only the first 12 perches are taken, as on a real desktop).
  std::mt19937 gen(7);
  std::vector<benchWin> wins;
  for (int i = 0; i < 40; i++) {
    const pxMon& m = mons[size_t(i) % mons.size()];
    int32_t l = m.work.left + int32_t(gen() % 1200), t = m.work.top + 100 + int32_t(gen() % 600);
    wins.push_back({{l, t, l + 300 + int32_t(gen() % 900), t + 150 + int32_t(gen() % 500)},
                    i % 3 == 0 ? int64_t(0x80000000) : int64_t(0x00CF0000)});
  }
  std::mt19937_64 rg(11);
  walkRand rnd{[&](int64_t n) { return n <= 0 ? 0 : std::uniform_int_distribution<int64_t>(0, n - 1)(rg); },
               [&] { return std::uniform_real_distribution<double>(0, 1)(rg); }};

  const int rounds = 20000;
  std::vector<double> us;
  us.reserve(rounds);
  size_t points = 0, surfaces = 0;
  perchLists lists;
  for (int i = 0; i < rounds; i++) {
    auto t0 = std::chrono::steady_clock::now();
    lists.clear();
    for (auto& w : wins)
      if (!enumWindow(lists, w, &w, g)) break;
    walkWorld world{mons, worldSurfaces(mons, lists, g), g, rnd};
    walkPlan p = planStroll(world, 500, 700);
    auto t1 = std::chrono::steady_clock::now();
    us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    points += p.points.size();
    surfaces += world.surfs.size();
  }
  printf("planning round (3 monitors, 40 windows, filter + surfaces + stroll): median %.2f us, %zu surfaces, "
         "%.1f points per stroll, %d rounds\n",
         median(us), surfaces / rounds, double(points) / rounds, rounds);

#ifdef _WIN32
  // The same desktop as real windows of this process; ownPid 0 lets them count.
  ownPid = 0;
  std::vector<HWND> real;
  for (int i = 0; i < 40; i++) {
    const pxRect& f = wins[size_t(i)].frame;
    DWORD style = i % 3 == 0 ? WS_POPUP : WS_OVERLAPPEDWINDOW;
    HWND h = CreateWindowExW(0, L"STATIC", L"Bench", style, f.left, f.top, f.right - f.left, f.bottom - f.top,
                             nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ShowWindow(h, SW_SHOWNOACTIVATE);
    real.push_back(h);
  }
  const int enumRounds = 500;
  std::vector<double> eus, wus;
  for (int i = 0; i < enumRounds; i++) {
    auto t0 = std::chrono::steady_clock::now();
    perchSpot(g);
    auto t1 = std::chrono::steady_clock::now();
    walkWorld world{mons, worldSurfaces(mons, walkWindows, g), g, rnd};
    walkPlan p = planStroll(world, 500, 700);
    auto t2 = std::chrono::steady_clock::now();
    eus.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    wus.push_back(std::chrono::duration<double, std::micro>(t2 - t0).count());
    points += p.points.size();
  }
  printf("real windows: enumeration %.1f us, enumeration + surfaces + stroll %.1f us (median of %d; %zu occluders, "
         "%zu perches)\n",
         median(eus), median(wus), enumRounds, walkWindows.occluders.size(), walkWindows.perchRects.size());
  // The windows go with the process: destroying a captioned window costs Wine 2 s without a window manager.
#endif
  return 0;
}
