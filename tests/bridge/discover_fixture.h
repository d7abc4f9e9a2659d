// A temporary Claude Code folder and configuration folder for the transcript tests, with
// transcript files whose modification times the test sets.
#pragma once
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/config.h"
#include "win/win32.h"
#include "bridge/state.h"
#include "support/support.h"

namespace disktest {

using Clock = std::chrono::system_clock;
using namespace std::chrono_literals;

// Reads a variable as UTF-8. A missing or empty value, or one too long for the 32768-wchar buffer
// (the call then returns the size it needs), all give "".
inline std::string envGet(const wchar_t* name) {
  wchar_t buf[32768];
  DWORD n = GetEnvironmentVariableW(name, buf, 32768);
  return n > 0 && n < 32768 ? u8(std::wstring_view(buf, n)) : std::string();
}

// An empty value deletes the variable, matching envGet's "" for unset, so restoring an unset
// variable removes it again.
inline void envSet(const wchar_t* name, const std::string& v) {
  SetEnvironmentVariableW(name, v.empty() ? nullptr : u16(v).c_str());
}

// Whole seconds, so that file times (100 ns) and table times compare exactly.
inline Clock::time_point wholeSeconds(Clock::time_point t) {
  return std::chrono::time_point_cast<std::chrono::seconds>(t);
}

// Sets only the last-write time, since the creation and access times are passed as null; false if
// the file cannot be opened.
inline bool setModTime(const std::string& path, Clock::time_point t) {
  HANDLE h = CreateFileW(u16(path).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  // FILETIME counts 100 ns ticks, so ns/100 plus the fixed offset gives the ticks, split into low
  // and high 32 bits below.
  int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
  uint64_t ticks = (uint64_t)(ns / 100 + 116444736000000000LL);
  FILETIME ft{(DWORD)ticks, (DWORD)(ticks >> 32)};
  bool ok = SetFileTime(h, nullptr, nullptr, &ft) != 0;
  CloseHandle(h);
  return ok;
}

// Opens the file, or creates it, and writes data at its end in one call; true only if every byte
// was written.
inline bool appendFile(const std::string& path, const std::string& data) {
  HANDLE h = CreateFileW(u16(path).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD put = 0;
  bool ok = WriteFile(h, data.data(), (DWORD)data.size(), &put, nullptr) && put == data.size();
  CloseHandle(h);
  return ok;
}

// Transcript lines as Claude Code writes them.
inline std::string userLine(const std::string& cwd = "") {
  nlohmann::json j = {{"type", "user"}, {"message", {{"role", "user"}, {"content", "mach weiter"}}}};
  // cwd is added only when given, so userLine() makes a line without one.
  if (!cwd.empty()) j["cwd"] = cwd;
  return j.dump() + "\n";
}
inline std::string assistantLine(const nlohmann::json& stopReason, const std::string& cwd = "") {
  nlohmann::json msg = {{"role", "assistant"}, {"content", {{{"type", "text"}, {"text", "ok"}}}}};
  // A discarded value leaves out the stop_reason key, which noStopReason relies on; nullptr writes
  // an explicit null.
  if (!stopReason.is_discarded()) msg["stop_reason"] = stopReason;
  nlohmann::json j = {{"type", "assistant"}, {"message", msg}};
  if (!cwd.empty()) j["cwd"] = cwd;
  return j.dump() + "\n";
}
inline std::string noStopReason() { return assistantLine(nlohmann::json(nlohmann::json::value_t::discarded)); }
// A tool result whose text starts a background shell command.
inline std::string launchLine(const std::string& id) {
  nlohmann::json j = {{"type", "user"},
                      {"message",
                       {{"role", "user"},
                        {"content",
                         {{{"type", "tool_result"},
                           {"content", "Command running in background with ID: " + id}}}}}}};
  return j.dump() + "\n";
}
// A task notification with the id and its status, as plain text content.
inline std::string statusLine(const std::string& id, const std::string& status) {
  nlohmann::json j = {
      {"type", "user"},
      {"message",
       {{"role", "user"},
        {"content", "<task-notification>\n<task-id>" + id + "</task-id>\n<output-file>C:\\tmp\\" + id +
                        ".output</output-file>\n<status>" + status + "</status>\n</task-notification>"}}}};
  return j.dump() + "\n";
}

// Temp CLAUDE_CONFIG_DIR and APPDATA for one test; the session table starts empty.
struct claudeFolder {
  testsupport::TempDir tmp;
  std::string claude, appdata, oldClaude, oldAppdata;

  claudeFolder() {
    claude = tmp.file("claude");
    appdata = tmp.file("appdata");
    // The projects and appdata\Orvisk folders exist from the start, so a test that lacks them
    // removed them on purpose.
    std::filesystem::create_directories(std::filesystem::u8path(claude + "\\projects"));
    std::filesystem::create_directories(std::filesystem::u8path(appdata + "\\Orvisk"));
    oldClaude = envGet(L"CLAUDE_CONFIG_DIR");
    oldAppdata = envGet(L"APPDATA");
    envSet(L"CLAUDE_CONFIG_DIR", claude);
    envSet(L"APPDATA", appdata);
    // Emptied on entry as well as on exit, so a test never sees rows left by an earlier one.
    clearTable();
    updateCfg([](Config* c) { c->claudeOff = false; });
  }
  ~claudeFolder() {
    clearTable();
    setWallClock(nullptr);
    envSet(L"CLAUDE_CONFIG_DIR", oldClaude);
    envSet(L"APPDATA", oldAppdata);
  }

  // Clears only sessions, endedSessions and onChange; other fields of the table are left as they
  // are.
  static void clearTable() {
    std::lock_guard lk(sessionState.mu);
    sessionState.sessions.clear();
    sessionState.endedSessions.clear();
    sessionState.onChange = nullptr;
  }

  // Writes projects\<project>\<id>.jsonl and sets its modification time.
  std::string transcript(const std::string& project, const std::string& id, const std::string& content,
                         Clock::time_point mod) {
    // Creates the project folder on demand and returns the file's path for the reader tests.
    std::string dir = claude + "\\projects\\" + project;
    std::filesystem::create_directories(std::filesystem::u8path(dir));
    std::string path = dir + "\\" + id + ".jsonl";
    testsupport::writeFile(path, content);
    setModTime(path, mod);
    return path;
  }
};

// Copies the row under the lock; nullopt when the id is not in the table.
inline std::optional<Session> sessionOf(const std::string& id) {
  std::lock_guard lk(sessionState.mu);
  auto it = sessionState.sessions.find(id);
  if (it == sessionState.sessions.end()) return std::nullopt;
  return it->second;
}

inline void putSession(const Session& s) {
  std::lock_guard lk(sessionState.mu);
  sessionState.sessions[s.ID] = s;
}

}  // namespace disktest
