// The internet watch: the task "net" probes two public endpoints by TCP connect and tells the
// user when the connection drops, comes back or becomes slow.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// Probe endpoints "host:port" (numeric addresses); ORVISK_NET_PROBE ("a:443,b:443") replaces the
// two built-in public resolvers. Tests may also set them here.
std::vector<std::string> netProbeTargets();
void setNetProbeTargets(std::vector<std::string> targets);

// Connects to each endpoint in turn (3 s each) and closes at once: the shortest successful
// connect time, or ok = false when none connected.
std::pair<std::chrono::nanoseconds, bool> netPingOnce();

// The task's body; never returns.
void netLoop();

// The overlay's status line: "" and 0 when there is nothing to say.
std::pair<std::string, uint32_t> netStatus();
// The connection counts as down and the watch is on.
bool netIsDown();

// "%d s", "%d Min.", "%d Std." (truncated).
std::string shortDur(std::chrono::nanoseconds d);

// ---- seams for tests ----

// What a round wants shown on the GUI thread.
struct netNotice {
  enum Kind { Down, Up, Slow } kind;
  std::chrono::nanoseconds downFor{};  // Up: how long it was down
  int pingMs = 0;                      // Slow: this round's probe time
};

// Probe and the sink of notices (default: shown on the GUI thread with onGUI); the rounds run on
// the steady clock of app/clock.h.
void setNetProbe(std::function<std::pair<std::chrono::nanoseconds, bool>()> fn);
void setNetNoticeSink(std::function<void(const netNotice&)> fn);
// Back to the start state, with netSince = start (what the task does after its first wait).
void netReset(std::chrono::steady_clock::time_point start);
// One round of the loop; returns how long the loop sleeps before the next one.
std::chrono::seconds netRound();
// The toast text of a notice (through L).
std::string netToastText(const netNotice& n);
// Shows a notice as the task does (toast, speech, sound, away note). GUI thread.
void showNetNotice(const netNotice& n);
