// CPU time of the real program at rest (no sessions, nothing moving), while mouse mode keeps the
// animation timer at full rate, during a stroll that a session's "Stop" starts, and once the
// mascot is home again: the share of one core each uses.
#include <windows.h>

#include <cstdio>

#include "support/hookclient.h"
#include "support/process.h"

using namespace testsupport;
using namespace std::chrono;

namespace {

double cpuSeconds(DWORD pid) {
  HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (!h) return -1;
  FILETIME created, exited, kernel, user;
  double s = -1;
  if (GetProcessTimes(h, &created, &exited, &kernel, &user)) {
    auto v = [](FILETIME f) { return (double(f.dwHighDateTime) * 4294967296.0 + f.dwLowDateTime) / 1e7; };
    s = v(kernel) + v(user);
  }
  CloseHandle(h);
  return s;
}

void sleepFor(milliseconds d) {
  auto until = steady_clock::now() + d;
  waitFor([&] { return steady_clock::now() >= until; }, d + seconds(5));
}

bool postHook(int port, const char* body) {
  auto r = httpCall(port, "POST", "/orvisk/hook", body, {"Content-Type: application/json"});
  return r && r->status == 200;
}

double share(DWORD pid, milliseconds window) {
  double c0 = cpuSeconds(pid);
  auto t0 = steady_clock::now();
  sleepFor(window);
  double c1 = cpuSeconds(pid);
  double wall = duration<double>(steady_clock::now() - t0).count();
  return c0 < 0 || c1 < 0 ? -1 : 100.0 * (c1 - c0) / wall;
}

}  // namespace

int main() {
  OrviskProcess p;
  if (!p.start()) return 1;
  HWND msg = p.waitMsgWindow();
  if (!msg) return 1;
  DWORD child = p.childPid();
  sleepFor(seconds(5));  // start-up settles
  printf("at rest:      %.2f %% of a core\n", share(child, seconds(10)));
  PostMessageW(msg, WM_HOTKEY, 163, 0);  // mouse mode: 33 ms frames
  sleepFor(seconds(1));
  printf("mouse mode:   %.2f %% of a core\n", share(child, seconds(10)));
  PostMessageW(msg, WM_HOTKEY, 163, 0);
  sleepFor(seconds(1));
  printf("at rest again: %.2f %% of a core\n", share(child, seconds(10)));

  // A stroll: from the walker window showing until it hides again.
  auto walkers = windowsOf(child, "OrviskWalker");
  HWND walker = walkers.empty() ? nullptr : walkers.front();
  const char* prompt = R"({"session_id":"bench-walk","cwd":"C:\\work\\shop","hook_event_name":"UserPromptSubmit","prompt":"Los"})";
  const char* stop = R"({"session_id":"bench-walk","cwd":"C:\\work\\shop","hook_event_name":"Stop"})";
  if (walker && postHook(p.port, prompt) && postHook(p.port, stop) &&
      waitFor([&] { return IsWindowVisible(walker) != FALSE; }, seconds(30))) {
    double c0 = cpuSeconds(child);
    auto t0 = steady_clock::now();
    bool home = waitFor([&] { return !IsWindowVisible(walker); }, seconds(240));
    double c1 = cpuSeconds(child);
    double wall = duration<double>(steady_clock::now() - t0).count();
    printf("stroll:       %.2f %% of a core over %.1f s%s\n", 100.0 * (c1 - c0) / wall, wall,
           home ? "" : " (not home after 240 s)");
    sleepFor(seconds(2));  // the return line and the hop settle
    printf("after stroll: %.2f %% of a core\n", share(child, seconds(10)));
  } else {
    printf("stroll:       did not start\n");
  }
  p.quit();
  p.waitExit(seconds(30));
  return 0;
}
