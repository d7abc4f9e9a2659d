// CPU of the real program under Wine, measured as users feel it: its processes plus the Wine
// server, read from Linux's /proc through Wine's Z: drive. Three sessions are shown and the
// strolls their "Stop" events start have ended; then the share of one core at rest (with the
// seasonal snow falling, and with the decoration off), while mouse mode keeps the animation
// timer at full rate, and during a stroll. The floor program (bench_floor: the least possible
// walker) is measured the same way in the same run, and a stroll's cost printed as a ratio to it.
// Then the settings window in front and still, beside the hub on a still page, on the today page
// and on a page that moves (its timer repaints at 80 ms ticks only while the hub says so).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/config.h"
#include "hub/frame.h"
#include "settings/settings.h"
#include "support/canvas.h"
#include "support/hookclient.h"
#include "support/input.h"
#include "support/wintest.h"
#include "support/process.h"

using namespace testsupport;
using namespace std::chrono;

namespace {

// This Wine prefix's server and its processes named `exe`, found once: walking /proc opens a file
// per process through the server, which must not count in the window it measures.
struct watched {
  std::vector<std::string> server, procs;  // their stat files
};

watched findProcs(const std::string& exe) {
  char prefix[1024] = "";
  GetEnvironmentVariableA("WINEPREFIX", prefix, sizeof prefix);
  std::string mark = std::string("WINEPREFIX=") + prefix;
  mark.push_back('\0');
  watched w;
  WIN32_FIND_DATAA fd;
  HANDLE f = FindFirstFileA("Z:\\proc\\*", &fd);
  if (f == INVALID_HANDLE_VALUE) return w;
  do {
    std::string pid = fd.cFileName;
    if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::string dir = "Z:\\proc\\" + pid + "\\";
    std::string comm = readProc(dir + "comm");
    bool server = comm.rfind("wineserver", 0) == 0;
    if (!server && comm.rfind(exe, 0) != 0) continue;
    if (readProc(dir + "environ").find(mark) == std::string::npos) continue;
    (server ? w.server : w.procs).push_back(dir + "stat");
  } while (FindNextFileA(f, &fd));
  FindClose(f);
  return w;
}

// CPU seconds so far of those stat files (utime + stime).
double cpuOf(const std::vector<std::string>& stats) {
  double ticks = 0;
  for (const auto& path : stats) {
    std::string stat = readProc(path);
    size_t at = stat.rfind(')');
    if (at == std::string::npos) continue;
    // after the name: state, then fields 4..; utime and stime are fields 14 and 15
    std::vector<std::string> fields;
    size_t i = at + 2;
    while (i < stat.size() && fields.size() < 13) {
      size_t j = stat.find(' ', i);
      if (j == std::string::npos) j = stat.size();
      fields.push_back(stat.substr(i, j - i));
      i = j + 1;
    }
    if (fields.size() == 13) ticks += std::atof(fields[11].c_str()) + std::atof(fields[12].c_str());
  }
  return ticks / 100.0;  // USER_HZ
}

void sleepFor(milliseconds d) { Sleep(DWORD(d.count())); }

// Shares of one core over a window: the server and the processes together, and the processes alone.
struct cpuShare {
  double all = -1, own = -1;
};

// What the prefix's server and the named processes use while `during` runs.
template <class F>
cpuShare shareWhile(const std::string& exe, F&& during) {
  watched w = findProcs(exe);
  if (w.server.empty() || w.procs.empty()) return {};
  double s0 = cpuOf(w.server), p0 = cpuOf(w.procs);
  auto t0 = steady_clock::now();
  if (!during()) return {};
  double s1 = cpuOf(w.server), p1 = cpuOf(w.procs);
  double wall = duration<double>(steady_clock::now() - t0).count();
  return {100.0 * (s1 - s0 + p1 - p0) / wall, 100.0 * (p1 - p0) / wall};
}

cpuShare share(const std::string& exe, milliseconds window) {
  return shareWhile(exe, [&] {
    sleepFor(window);
    return true;
  });
}

// The floor program run for that long in that mode; its share of a core.
cpuShare floorShare(const char* mode, int secs) {
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string dir = self;
  dir = dir.substr(0, dir.find_last_of('\\') + 1);
  std::string cmd = "\"" + dir + "bench_floor.exe\" " + std::to_string(secs + 3) + " " + mode;
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return {};
  sleepFor(seconds(1));
  cpuShare s = share("bench_floor", seconds(secs));
  WaitForSingleObject(pi.hProcess, 10000);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return s;
}

bool postHook(int port, const std::string& body) {
  auto r = httpCall(port, "POST", "/orvisk/hook", body, {"Content-Type: application/json"});
  return r && r->status == 200;
}

std::string event(int i, const char* name, const char* extra = "") {
  return std::string(R"({"session_id":"bench-)") + std::to_string(i) + R"(","cwd":"C:\\work\\shop)" +
         std::to_string(i) + R"(","hook_event_name":")" + name + "\"" + extra + "}";
}

// Waits for a stroll to start and end; its share of a core, or nothing when none came.
cpuShare stroll(HWND walker, int port, int i) {
  if (!postHook(port, event(i, "UserPromptSubmit", R"(,"prompt":"Los")")) || !postHook(port, event(i, "Stop")))
    return {};
  if (!waitFor([&] { return IsWindowVisible(walker) != FALSE; }, seconds(30))) return {};
  return shareWhile("orvisk", [&] { return waitFor([&] { return !IsWindowVisible(walker); }, seconds(240)); });
}

struct runFigures {
  cpuShare rest, mouse, stroll;
};

// One program: three sessions and their strolls, then at rest (and, when asked, mouse mode).
// `restWindows` more rest windows of 10 s are printed as they come, to show whether it settles.
runFigures measureProgram(const std::string& season, bool mouse, int restWindows = 0) {
  runFigures f;
  OrviskProcess p;
  if (!season.empty())
    writeFile(p.configDir() + "\\config.json", "{\n  \"hooksAsked\": true,\n  \"port\": " + std::to_string(p.port) +
                                                   ",\n  \"seasonMode\": \"" + season + "\"\n}\n");
  if (!p.start()) return f;
  HWND msg = p.waitMsgWindow();
  if (!msg) return f;
  sleepFor(seconds(5));  // start-up settles
  auto walkers = windowsOf(p.childPid(), "OrviskWalker");
  HWND walker = walkers.empty() ? nullptr : walkers.front();
  for (int i = 0; i < 3 && walker; i++) {
    cpuShare s = stroll(walker, p.port, i);
    if (s.all >= 0 && f.stroll.all < 0) f.stroll = s;
  }
  sleepFor(seconds(3));  // the return line and the hop settle
  f.rest = share("orvisk", seconds(30));  // a long window: the rest is a few tenths of a percent
  for (int k = 0; k < restWindows; k++) {
    cpuShare r = share("orvisk", seconds(10));
    printf("  %s, at rest, 10 s more: %.2f %% (the program alone %.2f %%)\n", season.c_str(), r.all, r.own);
  }
  if (mouse) {
    PostMessageW(msg, WM_HOTKEY, 163, 0);  // mouse mode: 33 ms frames
    sleepFor(seconds(1));
    f.mouse = share("orvisk", seconds(10));
    PostMessageW(msg, WM_HOTKEY, 163, 0);
  }
  p.quit();
  p.waitExit(seconds(30));
  return f;
}

// The settings window in front of a program with a play state: still on its first section, then
// the hub on a page that never repaints by itself, on the today page (every 3rd tick while in
// front) and on the wardrobe (every 2nd tick).
struct hubFigures {
  cpuShare settings, hubStill, hubToday, hubMoving, shopTiers;
};

// The first control below the card of that title on the hub's page, on the screen: the page laid
// out in this process as the window lays it out (no sync is started here).
POINT hubControl(HWND settings, const std::string& page, const std::string& card) {
  RECT cr{};
  GetClientRect(settings, &cr);
  makeSettingsFonts();
  setHubSync([] {});
  panelCtx& ctx = settingsCtx();
  ctx.section = "world";
  hubGo(page);
  ctx.recordLabels = true;
  testsupport::Canvas canvas(cr.right, cr.bottom);
  paintSettingsTo(canvas.dc, cr.right, cr.bottom);
  POINT pt{-1, -1};
  for (const auto& m : ctx.labelMarks)
    if (m.label == card && m.firstRegion < ctx.hitRegions.size()) {
      const RECT& r = ctx.hitRegions[m.firstRegion].rc;
      pt = POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
      ClientToScreen(settings, &pt);
      break;
    }
  return pt;
}

hubFigures measureHub() {
  hubFigures f;
  OrviskProcess p;
  writeFile(p.configDir() + "\\config.json",
            "{\n  \"hooksAsked\": true,\n  \"port\": " + std::to_string(p.port) +
                ",\n  \"seasonMode\": \"off\",\n  \"playState\": {\"level\": 3, \"coins\": 40, \"streak\": 4}\n}\n");
  if (!p.start()) return f;
  HWND msg = p.waitMsgWindow();
  HWND panel = msg ? p.waitPanel() : nullptr;
  if (!panel) return f;
  sleepFor(seconds(5));  // start-up settles
  // A menu row from the bottom of the main menu: 1 "Einstellungen …", 3 the hub's row.
  auto menuRow = [&](int fromBottom) {
    int before = heightOf(panel);
    PostMessageW(msg, WM_HOTKEY, 1, 0);
    waitFor([&] { return heightOf(panel) != before; }, seconds(30));
    for (int i = 0; i < fromBottom; i++) PostMessageW(msg, WM_HOTKEY, 101, 0);
    PostMessageW(msg, WM_HOTKEY, 105, 0);
  };
  menuRow(1);
  HWND w = nullptr;
  if (!waitFor([&] { return (w = visibleWindowOf(p.childPid(), "OrviskSettings")) != nullptr; }, seconds(30)))
    return f;
  sleepFor(seconds(2));
  f.settings = share("orvisk", seconds(15));
  menuRow(3);
  sleepFor(seconds(2));
  f.hubToday = share("orvisk", seconds(15));
  // The column's rows: 40 from the top, each min(70, (height - 100) / 7) high; tricks is the 4th,
  // the wardrobe the 2nd.
  RECT cr{};
  GetClientRect(w, &cr);
  int rowH = std::min(70, int(cr.bottom - 100) / 7);
  auto navRow = [&](int i) {
    POINT pt{52, 40 + i * rowH + rowH / 2};
    ClientToScreen(w, &pt);
    clickAt(pt);
    mouseAt(POINT{pt.x + 400, pt.y});  // off the column: no hover repaints
  };
  navRow(3);
  sleepFor(seconds(2));
  f.hubStill = share("orvisk", seconds(15));
  navRow(1);
  sleepFor(seconds(2));
  f.hubMoving = share("orvisk", seconds(15));
  // The shop with the rarity tiers open: the legend, mythic and unique tiles shimmer.
  navRow(4);
  POINT tiers = hubControl(w, "shop", "Shop");
  if (tiers.x >= 0) {
    clickAt(tiers);
    mouseAt(POINT{tiers.x + 400, tiers.y});
    sleepFor(seconds(2));
    f.shopTiers = share("orvisk", seconds(15));
  }
  p.quit();
  p.waitExit(seconds(30));
  return f;
}

void printHub(const hubFigures& h);

std::string cell(double v) {
  char b[32];
  if (v < 0)
    snprintf(b, sizeof b, "%8s", "n/a");
  else
    snprintf(b, sizeof b, "%6.2f %%", v);
  return b;
}

void row(const char* what, const cpuShare& s, const char* before = "", const std::string& goal = "") {
  printf("%-50s %s  %s   %-10s %s\n", what, cell(s.all).c_str(), cell(s.own).c_str(), before, goal.c_str());
}

void printHub(const hubFigures& h) {
  printf("\n%-50s %8s  %8s\n", "settings window in front, nothing moving", "with srv", "alone");
  row("settings window, first section, still", h.settings);
  row("hub, tricks page (never repaints by itself)", h.hubStill);
  row("hub, today page (repainted every 3rd tick, 240 ms)", h.hubToday);
  row("hub, wardrobe page (every 2nd tick, 160 ms)", h.hubMoving);
  row("hub, shop with the rarity tiers (every 4th, 320 ms)", h.shopTiers);
  if (h.settings.all >= 0 && h.hubStill.all >= 0)
    printf("a still hub costs %.2f %% more than the still settings window\n", h.hubStill.all - h.settings.all);
}

}  // namespace

// bench_idle [snow|off|hub]: all figures, or only that program at rest (quicker, with more rest windows).
int main(int argc, char** argv) {
  if (findProcs("wineserver").server.empty()) {
    printf("no /proc on Z: (not under Wine?)\n");
    return 1;
  }
  printf("CPU as a share of one core: the program's processes plus the Wine server, and the program alone\n");
  if (argc > 1 && std::string(argv[1]) == "hub") {
    printHub(measureHub());
    return 0;
  }
  if (argc > 1) {
    runFigures one = measureProgram(argv[1], false, 3);
    row("at rest", one.rest);
    row("during a stroll", one.stroll);
    return 0;
  }
  cpuShare still = floorShare("still", 15);
  cpuShare tick = floorShare("tick", 15);
  cpuShare tickSnow = floorShare("ticksnow", 15);
  cpuShare floorBoth = floorShare("both", 10);
  cpuShare floorMove = floorShare("move", 8);
  cpuShare floorPaint = floorShare("paint", 8);
  // The snow forced on, so the row means the same in every month.
  runFigures snow = measureProgram("snow", true);
  runFigures off = measureProgram("off", false);
  char within[32];
  snprintf(within, sizeof within, "< %.2f %% (1.5x floor)", 1.5 * floorBoth.all);
  printf("\n%-50s %8s  %8s   %-10s %s\n", "state (three sessions shown)", "with srv", "alone", "before", "goal");
  row("at rest, seasonal snow falling", snow.rest, "2.9-3.1 %", "< 1 %");
  row("at rest, seasonal decoration off", off.rest, "0.3 %", "keep");
  row("during a stroll", snow.stroll, "13 %", within);
  row("mouse mode, snow falling (33 ms frames)", snow.mouse);
  row("rest floor: one shown topmost window, no timer", still);
  row("  with an empty 250 ms timer (the tick)", tick);
  row("  and an empty 80 ms timer (the snow's frames)", tickSnow);
  row("floor: 100x88 keyed topmost window, moved+painted 30/s", floorBoth, "4.5 %");
  row("  moving alone", floorMove, "2.8 %");
  row("  painting alone", floorPaint, "1.7 %");
  auto over = [](const char* what, const cpuShare& s, const cpuShare& floor) {
    if (s.all >= 0 && floor.all >= 0)
      printf("%s: %.2f %% above the empty timers' floor of this run\n", what, s.all - floor.all);
  };
  over("at rest, snow", snow.rest, tickSnow);
  over("at rest, decoration off", off.rest, tick);
  if (snow.stroll.all > 0 && floorBoth.all > 0)
    printf("a stroll costs %.2f times the floor measured in this run (before: 2.9 times)\n",
           snow.stroll.all / floorBoth.all);
  printHub(measureHub());
  return 0;
}
