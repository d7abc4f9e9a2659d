#include "bridge/install.h"

#include <windows.h>
#include <shlobj.h>

#include "app/config.h"
#include "app/win32.h"
#include "bridge/claudedir.h"

using nlohmann::json;

namespace {

const char* const hookEvents[] = {"SessionStart", "UserPromptSubmit", "PreToolUse", "PostToolUse",
                                  "PostToolUseFailure", "PermissionRequest", "Notification", "Stop",
                                  "StopFailure", "SubagentStart", "SubagentStop", "SessionEnd"};

bool withMatcher(const std::string& ev) {
  return ev == "PreToolUse" || ev == "PostToolUse" || ev == "PostToolUseFailure" || ev == "PermissionRequest";
}

std::string lastErrorText(DWORD code) {
  wchar_t* buf = nullptr;
  DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, code, 0, (LPWSTR)&buf, 0, nullptr);
  std::string s = n && buf ? u8(std::wstring_view(buf, n)) : "Fehler " + std::to_string(code);
  if (buf) LocalFree(buf);
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ' || s.back() == '.')) s.pop_back();
  return s;
}

// Whole file; nullopt with the Windows error code when it cannot be read.
std::optional<std::string> readAll(const std::string& path, DWORD* code) {
  HANDLE h = CreateFileW(u16(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    *code = GetLastError();
    return std::nullopt;
  }
  std::string data;
  char buf[65536];
  DWORD got = 0;
  for (;;) {
    if (!ReadFile(h, buf, sizeof buf, &got, nullptr)) {
      *code = GetLastError();
      CloseHandle(h);
      return std::nullopt;
    }
    if (got == 0) break;
    data.append(buf, got);
  }
  CloseHandle(h);
  return data;
}

bool writeAll(const std::string& path, const std::string& data, DWORD* code) {
  HANDLE h = CreateFileW(u16(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    *code = GetLastError();
    return false;
  }
  DWORD put = 0;
  bool ok = WriteFile(h, data.data(), (DWORD)data.size(), &put, nullptr) && put == data.size();
  if (ok) ok = FlushFileBuffers(h);
  if (!ok) *code = GetLastError();
  CloseHandle(h);
  return ok;
}

std::string folderOf(const std::string& path) {
  auto cut = path.find_last_of("\\/");
  return cut == std::string::npos ? "" : path.substr(0, cut);
}

json ourGroup(const std::string& ev, const Config& c) {
  char url[80];
  snprintf(url, sizeof url, "http://127.0.0.1:%d%s", (int)c.port, "/orvisk/hook");
  json hook = {{"type", "http"},
               {"url", url},
               {"timeout", ev == "PermissionRequest" ? (long long)c.permissionTimeoutSeconds + 15 : 5}};
  json group = {{"hooks", json::array({hook})}};
  if (withMatcher(ev)) group["matcher"] = "*";
  return group;
}

}  // namespace

std::string claudeSettingsPath() {
  std::string dir = claudeConfigDir();
  if (!dir.empty() && dir.back() != '\\' && dir.back() != '/') dir += '\\';
  return dir + "settings.json";
}

std::optional<json> readSettings(errStr* err) {
  std::string path = claudeSettingsPath();
  DWORD code = 0;
  auto data = readAll(path, &code);
  if (!data) {
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return json::object();
    if (err) *err = errStr(path + ": " + lastErrorText(code));
    return std::nullopt;
  }
  std::string_view text(*data);
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return json::object();
  std::string why;
  try {
    json j = json::parse(text.begin(), text.end());
    if (j.is_object()) return j;
    why = std::string("kein JSON-Objekt, sondern ") + j.type_name();
  } catch (const json::exception& e) {
    why = e.what();
  }
  if (err) *err = errStr(path + " ist kein gültiges JSON: " + why);
  return std::nullopt;
}

std::optional<errStr> writeSettings(const json& settings) {
  std::string path = claudeSettingsPath();
  SHCreateDirectoryExW(nullptr, u16(folderOf(path)).c_str(), nullptr);
  DWORD code = 0;
  if (auto old = readAll(path, &code)) writeAll(path + ".bak-orvisk", *old, &code);
  std::string text = settings.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
  std::string tmp = path + ".tmp";
  if (!writeAll(tmp, text, &code)) return errStr(tmp + ": " + lastErrorText(code));
  if (!MoveFileExW(u16(tmp).c_str(), u16(path).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return errStr(path + ": " + lastErrorText(GetLastError()));
  return std::nullopt;
}

bool isOurGroup(const json& group) {
  if (!group.is_object()) return false;
  auto hooks = group.find("hooks");
  if (hooks == group.end() || !hooks->is_array()) return false;
  for (auto& h : *hooks) {
    if (!h.is_object()) continue;
    auto url = h.find("url");
    if (url != h.end() && url->is_string() && url->get<std::string>().find("/orvisk/hook") != std::string::npos)
      return true;
  }
  return false;
}

void removeOurHooks(json& settings) {
  auto hooks = settings.find("hooks");
  if (hooks == settings.end() || !hooks->is_object()) return;
  for (auto it = hooks->begin(); it != hooks->end();) {
    if (!it->is_array()) {
      ++it;
      continue;
    }
    json kept = json::array();
    for (auto& g : *it)
      if (!isOurGroup(g)) kept.push_back(g);
    if (kept.empty()) {
      it = hooks->erase(it);
    } else {
      *it = std::move(kept);
      ++it;
    }
  }
  if (hooks->empty()) settings.erase("hooks");
}

std::optional<errStr> installHooks(const Config& c) {
  errStr err;
  auto s = readSettings(&err);
  if (!s) return err;
  removeOurHooks(*s);
  if (!s->contains("hooks") || !(*s)["hooks"].is_object()) (*s)["hooks"] = json::object();
  json& hooks = (*s)["hooks"];
  for (const char* ev : hookEvents) {
    // An entry that is not a list is not valid for Claude Code; the backup keeps it.
    if (!hooks.contains(ev) || !hooks[ev].is_array()) hooks[ev] = json::array();
    hooks[ev].push_back(ourGroup(ev, c));
  }
  return writeSettings(*s);
}

std::optional<errStr> uninstallHooks() {
  errStr err;
  auto s = readSettings(&err);
  if (!s) return err;
  removeOurHooks(*s);
  return writeSettings(*s);
}

bool hooksInstalled(const Config& c) {
  auto s = readSettings(nullptr);
  if (!s) return false;
  auto hooks = s->find("hooks");
  if (hooks == s->end() || !hooks->is_object()) return false;
  auto list = hooks->find("PermissionRequest");
  if (list == hooks->end() || !list->is_array()) return false;
  std::string want = ":" + std::to_string((long long)c.port) + "/orvisk/hook";
  for (auto& g : *list) {
    if (!g.is_object()) continue;
    auto hs = g.find("hooks");
    if (hs == g.end() || !hs->is_array()) continue;
    for (auto& h : *hs) {
      if (!h.is_object()) continue;
      auto url = h.find("url");
      auto to = h.find("timeout");
      if (url == h.end() || !url->is_string() || to == h.end() || !to->is_number()) continue;
      if (url->get<std::string>().find(want) != std::string::npos &&
          (long long)to->get<double>() == (long long)c.permissionTimeoutSeconds + 15)
        return true;
    }
  }
  return false;
}
