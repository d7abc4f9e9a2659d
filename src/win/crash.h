// Opt-in crash reports to the maker's web service, rate-limited through "crashreports.json".
#pragma once
#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "base/log.h"
#include "base/text.h"

// Called by the panic guard. Sends nothing unless the user allowed reports and the limits
// (10 a day, one per crash signature an hour) let it through. fatal: sends on this thread
// (4 s); otherwise from a task "crashreport" (10 s).
void reportCrash(const std::string& where, const std::string& value, const std::string& stack, bool fatal);

// crashReports of the configuration, read without ever waiting for cfgMu (false when busy).
bool crashOptIn();
// Whether a report of this signature may go out now; counts it in "crashreports.json" if so.
bool crashAllowed(const std::string& sig);
// First 16 hex digits of SHA-256 of where + "|" + msg without its digits.
std::string crashSig(const std::string& where, const std::string& msg);
// First 16 hex digits of SHA-256 of the device id: never the id itself.
std::string crashDevice();
// "26100 (24H2)", "26100", or "" from the registry.
std::string windowsBuild();

// ---- pieces, exposed for tests ----

// The compact JSON body with sorted keys.
std::string crashBody(const std::string& where, const std::string& msg, const std::string& stack);
// "build (display)", "build" or "" from the two registry values.
std::string windowsBuildText(const std::string& build, const std::string& display);
// Base of the maker's web service; ORVISK_WEB_SERVICE overrides it.
std::string crashServiceBase();
