// The phone link: while the user has it on, the task "mobile" pushes a small status record (mood,
// sessions, limits, pet mode) to the maker's web service under a pairing code the service issued;
// the phone page shows it. The card "Pemmi aufs Handy" on the General page (settings/mobilecard.cpp)
// switches it and shows the code and the link.
//
// mobileMu guards the shared state below and is held for one read or one write only; mobileCode
// and mobileOn live in the configuration under cfgMu. The two locks are never held together.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/clock.h"
#include "bridge/state.h"
#include "bridge/usage.h"
#include "win/http.h"

struct Config;

// ---- the status record (pure) ----

// The German word the phone shows for a session state (sent as it stands in every language).
const char* mobileStatusWord(int status);
// One usage window: null when no values are known or the window is absent, 0 when its reset lies
// in the past, else the percentage clamped to 0..100 and rounded half up.
nlohmann::json mobileLimit(const limit& l, bool known, Time now);
// The record from its inputs: outer keys sorted, each session {"project", "status", "label"} in
// that order, at most 20 sessions in snapshot order, ended ones skipped; claudeOff sends nothing
// of Claude.
nlohmann::ordered_json mobileRecord(const Config& c, const std::vector<Session>& sessions, size_t openRequests,
                                    const limit& five, const limit& week, bool known, Time now);
// The record of the live session table and usage values.
nlohmann::ordered_json mobileStatus(const Config& c);

// ---- the push loop's rules (pure) ----

// What the task remembers of its last push attempt.
struct mobileMemo {
  std::string code, text;
  steadyStamp at;
};
// A push is due for a new code, at the latest 30 s after the last attempt, and on a change of
// content, but not sooner than 3 s after the last attempt while the code stays.
bool mobilePushDue(const mobileMemo& m, const std::string& code, const std::string& text, steadyTime now);
// The task starts a pairing of its own when none runs and its own last one is more than 30 s ago.
bool mobilePairDue(bool pairing, const steadyStamp& lastOwn, steadyTime now);

// The phone page for a code: base + "/m?code=" + the code as a query value (a blank as "+").
std::string mobileLink(const std::string& code);

// ---- shared state and operations ----

struct mobileShared {
  std::string err;                  // last error; "" when none
  std::optional<wallTime> lastPush;  // last successful push since start
  bool pairing = false;             // a pairing request runs
};
mobileShared mobileState();
// Stores the error; a changed text repaints the settings window.
void setMobileErr(const std::string& text);

// One POST to "/api/mobile?op=<op>" with the JSON body, 10 s for the whole exchange.
HttpResponse mobileCall(const std::string& op, const nlohmann::ordered_json& body);
// One pairing; returns at once while another runs. Run in the task "mobile-pair".
void mobilePair(bool renew);
// Starts mobilePair in the task "mobile-pair" and returns at once.
void startMobilePair(bool renew);
// (keep the code, error): the code is dropped exactly on 404 and 410.
std::pair<bool, std::string> mobilePush(const nlohmann::ordered_json& record);
// One pass of the task after its tick or wake-up.
void mobilePass(mobileMemo& memo, steadyStamp& lastOwnPair);
// The body of the task "mobile". Never returns.
void mobileLoop();
// Tests: a fresh start (no error, no push, no pairing).
void resetMobileState();
