// Background tasks of a session (shell commands and agents still running after the turn),
// counted incrementally from its transcript.
#pragma once
#include <chrono>
#include <cstdint>
#include <string>

// Open background tasks of the transcript; reads only what was appended since the last call.
int bgTaskCount(const std::string& path);
// The same with the size and modification time the caller has just read (a folder listing).
int bgTaskCountAt(const std::string& path, uint64_t size, std::chrono::system_clock::time_point mod);
// Turns the count into the session's waiting state; true when the panel must show a change.
// Takes the session table's lock itself.
bool applyBg(const std::string& id, int count);
