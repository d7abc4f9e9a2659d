/*
 * Polls the remote sessions API with the stored login and merges the listed sessions into the
 * shared session table as rows keyed "cloud:" plus the id. pollCloudOnce checks the login,
 * refreshes an expired token once, fetches and parses the list, then passes it to applyCloud.
 * applyCloud maps each entry's status and bucket to a row state. It uses remembered last states to
 * raise cues on transitions and removes cloud rows that are no longer listed. The remembered
 * states share the session table's lock, while the status text has its own mutex and is translated
 * when read. cloudPollLoop repeats every 5 to 120 s, or clears all cloud rows while the feature is
 * off.
 */
#include "bridge/cloud.h"

#include <atomic>

#include "base/config.h"
#include "base/i18n.h"
#include "win/guard.h"
#include "win/http.h"
#include "base/jsonin.h"
#include "win/tables.h"
#include "base/text.h"
#include "bridge/oauth.h"
#include "bridge/remotepc.h"

using json = nlohmann::json;

namespace {

std::mutex cloudStateMu;
std::string cloudStateText, cloudStateValue;  // translated only when shown: the language may change

// Both guarded by the session table's lock.
std::map<std::string, Status> cloudLastStatus;
std::map<std::string, Time> cloudArchivedAt;

// Keeps the expired-login notice to one showing. A good list or resetCloudMemory re-arms it.
std::atomic<bool> expiredToastShown{false};

bool oneOf(const std::string& s, std::initializer_list<const char*> set) {
  for (auto* x : set)
    if (s == x) return true;
  return false;
}

}  // namespace

void resetCloudMemory() {
  std::lock_guard<std::mutex> lk(sessionState.mu);
  cloudLastStatus.clear();
  cloudArchivedAt.clear();
  expiredToastShown = false;
}

void setCloudState(const std::string& text, const std::string& value) {
  std::lock_guard<std::mutex> lk(cloudStateMu);
  cloudStateText = text;
  cloudStateValue = value;
}

std::string getCloudState() {
  std::lock_guard<std::mutex> lk(cloudStateMu);
  // The stored text is translated at read time. The value replaces the first %s afterwards and is
  // never translated.
  std::string t = L(cloudStateText);
  size_t at = t.find("%s");
  if (at != std::string::npos) t.replace(at, 2, cloudStateValue);
  return t;
}

std::string normStatus(const std::string& text) {
  std::string s = asciiLower(text);
  // The longer prefix is tested first. Example: "SESSION_STATUS_BUCKET_WORKING" gives "working".
  // The other order would leave "bucket_working".
  for (const char* pre : {"session_status_bucket_", "session_status_"})
    if (s.rfind(pre, 0) == 0) s = s.substr(strlen(pre));
  return s;
}

std::optional<std::vector<cloudSession>> parseCloudList(const std::string& body) {
  json j = parseJsonIn(body, "cloud session list");
  // A reply that is not an object, or any entry that is not an object, rejects the whole list. A
  // missing or null "data" is a valid empty list, and it clears every cloud row.
  if (!j.is_object()) return std::nullopt;
  std::vector<cloudSession> out;
  auto d = j.find("data");
  if (d == j.end() || d->is_null()) return out;
  if (!d->is_array()) return std::nullopt;
  for (auto& e : *d) {
    if (!e.is_object()) return std::nullopt;
    cloudSession s;
    s.ID = jsonText(e, "id");
    s.Title = jsonText(e, "title");
    s.SessionStatus = jsonText(e, "session_status");
    s.StatusBucket = jsonText(e, "status_bucket");
    s.EnvironmentKind = jsonText(e, "environment_kind");
    if (e.contains("tags") && e["tags"].is_array())
      for (auto& t : e["tags"])
        if (t.is_string()) s.Tags.push_back(t.get<std::string>());
    s.Origin = jsonText(e, "origin");
    s.TaskSummary = jsonText(e, "task_summary");
    s.UpdatedAt = jsonText(e, "updated_at");
    if (e.contains("post_turn_summary") && e["post_turn_summary"].is_object()) {
      s.NeedsAction = jsonText(e["post_turn_summary"], "needs_action");
      s.RecentAction = jsonText(e["post_turn_summary"], "recent_action");
    }
    if (e.contains("session_context")) s.Context = e["session_context"];
    out.push_back(std::move(s));
  }
  return out;
}

std::string cloudProjectKey(const std::string& name, const cloudSession& entry) {
  const json& ctx = entry.Context;
  if (ctx.is_object() && ctx.contains("sources") && ctx["sources"].is_array()) {
    for (auto& src : ctx["sources"]) {
      if (!src.is_object()) continue;
      std::string url;
      if (src.contains("git_repository") && src["git_repository"].is_object() &&
          src["git_repository"].contains("url") && src["git_repository"]["url"].is_string())
        url = src["git_repository"]["url"].get<std::string>();
      else if (src.contains("url") && src["url"].is_string())
        url = src["url"].get<std::string>();
      if (url.empty()) continue;
      while (!url.empty() && url.back() == '/') url.pop_back();
      if (url.size() >= 4 && url.compare(url.size() - 4, 4, ".git") == 0) url.resize(url.size() - 4);
      size_t slash = url.rfind('/');
      if (slash != std::string::npos) url = url.substr(slash + 1);
      if (!url.empty()) return "\xE2\x98\x81 " + url;
    }
  }
  return "\xE2\x98\x81 " + name;
}

int applyCloud(State& st, const std::vector<cloudSession>& list) {
  std::vector<std::string> cues;
  int count = 0;
  Time now = wallNow();
  {
    std::lock_guard<std::mutex> lk(st.mu);
    learnLocalMachine(list, st.sessions);
    std::set<std::string> seen;
    for (auto& e : list) {
      bool remote = false;
      if (asciiLower(e.EnvironmentKind) == "bridge") {
        if (!remoteBridgeSession(e)) continue;  // this PC's own: its hooks show it
        remote = true;
      }
      std::string status = normStatus(e.SessionStatus), bucket = normStatus(e.StatusBucket);
      std::string key = "cloud:" + e.ID;
      // An unreadable update time counts as now.
      Time t = parseRFC3339(e.UpdatedAt).value_or(now);

      // An archived session stays shown only if it was last seen working or waiting for
      // permission. It is then shown as finished for 30 minutes from the poll that first saw it
      // archived, dated no earlier than that poll.
      if (status == "archived") {
        auto last = cloudLastStatus.find(key);
        if (last != cloudLastStatus.end() && (last->second == stWorking || last->second == stPermission))
          cloudArchivedAt[key] = now;
        auto at = cloudArchivedAt.find(key);
        if (at == cloudArchivedAt.end() || now - at->second > std::chrono::seconds(1800)) continue;
        t = std::max(t, at->second);
        bucket = "review_ready";
        status = "idle";
      }
      // Neither "completed" nor "review_ready" matches a bucket test below, so both fall through
      // to the age checks.
      if (bucket == "completed") bucket = "review_ready";

      Status s;
      std::string label;
      const char* working = remote ? "Arbeitet auf anderem PC" : "Arbeitet in der Cloud";
      // The order of the tests sets the priority: permission, then error, then working. Only the
      // remaining entries are ranked by age. Example: updated 30 minutes ago gives Done, 2 hours
      // ago gives Ready, and 7 hours ago skips the entry, so its row is removed below.
      if (bucket == "blocked" || oneOf(status, {"requires_action", "blocked", "waiting"})) {
        s = stPermission;
        label = "Braucht dich – in der App antworten";
      } else if (bucket == "failed" || oneOf(status, {"failed", "error"})) {
        s = stError;
        label = "Fehler";
      } else if (bucket == "working" || oneOf(status, {"running", "pending", "starting"})) {
        s = stWorking;
        label = working;
      } else if (now - t > std::chrono::seconds(21600)) {
        continue;
      } else if (now - t <= std::chrono::seconds(3600)) {
        s = stDone;
        label = "Fertig";
      } else {
        s = stReady;
        label = "Ruht";
      }

      seen.insert(key);
      Session& row = st.sessions[key];
      row.ID = key;
      row.Project = e.Title.empty() ? "Cloud-Session" : e.Title;
      row.Cloud = true;
      row.Remote = remote;
      row.Base = cloudProjectKey(row.Project, e);
      auto dis = st.dismissedAt.find(key);
      // A done or error state no newer than the user's dismissal is shown as ready.
      if (dis != st.dismissedAt.end() && (s == stDone || s == stError) && t <= dis->second) {
        s = stReady;
        label = "Bereit";
      }
      row.Status = s;
      row.Label = label;
      std::string detail;
      // A working row shows its task summary. Any other row shows the needed action, else the
      // recent action.
      if (s == stWorking && !e.TaskSummary.empty())
        detail = e.TaskSummary;
      else if (!e.NeedsAction.empty())
        detail = e.NeedsAction;
      else if (!e.RecentAction.empty())
        detail = e.RecentAction;
      row.Detail = oneLine(detail, 240);
      row.Updated = t;

      auto last = cloudLastStatus.find(key);
      // A cue is raised only on a change from a known earlier state, so a session seen for the
      // first time raises none.
      if (last != cloudLastStatus.end() && last->second != s) {
        if (s == stPermission || s == stError)
          cues.push_back("permission");
        else if (s == stDone && last->second == stWorking)
          cues.push_back("done");
      }
      cloudLastStatus[key] = s;
      count++;
    }
    // Cloud rows not seen in this pass are removed together with their last state. Their archive
    // times are kept.
    for (auto it = st.sessions.begin(); it != st.sessions.end();) {
      if (it->second.Cloud && !seen.count(it->first)) {
        cloudLastStatus.erase(it->first);
        it = st.sessions.erase(it);
      } else {
        ++it;
      }
    }
  }
  // Callbacks run after the session lock is released.
  for (auto& cue : cues) {
    if (cue == "done" && st.onFinished) st.onFinished("", false);
    if (st.onCue) st.onCue(cue);
  }
  // The panel is notified after every applied list, changed or not.
  st.changed();
  return count;
}

void removeCloud(State& st) {
  {
    std::lock_guard<std::mutex> lk(st.mu);
    for (auto it = st.sessions.begin(); it != st.sessions.end();) {
      if (it->second.Cloud)
        it = st.sessions.erase(it);
      else
        ++it;
    }
  }
  st.changed();
}

void pollCloudOnce() {
  cloudAuthResult a = cloudAuth();
  if (!a.ok) {
    setCloudState("nicht verfügbar (Claude Code nicht mit %s angemeldet)", claudeWebHost);
    return;
  }
  if (a.org.empty()) {
    setCloudState("keine Organisation – einmal über „Anmelden …“ neu anmelden");
    return;
  }
  if (a.expired) {
    // One refresh is tried, and the login is then read again.
    if (refreshClaudeToken()) a = cloudAuth();
    if (a.expired || !a.ok) {
      setCloudState("Login abgelaufen – Claude Code kurz öffnen");
      // exchange returns the earlier value, so only the first failing poll shows the notice.
      if (!expiredToastShown.exchange(true))
        noticeUser("Cloud-Sessions: Login abgelaufen – öffne Claude Code kurz, dann geht's weiter.", colWarn);
      return;
    }
  }
  HttpRequest req;
  req.url = anthropicAPIBase() + "/v1/sessions";
  req.headers = {{"Authorization", "Bearer " + a.token},
                 {"anthropic-version", "2023-06-01"},
                 {"anthropic-beta", "ccr-byoc-2025-07-29"},
                 {"x-organization-uuid", a.org},
                 {"Content-Type", "application/json"}};
  req.timeoutMs = 20000;
  req.followRedirects = false;
  req.maxBytes = 8u << 20;
  HttpResponse res = httpDo(req);
  if (!res.ok()) {
    setCloudState("offline");
  } else if (res.status == 200) {
    auto list = parseCloudList(res.body);
    if (!list) {
      setCloudState("unerwartete Antwort (API geändert?)");
      return;
    }
    // A good list re-arms the expired-login notice.
    expiredToastShown = false;
    int n = applyCloud(sessionState, *list);
    setCloudState("verbunden · %s aktiv", std::to_string(n));
  } else if (res.status == 401 || res.status == 403) {
    // Rejected credentials set the status text but show no notice.
    setCloudState("Login abgelaufen – Claude Code kurz öffnen");
  } else {
    setCloudState("Fehler %s", res.statusLine());
  }
}

void cloudPollLoop() {
  std::this_thread::sleep_for(std::chrono::seconds(3));
  for (;;) {
    Config c = getCfg();
    if (!c.cloudSessions || c.claudeOff) {
      removeCloud(sessionState);
      setCloudState("aus");
      std::this_thread::sleep_for(std::chrono::seconds(5));
      continue;
    }
    pollCloudOnce();
    // The interval is clamped: a setting of 0 waits 5 s, and 600 waits 120 s.
    std::this_thread::sleep_for(std::chrono::seconds(std::clamp<int64_t>(c.cloudPollSeconds, 5, 120)));
  }
}
