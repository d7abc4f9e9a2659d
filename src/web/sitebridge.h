// The website twin bridge: while the mascot visits the maker's website, the task "bridge" tells the
// twin service that the app is there (a POST every 1.5 s, only within the visit's window of time)
// and queues what the site's visitors did to the twin; the GUI thread plays those events on the
// mascot (event 50). bridgeMu guards the queue.
#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/clock.h"

// ---- pieces without a window ----

// The queue with the new events appended, cut to its newest 10.
std::vector<std::string> bridgeQueueAdd(std::vector<std::string> queue, const std::vector<std::string>& events);
// The request body: the mascot's name ("Pemmi" for an empty one) and "visiting" or "here".
nlohmann::json bridgeBody(const std::string& mascotName, bool romping);
// The reply's "events" texts; anything else is no events.
std::vector<std::string> bridgeEvents(const std::string& body);
// The lines the mascot says for an event (empty for an unknown one).
const std::vector<std::string>& bridgeLines(const std::string& event);

// ---- the task and the GUI thread ----

// One round of the task: a request when the visit's window is open and the game is on; true when
// one went out.
bool bridgePass(steadyTime now);
// The task "bridge". Never returns.
void siteBridge();
// Plays the queued twin events on the mascot.
void runBridgeEvents();
// Tests: the queue as it stands, and a fresh start.
std::vector<std::string> bridgeQueue();
void resetBridge();
