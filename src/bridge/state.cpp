/*
 * Keeps the program's session table. Hook events create or refresh sessions through session().
 * Held permission requests sit in pending, each with a ReplySlot that carries the answer back to
 * the waiting connection. snapshot() ages out old sessions and hands the panel sorted copies.
 * Table fields are guarded by mu; changed, noticeUser, clearLocalSessions and releaseAll copy what
 * they need under the lock and call out only after releasing it, so those callbacks may lock it
 * again.
 */
#include "bridge/state.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "base/config.h"
#include "base/i18n.h"
#include "base/jsonin.h"
#include "bridge/discover.h"

// The one table shared by the server threads and the panel; sessionsDirty is raised by each
// changed() call and can be read without the lock.
State sessionState;
std::atomic<bool> sessionsDirty{false};

// ---------------------------------------------------------------- reply slot

bool ReplySlot::put(Reply reply) {
  // The waiter is taken out under the lock and run after it is released, on the putting thread, so
  // a waiter that touches the slot again does not deadlock on mu_.
  std::function<void(Reply)> w;
  {
    std::lock_guard<std::mutex> lk(mu_);
    // Only the first put counts: a later one returns false and leaves the first value in place.
    if (full_) return false;
    full_ = true;
    value_ = std::move(reply);
    w = std::move(waiter_);
    waiter_ = nullptr;
  }
  // Wakes any thread blocked in wait().
  cv_.notify_all();
  if (w) w(value_);
  return true;
}

void ReplySlot::onReady(std::function<void(Reply)> fn) {
  std::unique_lock<std::mutex> lk(mu_);
  // One waiter only: a second call before put replaces the first.
  if (!full_) {
    waiter_ = std::move(fn);
    return;
  }
  // Already filled: the value is copied and fn runs at once, on the calling thread, outside the
  // lock.
  Reply v = value_;
  lk.unlock();
  fn(std::move(v));
}

std::optional<ReplySlot::Reply> ReplySlot::peek() {
  std::lock_guard<std::mutex> lk(mu_);
  // An outer nullopt means not yet filled; a filled slot may still hold an inner nullopt, the
  // no-decision reply.
  if (!full_) return std::nullopt;
  return value_;
}

std::optional<ReplySlot::Reply> ReplySlot::wait(std::chrono::milliseconds bound) {
  std::unique_lock<std::mutex> lk(mu_);
  // The predicate form copes with spurious wakeups; it is false only when the bound passes with
  // the slot still empty.
  if (!cv_.wait_for(lk, bound, [&] { return full_; })) return std::nullopt;
  return value_;
}

// ---------------------------------------------------------------- table

std::string State::transcriptCwd(const hookIn& in) {
  if (in.Cwd.empty() || in.TranscriptPath.empty()) return {};
  // Events without a session id share the "default" entry, as in session().
  std::string id = in.SessionID.empty() ? "default" : in.SessionID;
  {
    std::lock_guard<std::mutex> lk(mu);
    auto it = sessions.find(id);
    // The file is only read while the session still lacks a folder.
    if (it != sessions.end() && !it->second.Cwd.empty()) return {};
  }
  // A transcript path comes from outside: only a regular ".jsonl" file in Claude Code's own
  // projects folder is ever opened.
  if (!hookTranscriptOK(in.TranscriptPath) || !isTranscriptFile(in.TranscriptPath)) return {};
  // The lock is released by now, because firstCwd reads from disk.
  return firstCwd(in.TranscriptPath);
}

Session& State::session(const hookIn& in, const std::string& transcriptCwd) {
  std::string id = in.SessionID.empty() ? "default" : in.SessionID;
  auto it = sessions.find(id);
  if (it == sessions.end()) {
    // The cap is checked only when a new id arrives; if makeRoomForSession finds nothing it may
    // remove, the table grows past sessionsMax.
    if (sessions.size() >= sessionsMax) makeRoomForSession();
    Session s;
    s.ID = id;
    s.Status = stReady;
    s.Label = "Bereit";
    it = sessions.emplace(id, std::move(s)).first;
  }
  Session& s = it->second;
  // The folder is fixed by the first event that carries a cwd, and the transcript's folder wins
  // over the event's; later events with another cwd leave it unchanged.
  if (!in.Cwd.empty() && s.Cwd.empty()) {
    std::string folder = transcriptCwd.empty() ? in.Cwd : transcriptCwd;
    s.Project = projectName(folder);
    s.Cwd = folder;
    s.Generic = genericFolder(folder);
  }
  // Queued, never read here: the lookup checks the file on its own thread.
  if (!in.TranscriptPath.empty() && s.Title.empty() && hookTranscriptOK(in.TranscriptPath))
    lookupTitle(id, in.TranscriptPath);
  // No cwd seen yet: the project shows as "Claude" until one arrives.
  if (s.Project.empty()) s.Project = "Claude";
  if (!in.SessionTitle.empty()) s.Title = in.SessionTitle;
  if (!in.PermissionMode.empty()) s.Mode = in.PermissionMode;
  // Every event refreshes Updated, which snapshot() uses for both ageing and ordering.
  s.Updated = wallNow();
  s.BgWait = false;
  s.Hooked = true;
  return s;
}

void State::toast(const std::string& text, uint32_t color, Duration lifetime) {
  toasts.push_back(Toast{text, color, steadyNow() + lifetime});
  // Only the four newest toasts are kept; older ones drop from the front.
  if (toasts.size() > 4) toasts.erase(toasts.begin(), toasts.end() - 4);
}

bool State::hasPending(const std::string& sessionID) const {
  for (auto& p : pending)
    if (p->SessionID == sessionID) return true;
  return false;
}

void State::changed() {
  sessionsDirty.store(true);
  std::function<void()> cb;
  {
    // onChange is copied under mu and called without it, because mu is not recursive and a
    // callback that calls snapshot() would otherwise deadlock.
    std::lock_guard<std::mutex> lk(mu);
    cb = onChange;
  }
  if (cb) cb();
}

namespace {

// Lower sorts first: permission and error, then input and done, then working and tool, then
// everything else.
int statusGroup(int st) {
  switch (st) {
    case stPermission:
    case stError: return 0;
    case stInput:
    case stDone: return 1;
    case stWorking:
    case stTool: return 2;
    default: return 3;
  }
}

// A memory observer helper session: kept in the table, never shown on its own.
bool observerFolder(const std::string& cwd) {
  std::string q = asciiLower(cwd);
  // Lower case and forward slashes first, so "C:\\data\\.Claude-Mem\\x" matches "/.claude-mem".
  std::replace(q.begin(), q.end(), '\\', '/');
  auto wt = q.find("/.claude/worktrees/");
  // A path with the worktree marker after its first character is never an observer folder.
  if (wt != std::string::npos && wt > 0) return false;
  static const std::string tail = "/observer-sessions";
  bool ends = q.size() >= tail.size() && q.compare(q.size() - tail.size(), tail.size(), tail) == 0;
  return ends || q.find("/.claude-mem") != std::string::npos;
}

}  // namespace

Snapshot State::snapshot() {
  Snapshot out;
  std::unique_lock<std::mutex> lk(mu);
  Time now = wallNow();
  for (auto it = sessions.begin(); it != sessions.end();) {
    const Session& s = it->second;
    // Dropped 8 seconds after ending, or after 10800 s (3 hours) without any event whatever the
    // status; cloud sessions and sessions with a held request stay.
    bool old = (s.Status == stEnded && now - s.Updated > std::chrono::seconds(8)) ||
               now - s.Updated > std::chrono::seconds(10800);
    if (!s.Cloud && old && !hasPending(s.ID))
      it = sessions.erase(it);
    else
      ++it;
  }
  // Runs after the erase, so memory kept for the sessions just dropped goes in the same pass.
  pruneMemory(now);
  steadyTime steady = steadyNow();
  // Toasts expire on the steady clock; one whose Expires equals now is already gone.
  toasts.erase(std::remove_if(toasts.begin(), toasts.end(), [&](const Toast& t) { return !(t.Expires > steady); }),
               toasts.end());
  for (auto& [id, s] : sessions) {
    // Observer sessions stay in the table but are left out of the copy unless they hold or await a
    // permission.
    if (observerFolder(s.Cwd) && s.Status != stPermission && !hasPending(id)) continue;
    out.sessions.push_back(s);
  }
  // The panel gets the table's own Pending records through the shared pointers, not copies.
  out.pending = pending;
  out.toasts = toasts;
  lk.unlock();  // the rest works on the copies: hook events need not wait for it
  std::sort(out.sessions.begin(), out.sessions.end(), [](const Session& a, const Session& b) {
    int ga = statusGroup(a.Status), gb = statusGroup(b.Status);
    if (ga != gb) return ga < gb;
    return a.Updated > b.Updated;
  });
  std::map<std::string, int> count;
  for (auto& s : out.sessions) {
    // Base keeps the bare project name before any suffix is added below; sessionName looks aliases
    // up by it.
    if (s.Base.empty()) s.Base = s.Project;
    count[s.Project]++;
  }
  for (auto& s : out.sessions)
    if (count[s.Project] >= 2 && s.ID.size() >= 4) s.Project += " #" + s.ID.substr(0, 4);
  return out;
}

void State::dismissSession(const std::string& id) {
  {
    std::lock_guard<std::mutex> lk(mu);
    auto it = sessions.find(id);
    if (it != sessions.end()) {
      Session& s = it->second;
      // Only input, done and error are reset; other states stay as they are, yet changed() still
      // runs.
      if (s.Status == stInput || s.Status == stDone || s.Status == stError) {
        s.Status = stReady;
        s.Label = "Bereit";
        s.Detail.clear();
        // The stamp lets pruneMemory keep the dismissal for dismissedKeep after the session leaves
        // the table.
        dismissedAt[id] = wallNow();
      }
    }
  }
  changed();
}

void State::clearFinished() {
  {
    std::lock_guard<std::mutex> lk(mu);
    Time now = wallNow();
    for (auto& [id, s] : sessions) {
      // Ready sessions are stamped too; unlike dismissSession, Detail is not cleared.
      if (s.Status == stReady || s.Status == stInput || s.Status == stDone || s.Status == stError) {
        s.Status = stReady;
        s.Label = "Bereit";
        dismissedAt[id] = now;
      }
    }
    toasts.clear();
  }
  changed();
}

void State::clearLocalSessions() {
  std::vector<PendingRef> open;
  {
    std::lock_guard<std::mutex> lk(mu);
    // Every open request is answered below on this copy, after the lock is released, including
    // requests of cloud sessions that stay.
    open = pending;
    for (auto it = sessions.begin(); it != sessions.end();) {
      if (!it->second.Cloud)
        it = sessions.erase(it);
      else
        ++it;
    }
    // Drops liveFeed entries of the erased sessions; dismissals and ended ids wait for their time
    // to run out.
    pruneMemory(wallNow());
  }
  for (auto& p : open) respond(p, std::nullopt, "");
  changed();
}

// What the table keeps beside a session goes with it, so ids that come and go (or a poster of
// random ids) cannot grow memory. An ended id is remembered as long as discovery could still
// find its transcript; a dismissal as long as a cloud session listed again could be that old.
void State::pruneMemory(Time now) {
  for (auto it = liveFeed.begin(); it != liveFeed.end();)
    it = sessions.count(it->first) ? std::next(it) : liveFeed.erase(it);
  for (auto it = dismissedAt.begin(); it != dismissedAt.end();)
    it = !sessions.count(it->first) && now - it->second > dismissedKeep ? dismissedAt.erase(it) : std::next(it);
  for (auto it = endedSessions.begin(); it != endedSessions.end();)
    it = now - it->second > endedKeep ? endedSessions.erase(it) : std::next(it);
  // Then capped: each pass removes the single oldest entry.
  while (endedSessions.size() > endedMax) {
    auto oldest = std::min_element(endedSessions.begin(), endedSessions.end(),
                                   [](const auto& a, const auto& b) { return a.second < b.second; });
    endedSessions.erase(oldest);
  }
}

void State::makeRoomForSession() {
  std::set<std::string> held;
  for (auto& p : pending) held.insert(p->SessionID);
  auto victim = sessions.end();
  for (auto it = sessions.begin(); it != sessions.end(); ++it) {
    const Session& s = it->second;
    // Cloud sessions and sessions with a held request are never chosen.
    if (s.Cloud || held.count(it->first)) continue;
    if (victim == sessions.end()) {
      victim = it;
      continue;
    }
    const Session& v = victim->second;
    bool ended = s.Status == stEnded, vEnded = v.Status == stEnded;
    // An ended session is chosen over one that has not ended; between two of the same kind the
    // older Updated is chosen.
    if (ended != vEnded ? ended : s.Updated < v.Updated) victim = it;
  }
  // When every session is cloud or held, nothing is removed.
  if (victim == sessions.end()) return;
  // dismissedAt and endedSessions entries are left for pruneMemory.
  liveFeed.erase(victim->first);
  sessions.erase(victim);
}

void State::releaseAll() {
  std::vector<PendingRef> open;
  {
    std::lock_guard<std::mutex> lk(mu);
    open = pending;
  }
  // Each request gets the no-decision reply outside the lock, on the copy taken under it.
  for (auto& p : open) respond(p, std::nullopt, "");
}

// ---------------------------------------------------------------- text helpers

std::string projectName(std::string_view path) {
  while (!path.empty() && (path.back() == '\\' || path.back() == '/')) path.remove_suffix(1);
  // Trailing separators are already stripped: "C:\\work\\app\\" gives "app", and a path of only
  // separators gives "Claude".
  auto cut = path.find_last_of("\\/");
  std::string_view last = cut == std::string_view::npos ? path : path.substr(cut + 1);
  if (last.empty()) return "Claude";
  return std::string(last);
}

std::string oneLine(std::string_view text, int n) {
  std::string joined;
  bool pendingSpace = false;
  size_t i = 0;
  while (i < text.size()) {
    size_t len = utf8Len(text, i);
    std::string_view ch = text.substr(i, len);
    i += len;
    if (isUnicodeSpace(ch)) {
      // A space is remembered only after some text and written only before the next kept
      // character, so leading and trailing whitespace vanish and each run becomes one space.
      pendingSpace = !joined.empty();
      continue;
    }
    // An override or other format character would steer how the rest of the line is drawn.
    if (uint32_t cp = decodeCodePoint(ch); (len > 1 || cp < 0x80) && (isFormatChar(cp) || cp < 0x20 || cp == 0x7F ||
                                                                      (cp >= 0x80 && cp < 0xA0)))
      continue;
    if (pendingSpace) {
      joined += ' ';
      pendingSpace = false;
    }
    joined += ch;
  }
  // n below 1 acts as 1.
  if (n < 1) n = 1;
  size_t count = 0, pos = 0, cutAt = std::string::npos;
  while (pos < joined.size()) {
    // cutAt marks where the n-th character starts: "abcd" with n 3 gives "ab" plus the suffix,
    // three characters in all; "abc" with n 3 comes back whole.
    if (count == size_t(n - 1)) cutAt = pos;
    pos += utf8Len(joined, pos);
    count++;
  }
  if (count <= size_t(n)) return joined;
  return joined.substr(0, cutAt) + "\xE2\x80\xA6";
}

std::string shortPath(std::string_view path) {
  while (!path.empty() && (path.back() == '\\' || path.back() == '/')) path.remove_suffix(1);
  // Empty parts from doubled separators are skipped, and only the last two remain:
  // "C:\\src\\app\\main.cpp" gives "app/main.cpp".
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t i = 0; i <= path.size(); i++) {
    if (i == path.size() || path[i] == '\\' || path[i] == '/') {
      if (i > start) parts.push_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  if (parts.empty()) return "";
  if (parts.size() == 1) return std::string(parts[0]);
  return std::string(parts[parts.size() - 2]) + "/" + std::string(parts.back());
}

toolDesc describeTool(std::string_view toolName, std::string_view rawInput) {
  nlohmann::json in = parseJsonIn(rawInput);
  auto str = [&](const char* key) -> std::string {
    // When the parsed input is not an object every key reads as "".
    if (!in.is_object()) return "";
    auto it = in.find(key);
    if (it == in.end() || !it->is_string()) return "";
    // Each value is cut to hookTextMax bytes before any further shortening.
    return cutUtf8(it->get_ref<const std::string&>(), hookTextMax);
  };
  std::string t(toolName);
  if (t == "Bash" || t == "PowerShell") {
    std::string d = str("description");
    // With a description the command follows it, cut to 200 characters; without one the command
    // alone gets 240.
    if (!d.empty()) return {"Führt aus", d + " — " + oneLine(str("command"), 200)};
    return {"Führt aus", oneLine(str("command"), 240)};
  }
  if (t == "Read") return {"Liest", shortPath(str("file_path"))};
  if (t == "Edit" || t == "MultiEdit") return {"Bearbeitet", shortPath(str("file_path"))};
  if (t == "Write") return {"Schreibt", shortPath(str("file_path"))};
  if (t == "NotebookEdit") return {"Bearbeitet", shortPath(str("notebook_path"))};
  if (t == "Glob") return {"Sucht Dateien", str("pattern")};
  if (t == "Grep") return {"Sucht", str("pattern")};
  if (t == "Task" || t == "Agent") return {"Subagent", str("description")};
  if (t == "WebFetch") return {"Ruft ab", str("url")};
  if (t == "WebSearch") return {"Websuche", str("query")};
  if (t == "TodoWrite" || t == "TaskCreate" || t == "TaskUpdate") return {"Plant", "Aufgabenliste"};
  if (t == "ExitPlanMode") return {"Plan fertig", ""};
  if (t == "AskUserQuestion") return {"Hat eine Frage", ""};
  // "mcp__srv__run" shows as "srv › run"; a name without a second "__" is shown whole.
  if (t.rfind("mcp__", 0) == 0) {
    std::string rest = t.substr(5);
    auto sep = rest.find("__");
    if (sep != std::string::npos) return {"Tool", rest.substr(0, sep) + " › " + rest.substr(sep + 2)};
    return {"Tool", t};
  }
  return {"Tool", t};
}

std::string sessionName(const Config& c, const Session& s) {
  // A title wins when the setting asks for titles or the folder is generic.
  if (!s.Title.empty() && (c.useSessionTitle || s.Generic)) return s.Title;
  if (s.Generic && !s.Cloud) return L("Neuer Chat");
  std::string alias;
  auto it = c.projects->find(s.Base);
  if (it != c.projects->end()) alias = it->second.alias;
  if (alias.empty()) return s.Project;
  if (s.Cloud) return alias + " · " + s.Project;
  // Project may carry the "#id" suffix from snapshot(), kept after the alias: Base "app", Project
  // "app #1a2b" and alias "Shop" give "Shop #1a2b".
  if (s.Project.compare(0, s.Base.size(), s.Base) == 0) return alias + s.Project.substr(s.Base.size());
  return alias + s.Project;
}

std::string jsonQuote(std::string_view s) {
  // ensure_ascii off keeps non-ASCII as UTF-8; invalid bytes are replaced instead of throwing.
  return nlohmann::json(std::string(s)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}


void noticeUser(const std::string& text, uint32_t color) {
  std::function<void(const std::string&, uint32_t)> notice;
  {
    // Copied under mu and called after release, so the callback may lock the table itself.
    std::lock_guard lk(sessionState.mu);
    notice = sessionState.onNotice;
  }
  if (notice) notice(text, color);
}
