// The mascot's daily flavour without a window: the tool accessory it picks, its idle
// animations, greetings and tool remarks, the day's counters, its own lines and the particles.
#pragma once
#include <chrono>
#include <cstdint>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "base/clock.h"
#include "bridge/state.h"

struct Config;

// One of the lines with equal chance (the program's generator).
const std::string& pickLine(const std::vector<std::string>& lines);

// ---- what the mascot wears

// The accessory for what the sessions do: "aid" while any failed, else the running tool's of the
// first session running one; "" for none.
std::string accessoryFor(const std::vector<Session>& sessions);

// ---- speech

// The remarks a running tool may draw; empty for tools without remarks.
std::vector<std::string> toolLines(const Session& s);
// The first session running a tool and whether it is new since lastKey (which it then becomes).
const Session* newTool(const std::vector<Session>& sessions, std::string& lastKey);

// A greeting slot of the local time: letter and line; letter 0 for hours without one.
struct greeting {
  char slot = 0;
  std::string line;
};
greeting greetingAt(const std::tm& local);

// The user's own lines: one per text line, trimmed, blank ones dropped.
std::vector<std::string> ownLines(const std::string& text);

// ---- counters

// A counter date other than today zeroes the five daily counters and takes today.
void rollDay(Config& c, const std::string& today);
// "Heute: …" while the counters are today's, else the call to get going.
std::string statsLineFor(const Config& c, const std::string& today);

// ---- idle animations

// What may be chosen now: by hour, mood (1 working) and whether the spin is open to the pet.
std::vector<std::string> idleCandidates(int hour, int mood, bool spinOpen);
// The pose of idle animation kind t seconds in; false when it has ended.
struct idlePose {
  int dy = 0, lookX = 0, arm = 0;
  bool eyesClosed = false, mouthOpen = false;
};
bool idleAt(const std::string& kind, double t, double scale, idlePose& out);

// ---- confetti and crumbs

struct particle {
  double x = 0, y = 0, vx = 0, vy = 0;  // px and px/s, panel coordinates at birth
  uint32_t col = 0;
  std::chrono::steady_clock::time_point born;
  double life = 0;  // s
  int32_t size = 0;
};
extern const uint32_t confettiColors[6];
// Where a particle is a seconds after its birth (falling at 240 px/s²).
void particleAt(const particle& p, double a, int32_t& x, int32_t& y);

// ---- on the GUI thread (pet/flavour_win.cpp)

// A remark on the session's running tool, "" for none.
std::string toolLine(const Session& s);
// One of the user's own lines, "" when there are none.
std::string customLine();
// Ten crumbs fall from the panel mascot's mouth.
void crumbs();
// Starts the idle animation of that kind now (a tired mascot yawns).
void startIdleNow(const std::string& kind);
