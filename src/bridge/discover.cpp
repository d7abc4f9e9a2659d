/*
 * Finds Claude Code sessions from the transcript files in the config folder's "projects" tree,
 * keeps the shared session table in step with them, and supplies small bounded readers for those
 * files. discoverRunning runs every 4 s. It lists each project folder and skips files older than 4
 * hours, or older than 10 minutes with no background tasks. For sessions without hooks it decides
 * working or idle from the transcript tail through transcriptStateAt, which memoizes per path by
 * size and modification time. New rows are built from the first "cwd" line and get a title lookup
 * queued for a single worker thread. All reads go through openTranscript, which refuses non-disk
 * handles.
 */
#include "bridge/discover.h"

#include <windows.h>

#include <deque>

#include <nlohmann/json.hpp>

#include "base/config.h"
#include "win/guard.h"
#include "base/jsonin.h"
#include "base/text.h"
#include "win/win32.h"
#include "bridge/bgtasks.h"
#include "bridge/claudedir.h"
#include "bridge/state.h"

using Clock = std::chrono::system_clock;
using namespace std::chrono_literals;

// ---------------------------------------------------------------- files

namespace {

// FILETIME counts 100 ns ticks; after the epoch offset is subtracted, the remaining ticks are
// scaled by 100 into nanoseconds, so a raw value equal to the offset maps to the Unix epoch.
Clock::time_point fromFileTime(const FILETIME& ft) {
  uint64_t t = ((uint64_t)ft.dwHighDateTime << 32) | ft.dwLowDateTime;
  // 100 ns ticks since 1601 -> since 1970
  int64_t since1970 = (int64_t)t - 116444736000000000LL;
  return Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(since1970 * 100)));
}

std::string joinPath(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  char last = dir.back();
  // Adds a backslash only when dir lacks a separator. joinPath(x, "") therefore yields "x\", which
  // hookTranscriptOK uses to build a root that ends in a separator.
  return (last == '\\' || last == '/') ? dir + name : dir + "\\" + name;
}

struct dirEntry {
  std::string name;
  bool dir = false;
  uint64_t size = 0;
  Clock::time_point mod;
};

// Entries of a folder sorted by name; false when the folder cannot be listed.
bool listDir(const std::string& dir, std::vector<dirEntry>& out) {
  out.clear();
  WIN32_FIND_DATAW fd;
  // FindExInfoBasic leaves out the short 8.3 name, which is never read here.
  HANDLE h = FindFirstFileExW(u16(joinPath(dir, "*")).c_str(), FindExInfoBasic, &fd, FindExSearchNameMatch, nullptr,
                              FIND_FIRST_EX_LARGE_FETCH);
  if (h == INVALID_HANDLE_VALUE) return false;
  do {
    if (wcscmp(fd.cFileName, L".") == 0 || wcscmp(fd.cFileName, L"..") == 0) continue;
    dirEntry e;
    e.name = u8(fd.cFileName);
    e.dir = (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    e.size = ((uint64_t)fd.nFileSizeHigh << 32) | fd.nFileSizeLow;
    e.mod = fromFileTime(fd.ftLastWriteTime);
    out.push_back(std::move(e));
  } while (FindNextFileW(h, &fd));
  FindClose(h);
  // Name order makes results repeatable; transcriptPath's "first" match depends on it.
  std::sort(out.begin(), out.end(), [](const dirEntry& a, const dirEntry& b) { return a.name < b.name; });
  return true;
}

}  // namespace

// Only files on a disk: a device name such as "CON.jsonl" could block a read forever.
HANDLE openTranscript(const std::string& path) {
  // An embedded NUL would cut the wide path short, so such a path is refused before any call.
  if (path.empty() || path.find('\0') != std::string::npos) return INVALID_HANDLE_VALUE;
  // Full sharing lets Claude Code keep appending to the file, or delete it, while it is open here.
  HANDLE h = CreateFileW(u16(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h != INVALID_HANDLE_VALUE && GetFileType(h) != FILE_TYPE_DISK) {
    CloseHandle(h);
    return INVALID_HANDLE_VALUE;
  }
  return h;
}

namespace {

HANDLE openRead(const std::string& path) { return openTranscript(path); }

// Lines of a file from an offset, up to a byte limit. A line longer than maxLine ends the
// reading (as a line buffer that may not grow further would); the last line needs no line feed.
struct lineReader {
  // Remaining byte budget from the start offset; each fill reads no more than this.
  HANDLE h = INVALID_HANDLE_VALUE;
  uint64_t left = UINT64_MAX;  // bytes still allowed
  size_t maxLine;
  // 64 KiB window; pos..end is the unread part of the last fill.
  std::vector<char> buf = std::vector<char>(64 << 10);
  size_t pos = 0, end = 0;
  // Sticky: once set by a failed seek, a failed read or an overlong line, every later next()
  // returns false.
  bool eof = false;

  lineReader(HANDLE file, uint64_t from, uint64_t limit, size_t maxLen) : h(file), left(limit), maxLine(maxLen) {
    LARGE_INTEGER p;
    p.QuadPart = (LONGLONG)from;
    if (!SetFilePointerEx(h, p, nullptr, FILE_BEGIN)) eof = true;
  }

  bool fill() {
    if (eof || left == 0) return false;
    // A limit of 512 KiB stops reading after that many bytes, even in the middle of a line; that
    // partial line is still returned once.
    DWORD want = (DWORD)std::min<uint64_t>(buf.size(), left);
    DWORD got = 0;
    if (!ReadFile(h, buf.data(), want, &got, nullptr) || got == 0) {
      eof = true;
      return false;
    }
    left -= got;
    pos = 0;
    end = got;
    return true;
  }

  // False at the end or at an overlong line.
  bool next(std::string& line) {
    line.clear();
    bool any = false;
    for (;;) {
      // At the end of the data, true is returned only if this call already fetched bytes. An
      // unterminated last line is delivered once, and the following call returns false.
      if (pos == end && !fill()) return any;
      any = true;
      const char* start = buf.data() + pos;
      const char* nl = (const char*)memchr(start, '\n', end - pos);
      size_t take = nl ? (size_t)(nl - start) : end - pos;
      // The length test covers everything gathered across fills; past maxLine the reader stops for
      // good.
      if (line.size() + take > maxLine) {
        eof = true;
        return false;
      }
      line.append(start, take);
      pos += take;
      if (nl) {
        pos++;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
      }
    }
  }
};

// Closes the handle on every return path of the readers below.
struct handleCloser {
  HANDLE h;
  ~handleCloser() {
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
};

}  // namespace

// "ab-1_Z" passes; "a.b", "..\x" or "" fail, so an accepted id can be joined into "<id>.jsonl"
// without leaving the folder.
bool safeSessionId(const std::string& id) {
  if (id.empty()) return false;
  for (char c : id)
    if (!(isalnum((unsigned char)c) || c == '_' || c == '-')) return false;
  return true;
}

bool statFile(const std::string& path, uint64_t& size, Clock::time_point& mod) {
  if (path.empty() || path.find('\0') != std::string::npos) return false;
  WIN32_FILE_ATTRIBUTE_DATA fa;
  if (!GetFileAttributesExW(u16(path).c_str(), GetFileExInfoStandard, &fa)) return false;
  // Directories and device entries are not treated as files.
  if (fa.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) return false;
  size = ((uint64_t)fa.nFileSizeHigh << 32) | fa.nFileSizeLow;
  mod = fromFileTime(fa.ftLastWriteTime);
  return true;
}

bool isTranscriptFile(const std::string& path) {
  // All three must hold: a ".jsonl" ending in any case, a regular file by its attributes, and a
  // handle that opens as a disk file.
  if (!endsWithNoCase(path, ".jsonl")) return false;
  uint64_t size;
  Clock::time_point mod;
  if (!statFile(path, size, mod)) return false;
  HANDLE h = openTranscript(path);
  if (h == INVALID_HANDLE_VALUE) return false;
  CloseHandle(h);
  return true;
}

bool hookTranscriptOK(const std::string& path) {
  if (path.empty() || path.find('\0') != std::string::npos) return false;
  // Forward slashes become backslashes and ASCII is lower-cased, so "C:/X" and "c:\x" compare
  // equal, matching Windows' case-insensitive names.
  auto norm = [](std::string p) {
    for (auto& c : p) {
      if (c == '/') c = '\\';
      if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    }
    return p;
  };
  // The root ends in a backslash, so a sibling such as "...\projects-old\a.jsonl" cannot pass the
  // prefix test.
  std::string p = norm(path), root = norm(joinPath(joinPath(claudeConfigDir(), "projects"), ""));
  // Only "X:\..." on a drive: no "\\host\share", "\\?\" or "\\.\" path, no stream name ("a:b").
  for (const std::string* q : {&p, &root}) {
    if (q->size() < 3 || (*q)[0] < 'a' || (*q)[0] > 'z' || (*q)[1] != ':' || (*q)[2] != '\\') return false;
    // Any colon after the drive's colon would name a stream, as in "c:\p\a.jsonl:x".
    if (q->find(':', 2) != std::string::npos) return false;
  }
  // p must be strictly longer than the root, so the projects folder itself is refused.
  if (p.size() <= root.size() || p.compare(0, root.size(), root) != 0) return false;
  // No way back out of the folder.
  for (size_t at = root.size(); at <= p.size();) {
    size_t end = p.find('\\', at);
    if (end == std::string::npos) end = p.size();
    std::string_view part(p.data() + at, end - at);
    if (part == ".." || part == ".") return false;
    at = end + 1;
  }
  return true;
}

// ---------------------------------------------------------------- transcript lookups by id

namespace {

// Every existing "projects\*\<id>.jsonl", in folder name order.
std::vector<std::string> transcriptsOf(const std::string& id, bool firstOnly) {
  std::vector<std::string> out;
  // Unsafe ids never reach path building.
  if (!safeSessionId(id)) return out;
  std::string projects = joinPath(claudeConfigDir(), "projects");
  std::vector<dirEntry> dirs;
  if (!listDir(projects, dirs)) return out;
  for (auto& d : dirs) {
    std::string p = joinPath(joinPath(projects, d.name), id + ".jsonl");
    uint64_t size;
    Clock::time_point mod;
    if (!statFile(p, size, mod)) continue;
    out.push_back(p);
    // With firstOnly, the first match in folder name order ends the search.
    if (firstOnly) break;
  }
  return out;
}

}  // namespace

std::string transcriptPath(const std::string& id) {
  auto v = transcriptsOf(id, true);
  return v.empty() ? std::string() : v.front();
}

Clock::time_point transcriptMod(const std::string& id) {
  Clock::time_point newest{};
  for (auto& p : transcriptsOf(id, false)) {
    uint64_t size;
    Clock::time_point mod;
    if (statFile(p, size, mod) && mod > newest) newest = mod;
  }
  return newest;
}

// ---------------------------------------------------------------- readers

namespace {

constexpr size_t MiB = 1 << 20;

bool workingFromTail(const std::string& path) {
  HANDLE h = openRead(path);
  if (h == INVALID_HANDLE_VALUE) return false;
  handleCloser hc{h};
  LARGE_INTEGER sz;
  if (!GetFileSizeEx(h, &sz)) return false;
  // Only the last 64 KiB is examined; smaller files are read from offset 0.
  uint64_t from = sz.QuadPart > 65536 ? (uint64_t)sz.QuadPart - 65536 : 0;
  LARGE_INTEGER p;
  p.QuadPart = (LONGLONG)from;
  if (!SetFilePointerEx(h, p, nullptr, FILE_BEGIN)) return false;
  // The tail in one piece; a file growing meanwhile is read on only as far as one overlong line.
  const size_t cap = 65536 + 4 * MiB + 1;
  std::string data;
  // Starts at the current tail size plus 4096 bytes of slack for growth, then doubles up to cap
  // while reads keep filling it.
  data.resize((size_t)std::min<uint64_t>(cap, (uint64_t)sz.QuadPart - from + 4096));
  size_t have = 0;
  for (;;) {
    if (have == data.size()) {
      if (data.size() >= cap) break;
      data.resize(std::min(cap, data.size() * 2));
    }
    DWORD got = 0;
    if (!ReadFile(h, data.data() + have, (DWORD)(data.size() - have), &got, nullptr) || got == 0) break;
    have += got;
  }
  data.resize(have);
  std::string_view all(data);
  // A line longer than the line limit ends the reading: only the lines before it count.
  for (size_t at = 0; at < all.size();) {
    size_t nl = all.find('\n', at);
    size_t len = (nl == std::string_view::npos ? all.size() : nl) - at;
    // The overlong line and everything after it are dropped; earlier lines still count.
    if (len > 4 * MiB) {
      all = all.substr(0, at);
      break;
    }
    if (nl == std::string_view::npos) break;
    at = nl + 1;
  }
  // From the end: the last user or assistant line decides.
  size_t end = all.size();
  while (end > 0) {
    // Walks lines from the end: each step takes the text after the previous LF up to end.
    size_t nl = end > 0 ? all.rfind('\n', end - 1) : std::string_view::npos;
    size_t begin = nl == std::string_view::npos ? 0 : nl + 1;
    std::string_view line = all.substr(begin, end - begin);
    end = nl == std::string_view::npos ? 0 : nl;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // A cheap text test avoids parsing lines that cannot carry a "type".
    if (line.find("\"type\"") == std::string_view::npos) continue;
    auto j = parseJsonIn(line);
    if (j.is_discarded() || !j.is_object()) continue;
    std::string type = jsonText(j, "type");
    // A user line as the last relevant one means a reply is still due, so the session counts as
    // working.
    if (type == "user") return true;
    if (type != "assistant") continue;
    std::string stop;
    auto m = j.find("message");
    if (m != j.end() && m->is_object()) stop = jsonText(*m, "stop_reason");
    // An assistant line without a stop_reason, or one stopping for tool_use, means the turn goes
    // on; any other stop reason means idle.
    return stop.empty() || stop == "tool_use";
  }
  // No user or assistant line in the examined tail counts as idle.
  return false;
}

struct stateMemo {
  uint64_t size;
  Clock::time_point mod;
  bool working;
};
std::mutex memoMu;
// Memo per path, guarded by memoMu; entries hold the size and time they were computed for.
std::map<std::string, stateMemo> stateMemos;

}  // namespace

bool transcriptState(const std::string& path) {
  // The path is checked before the memo, so a memo entry never answers for a non-transcript.
  if (!isTranscriptFile(path)) return false;
  uint64_t size;
  Clock::time_point mod;
  if (!statFile(path, size, mod)) return false;
  return transcriptStateAt(path, size, mod);
}

bool transcriptStateAt(const std::string& path, uint64_t size, Clock::time_point mod) {
  {
    // An unchanged file gives the same answer: discovery asks every 4 s for every recent file.
    std::lock_guard lk(memoMu);
    auto it = stateMemos.find(path);
    if (it != stateMemos.end() && it->second.size == size && it->second.mod == mod) return it->second.working;
  }
  // The tail is read without memoMu held, so a slow disk read does not block other callers; two
  // concurrent misses both read, and the later store wins.
  bool working = workingFromTail(path);
  std::lock_guard lk(memoMu);
  stateMemos[path] = stateMemo{size, mod, working};
  // Discovery looks only at files changed in the last 4 hours: older answers are never asked again.
  auto now = wallNow();
  for (auto it = stateMemos.begin(); it != stateMemos.end();)
    it = now - it->second.mod > 4h ? stateMemos.erase(it) : std::next(it);
  return working;
}

std::string firstCwd(const std::string& path) {
  if (!isTranscriptFile(path)) return {};
  HANDLE h = openRead(path);
  if (h == INVALID_HANDLE_VALUE) return {};
  handleCloser hc{h};
  // Reads from the start, with lines up to 4 MiB and at most 200 lines, so a large file costs
  // little.
  lineReader r(h, 0, UINT64_MAX, 4 * MiB);
  std::string line;
  for (int n = 0; n < 200 && r.next(line); n++) {
    // A substring test skips the parse for lines that cannot hold a cwd.
    if (line.find("\"cwd\"") == std::string::npos) continue;
    auto j = parseJsonIn(line);
    if (j.is_discarded() || !j.is_object()) continue;
    std::string cwd = jsonText(j, "cwd");
    if (!cwd.empty()) return cwd;
  }
  return {};
}

bool genericFolder(const std::string& folder) {
  static const char* const names[] = {"tmp",     "temp",    "work",      "claude",  "output",
                                      "outputs", "sandbox", "scratch",   "workspace", "scratchpad"};
  static const char* const parts[] = {"\\appdata\\", "\\temp\\", "\\tmp\\", "\\scratch", "claude-desktop", "\\anthropic"};
  // The name from projectName is compared lower-cased, so "Scratchpad" or "TEMP" count as generic.
  std::string base = asciiLower(projectName(folder));
  for (auto n : names)
    if (base == n) return true;
  std::string f = folder;
  // Slashes become backslashes so that forward-slash paths also match the parts below; e.g.
  // "C:/Users/x/AppData/Local/p" contains "\appdata\".
  std::replace(f.begin(), f.end(), '/', '\\');
  f = asciiLower(f);
  for (auto p : parts)
    if (f.find(p) != std::string::npos) return true;
  return false;
}

std::string firstNonEmpty(const std::vector<std::string>& texts) {
  for (auto& t : texts) {
    std::string s = trimSpace(t);
    if (!s.empty()) return s;
  }
  return {};
}

std::string titleFromTranscript(const std::string& path) {
  if (!isTranscriptFile(path)) return {};
  HANDLE h = openRead(path);
  if (h == INVALID_HANDLE_VALUE) return {};
  handleCloser hc{h};
  LARGE_INTEGER sz;
  if (!GetFileSizeEx(h, &sz)) return {};
  std::string custom, ai, summary;
  // Later lines overwrite earlier ones, so for each kind the last title found wins.
  auto scan = [&](uint64_t from, uint64_t limit) {
    lineReader r(h, from, limit, 8 * MiB);
    std::string line;
    while (r.next(line)) {
      std::string_view head(line.data(), std::min<size_t>(line.size(), 200));
      // Only the first 200 bytes are searched for the words, so a large line without them is never
      // parsed.
      if (head.find("title") == std::string_view::npos && head.find("summary") == std::string_view::npos) continue;
      auto j = parseJsonIn(line);
      if (j.is_discarded() || !j.is_object()) continue;
      std::string type = jsonText(j, "type");
      if (type == "custom-title")
        custom = firstNonEmpty({jsonText(j, "customTitle"), jsonText(j, "title")});
      else if (type == "ai-title")
        ai = firstNonEmpty({jsonText(j, "aiTitle"), jsonText(j, "title")});
      else if (type == "summary")
        summary = jsonText(j, "summary");
    }
  };
  uint64_t size = (uint64_t)sz.QuadPart;
  // Files over 2 MiB read only the first 512 KiB and the last 1 MiB: a 10 MiB file reads bytes
  // 0..512 KiB and 9..10 MiB.
  if (size > 2 * MiB) {
    scan(0, 512 << 10);
    scan(size - MiB, UINT64_MAX);
  } else {
    scan(0, UINT64_MAX);
  }
  // A custom title beats an AI title, which beats a summary.
  std::string t = firstNonEmpty({custom, ai, summary});
  return t.empty() ? t : oneLine(t, 60);
}

// ---------------------------------------------------------------- title lookups

namespace {
// One worker reads the titles of a short queue: ids can arrive faster than files are read
// (or be made up by any local program), and neither threads nor memory may follow them.
constexpr size_t titleQueueMax = 256;  // room for every session restored at start-up
// One id is queued at most once per this interval.
constexpr auto titleEvery = 30s;
std::mutex titleMu;
// Bounded by the sweep in lookupTitle, which drops entries older than titleEvery.
std::map<std::string, Clock::time_point> titleLookups;  // id -> last lookup, kept for titleEvery
std::deque<std::pair<std::string, std::string>> titleQueue;
Clock::time_point titleSwept{};
// True while a worker thread exists; guarded by titleMu.
bool titleWorking = false;

void titleWorker() {
  // However the loop ends, the next lookup starts a new worker.
  struct done {
    // Clears the flag under titleMu on every exit, including an exception, so the next lookup can
    // start a worker.
    ~done() {
      std::lock_guard lk(titleMu);
      titleWorking = false;
    }
  } d;
  for (;;) {
    std::pair<std::string, std::string> job;
    {
      std::lock_guard lk(titleMu);
      if (titleQueue.empty()) return;
      job = std::move(titleQueue.front());
      titleQueue.pop_front();
    }
    // The file is read without any lock held; the title is cut to hookTextMax like hook texts.
    std::string title = cutUtf8(titleFromTranscript(job.second), hookTextMax);
    // An empty result leaves the current title unchanged.
    if (title.empty()) continue;
    {
      std::lock_guard lk(sessionState.mu);
      auto it = sessionState.sessions.find(job.first);
      // The row may have gone away while the file was read; then the title is dropped.
      if (it != sessionState.sessions.end() && it->second.Title != title) it->second.Title = title;
    }
    sessionState.changed();
  }
}
}  // namespace

void lookupTitle(const std::string& id, const std::string& path) {
  std::lock_guard lk(titleMu);
  auto now = wallNow();
  // Sweeps at most once per titleEvery, removing entries that no longer block a lookup.
  if (now - titleSwept >= titleEvery) {
    titleSwept = now;
    for (auto it = titleLookups.begin(); it != titleLookups.end();)
      it = now - it->second >= titleEvery ? titleLookups.erase(it) : std::next(it);
  }
  auto it = titleLookups.find(id);
  // An id looked up at t is refused at t+10 s and accepted again from t+30 s.
  if (it != titleLookups.end() && now - it->second < titleEvery) return;
  // A full queue drops the lookup unrecorded: a later event asks again.
  if (titleQueue.size() >= titleQueueMax) return;
  // The time is recorded only when the lookup is actually queued.
  titleLookups[id] = now;
  titleQueue.emplace_back(id, path);
  // Starts a worker only when none is running; the running one drains whatever is queued.
  if (!titleWorking) {
    titleWorking = true;
    goSafe("title", titleWorker);
  }
}

size_t titleLookupsKept() {
  std::lock_guard lk(titleMu);
  // Counts remembered ids and queued jobs together.
  return titleLookups.size() + titleQueue.size();
}

// ---------------------------------------------------------------- discovery

void discoverRunning() {
  // With claudeOff set, discovery does nothing.
  if (getCfg().claudeOff) return;
  std::string projects = joinPath(claudeConfigDir(), "projects");
  std::vector<dirEntry> dirs, files;
  if (!listDir(projects, dirs)) return;
  int changes = 0;
  for (auto& d : dirs) {
    if (!d.dir) continue;
    std::string folder = joinPath(projects, d.name);
    if (!listDir(folder, files)) continue;
    for (auto& f : files) {
      // The name must be longer than ".jsonl" and end in it exactly (case-sensitive here).
      if (f.dir || f.name.size() <= 6 || f.name.compare(f.name.size() - 6, 6, ".jsonl") != 0) continue;
      std::string id = f.name.substr(0, f.name.size() - 6);
      if (!safeSessionId(id)) continue;
      std::string path = joinPath(folder, f.name);
      auto now = wallNow();
      if (now - f.mod > 4h) continue;
      int count = bgTaskCountAt(path, f.size, f.mod);
      // A file idle for over 10 minutes is kept only while bgTaskCountAt reports background tasks.
      if (count == 0 && now - f.mod > 10min) continue;

      bool exists = false, ended = false, hooked = false;
      {
        std::lock_guard lk(sessionState.mu);
        auto it = sessionState.sessions.find(id);
        exists = it != sessionState.sessions.end();
        if (exists) hooked = it->second.Hooked;
        ended = sessionState.endedSessions.count(id) > 0;
      }
      // An ended session is never brought back by discovery.
      if (ended) continue;
      // Hook events set the status of hooked sessions; discovery only passes on the background
      // task count.
      if (exists && hooked) {
        if (applyBg(id, count)) changes++;
        continue;
      }
      bool working = transcriptStateAt(path, f.size, f.mod);
      // Background tasks with an idle transcript update the count of an existing row, but a new
      // row is created as working.
      if (count > 0 && !working) {
        if (exists) {
          if (applyBg(id, count)) changes++;
          continue;
        }
        working = true;
      }
      if (exists) {
        std::lock_guard lk(sessionState.mu);
        auto it = sessionState.sessions.find(id);
        // The row is looked up again under the lock, because the table may have changed since the
        // first check.
        if (it == sessionState.sessions.end() || it->second.Hooked) continue;
        Session& s = it->second;
        bool busy = s.Status == stWorking || s.Status == stTool;
        // Only a change between busy and not busy is written; entering work also restarts
        // WorkStart.
        if (working && !busy) {
          s.Status = stWorking;
          s.Label = "Arbeitet";
          s.Detail.clear();
          s.WorkStart = s.Updated = wallNow();
          changes++;
        } else if (!working && busy) {
          s.Status = stDone;
          s.Label = "Fertig";
          s.Detail.clear();
          s.Updated = wallNow();
          changes++;
        }
        continue;
      }
      // The file is read before the lock is taken, so readers of the table do not wait on disk.
      std::string cwd = firstCwd(path);
      bool added = false;
      {
        std::lock_guard lk(sessionState.mu);
        // A hook may have added the row meanwhile; then nothing is created.
        if (!sessionState.sessions.count(id)) {
          Session s;
          s.ID = id;
          s.Project = projectName(cwd);
          s.Cwd = cwd;
          s.Generic = genericFolder(cwd);
          s.Status = working ? stWorking : stReady;
          s.Label = working ? "Arbeitet" : "Bereit";
          // Both times come from the file's modification time, not from now.
          s.Updated = s.WorkStart = f.mod;
          sessionState.sessions.emplace(id, std::move(s));
          added = true;
          changes++;
        }
      }
      // titleMu is only ever held for a map lookup, so this does not hold up the pass.
      if (added) lookupTitle(id, path);
    }
  }
  // One change notification per pass, however many rows changed.
  if (changes > 0) sessionState.changed();
}

void startupDiscovery() {
  // The first pass runs after half a second, then every 4 s.
  std::this_thread::sleep_for(500ms);
  for (;;) {
    discoverRunning();
    std::this_thread::sleep_for(4s);
  }
}
