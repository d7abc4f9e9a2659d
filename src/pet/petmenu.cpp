// The pet-mode rows of the in-panel menu, the walk to the mouse and the sign with release news.
#include "pet/petmenu.h"

#include <algorithm>

#include "base/config.h"
#include "base/i18n.h"
#include "win/tables.h"
#include "mascot/worldmon.h"
#include "mascot/physwalk_win.h"
#include "mascot/walker.h"
#include "kit/menu.h"
#include "kit/paint.h"
#include "kit/windows.h"
#include "pet/flavour.h"
#include "pet/interact.h"
#include "pet/needs.h"
#include "pet/petbubble.h"
#include "kit/widgets.h"

using namespace std::chrono_literals;

// Example: "Sound settings moved: see menu" has ": " at byte 20, which is past 12, so it is cut to
// "Sound settings moved". "Fix: crash" keeps its separator at byte 3.
std::vector<std::string> newsSignLines(const std::vector<std::string>& notes) {
  static const char* const seps[] = {": ", " – ", ". ", " (", "; "};
  std::vector<std::string> kept;
  for (const std::string& note : notes) {
    // Stops once four lines are kept, not after four notes are read; skipped notes do not count.
    if (kept.size() >= 4) break;
    std::string line = note;
    for (const char* sep : seps) {
      size_t at = line.find(sep);
      // Each separator is looked for in the line as cut by the earlier ones, so their order
      // matters.
      if (at != std::string::npos && at > 12) line.resize(at);
    }
    line = trimSpace(line);
    // "Behoben: " is 9 bytes, and the size check keeps the erase within the string.
    if (line.size() > 8 && line.starts_with("Behoben: ")) line.erase(0, 9);
    line = oneLine(line, 70);
    // Lines left empty or starting with the ellipsis are skipped; the rest are shortened again to
    // 46 with a bullet in front.
    if (line.empty() || line.starts_with("…")) continue;
    kept.push_back("• " + oneLine(line, 46));
  }
  return kept;
}

pxPoint comeHereTarget(const pxRect& work, int32_t cursorX, int32_t walkerW, int32_t walkerH, int32_t margin) {
  // Example: a work area 0..1920 with walkerW 100 and margin 12 gives lo 12 and hi 1808, so a
  // cursor at 1900 (1850 centred) is clamped to 1808. An area too narrow for lo ≤ hi uses lo.
  int32_t lo = work.left + margin, hi = work.right - walkerW - margin;
  int32_t x = lo <= hi ? std::clamp(cursorX - walkerW / 2, lo, hi) : lo;
  // The y puts the walker's bottom on the work area's bottom edge.
  return pxPoint{x, work.bottom - walkerH};
}

void petComeHere() {
  // Acts only from home, so a walking, flying or held mascot ignores it.
  if (mascot.activity != mascotActivity::home) return;
  POINT cur{};
  GetCursorPos(&cur);
  monRect m = monAt(worldMonitors(), cur.x, cur.y);
  pxRect work{int32_t(m.work.left), int32_t(m.work.top), int32_t(m.work.right), int32_t(m.work.bottom)};
  pxPoint to = comeHereTarget(work, cur.x, mascot.walkerW, mascot.walkerH, sc(12));
  walkGeom g = liveWalkGeom(mascot.walkerW, mascot.walkerH);
  walkWorld world = liveWalkWorld(g);
  walkPlan plan(mascot.petPos);
  // Probes for a surface from 3 walk units above the pet's position.
  surf under = surfaceBelow(world.surfs, world.mons, mascot.petPos.x, mascot.petPos.y - 3 * g.u, g);
  homeFrom(plan, world, to.x, to.y, under);
  say(pickLine({"Ich komme!", "Bin unterwegs!", "Schon da!"}), 2s);
  // Each step of the walk is written to petPos through the callback.
  startPlannedWalk(plan, [](int32_t x, int32_t y) { mascot.petPos = pxPoint{x, y}; });
}

void petQueueNews(const std::string& title, const std::vector<std::string>& lines) {
  std::vector<std::string> kept = newsSignLines(lines);
  // With no usable lines no sign is shown, and newsSign stays as it was.
  if (kept.empty()) return;
  std::string text;
  // Joins the kept lines with newlines, with none before the first.
  for (const std::string& l : kept) text += (text.empty() ? "" : "\n") + l;
  showSign("📜 " + title, text, 30s);
  speech.newsSign = true;
}

namespace {

mItem header(const std::string& text) {
  mItem r;
  r.kind = rowHeader;
  r.text = text;
  return r;
}

// Saved through applyCfg so the choice persists.
void stayPut(bool stay) {
  applyCfg([stay](Config& c) { c.petStay = stay; });
}

}  // namespace

std::vector<mItem> petMenuItems() {
  Config c = getCfg();
  std::vector<mItem> rows;
  std::string name = c.mascotName.empty() ? std::string("Pemmi") : c.mascotName;
  const char* icon = "🐾";
  const char* status = "läuft frei herum";
  // Walking takes precedence over staying for the status text.
  if (mascot.activity == mascotActivity::walking) {
    icon = "🚶";
    status = "ist gerade unterwegs";
  } else if (c.petStay) {
    icon = "📍";
    status = "bleibt an seinem Platz";
  }
  mItem head;
  head.kind = rowText;
  head.color = colDim;
  head.text = name + " " + icon + " " + L(status);
  // The title line is added only when titleText returns something.
  if (std::string title = windowCalls().titleText(c); !title.empty()) head.text += "\n🏅 „" + title + "“";
  rows.push_back(head);

  rows.push_back(header(std::string("🧭 ") + L("Wohin?")));
  if (c.petStay) {
    rows.push_back(selRow(std::string("🏃 ") + L("Wieder herumlaufen"), colOk,
                          [] {
                            stayPut(false);
                            say("Juhu, Freiheit!", 2500ms);
                            panelCalls().closeMenu();
                          },
                          L("Pemmi darf wieder auf Entdeckungstour")));
  } else {
    rows.push_back(selRow(std::string("📍 ") + L("Hier bleiben"), colAccent,
                          [] {
                            stayPut(true);
                            say(pickLine({"Okay, ich bleib hier!", "Ich rühr mich nicht vom Fleck.", "Mach ich!"}),
                                2500ms);
                            panelCalls().closeMenu();
                          },
                          L("bleibt genau hier sitzen")));
  }
  rows.push_back(selRow(std::string("👋 ") + L("Komm her"), 0,
                        [] {
                          panelCalls().closeMenu();
                          petComeHere();
                        },
                        L("kommt zur Maus und läuft danach weiter")));
  rows.push_back(selRow(std::string("🎯 ") + L("Dort bleiben"), 0,
                        [] {
                          panelCalls().closeMenu();
                          // stayPut comes first; if petComeHere returns because the mascot is not
                          // home, the stay is still saved and the line still said.
                          stayPut(true);
                          petComeHere();
                          say(pickLine({"Da ist mein neuer Platz!", "Okay, dort bleib ich."}), 2500ms);
                        },
                        L("kommt zur Maus und bleibt dort")));
  rows.push_back(selRow(std::string("🌍 ") + L("Spazieren gehen"), 0,
                        [] {
                          panelCalls().closeMenu();
                          startWalk(true);
                        },
                        L("Runde über alle Monitore, dann zurück")));
  rows.push_back(header(std::string("💛 ") + L("Spielen")));
  rows.push_back(selRow(std::string("🤗 ") + L("Streicheln"), 0, [] {
    panelCalls().closeMenu();
    pet();
  }));
  rows.push_back(selRow(std::string("💃 ") + L("Tanzen"), 0, [] {
    panelCalls().closeMenu();
    dance();
  }));
  rows.push_back(selRow(std::string("👽 ") + L("UFO rufen"), 0x8CDCA0,
                        [] {
                          panelCalls().closeMenu();
                          // Only starts the UFO when no adventure is running.
                          if (mascot.adventure == adventureKind::none) menuProviders().ufoTrip();
                        },
                        L("kurzer Ausflug zu den Aliens")));
  // Needs, hub and feedback rows follow the built-in rows in that order.
  for (mItem& r : needsMenuItems()) rows.push_back(std::move(r));
  for (mItem& r : providedRows(menuRows::hub)) rows.push_back(std::move(r));
  for (mItem& r : providedRows(menuRows::feedback)) rows.push_back(std::move(r));
  return rows;
}
