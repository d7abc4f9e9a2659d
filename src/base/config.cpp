#include "base/config.h"
#include "base/configcodec.h"

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <condition_variable>
#include <thread>
#include <ctime>

#include "base/files.h"
#include "base/log.h"
#include "base/text.h"
#include "base/wide.h"

Config cfg;
std::mutex cfgMu;
double dpiScale = 1.0;

namespace {

std::wstring wpath(const std::string& p) { return u16(p); }

bool blank(const std::string& s) {
  for (char c : s)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  return true;
}

// Keeps a damaged config.json aside (moved, or copied when the file stays in use) under a time
// stamp, so that what is written next never replaces it. The name it got, or "" when that failed.
std::string keepAside(const std::string& path, bool copy, const char* why) {
  time_t t = time(nullptr);
  struct tm lt {};
  localtime_s(&lt, &t);
  char stamp[32];
  strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &lt);
  for (int n = 0; n < 100; n++) {
    std::string to = path + ".bad-" + stamp + (n ? "-" + std::to_string(n) : "");
    bool done = copy ? CopyFileW(wpath(path).c_str(), wpath(to).c_str(), TRUE)
                     : MoveFileExW(wpath(path).c_str(), wpath(to).c_str(), MOVEFILE_WRITE_THROUGH);
    if (done) {
      logf("config.json %s; kept as %s", why, to.c_str());
      return to;
    }
    if (GetLastError() != ERROR_ALREADY_EXISTS && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  logf("config.json %s and could not be kept aside (error %lu)", why, GetLastError());
  return "";
}

// The text of a config.json that is not UTF-8 throughout, as UTF-8 (why names the fault). An
// editor that saved it in the Windows code page left no multi-byte sequence at all: it is read as
// that code page, so names keep their letters. Otherwise the faults are damage, replaced.
std::string asUTF8(const std::string& text, const char** why) {
  utf8Census c = countUTF8(text);
  *why = nullptr;
  if (!c.invalid) return text;
  if (c.multiByte == 0) {
    *why = "was not UTF-8 but the Windows code page";
    return fromCodePage(text);
  }
  *why = "held bytes that are no UTF-8";
  return fixUTF8(text);
}

std::mutex saveMu;
// The last load could not read an existing config.json; saves wait until a load reads it.
std::mutex unreadableMu;
bool unreadable = false, unreadableNotice = false;
uint64_t savedStamp = 0;  // newest record written so far (under saveMu)
std::string savedPath;

}  // namespace

// ---------------------------------------------------------------------------------------------

std::string configDir() {
  std::string base;
  wchar_t buf[32768];
  DWORD n = GetEnvironmentVariableW(L"APPDATA", buf, 32768);
  if (n > 0 && n < 32768) base = u8(std::wstring_view(buf, n));
  if (base.empty()) {
    PWSTR p = nullptr;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &p)) && p) base = u8(p);
    CoTaskMemFree(p);
  }
  while (!base.empty() && (base.back() == '\\' || base.back() == '/')) base.pop_back();
  return base + "\\Orvisk";
}

std::string configPath() { return configDir() + "\\config.json"; }

Config loadConfig() {
  Config c = defaultConfig();
  std::string path = configPath();
  uint32_t err = 0;
  std::optional<std::string> text;
  // A backup, sync or virus scanner may hold the file without sharing for a moment.
  for (int attempt = 0; attempt < 20; attempt++) {
    text = readWholeFile(path, &err);
    if (text || fileMissingError(err)) break;
    Sleep(50);
  }
  if (!text && !fileMissingError(err)) {
    // Defaults in memory only: saving them would replace settings, secrets and teams.
    std::lock_guard lk(unreadableMu);
    if (!unreadable) {
      logf("config.json could not be read (error %u); running on defaults, nothing is saved until it reads",
           (unsigned)err);
      unreadable = unreadableNotice = true;
    }
  } else {
    std::lock_guard lk(unreadableMu);
    unreadable = unreadableNotice = false;
  }
  if (text) {
    const char* why = nullptr;
    std::string readable = asUTF8(*text, &why);
    if (!decodeConfig(readable, c)) {
      c = defaultConfig();
      if (!blank(*text)) {
        // The installed hooks point at the port and the game progress belongs to the identity:
        // both outlive the rest of a file that did not load.
        keepPortAndIdentity(readable, c);
        keepAside(path, false, "could not be read as JSON, defaults in use");
      }
    } else if (why && !keepAside(path, true, why).empty()) {
      // The original stays aside; from here on the file is UTF-8.
      replaceFileOK(path, readable);
    }
  }
  applyLoadRules(c);
  return c;
}

bool configUnreadable() {
  std::lock_guard lk(unreadableMu);
  return unreadable;
}

bool takeConfigUnreadable() {
  std::lock_guard lk(unreadableMu);
  return std::exchange(unreadableNotice, false);
}

namespace {
std::function<void()> writeHook;
}  // namespace

void setConfigWriteHook(std::function<void()> fn) { writeHook = std::move(fn); }

void saveConfig(const Config& c) {
  if (writeHook) writeHook();
  std::lock_guard lk(saveMu);
  std::string dir = configDir();
  std::string path = dir + "\\config.json";
  // Of overlapping saves the record copied last wins; an older copy arriving late is dropped.
  if (path == savedPath && c.stamp.v < savedStamp) return;
  {
    std::lock_guard ul(unreadableMu);
    if (unreadable) return;
  }
  SHCreateDirectoryExW(nullptr, wpath(dir).c_str(), nullptr);
  std::string data = configJSON(c, true);
  if (data.empty()) return;
  savedPath = path;
  savedStamp = c.stamp.v;
  uint32_t err = 0;
  if (replaceFile(path, data, ".tmp", {}, &err) != replaceResult::ok)
    logf("config.json could not be written (error %u); the next save tries again", (unsigned)err);
}

// ---------------------------------------------------------------------------------------------
// Saves handed to the saver thread: only the newest record waits, since it holds every change.

namespace {
thread_local bool savesInBackground = false;
std::mutex saverMu;
std::condition_variable saverCv;
std::optional<Config> saverNext;
bool saverBusy = false, saverStarted = false;

void saveSoon(const Config& c) {
  std::lock_guard lk(saverMu);
  if (!saverNext || saverNext->stamp.v < c.stamp.v) saverNext = c;
  if (!saverStarted) {
    saverStarted = true;
    std::thread([] {
      std::unique_lock lk(saverMu);
      for (;;) {
        saverCv.wait(lk, [] { return saverNext.has_value(); });
        Config c = std::move(*saverNext);
        saverNext.reset();
        saverBusy = true;
        lk.unlock();
        saveConfig(c);
        lk.lock();
        saverBusy = false;
        saverCv.notify_all();
      }
    }).detach();
  }
  saverCv.notify_all();
}

// Written here, or by the saver thread when this thread must not wait for a disk.
void store(const Config& c) {
  if (savesInBackground) {
    saveSoon(c);
  } else {
    saveConfig(c);
  }
}
}  // namespace

void saveConfigsInBackground(bool on) { savesInBackground = on; }

bool flushConfigSaves(std::chrono::milliseconds limit) {
  std::unique_lock lk(saverMu);
  return saverCv.wait_for(lk, limit, [] { return !saverNext && !saverBusy; });
}

// ---------------------------------------------------------------------------------------------
// Accessors.

Config getCfg() {
  std::lock_guard lk(cfgMu);
  return cfg;
}

void setCfg(const Config& c) {
  Config copy;
  {
    std::lock_guard lk(cfgMu);
    cfg = c;
    copy = cfg;
  }
  store(copy);
}

Config updateCfg(const std::function<void(Config*)>& fn, cfgSave when) {
  Config copy;
  {
    std::lock_guard lk(cfgMu);
    if (fn) fn(&cfg);
    copy = cfg;
  }
  if (when == cfgSave::now) store(copy);
  return copy;
}

Config reloadCfg() {
  Config fresh = loadConfig();
  std::lock_guard lk(cfgMu);
  cfg = fresh;
  return fresh;
}

std::optional<Config> updateCfgIf(const std::function<bool(Config*)>& fn) {
  Config copy;
  {
    std::lock_guard lk(cfgMu);
    if (!fn(&cfg)) return std::nullopt;
    copy = cfg;
  }
  store(copy);
  return copy;
}

namespace {
std::function<void()> cfgAppliedHook;
}  // namespace

void setCfgAppliedHook(std::function<void()> fn) { cfgAppliedHook = std::move(fn); }

void applyCfgBG(const std::function<void(Config*)>& fn) {
  updateCfg(fn);
  if (cfgAppliedHook) cfgAppliedHook();
}

int32_t sc(int64_t n) { return int32_t(double(n) * dpiScale + 0.5); }

// The old single-team keys become an entry of the team list.
void migrateTeam() {
  updateCfgIf([](Config* c) {
    if (c->teamId.empty()) return false;
    TeamEntry e{c->teamId, c->teamMemberId, c->teamTokenProtected, c->teamName};
    std::vector<TeamEntry>& list = c->teams.edit();
    auto it = std::find_if(list.begin(), list.end(), [&](const TeamEntry& t) { return t.id == c->teamId; });
    if (it != list.end())
      *it = e;
    else
      list.push_back(e);
    return true;
  });
}
