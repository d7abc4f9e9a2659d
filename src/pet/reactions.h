// How the mascot answers what the sessions do: the rules of the announcements, reminders, the
// break clock, the week counters and the nod and startle poses, without a window. The callers
// (pet/reactions_win.cpp) read the clocks and pass the times in.
#pragma once
#include <chrono>
#include <ctime>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/clock.h"
#include "bridge/state.h"

struct Config;

using reactTime = std::chrono::steady_clock::time_point;

// The ISO year and ISO week of a local date, "%d-W%02d" (2026-W05).
std::string weekKey(const std::tm& local);
// A new week key moves this week's counters to the last-week keys (when a week was counted) and
// zeroes them; the same key changes nothing. The caller holds cfgMu on the live record.
void rollWeek(Config& c, const std::string& key);
// Friday from 16:00 local time.
bool isFridayEvening(const std::tm& local);

// The display name of the session updated last among those with a status of the set; "" for none.
std::string newestName(const Config& c, const std::vector<Session>& sessions, std::initializer_list<Status> set);

// What the pet shows for a session cue in pet mode.
struct announcement {
  bool sign = false;        // a "✔ Fertig!" sign with text
  std::string text;         // the sign's text or the spoken line ("" shows nothing)
  std::chrono::milliseconds shown{0};
  std::string emotion;      // "" for none, shown for 4 s
};
// A cue's announcement: done cues name the newest finished session, "error" the newest failed one,
// "permission" the newest that waits for permission or input. Outside names are cut to one line.
announcement announceFor(const std::string& cue, const Config& c, const std::vector<Session>& sessions);

// The reminder of sessions waiting for permission or input, in snapshot order; "" when none waits.
std::string waitingLine(const Config& c, const std::vector<Session>& sessions);

// The break reminder's clock.
struct breakClock {
  reactTime workSince{};  // valid once work was seen
  steadyStamp lastWorkSeen, lastBreakHint;
};
// Advances the clock for a snapshot seen at now; true when a break is due (and noted as hinted).
bool breakDue(breakClock& b, const std::vector<Session>& sessions, int64_t breakMinutes, reactTime now);

// The week's review after rollWeek on the live record: due once per week when a last week exists;
// a due review is marked shown.
bool reviewDue(Config& c);
// "Letzte Woche: … erledigt · …", the format translated before the numbers go in.
std::string reviewText(const Config& c);

// What the running nod and startle change in the pose this frame.
struct reactionPose {
  int dx = 0, dy = 0;
  bool nodding = false, startled = false;  // nodding: eyes closed; startled: eyes open, mouth open
};
reactionPose reactionAt(reactTime now, reactTime nodUntil, reactTime startleUntil, int64_t unixMs, double scale);
