// Claude Code's own folder (transcripts, credentials, settings).
#pragma once
#include <string>

// The user's home folder: USERPROFILE, else the profile known folder; "" when neither exists.
std::string userHomeDir();

// CLAUDE_CONFIG_DIR when it is set and not empty, else the home folder joined with ".claude".
// Read afresh on every call, so a changed environment takes effect at once.
std::string claudeConfigDir();
