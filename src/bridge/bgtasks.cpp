#include "bridge/bgtasks.h"

#include <windows.h>

#include <regex>

#include "win/win32.h"
#include "bridge/discover.h"
#include "bridge/state.h"

namespace {

using Clock = std::chrono::system_clock;

// Matched against the raw JSON text of a line, where a line break inside a string is "\n".
const std::regex& bgLaunchRe() {
  static const std::regex re(
      R"re("(?:content|text)":\s*"(?:Command running in (?:the )?background with ID:?|Command was moved to the background \(ID:|Async agent launched successfully\.?(?:\\n|\s)+agentId:)\s*([A-Za-z0-9_-]{5,}))re");
  return re;
}
const std::regex& bgStatusRe() {
  static const std::regex re(
      R"re(<task-id>([A-Za-z0-9_-]{5,})</task-id>(?:\\n|\s)*(?:<tool-use-id>[^<]*</tool-use-id>(?:\\n|\s)*)?(?:<output-file>[^<]*</output-file>(?:\\n|\s)*)?<status>(\w+)</status>)re");
  return re;
}
const std::regex& bgStopRe() {
  static const std::regex re(R"re(Successfully (?:stopped|killed) task:?\s*([A-Za-z0-9_-]{5,}))re");
  return re;
}

// std::regex recurses once per character it walks, so it only ever sees a short window that
// starts where a match must start (each pattern begins with a fixed text). Matches longer than
// the window do not occur in Claude Code's output: ids are short, paths well under a page.
constexpr size_t reWindow = 2048;

struct reHit {
  size_t end;  // offset in the line just past the match
  std::string g1, g2;
};

// Every match of re whose text starts with one of anchors, leftmost first, without overlap,
// as a regex_iterator over the whole line would give them.
std::vector<reHit> matchesAt(std::string_view line, std::initializer_list<std::string_view> anchors,
                             const std::regex& re) {
  std::vector<size_t> starts;
  for (auto a : anchors)
    for (size_t p = line.find(a); p != std::string_view::npos; p = line.find(a, p + 1)) starts.push_back(p);
  std::sort(starts.begin(), starts.end());
  std::vector<reHit> out;
  size_t from = 0;
  for (size_t s : starts) {
    if (s < from) continue;
    std::string_view w = line.substr(s, reWindow);
    std::match_results<std::string_view::const_iterator> m;
    if (!std::regex_search(w.begin(), w.end(), m, re, std::regex_constants::match_continuous)) continue;
    reHit h;
    h.end = s + (size_t)m.length(0);
    h.g1 = m[1].str();
    if (m.size() > 2) h.g2 = m[2].str();
    from = h.end;
    out.push_back(std::move(h));
  }
  return out;
}

struct bgState {
  // Last asked. A file nobody asked about for an hour is forgotten and, if asked again, read
  // from its start as after a restart of the program.
  Clock::time_point used{};
  uint64_t off = 0;
  std::map<std::string, Clock::time_point> open;
  std::set<std::string> done;
};

std::mutex bgMu;
std::map<std::string, bgState> bgStates;

constexpr size_t maxLine = 4u << 20;

void scanLine(bgState& st, std::string_view line) {
  bool statusSeen = false;
  if (line.find("<task-id>") != std::string_view::npos) {
    for (auto& h : matchesAt(line, {"<task-id>"}, bgStatusRe())) {
      statusSeen = true;
      if (h.g2 == "running") continue;
      st.open.erase(h.g1);
      st.done.insert(h.g1);
    }
  }
  if (line.find("Successfully ") != std::string_view::npos) {
    for (auto& h : matchesAt(line, {"Successfully "}, bgStopRe())) {
      st.open.erase(h.g1);
      st.done.insert(h.g1);
    }
  }
  if (statusSeen) return;
  // Cheap test first: a launch line names one of these texts.
  if (line.find("Command running in") == std::string_view::npos &&
      line.find("Command was moved to the background") == std::string_view::npos &&
      line.find("Async agent launched successfully") == std::string_view::npos)
    return;
  for (auto& h : matchesAt(line, {"\"content\":", "\"text\":"}, bgLaunchRe()))
    if (!st.done.count(h.g1)) st.open[h.g1] = wallNow();
}

// Consumes the complete lines after st.off; an unfinished last line stays for the next call.
void readNew(bgState& st, const std::string& path) {
  HANDLE h = openTranscript(path);
  if (h == INVALID_HANDLE_VALUE) return;
  LARGE_INTEGER pos;
  pos.QuadPart = (LONGLONG)st.off;
  if (!SetFilePointerEx(h, pos, nullptr, FILE_BEGIN)) {
    CloseHandle(h);
    return;
  }
  std::vector<char> buf(256 << 10);
  std::string line;       // bytes of the current line, kept up to maxLine
  uint64_t lineLen = 0;   // its full length so far
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(h, buf.data(), (DWORD)buf.size(), &got, nullptr) || got == 0) break;
    size_t i = 0;
    while (i < got) {
      const char* nl = (const char*)memchr(buf.data() + i, '\n', got - i);
      size_t take = nl ? (size_t)(nl - buf.data()) - i : got - i;
      if (lineLen + take <= maxLine) line.append(buf.data() + i, take);
      lineLen += take;
      i += take;
      if (!nl) break;
      i++;  // the line feed
      st.off += lineLen + 1;
      if (lineLen <= maxLine) scanLine(st, line);
      line.clear();
      lineLen = 0;
    }
  }
  CloseHandle(h);
}

}  // namespace

int bgTaskCount(const std::string& path) {
  uint64_t size = 0;
  Clock::time_point mod;
  if (!statFile(path, size, mod)) return 0;
  return bgTaskCountAt(path, size, mod);
}

int bgTaskCountAt(const std::string& path, uint64_t size, Clock::time_point mod) {
  std::lock_guard lk(bgMu);
  auto now = wallNow();
  for (auto it = bgStates.begin(); it != bgStates.end();)
    it = it->first != path && now - it->second.used > std::chrono::hours(1) ? bgStates.erase(it) : std::next(it);
  bgState& st = bgStates[path];
  if (size < st.off) st = bgState{};
  st.used = now;
  if (size > st.off) readNew(st, path);
  bool stale = now - mod > std::chrono::hours(4);
  int n = 0;
  for (auto it = st.open.begin(); it != st.open.end();) {
    if (stale || now - it->second > std::chrono::hours(6)) {
      it = st.open.erase(it);
    } else {
      ++n;
      ++it;
    }
  }
  return n;
}

bool applyBg(const std::string& id, int count) {
  std::lock_guard lk(sessionState.mu);
  auto it = sessionState.sessions.find(id);
  if (it == sessionState.sessions.end()) return false;
  Session& s = it->second;
  s.BgTasks = count;
  if (count > 0 && (s.Status == stDone || s.Status == stReady)) {
    s.Status = stWorking;
    if (count == 1) {
      s.Label = "Wartet auf Hintergrund-Aufgabe";
    } else {
      char b[96];
      snprintf(b, sizeof b, "Wartet auf %d Hintergrund-Aufgaben", count);
      s.Label = b;
    }
    s.Detail.clear();
    s.BgWait = true;
    s.WorkStart = s.Updated = wallNow();
    return true;
  }
  if (count == 0 && s.BgWait) {
    s.BgWait = false;
    if (s.Status == stWorking) {
      s.Status = stDone;
      s.Label = "Fertig";
      s.Updated = wallNow();
      return true;
    }
  }
  return false;
}
