/*
 * Keeps the session table across restarts: encodeSessions writes the rows as a compact JSON array,
 * decodeSessions reads it back strictly, and loadSessions merges the records into sessionState
 * once at start-up. Only local rows that have not ended and were updated within the last three
 * hours are written. Every write happens under persistMu. sessionSaveLoop checks the sessionsDirty
 * flag every two seconds and saveSessionsAtExit checks it once more, so a change reaches disk
 * about two seconds later. On load, each record is checked against its transcript before the
 * table's lock is taken, and title lookups run only after that lock is released.
 */
#include "bridge/persist.h"

#include <windows.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "base/config.h"
#include "base/files.h"
#include "win/guard.h"
#include "base/jsonin.h"
#include "base/text.h"
#include "win/win32.h"
#include "bridge/discover.h"
#include "bridge/state.h"

using namespace std::chrono_literals;

// ---------------------------------------------------------------- times

namespace {

// Nanoseconds since the clock's epoch, which localOffsetSeconds treats as the Unix epoch.
int64_t nanosOf(Time t) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

}  // namespace

// Offset of this PC's zone from UTC at t, in seconds. t becomes FILETIME ticks, the ticks are
// converted to local wall time through the system's zone rules, and the two tick counts are
// subtracted. If any conversion fails the result is 0, as for UTC.
int localOffsetSeconds(Time t) {
  // The constant is the number of 100 ns ticks between the FILETIME epoch and the Unix epoch.
  int64_t ticks = nanosOf(t) / 100 + 116444736000000000LL;
  FILETIME ft{(DWORD)(uint64_t)ticks, (DWORD)((uint64_t)ticks >> 32)};
  SYSTEMTIME utc, local;
  if (!FileTimeToSystemTime(&ft, &utc) || !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) return 0;
  FILETIME lft;
  if (!SystemTimeToFileTime(&local, &lft)) return 0;
  int64_t lticks = (int64_t)(((uint64_t)lft.dwHighDateTime << 32) | lft.dwLowDateTime);
  int64_t uticks = (int64_t)(((uint64_t)ft.dwHighDateTime << 32) | ft.dwLowDateTime);
  // SYSTEMTIME keeps milliseconds only; offsets are whole minutes.
  int64_t secs = (lticks - (uticks / 10000) * 10000) / 10000000;
  // Integer division truncates toward zero to whole minutes: 19800 s (UTC+5:30) stays 19800, and a
  // stray -59 s would become 0.
  return (int)(secs / 60 * 60);
}

// ---------------------------------------------------------------- JSON of the file

namespace {

// JSON string with <, > and & as \u escapes; invalid UTF-8 becomes U+FFFD so the file stays JSON.
void putString(std::string& out, const std::string& s) {
  out += '"';
  const unsigned char* p = (const unsigned char*)s.data();
  size_t n = s.size();
  for (size_t i = 0; i < n;) {
    unsigned char c = p[i];
    if (c < 0x80) {
      switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '<': out += "\\u003c"; break;
        case '>': out += "\\u003e"; break;
        case '&': out += "\\u0026"; break;
        default:
          if (c < 0x20) {
            char b[8];
            snprintf(b, sizeof b, "\\u%04x", c);
            out += b;
          } else {
            out += (char)c;
          }
      }
      i++;
      continue;
    }
    // A byte that starts no valid sequence is replaced by one U+FFFD and skipped on its own, so a
    // broken multi-byte sequence can give several replacement characters.
    size_t len = utf8ValidLen(s, i);
    if (!len) {
      out += "\xEF\xBF\xBD";
      i++;
      continue;
    }
    out.append((const char*)p + i, len);
    i += len;
  }
  out += '"';
}

}  // namespace

// Each helper writes its field followed by a comma, and the last comma of a record is overwritten
// with '}'. An empty list gives "null", which decodeSessions reads back as an empty table.
std::string encodeSessions(const std::vector<Session>& list, const std::function<int(Time)>& offsetOf) {
  if (list.empty()) return "null";
  auto offset = [&](Time t) { return offsetOf ? offsetOf(t) : localOffsetSeconds(t); };
  std::string out = "[";
  for (size_t i = 0; i < list.size(); i++) {
    const Session& s = list[i];
    if (i) out += ',';
    auto str = [&](const char* key, const std::string& v) {
      out += '"';
      out += key;
      out += "\":";
      putString(out, v);
      out += ',';
    };
    auto num = [&](const char* key, long long v) {
      out += '"';
      out += key;
      out += "\":" + std::to_string(v) + ",";
    };
    auto flag = [&](const char* key, bool v) {
      out += '"';
      out += key;
      out += v ? "\":true," : "\":false,";
    };
    // An unset (zero) Time is written with offset 0 and does not trigger a zone lookup.
    auto time = [&](const char* key, Time t) { str(key, rfc3339(t, t == Time{} ? 0 : offset(t))); };
    out += '{';
    str("ID", s.ID);
    str("Project", s.Project);
    str("Title", s.Title);
    num("Status", (int)s.Status);
    str("Label", s.Label);
    str("Detail", s.Detail);
    time("Updated", s.Updated);
    num("Subagents", s.Subagents);
    str("Mode", s.Mode);
    flag("Cloud", s.Cloud);
    str("Tool", s.Tool);
    str("ToolCmd", s.ToolCmd);
    time("WorkStart", s.WorkStart);
    str("Base", s.Base);
    str("Cwd", s.Cwd);
    flag("Generic", s.Generic);
    flag("Remote", s.Remote);
    num("BgTasks", s.BgTasks);
    flag("BgWait", s.BgWait);
    flag("Hooked", s.Hooked);
    // Kept so that a row showing the last request's summary stays in the user's language after a
    // restart; a file from before it simply has none.
    str("Summary", s.Summary);
    out.back() = '}';
  }
  out += ']';
  return out;
}

// out is cleared first. On false, out may still hold the records that came before the bad element;
// loadSessions drops the whole result in that case.
bool decodeSessions(const std::string& text, std::vector<Session>& out) {
  out.clear();
  auto doc = parseJsonIn(text, "sessions.json");
  if (doc.is_discarded()) return false;
  // "null" is the empty table that encodeSessions writes.
  if (doc.is_null()) return true;
  if (!doc.is_array()) return false;
  for (auto& el : doc) {
    Session s;
    // A null element becomes a default Session and keeps its place in the list.
    if (el.is_null()) {
      out.push_back(s);
      continue;
    }
    if (!el.is_object()) return false;
    for (auto& [key, v] : el.items()) {
      if (v.is_null()) continue;  // leaves the field as it is
      auto str = [&](std::string& f) {
        if (!v.is_string()) return false;
        f = v.get<std::string>();
        return true;
      };
      auto flag = [&](bool& f) {
        if (!v.is_boolean()) return false;
        f = v.get<bool>();
        return true;
      };
      auto integer = [&](int& f) {
        if (!v.is_number_integer()) return false;
        auto n = v.get<int64_t>();
        // get<int64_t> wraps an unsigned value above INT64_MAX to a negative number, so the
        // unsigned case is checked on its own; 2^63 is refused here rather than read as negative.
        if (v.is_number_unsigned() && v.get<uint64_t>() > (uint64_t)INT32_MAX) return false;
        if (n < INT32_MIN || n > INT32_MAX) return false;
        f = (int)n;
        return true;
      };
      auto time = [&](Time& f) {
        if (!v.is_string()) return false;
        auto t = parseRFC3339(v.get<std::string>());
        if (!t) return false;
        f = *t;
        return true;
      };
      bool ok = true;
      if (key == "ID") ok = str(s.ID);
      else if (key == "Project") ok = str(s.Project);
      else if (key == "Title") ok = str(s.Title);
      else if (key == "Status") {
        int st = 0;
        ok = integer(st);
        // An out-of-range number is still stored; loadSessions turns such a status into stReady.
        s.Status = (::Status)st;
      } else if (key == "Label") ok = str(s.Label);
      else if (key == "Detail") ok = str(s.Detail);
      else if (key == "Updated") ok = time(s.Updated);
      else if (key == "Subagents") ok = integer(s.Subagents);
      else if (key == "Mode") ok = str(s.Mode);
      else if (key == "Cloud") ok = flag(s.Cloud);
      else if (key == "Tool") ok = str(s.Tool);
      else if (key == "ToolCmd") ok = str(s.ToolCmd);
      else if (key == "WorkStart") ok = time(s.WorkStart);
      else if (key == "Base") ok = str(s.Base);
      else if (key == "Cwd") ok = str(s.Cwd);
      else if (key == "Generic") ok = flag(s.Generic);
      else if (key == "Remote") ok = flag(s.Remote);
      else if (key == "BgTasks") ok = integer(s.BgTasks);
      else if (key == "BgWait") ok = flag(s.BgWait);
      else if (key == "Hooked") ok = flag(s.Hooked);
      else if (key == "Summary") ok = str(s.Summary);
      // Unknown keys fall through with ok still true and are ignored. A known key with the wrong
      // type fails the whole file.
      if (!ok) return false;
    }
    out.push_back(std::move(s));
  }
  return true;
}

// ---------------------------------------------------------------- file

namespace {

std::mutex persistMu;  // one writer at a time: the save task or the final save
// Rows not updated within this time are neither saved nor restored.
constexpr auto keepFor = 3h;
constexpr size_t sessionsFileMax = 100;

// Needs persistMu held. The rows are copied under sessionState.mu, and encoding and writing happen
// after that lock is released. Cloud rows and ended rows are left out.
bool saveLocked() {
  std::vector<Session> keep;
  auto now = wallNow();
  {
    std::lock_guard lk(sessionState.mu);
    for (auto& [id, s] : sessionState.sessions)
      if (!s.Cloud && s.Status != stEnded && now - s.Updated <= keepFor) keep.push_back(s);
  }
  // The newest ones only, in the table's order: with its texts cut, the file stays a few MiB at most.
  if (keep.size() > sessionsFileMax) {
    auto newer = [](const Session& a, const Session& b) { return a.Updated > b.Updated; };
    // nth_element with the descending comparator moves the 100 newest rows to the front in linear
    // time. resize drops the rest, and sorting by ID gives a stable order.
    std::nth_element(keep.begin(), keep.begin() + sessionsFileMax, keep.end(), newer);
    keep.resize(sessionsFileMax);
    std::sort(keep.begin(), keep.end(), [](const Session& a, const Session& b) { return a.ID < b.ID; });
  }
  std::string data = encodeSessions(keep);
  std::string path = sessionsPath();
  // The result is ignored because an existing folder also reports failure; a real problem shows up
  // as a failed replaceFileOK.
  CreateDirectoryW(u16(configDir()).c_str(), nullptr);
  return replaceFileOK(path, data);
}

// Saves when the table changed; a failed write keeps the mark, so the next round tries again.
void saveIfDirty() {
  std::lock_guard lk(persistMu);
  // The flag is cleared before the copy is taken, so a change made during the write sets it again
  // and is saved in the next round.
  if (!sessionsDirty.exchange(false)) return;
  if (!saveLocked()) sessionsDirty.store(true);
}

}  // namespace

std::string sessionsPath() {
  std::string dir = configDir();
  // A backslash is added unless dir already ends in a separator; an empty dir gives the bare
  // relative name "sessions.json".
  if (!dir.empty() && dir.back() != '\\' && dir.back() != '/') dir += '\\';
  return dir + "sessions.json";
}

bool saveSessions() {
  std::lock_guard lk(persistMu);
  return saveLocked();
}

// The first save comes no earlier than 2 s after start.
void sessionSaveLoop() {
  for (;;) {
    std::this_thread::sleep_for(2s);
    saveIfDirty();
  }
}

void saveSessionsAtExit() { saveIfDirty(); }

void loadSessions() {
  if (getCfg().claudeOff) return;
  // A missing or unreadable file restores nothing; the read is capped at 64 MiB.
  auto text = readWholeFile(sessionsPath(), nullptr, size_t(64) << 20);
  if (!text) return;
  std::vector<Session> records;
  if (!decodeSessions(*text, records)) return;

  // Transcripts are read before the table's lock is taken.
  struct restored {
    Session s;
    std::string titlePath;
  };
  std::vector<restored> add;
  std::set<std::string> seen;
  auto now = wallNow();
  for (auto& rec : records) {
    // Old records are skipped; this includes a zero Updated.
    if (now - rec.Updated > keepFor) continue;
    // For a duplicate ID, only the first record is used.
    if (!seen.insert(rec.ID).second) continue;
    restored r{rec, {}};
    Session& s = r.s;
    // A damaged status outside stReady..stEnded becomes ready.
    if (s.Status < stReady || s.Status > stEnded) {
      s.Status = stReady;
      s.Label = "Bereit";
    }
    // A held permission request does not outlive the program, so the row asks for an answer in the
    // terminal instead.
    if (s.Status == stPermission) {
      s.Status = stInput;
      s.Label = "Wartet auf dich";
      s.Detail = "Bitte im Terminal antworten";
    }
    s.Hooked = false;
    std::string path = transcriptPath(s.ID);
    if (s.Status == stWorking || s.Status == stTool) {
      // A working row stays working only if its transcript exists, was modified within the last
      // 120 s, and transcriptState(path) holds. A transcript last touched three minutes ago turns
      // the row ready.
      bool stays = !path.empty() && now - transcriptMod(s.ID) <= 120s && transcriptState(path);
      if (!stays) {
        s.Status = stReady;
        s.Label = "Bereit";
        s.Detail.clear();
      }
    }
    if (!path.empty()) {
      // The transcript's first working folder replaces the saved one, and Project and Generic are
      // computed again from it.
      std::string cwd = firstCwd(path);
      if (!cwd.empty()) {
        s.Cwd = cwd;
        s.Project = projectName(cwd);
        s.Generic = genericFolder(cwd);
      }
      // A row without a title gets its title lookup only after the table's lock is released.
      if (s.Title.empty()) r.titlePath = path;
    }
    add.push_back(std::move(r));
  }
  std::vector<std::pair<std::string, std::string>> lookups;
  {
    std::lock_guard lk(sessionState.mu);
    for (auto& r : add) {
      // A session the table already holds is kept as it is and gets no lookup.
      if (sessionState.sessions.count(r.s.ID)) continue;
      if (!r.titlePath.empty()) lookups.emplace_back(r.s.ID, r.titlePath);
      sessionState.sessions.emplace(r.s.ID, std::move(r.s));
    }
  }
  for (auto& [id, path] : lookups) lookupTitle(id, path);
  // Logs the number of decoded records, which includes the skipped ones, not the number added.
  logf("Sessions wiederhergestellt: %d", (int)records.size());
}
