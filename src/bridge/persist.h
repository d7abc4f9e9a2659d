// The session table on disk ("sessions.json" in the configuration folder).
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bridge/state.h"
#include "bridge/times.h"

std::string sessionsPath();
// Body of the "sessions" task: writes the file 2 s after changes; never returns.
// A failed write leaves the table marked, so the next round writes again.
void sessionSaveLoop();
// Writes the file now; false when the write or the replace failed.
bool saveSessions();
// Restores the file into the session table once at start-up.
void loadSessions();
// Final write at shutdown, when the table changed since the last write.
void saveSessionsAtExit();

// The file's content: a compact array in the record's field order, or "null" for no sessions.
// offsetOf gives the zone offset in seconds for a time (empty: this PC's local zone).
std::string encodeSessions(const std::vector<Session>& list, const std::function<int(Time)>& offsetOf = {});
// False when text is not such an array (or null); a wrong type anywhere fails the whole file.
bool decodeSessions(const std::string& text, std::vector<Session>& out);

int localOffsetSeconds(Time t);
