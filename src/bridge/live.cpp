/*
 * Builds the per-session live feed of tool calls. liveIcon and trimOut shape each entry's text,
 * and liveAppend keeps at most liveFeedMax entries per session. liveOutput attaches a tool's
 * result to a recent entry. liveSnapshot picks the session to show and copies its feed under the
 * session-state mutex.
 */
#include "bridge/live.h"

#include <nlohmann/json.hpp>

#include "base/jsonin.h"
#include "bridge/state.h"

using nlohmann::json;

// Unknown tool names fall back to a bullet.
std::string liveIcon(std::string_view t) {
  if (t == "Bash" || t == "PowerShell") return "›";
  if (t == "Edit" || t == "MultiEdit" || t == "Write" || t == "NotebookEdit") return "✎";
  if (t == "Read") return "≡";
  if (t == "Glob" || t == "Grep" || t == "WebSearch") return "⌕";
  if (t == "WebFetch") return "↓";
  if (t == "Task" || t == "Agent") return "◆";
  return "•";
}

// First drops the CR of each CRLF pair, then joins the first two non-blank trimmed lines with " ⏎
// " and cuts the result to 160 via oneLine; "a\r\n\r\n  b \nc" gives "a ⏎ b". The loop condition
// start <= size lets a final line without a newline still be read.
std::string trimOut(std::string_view text) {
  std::string s;
  s.reserve(text.size());
  for (size_t i = 0; i < text.size(); i++) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    s += text[i];
  }
  std::string joined;
  int taken = 0;
  size_t start = 0;
  while (taken < 2 && start <= s.size()) {
    size_t end = s.find('\n', start);
    if (end == std::string::npos) end = s.size();
    std::string line = trimSpace(std::string_view(s).substr(start, end - start));
    if (!line.empty()) {
      if (taken) joined += " ⏎ ";
      joined += line;
      taken++;
    }
    start = end + 1;
  }
  return oneLine(joined, 160);
}

std::string firstOutputLine(std::string_view raw) {
  // A result may be a JSON string or an object. For an object, the first non-blank string among
  // these keys wins in this order; a file result without such text reports its line count instead.
  if (trimSpace(raw).empty()) return "";
  json r = parseJsonIn(raw);
  if (r.is_string()) return trimOut(r.get<std::string>());
  if (!r.is_object()) return "";
  for (const char* key : {"stdout", "output", "result", "content", "stderr", "message"}) {
    auto it = r.find(key);
    if (it != r.end() && it->is_string() && !trimSpace(it->get<std::string>()).empty())
      return trimOut(it->get<std::string>());
  }
  auto f = r.find("file");
  if (f != r.end() && f->is_object()) {
    auto n = f->find("numLines");
    if (n != f->end() && n->is_number()) return std::to_string((long long)n->get<double>()) + " Zeilen";
  }
  return "";
}

void State::liveAppend(const std::string& sessionID, liveEntry e) {
  auto& list = liveFeed[sessionID];
  list.push_back(std::move(e));
  // Drops the oldest entries so only the newest liveFeedMax remain.
  if (list.size() > liveFeedMax) list.erase(list.begin(), list.end() - liveFeedMax);
}

// Searches only the ten newest entries, newest first. An empty toolUseID takes the newest entry,
// otherwise the first with that toolID. No match leaves the feed unchanged.
void State::liveOutput(const std::string& sessionID, const std::string& toolUseID, std::string_view raw,
                       bool failed) {
  auto it = liveFeed.find(sessionID);
  if (it == liveFeed.end() || it->second.empty()) return;
  auto& list = it->second;
  std::string out = firstOutputLine(raw);
  size_t looked = 0;
  for (auto e = list.rbegin(); e != list.rend() && looked < 10; ++e, ++looked) {
    if (toolUseID.empty() || e->toolID == toolUseID) {
      e->out = out;
      e->failed = failed;
      return;
    }
  }
}

// Cloud sessions are skipped. A working or tool-running session beats an idle one, and among
// equals the later Updated wins, with ties keeping the earlier session. The feed is copied under
// sessionState.mu, so later appends do not affect the returned entries.
liveSnap liveSnapshot(const std::vector<Session>& sessions) {
  const Session* best = nullptr;
  for (auto& s : sessions) {
    if (s.Cloud) continue;
    if (!best) {
      best = &s;
      continue;
    }
    bool w = s.Status == stWorking || s.Status == stTool;
    bool bw = best->Status == stWorking || best->Status == stTool;
    if (w != bw) {
      if (w) best = &s;
      continue;
    }
    if (s.Updated > best->Updated) best = &s;
  }
  liveSnap out;
  if (!best) return out;
  out.project = best->Project;
  std::lock_guard<std::mutex> lk(sessionState.mu);
  auto it = sessionState.liveFeed.find(best->ID);
  if (it != sessionState.liveFeed.end()) out.entries = it->second;
  return out;
}
