// Background tasks of a session (shell commands and agents still running after the turn),
// counted incrementally from its transcript.
#pragma once
#include <string>

// Open background tasks of the transcript; reads only what was appended since the last call.
int bgTaskCount(const std::string& path);
// Turns the count into the session's waiting state; true when the panel must show a change.
// Takes the session table's lock itself.
bool applyBg(const std::string& id, int count);
