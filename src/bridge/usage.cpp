/*
 * Fetches the plan's five-hour and seven-day usage windows, keeps the last result for the panel
 * and raises reset and warning events. usageLoop first loads the disk cache, which counts as stale
 * and never replaces values already polled, then polls at a clamped interval while usage display
 * is enabled. pollUsage renews an expired token, calls the usage endpoint, retries once after a
 * 401 that brought a new token, and stores both windows under usageMu before writing the cache.
 * Readers copy the values and the error text under the same lock, and the German reason is
 * translated only when read.
 */
#include "bridge/usage.h"

#include <windows.h>

#include <cmath>
#include <ctime>

#include "base/config.h"
#include "base/i18n.h"
#include "win/guard.h"
#include "win/http.h"
#include "base/jsonin.h"
#include "win/mailbox.h"
#include "win/tables.h"
#include "win/win32.h"
#include "bridge/oauth.h"

using json = nlohmann::json;

namespace {

// usageMu guards five, week, have, stale, lastStatus, lastWhy and prevFive; every reader copies
// them under it.
std::mutex usageMu;
limit five, week;
// have: at least one window is Present; stale: the values come from the cache or outlived a failed
// poll.
bool have = false, stale = false;
// The last error: a status line and a German reason from the table, translated only when shown.
std::string lastStatus, lastWhy;
// Five-hour utilisation of the previous successful poll; -1 means none, so the first poll never
// raises an event.
double prevFive = -1.0;

std::mutex cacheMu;  // serialises writes of "usage.json"

std::mutex sinkMu;
// When set, receives the reset and warning events instead of the message window; guarded by
// sinkMu.
std::function<void(int, int)> eventSink;

void postUsageEvent(int code, int arg) {
  // The sink is copied under the lock and called outside it, so a sink that calls
  // setUsageEventSink cannot deadlock on sinkMu.
  std::function<void(int, int)> s;
  {
    std::lock_guard<std::mutex> lk(sinkMu);
    s = eventSink;
  }
  if (s)
    s(code, arg);
  else
    postEvent(code, arg);
}

// A missing or wrongly typed key leaves that field at its default; an unparsable reset time stays
// Time{}.
limit limitFrom(const json& j, const char* u, const char* r, const char* p) {
  limit l;
  if (j.contains(u) && j[u].is_number()) l.Util = j[u].get<double>();
  if (j.contains(r) && j[r].is_string())
    if (auto t = parseRFC3339(j[r].get<std::string>())) l.Resets = *t;
  if (j.contains(p) && j[p].is_boolean()) l.Present = j[p].get<bool>();
  return l;
}

std::string errText(const std::string& status, const std::string& why) {
  // The dash appears only when both parts exist, e.g. ("HTTP 500", "") gives "HTTP 500".
  return status.empty() || why.empty() ? status + why : status + " – " + why;
}

const char* const notSignedIn = "kein gültiger Claude-Login (abgelaufen? Claude Code kurz öffnen)";

}  // namespace

void setUsageEventSink(std::function<void(int, int)> sink) {
  std::lock_guard<std::mutex> lk(sinkMu);
  eventSink = std::move(sink);
}

// Leaves the cache file and the event sink as they are.
void resetUsageState() {
  std::lock_guard<std::mutex> lk(usageMu);
  five = week = limit{};
  have = stale = false;
  lastStatus.clear();
  lastWhy.clear();
  prevFive = -1.0;
}

std::string usageCachePath() { return configDir() + "\\usage.json"; }

void loadUsageCache() {
  auto raw = readWholeFile(usageCachePath());
  if (!raw) return;
  json j = parseJsonIn(*raw, "usage cache");
  if (!j.is_object() || !j.contains("At") || !j["At"].is_string()) return;
  auto at = parseRFC3339(j["At"].get<std::string>());
  // Only a cache with a parsable At stamp no older than 691200 s (8 days) is used.
  if (!at || wallNow() - *at > std::chrono::seconds(691200)) return;
  std::lock_guard<std::mutex> lk(usageMu);
  // A poll that already succeeded wins; the file is read outside the lock, so this check must come
  // after it.
  if (have) return;
  five = limitFrom(j, "U5", "R5", "P5");
  week = limitFrom(j, "U7", "R7", "P7");
  have = five.Present || week.Present;
  stale = true;
}

void saveUsageCache(const limit& f, const limit& w) {
  nlohmann::ordered_json j;
  j["U5"] = f.Util;
  j["U7"] = w.Util;
  j["R5"] = formatRFC3339(f.Resets);
  j["R7"] = formatRFC3339(w.Resets);
  j["P5"] = f.Present;
  j["P7"] = w.Present;
  j["At"] = formatRFC3339(wallNow());
  std::lock_guard<std::mutex> lk(cacheMu);
  // Creates the directory in case it is missing; when it already exists the call's failure is
  // ignored.
  CreateDirectoryW(u16(configDir()).c_str(), nullptr);
  replaceFileOK(usageCachePath(), j.dump());
}

void setUsageErr(const std::string& why, const std::string& status) {
  {
    std::lock_guard<std::mutex> lk(usageMu);
    lastStatus = status;
    lastWhy = why;
    // Old values stay on screen but are marked stale; with no values nothing becomes stale and
    // only the error shows.
    if (have) stale = true;
  }
  logf("usage: %s", errText(status, why).c_str());
  sessionState.changed();
}

std::pair<bool, std::string> usageIsStale() {
  std::lock_guard<std::mutex> lk(usageMu);
  return {stale, errText(lastStatus, L(lastWhy))};
}

std::tuple<limit, limit, bool> getUsage() {
  std::lock_guard<std::mutex> lk(usageMu);
  return {five, week, have};
}

limit parseLimit(const json& raw) {
  limit l;
  if (!raw.is_object()) return l;
  auto u = raw.find("utilization");
  if (u == raw.end() || !u->is_number()) return l;
  l.Util = u->get<double>();
  auto r = raw.find("resets_at");
  if (r != raw.end() && r->is_string())
    if (auto t = parseRFC3339(r->get<std::string>())) l.Resets = *t;
  l.Present = true;
  return l;
}

void pollUsage(bool retried) {
  cloudAuthResult a = cloudAuth();
  // An expired token is renewed once and read again before the poll gives up.
  if (a.ok && a.expired && refreshClaudeToken()) a = cloudAuth();
  if (!a.ok || a.expired) {
    setUsageErr(notSignedIn);
    return;
  }
  HttpRequest req;
  req.url = anthropicAPIBase() + "/api/oauth/usage";
  req.headers = {{"Authorization", "Bearer " + a.token},
                 {"anthropic-beta", "oauth-2025-04-20"},
                 {"Content-Type", "application/json"}};
  req.timeoutMs = 10000;
  req.followRedirects = false;
  req.maxBytes = 1 << 20;
  HttpResponse res = httpDo(req);
  if (!res.ok()) {
    setUsageErr(res.error);
    return;
  }
  if (res.status == 401) {
    // Poll again only when a renewal really brought a different token: a token the service keeps
    // rejecting waits for the next regular round instead of being retried every 2 s.
    if (!retried && refreshClaudeToken() && cloudAuth().token != a.token) {
      setUsageErr("Anmeldung erneuert", res.statusLine());
      // The retry runs on its own task, so this poll returns at once; retried=true stops a second
      // renewal.
      goSafe("usage", [] {
        std::this_thread::sleep_for(std::chrono::seconds(2));
        pollUsage(true);
      });
      return;
    }
    setUsageErr(notSignedIn, res.statusLine());
    return;
  }
  if (res.status != 200) {
    setUsageErr("", res.statusLine());
    return;
  }
  json j = parseJsonIn(res.body, "usage reply");
  // A body that is not a JSON object changes neither the values nor the error.
  if (!j.is_object()) return;
  limit f = j.contains("five_hour") ? parseLimit(j["five_hour"]) : limit{};
  limit w = j.contains("seven_day") ? parseLimit(j["seven_day"]) : limit{};
  // A window the reply names but that fails to parse shows as 0 % with an unknown reset, e.g.
  // "five_hour": null; a missing key leaves it absent.
  if (j.contains("five_hour") && !f.Present) f = limit{0, Time{}, true};
  if (j.contains("seven_day") && !w.Present) w = limit{0, Time{}, true};
  double old;
  {
    std::lock_guard<std::mutex> lk(usageMu);
    // A reply with neither window keeps the old bars as stale instead of blanking them.
    if (!f.Present && !w.Present && have) {
      stale = true;
      lastStatus.clear();
      lastWhy = "leere Antwort";
      return;
    }
    five = f;
    week = w;
    have = f.Present || w.Present;
    lastStatus.clear();
    lastWhy.clear();
    stale = false;
    old = prevFive;
    prevFive = f.Util;
  }
  saveUsageCache(f, w);  // on the polling thread: a late writer must not outlive its poll
  // Only crossings raise events: a drop from 40 % or more to under 5 % is a reset; otherwise
  // usageWarn2 is checked first, so old 30, now 95 with warnings at 80 and 90 posts only 90.
  if (f.Present && old >= 0) {
    Config c = getCfg();
    double now = f.Util;
    if (old >= 40 && now < 5)
      postUsageEvent(msgUsageReset, 0);
    else if (old < c.usageWarn2 && c.usageWarn2 <= now)
      postUsageEvent(msgUsageWarn, (int)c.usageWarn2);
    else if (old < c.usageWarn1 && c.usageWarn1 <= now)
      postUsageEvent(msgUsageWarn, (int)c.usageWarn1);
  }
  sessionState.changed();
}

void usageLoop() {
  loadUsageCache();
  sessionState.changed();
  // The cached bars show at once; the first poll comes 3 s later.
  std::this_thread::sleep_for(std::chrono::seconds(3));
  for (;;) {
    Config c = getCfg();
    // While disabled the loop still sleeps and rereads the config, so enabling takes effect within
    // one interval.
    if (c.showUsage && !c.claudeOff) pollUsage();
    // E.g. 10 becomes 30 and 3600 becomes 900.
    int64_t s = std::clamp<int64_t>(getCfg().usagePollSeconds, 30, 900);
    std::this_thread::sleep_for(std::chrono::seconds(s));
  }
}
