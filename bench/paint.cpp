// Paint time of the full panel (20 sessions, a request with a 200-line diff, the live feed) into a
// memory DC, and the cost of one idle tick that finds nothing changed.
#include <windows.h>

#include <cstdio>

#include "timing.h"

#include "app/config.h"
#include "app/msgwin.h"
#include "app/tables.h"
#include "app/win32.h"
#include "bridge/state.h"
#include "mascot/mascot.h"
#include "mascot/breeds.h"
#include "overlay/style.h"
#include "overlay/theme.h"
#include "overlay/ui.h"
#include "overlay/view.h"

using namespace std::chrono;

namespace {

Time benchNow() { return Time(seconds(1772618400)); }

void fill() {
  std::lock_guard<std::mutex> lk(sessionState.mu);
  sessionState.sessions.clear();
  sessionState.pending.clear();
  for (int i = 0; i < 20; i++) {
    Session s;
    s.ID = "bench-" + std::to_string(i);
    s.Project = "project" + std::to_string(i);
    s.Base = s.Project;
    s.Cwd = "C:\\work\\" + s.Project;
    s.Status = Status(1 + i % 6);
    s.Label = "Führt aus";
    s.Detail = "npm run test -- --filter " + std::to_string(i) + " mit einer längeren Beschreibung";
    s.Updated = benchNow() - seconds(i * 7);
    s.Subagents = i % 3;
    sessionState.sessions[s.ID] = s;
    for (int k = 0; k < 10; k++) {
      liveEntry e;
      e.at = benchNow() - seconds(100 - k);
      e.icon = "⚙";
      e.label = "Führt aus";
      e.detail = "schritt " + std::to_string(k);
      e.out = "ok ⏎ 3 files";
      sessionState.liveFeed[s.ID].push_back(e);
    }
  }
  std::string a, b;
  for (int i = 0; i < 200; i++) {
    a += "const value" + std::to_string(i) + " = compute(" + std::to_string(i) + ");\n";
    b += "const value" + std::to_string(i) + " = computeFaster(" + std::to_string(i) + ");\n";
  }
  auto p = std::make_shared<Pending>();
  p->SessionID = "bench-0";
  p->Project = "project0";
  p->Tool = "Edit";
  p->Summary = "Bearbeitet src/engine.ts";
  p->ToolInput = nlohmann::json{{"file_path", "src/engine.ts"}, {"old_string", a}, {"new_string", b}}.dump();
  sessionState.pending.push_back(p);
}

}  // namespace

int main() {
  setWallClock(benchNow);
  Config c = defaultConfig();
  c.theme = "dark";
  c.accent = "orange";
  c.liveView = "detail";
  c.maxSessions = 20;
  c.autoUpdate = false;
  {
    std::lock_guard<std::mutex> lk(cfgMu);
    cfg = c;
  }
  dpiScale = 1.0;
  makeFonts();
  loadColors(c);
  hooksOK = true;
  fill();

  int w = sc(int(c.width));
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  painter m;
  m.dc = mem;
  m.width = w;
  int h = render(m);
  HBITMAP bmp = CreateCompatibleBitmap(screen, w, h);
  HGDIOBJ old = SelectObject(mem, bmp);
  SetBkMode(mem, TRANSPARENT);
  painter d = m;
  d.draw = true;
  auto drawOnce = [&] {
    drawBackdrop(mem, w, h);
    render(d);
  };
  for (int i = 0; i < 5; i++) drawOnce();
  double paintUs = perCall<std::micro>(200, drawOnce);
  double measureUs = perCall<std::micro>(200, [&] { render(m); });
  std::printf("panel %dx%d, 20 sessions, 200-line diff request, live feed (detail)\n", w, h);
  std::printf("paint (backdrop + drawing pass): %.1f us\n", paintUs);
  std::printf("measuring pass:                  %.1f us\n", measureUs);

  // The figure alone at the panel's unit: one batched frame, against one solid fill per block.
  {
    int u = sc(3), frame = 0;
    double figureUs = perCall<std::micro>(2000, [&] { drawMascot(mem, 20, 20, u, 1, frame++, petFX{}); });
    auto rows = speciesRows(curSpecies);
    double perBlockUs = perCall<std::micro>(2000, [&] {
      for (int i = 0; i < int(rows.size()); i++)
        for (int j = 0; j < int(rows[size_t(i)].size()); j++)
          if (rows[size_t(i)][size_t(j)] != '.')
            fillRect(mem, RECT{20 + u * j, 20 + u * i, 20 + u * (j + 1), 20 + u * (i + 1)}, curFur.body);
    });
    std::printf("mascot figure, one frame (batched):  %.1f us\n", figureUs);
    std::printf("same blocks, one fill each:          %.1f us\n", perBlockUs);
  }

  // An idle tick: no session, nothing moving, the panel window present and unchanged.
  {
    std::lock_guard<std::mutex> lk(sessionState.mu);
    sessionState.sessions.clear();
    sessionState.pending.clear();
    sessionState.liveFeed.clear();
  }
  c.mascotPos = "off";
  {
    std::lock_guard<std::mutex> lk(cfgMu);
    cfg = c;
  }
  tickEnv e = realTickEnv();
  e.startUpdateCheck = [] {};
  overlayHwnd = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_LAYERED, L"STATIC", L"bench", WS_POPUP, 0, 0, 10, 10, nullptr,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
  for (int i = 0; i < 20; i++) onTickWith(e);
  double idleMeasureUs = perCall<std::micro>(400, [&] { render(m); });
  double idleRefreshUs = perCall<std::micro>(400, [] { refresh(); });
  int64_t before = panelInvalidations;
  double tickUs = perCall<std::micro>(400, [&] { onTickWith(e); });
  std::printf("idle tick (with refresh):        %.1f us\n", tickUs);
  std::printf("  of which refresh:              %.1f us\n", idleRefreshUs);
  std::printf("  of which the measuring pass:   %.1f us\n", idleMeasureUs);
  std::printf("repaints asked for in 400 idle ticks: %lld\n", (long long)(panelInvalidations - before));

  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  return 0;
}
