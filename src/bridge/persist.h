// The session table on disk ("sessions.json" in the configuration folder).
#pragma once
#include <string>

std::string sessionsPath();
// Body of the "sessions" task: writes the file 2 s after changes; never returns.
void sessionSaveLoop();
// Writes the file now; false when the write failed (the caller keeps the table dirty).
bool saveSessions();
// Restores the file into the session table once at start-up.
void loadSessions();
// Final write at shutdown when the table changed since the last write.
void saveSessionsAtExit();
