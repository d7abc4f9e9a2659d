/*
 * Sets up the program's shared state for panel tests. useConfig puts a configuration into the live
 * record under cfgMu and rebuilds fonts and colours. useFixedClock pins the wall clock, and the
 * table helpers edit sessionState under its mutex. session only builds a record; addSession stores
 * it and replaces any entry with the same ID.
 */
#include "support/paintkit.h"

#include "win/tables.h"
#include "kit/theme.h"

namespace paintkit {

void useConfig(const Config& c, double scale) {
  {
    std::lock_guard<std::mutex> lk(cfgMu);
    cfg = c;
  }
  dpiScale = scale;
  makeFonts();
  loadColors(c);
}

Config baseConfig() {
  Config c = defaultConfig();
  c.theme = "dark";
  c.accent = "orange";
  c.fontFace = "Tahoma";
  c.hotkey = "Ctrl+Shift+Space";
  c.autoUpdate = false;
  c.animEyes = false;  // the mascot's eyes would follow the test machine's cursor
  c.animIdle = false;  // idle animations would start moving it ten seconds into the run
  return c;
}

Time fixedNow() {
  // 2026-03-04 10:00:00 UTC: a weekday morning, far from the late-hours status line.
  return Time(std::chrono::seconds(1772618400));
}

void useFixedClock() {
  // Only the wall clock is replaced, and it stays so until setWallClock is called again; the
  // steady clock is untouched.
  setWallClock([] { return fixedNow(); });
}

void clearTable() {
  std::lock_guard<std::mutex> lk(sessionState.mu);
  sessionState.sessions.clear();
  sessionState.pending.clear();
  sessionState.toasts.clear();
  sessionState.liveFeed.clear();
}

void addSession(const Session& s) {
  std::lock_guard<std::mutex> lk(sessionState.mu);
  sessionState.sessions[s.ID] = s;
}

std::shared_ptr<Pending> addRequest(const std::string& sessionID, const std::string& project, const std::string& tool,
                                    const std::string& summary, const std::string& toolInput) {
  auto p = std::make_shared<Pending>();
  p->SessionID = sessionID;
  p->Project = project;
  p->Tool = tool;
  p->Summary = summary;
  p->ToolInput = toolInput;
  // Created and Deadline read the wall clock separately; under a fixed clock they are exactly five
  // minutes apart.
  p->Created = wallNow();
  p->Deadline = wallNow() + std::chrono::minutes(5);
  std::lock_guard<std::mutex> lk(sessionState.mu);
  // The shared counter is bumped under the lock, so each request gets a new, increasing ID.
  p->ID = ++sessionState.nextID;
  sessionState.pending.push_back(p);
  return p;
}

void addToast(const std::string& text, COLORREF c) {
  std::lock_guard<std::mutex> lk(sessionState.mu);
  sessionState.toast(text, c, std::chrono::seconds(30));
}

void addLive(const std::string& sessionID, const liveEntry& e) {
  std::lock_guard<std::mutex> lk(sessionState.mu);
  sessionState.liveFeed[sessionID].push_back(e);
}

Session session(const std::string& id, const std::string& project, Status st, const std::string& label,
                const std::string& detail, int agoSeconds) {
  Session s;
  s.ID = id;
  s.Project = project;
  s.Base = project;
  s.Status = st;
  s.Label = label;
  s.Detail = detail;
  // Updated lies agoSeconds before the current wall clock, and Cwd follows the project: "demo"
  // gives C:\work\demo.
  s.Updated = wallNow() - std::chrono::seconds(agoSeconds);
  s.Cwd = "C:\\work\\" + project;
  s.Hooked = true;
  return s;
}

}  // namespace paintkit
