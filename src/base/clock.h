// The program's one clock. Durations, time-outs and animation read the steady clock, so a change
// of the system time never makes a walk, a timer or an animation jump; only calendar rules (the
// day, the season, a time of day, stamps written to files) read the wall clock. Tests replace
// either; no Windows headers, the parsers that stamp times also build natively.
#pragma once
#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>

using steadyTime = std::chrono::steady_clock::time_point;
using wallTime = std::chrono::system_clock::time_point;

steadyTime steadyNow();

// "The last time X happened", empty while it never did. The steady clock counts from the
// computer's start, so a zero stamp would read as "a moment ago" on a machine just started.
using steadyStamp = std::optional<steadyTime>;
// Whether more than d has passed since the stamp; always true when it never happened.
inline bool longerAgo(const steadyStamp& at, steadyTime now, steadyTime::duration d) { return !at || now - *at > d; }
wallTime wallNow();

// Replace the clocks (thread-safe); an empty function restores the system's.
void setSteadyClock(std::function<steadyTime()> fn);
void setWallClock(std::function<wallTime()> fn);

// The local calendar time of a wall time (day, hour, season).
std::tm localTm(wallTime t);
// "YYYY-MM-DD" of a wall time in local time: the key of daily counters and limits.
std::string localDay(wallTime t);

// Milliseconds of a steady time since the clock's epoch: the phase of looping animations.
inline int64_t steadyMs(steadyTime t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}
