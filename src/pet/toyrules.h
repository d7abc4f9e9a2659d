// The flying toys' rules on given times and areas: the lucky charm's day plan, schedule, path and
// catch reply, and the UFO saucer's path across the desktop. No window and no clock.
#pragma once
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/clock.h"

// ---- lucky charm ----

// Flights for a new day: r (1 to 4), or perDay when it is above 0 and below r.
int64_t luckyPlanFor(int64_t perDay, int64_t r);

// The charm events of the game catalogue: the bound of flights a day (0: none) and the kinds;
// present only when the catalogue has an events record.
struct luckyEvents {
  bool present = false;
  int64_t perDay = 0;
  std::vector<std::string> kinds;  // at most 32
};
luckyEvents luckyEventsOf(const nlohmann::json& catalogRaw);
// Today's catches and the cap from the play state's events record (0 when absent).
std::pair<int64_t, int64_t> luckyCaughtOf(const nlohmann::json& playState);

// What the schedule does now.
enum class luckyChoice { wait5, capped30, postpone, start };
struct luckyFacts {
  bool gameOn = true, randomEvents = true, powerSave = false, playState = true, catalog = true;
  int kinds = 1;  // charm kinds in the catalogue's events
  int64_t plan = 0, shown = 0;  // of today's plan (after a new day's plan was drawn)
  int64_t caught = 0, max = 0;  // today's catches and the cap, from the play state
  std::chrono::milliseconds idle{0};
  bool menuOpen = false, panelDragged = false, held = false, flying = false, fullscreen = false;
  bool adventure = false, guestVisiting = false;
};
// The schedule's decision after its own time has come: wait 5 minutes (something missing), 30
// minutes (today's plan or cap reached), postpone 2 to 5 minutes (the user is busy or away), or
// start a flight.
luckyChoice luckyDecide(const luckyFacts& f);

// The charm window's top-left at t seconds of a flight of dur seconds. work: the overlay
// monitor's work area; s: the window's edge; scale: the display scale.
struct luckyPath {
  int left = 0, top = 0, right = 0, bottom = 0;  // work area
  int s = 44;
  double scale = 1;
};
void luckyPosAt(const std::string& kind, double t, double dur, bool fromLeft, double baseY, const luckyPath& p,
                int& x, int& y);

// The service's answer to a catch; a body that is no JSON object reads as nothing granted.
struct luckyCatch {
  bool gold = false, capped = false;
  int64_t coins = 0, caught = 0, max = 0;
  std::string item;
};
luckyCatch parseLuckyCatch(const std::string& body);
// What the mascot says: "Gefangen!" or the golden line, with the item (its display name), the
// coins or the cap (German texts through L).
std::string luckyCatchText(const luckyCatch& c, const std::string& itemName);
// The hub's icon of a charm kind.
std::string luckyIcon(const std::string& kind);

// ---- UFO saucer ----

// The saucer's left edge and facing after o seconds of flight over the union of work areas
// [left, left + span) with a window ufoW wide; dir +1 starts from the left.
void ufoFlyX(double o, int left, int span, int ufoW, double dir, double scale, int& x, double& facing);
// Seconds of one crossing of that span.
double ufoCrossingSecs(int span, double scale);

// The saucer's flight clock: it stands still while the saucer speaks and goes on from the same
// place afterwards.
struct ufoFlightClock {
  steadyTime start{}, pausedAt{};
  bool paused = false;
  void begin(steadyTime now);
  // Seconds flown at now.
  double at(steadyTime now, bool speaking);
};
