// The panel's and the mascot's mood, by name, and the rules that read it off the sessions. No
// Windows headers: the header's pure decision uses it too.
#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "base/clock.h"

struct Session;
struct Pending;

enum Mood : int { moodIdle = 0, moodWorking = 1, moodNeedsYou = 2, moodDone = 3 };

// The words of each mood.
extern const char* const moodTextTable[4];

// The mood the sessions and open requests set.
Mood currentMood(const std::vector<Session>& sessions, const std::vector<std::shared_ptr<Pending>>& requests);
Mood currentMoodAt(const std::vector<Session>& sessions, size_t openRequests, wallTime now);

// The session is thinking or running a tool.
bool sessionWorking(const Session& s);
// A session has worked (thinking or running a tool) for more than an hour since its work start.
bool workedLong(const std::vector<Session>& sessions, wallTime now);
// workedLong now while the tired look is on (animTired).
bool isTired(const std::vector<Session>& sessions);

// The sessions' share of the attention rule, at a given time: one waits for an answer or failed,
// or finished in the last 20 s.
bool sessionsNeedAttention(const std::vector<Session>& sessions, wallTime now);
