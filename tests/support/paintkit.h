// A fixed configuration and session table for the panel's tests, and the canvas they draw on.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/config.h"
#include "bridge/state.h"
#include "kit/paint.h"
#include "support/canvas.h"

namespace paintkit {

// Puts c into the live configuration without saving it, sets the scale and rebuilds the fonts.
void useConfig(const Config& c, double scale = 1.0);
// A configuration that does not depend on the machine: default keys, dark theme, orange accent.
Config baseConfig();

// A fixed clock for the table and the panel.
Time fixedNow();
void useFixedClock();

// Empties the session table (sessions, requests, toasts, live feed).
void clearTable();
void addSession(const Session& s);
std::shared_ptr<Pending> addRequest(const std::string& sessionID, const std::string& project, const std::string& tool,
                                    const std::string& summary, const std::string& toolInput);
void addToast(const std::string& text, COLORREF c);
void addLive(const std::string& sessionID, const liveEntry& e);

Session session(const std::string& id, const std::string& project, Status st, const std::string& label,
                const std::string& detail = "", int agoSeconds = 5);

}  // namespace paintkit
