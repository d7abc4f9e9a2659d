// Paint time of the full panel (20 sessions, a request with a 200-line diff, the live feed) into a
// memory DC, of a fully dressed mascot, and the cost of one idle tick that finds nothing changed.
#include <windows.h>

#include <cstdio>

#include "timing.h"

#include "base/config.h"
#include "app/msgwin.h"
#include "win/tables.h"
#include "win/win32.h"
#include "bridge/state.h"
#include "app/tickwire.h"
#include "mascot/itemdraw.h"
#include "mascot/wardrobe.h"
#include "mascot/mascot.h"
#include "mascot/breeds.h"
#include "kit/paint.h"
#include "kit/theme.h"
#include "overlay/ui.h"
#include "overlay/view.h"
#include "settings/settings.h"
#include "support/wintest.h"

using namespace std::chrono;

namespace {

// A fixed instant handed to setWallClock, so the session ages and feed times in the panel are the
// same on every run.
Time benchNow() { return Time(seconds(1772618400)); }

// A settings page of 60 rows in 6 cards: toggles, sliders, steppers and swatches.
int growBy = 0;  // > 0: every pass grows the first card, so the paint runs all four passes
void sixtyRows(pagePainter& p, placedKeys&, const Config& c) {
  for (int k = 0; k < 6; k++) {
    p.card("⚙", "Karte " + std::to_string(k), "Eine Beschreibung der Karte, die auch umbrechen darf.");
    if (k == 0 && growBy) p.y += growBy++ % 2 ? 10 : 0;
    for (int i = 0; i < 10; i++) {
      std::string label = "Einstellung " + std::to_string(k * 10 + i);
      // i % 4 over 0..9 gives each card 3 toggles (0, 4, 8), 3 sliders (1, 5, 9), 2 choice rows
      // (2, 6) and 2 swatch rows (3, 7).
      switch (i % 4) {
        case 0: toggle(p, p.row(label, "Was sie bewirkt, in einem Satz.", sc(60)), c.showUsage, nullptr); break;
        case 1: slider(p, p.row(label, "", sc(300)), 0, 100, 40, nullptr, "40 %"); break;
        case 2:
          choiceKeys(p, p.row(label, "", sc(250)), {"a", "b", "c", "d", "e"},
                     {{"a", "Eins"}, {"b", "Zwei"}, {"c", "Drei"}, {"d", "Vier"}, {"e", "Fünf"}}, "c", nullptr);
          break;
        default: swatches(p, p.row(label, "", sc(330)), accentTable, nullptr, c.accent); break;
      }
    }
  }
}

// Held under sessionState.mu for the whole refill. Sessions get statuses 1..6 in turn, Updated
// times 7 s apart, subagent counts 0..2 and ten feed entries each, 100 down to 91 s old.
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
  // Every one of the 200 lines differs between the old and new text, so the diff view has 200
  // changed lines to lay out.
  for (int i = 0; i < 200; i++) {
    a += "const value" + std::to_string(i) + " = compute(" + std::to_string(i) + ");\n";
    b += "const value" + std::to_string(i) + " = computeFaster(" + std::to_string(i) + ");\n";
  }
  auto p = std::make_shared<Pending>();
  p->SessionID = "bench-0";
  p->Project = "project0";
  p->Tool = "Edit";
  p->Summary = "Bearbeitet src/engine.ts";
  // Stored as serialised JSON text, the form in which the request's tool input is kept.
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
  // Fixed at 1.0 before the fonts are made, so every figure here is at one DPI, whatever the
  // screen's.
  dpiScale = 1.0;
  makeFonts();
  loadColors(c);
  panelState.hooksOK = true;
  fill();

  int w = sc(int(c.width));
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  painter m;
  m.dc = mem;
  m.width = w;
  // With draw unset, render only measures; its returned height sizes the bitmap that the drawing
  // pass then fills.
  int h = render(m);
  HBITMAP bmp = CreateCompatibleBitmap(screen, w, h);
  HGDIOBJ old = SelectObject(mem, bmp);
  SetBkMode(mem, TRANSPARENT);
  // A copy of the measuring painter with draw set, so both passes share the DC and width.
  painter d = m;
  d.draw = true;
  auto drawOnce = [&] {
    drawBackdrop(mem, w, h);
    render(d);
  };
  // Warm-up passes so first-call costs stay out of the 200 timed calls.
  for (int i = 0; i < 5; i++) drawOnce();
  double paintUs = perCall<std::micro>(200, drawOnce);
  double measureUs = perCall<std::micro>(200, [&] { render(m); });
  std::printf("panel %dx%d, 20 sessions, 200-line diff request, live feed (detail)\n", w, h);
  std::printf("paint (backdrop + drawing pass): %.1f us\n", paintUs);
  std::printf("measuring pass:                  %.1f us\n", measureUs);

  // The figure alone at the panel's unit: one batched frame, against one solid fill per block.
  {
    int u = sc(3), frame = 0;
    const mascotLook look = lookOf(getCfg());
    // frame++ advances the animation on each call, so successive frames are timed rather than one
    // repeated frame.
    double figureUs = perCall<std::micro>(2000, [&] { drawMascot(mem, look, 20, 20, u, 1, frame++, petFX{}); });
    auto rows = speciesRows(look.species);
    // The baseline: one fillRect per non-'.' cell of the species rows, all in the body colour.
    double perBlockUs = perCall<std::micro>(2000, [&] {
      for (int i = 0; i < int(rows.size()); i++)
        for (int j = 0; j < int(rows[size_t(i)].size()); j++)
          if (rows[size_t(i)][size_t(j)] != '.')
            fillRect(mem, RECT{20 + u * j, 20 + u * i, 20 + u * (j + 1), 20 + u * (i + 1)}, look.colours.body);
    });
    std::printf("mascot figure, one frame (batched):  %.1f us\n", figureUs);
    std::printf("same blocks, one fill each:          %.1f us\n", perBlockUs);
  }

  // A fully dressed mascot per frame: catalogue hat, aura, trail and animated fur, a world neck
  // item that blinks, face glasses and a jetpack whose flames flicker; and the GDI objects of the
  // process around 1,000 such frames.
  {
    Config d = getCfg();
    d.headItem = "royal_crown";
    d.neckItem = "lights";
    d.faceItem = "shades";
    d.backItem = "jetpack_space";
    d.auraItem = "fire_flamering";
    d.trailItem = "forest_leaves";
    d.fur = "cyber_circuit";
    // Marks the catalogue items as owned in the play state.
    d.playState = rawJson(nlohmann::json{
        {"owned", {"head:royal_crown", "aura:fire_flamering", "trail:forest_leaves", "fur:cyber_circuit"}}});
    {
      std::lock_guard<std::mutex> lk(cfgMu);
      cfg = d;
    }
    int u = sc(3), frame = 0;
    auto dressed = [&] {
      fillRect(mem, RECT{0, 0, 40 * u, 32 * u}, 0x202020);
      drawDressed(mem, 12 * u, 12 * u, u, 1, frame++, petFX{});
    };
    for (int i = 0; i < 50; i++) dressed();
    double dressedUs = perCall<std::micro>(1000, dressed);
    // The counts are taken around 1000 more frames after the timed ones, so a rising figure shows
    // objects that a frame creates and keeps.
    long gdi0 = testsupport::gdiObjectCount();
    size_t kept0 = keptBrushes();
    for (int i = 0; i < 1000; i++) dressed();
    long gdi1 = testsupport::gdiObjectCount();
    std::printf("dressed mascot (hat, face, neck, back, aura, trail, animated fur), one frame: %.1f us\n", dressedUs);
    std::printf("GDI objects before / after 1000 dressed frames: %ld / %ld (kept brushes %zu / %zu)\n", gdi0, gdi1,
                kept0, keptBrushes());
    {
      // The panel's config goes back before the idle tick is measured.
      std::lock_guard<std::mutex> lk(cfgMu);
      cfg = c;
    }
  }

  // An idle tick: no session, nothing moving, the panel window present and unchanged.
  {
    std::lock_guard<std::mutex> lk(sessionState.mu);
    sessionState.sessions.clear();
    sessionState.pending.clear();
    sessionState.liveFeed.clear();
  }
  // With the mascot off and every session cleared, a tick has nothing that moves.
  c.mascotPos = "off";
  {
    std::lock_guard<std::mutex> lk(cfgMu);
    cfg = c;
  }
  tickEnv e = realTickEnv();
  // A no-op, so the measured ticks never start an update check.
  e.startUpdateCheck = [] {};
  // A layered popup assigned to overlayHwnd, so the tick finds a panel window present.
  overlayHwnd = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_LAYERED, L"STATIC", L"bench", WS_POPUP, 0, 0, 10, 10, nullptr,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
  // Twenty ticks first, so the state has settled and the timed ticks find nothing changed.
  for (int i = 0; i < 20; i++) onTickWith(e);
  double idleMeasureUs = perCall<std::micro>(400, [&] { render(m); });
  double idleRefreshUs = perCall<std::micro>(400, [] { refresh(); });
  // The delta over the 400 timed ticks counts the repaints those ticks asked for; an idle tick
  // that finds nothing changed should add none.
  int64_t before = panelState.invalidations;
  double tickUs = perCall<std::micro>(400, [&] { onTickWith(e); });
  std::printf("idle tick (with refresh):        %.1f us\n", tickUs);
  std::printf("  of which refresh:              %.1f us\n", idleRefreshUs);
  std::printf("  of which the measuring pass:   %.1f us\n", idleMeasureUs);
  std::printf("repaints asked for in 400 idle ticks: %lld\n", (long long)(panelState.invalidations - before));

  // The settings window's paint: a page of 60 rows, passes, sidebar and toast into a memory DC.
  {
    makeSettingsFonts();
    // Installs the 60-row page under the "look" section so that paintSettingsTo draws it.
    sectionPages()["look"] = sixtyRows;
    settingsCtx().section = "look";
    int sw = sc(940), sh = sc(660);
    HBITMAP sbmp = CreateCompatibleBitmap(screen, sw, sh);
    HGDIOBJ sold = SelectObject(mem, sbmp);
    // A first paint records the card heights, so the 200 timed paints that follow need one pass
    // each.
    paintSettingsTo(mem, sw, sh);
    double steadyMs = perCall(200, [&] { paintSettingsTo(mem, sw, sh); });
    growBy = 1;
    int passes = 0;
    double fourMs = perCall(100, [&] {
      // Clearing the known heights while growBy keeps them changing forces the most passes on
      // every paint.
      settingsCtx().prevCardHeights.clear();
      paintSettingsTo(mem, sw, sh);
    });
    growBy = 0;
    // A copy of the context, so counting passes leaves settingsCtx's recorded heights untouched.
    panelCtx probe = settingsCtx();
    probe.prevCardHeights.clear();
    growBy = 1;
    passes = runPasses(probe, [&](placedKeys& placed) {
      pagePainter p;
      p.ctx = &probe;
      p.hdc = mem;
      p.x = sc(256);
      p.w = sw - sc(286);
      sixtyRows(p, placed, getCfg());
      p.endCard();
    });
    growBy = 0;
    DWORD gdiBefore = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    for (int i = 0; i < 1000; i++) paintSettingsTo(mem, sw, sh);
    DWORD gdiAfter = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    std::printf("settings paint, 60 rows, one pass (heights known): %.2f ms\n", steadyMs);
    std::printf("settings paint, 60 rows, %d passes (heights keep changing): %.2f ms\n", passes, fourMs);
    std::printf("GDI objects before / after 1000 settings paints: %lu / %lu\n", gdiBefore, gdiAfter);
    SelectObject(mem, sold);
    DeleteObject(sbmp);
  }

  // The original bitmap is selected back before the bench bitmap is deleted, since a bitmap still
  // selected into a DC is not freed.
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  return 0;
}
