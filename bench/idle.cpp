// CPU of the real program under Wine, measured as users feel it: its processes plus the Wine
// server, read from Linux's /proc through Wine's Z: drive. Three sessions are shown and the
// strolls their "Stop" events start have ended; then the share of one core at rest (with the
// seasonal snow falling, and with the decoration off), while mouse mode keeps the animation
// timer at full rate, and during a stroll. The floor program (bench_floor: the least possible
// walker) is measured the same way in the same run, and a stroll's cost printed as a ratio to it.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/hookclient.h"
#include "support/process.h"

using namespace testsupport;
using namespace std::chrono;

namespace {

std::string readProc(const std::string& path) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) return "";
  std::string out;
  char buf[4096];
  DWORD n = 0;
  while (ReadFile(h, buf, sizeof buf, &n, nullptr) && n > 0) out.append(buf, n);
  CloseHandle(h);
  return out;
}

// CPU seconds so far of this Wine prefix's server and of its processes named `exe`.
double prefixCpu(const std::string& exe) {
  char prefix[1024] = "";
  GetEnvironmentVariableA("WINEPREFIX", prefix, sizeof prefix);
  std::string mark = std::string("WINEPREFIX=") + prefix;
  mark.push_back('\0');
  double ticks = 0;
  WIN32_FIND_DATAA fd;
  HANDLE f = FindFirstFileA("Z:\\proc\\*", &fd);
  if (f == INVALID_HANDLE_VALUE) return -1;
  do {
    std::string pid = fd.cFileName;
    if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::string dir = "Z:\\proc\\" + pid + "\\";
    std::string comm = readProc(dir + "comm");
    bool server = comm.rfind("wineserver", 0) == 0;
    if (!server && comm.rfind(exe, 0) != 0) continue;
    if (readProc(dir + "environ").find(mark) == std::string::npos) continue;
    std::string stat = readProc(dir + "stat");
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
  } while (FindNextFileA(f, &fd));
  FindClose(f);
  return ticks / 100.0;  // USER_HZ
}

void sleepFor(milliseconds d) { Sleep(DWORD(d.count())); }

// Share of one core the prefix's server and the named processes use over the window.
double share(const std::string& exe, milliseconds window) {
  double c0 = prefixCpu(exe);
  auto t0 = steady_clock::now();
  sleepFor(window);
  double c1 = prefixCpu(exe);
  double wall = duration<double>(steady_clock::now() - t0).count();
  return c0 < 0 || c1 < 0 ? -1 : 100.0 * (c1 - c0) / wall;
}

// The floor program run for that long in that mode; its share of a core.
double floorShare(const char* mode, int secs) {
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string dir = self;
  dir = dir.substr(0, dir.find_last_of('\\') + 1);
  std::string cmd = "\"" + dir + "bench_floor.exe\" " + std::to_string(secs + 3) + " " + mode;
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return -1;
  sleepFor(seconds(1));
  double s = share("bench_floor", seconds(secs));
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

// Waits for a stroll to start and end; its share of a core, or -1 when none came.
double stroll(DWORD child, HWND walker, int port, int i) {
  if (!postHook(port, event(i, "UserPromptSubmit", R"(,"prompt":"Los")")) || !postHook(port, event(i, "Stop")))
    return -1;
  if (!waitFor([&] { return IsWindowVisible(walker) != FALSE; }, seconds(30))) return -1;
  double c0 = prefixCpu("orvisk");
  auto t0 = steady_clock::now();
  bool home = waitFor([&] { return !IsWindowVisible(walker); }, seconds(240));
  double c1 = prefixCpu("orvisk");
  double wall = duration<double>(steady_clock::now() - t0).count();
  (void)child;
  return home ? 100.0 * (c1 - c0) / wall : -1;
}

struct runFigures {
  double rest = -1, mouse = -1, stroll = -1;
};

// One program: three sessions and their strolls, then at rest (and, when asked, mouse mode).
runFigures measureProgram(const std::string& season, bool mouse) {
  runFigures f;
  OrviskProcess p;
  if (!season.empty())
    writeFile(p.configDir() + "\\config.json", "{\n  \"hooksAsked\": true,\n  \"port\": " + std::to_string(p.port) +
                                                   ",\n  \"seasonMode\": \"" + season + "\"\n}\n");
  if (!p.start()) return f;
  HWND msg = p.waitMsgWindow();
  if (!msg) return f;
  DWORD child = p.childPid();
  sleepFor(seconds(5));  // start-up settles
  auto walkers = windowsOf(child, "OrviskWalker");
  HWND walker = walkers.empty() ? nullptr : walkers.front();
  for (int i = 0; i < 3 && walker; i++) {
    double s = stroll(child, walker, p.port, i);
    if (s >= 0 && f.stroll < 0) f.stroll = s;
  }
  sleepFor(seconds(3));  // the return line and the hop settle
  f.rest = share("orvisk", seconds(15));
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

}  // namespace

int main() {
  if (prefixCpu("orvisk") < 0) {
    printf("no /proc on Z: (not under Wine?)\n");
    return 1;
  }
  printf("CPU as a share of one core: the program's processes plus the Wine server\n");
  double floorBoth = floorShare("both", 10);
  double floorMove = floorShare("move", 8);
  double floorPaint = floorShare("paint", 8);
  // The snow forced on, so the row means the same in every month.
  runFigures snow = measureProgram("snow", true);
  runFigures off = measureProgram("off", false);
  auto cell = [](double v) {
    char b[32];
    if (v < 0)
      snprintf(b, sizeof b, "%10s", "n/a");
    else
      snprintf(b, sizeof b, "%8.2f %%", v);
    return std::string(b);
  };
  char within[32];
  snprintf(within, sizeof within, "< %.2f %%", 1.5 * floorBoth);
  printf("\n%-52s %10s   %-14s %s\n", "state (three sessions shown)", "this run", "before", "goal");
  printf("%-52s %10s   %-14s %s\n", "at rest, seasonal snow falling", cell(snow.rest).c_str(), "2.9-3.1 %",
         "< 1 %");
  printf("%-52s %10s   %-14s %s\n", "at rest, seasonal decoration off", cell(off.rest).c_str(), "0.3 %",
         "keep");
  printf("%-52s %10s   %-14s %s (1.5x floor)\n", "during a stroll", cell(snow.stroll).c_str(), "13 %", within);
  printf("%-52s %10s\n", "mouse mode, snow falling (33 ms frames)", cell(snow.mouse).c_str());
  printf("%-52s %10s   %-14s\n", "floor: 100x88 keyed topmost window, moved+painted 30/s", cell(floorBoth).c_str(),
         "4.5 %");
  printf("%-52s %10s   %-14s\n", "  moving alone", cell(floorMove).c_str(), "2.8 %");
  printf("%-52s %10s   %-14s\n", "  painting alone", cell(floorPaint).c_str(), "1.7 %");
  if (snow.stroll > 0 && floorBoth > 0)
    printf("a stroll costs %.2f times the floor measured in this run (before: 2.9 times)\n", snow.stroll / floorBoth);
  return 0;
}
