/*
 * Edits the JSON settings file in the configuration folder so that each listed hook event carries
 * one HTTP hook group aimed at the local /orvisk/hook endpoint, and also removes or checks those
 * groups. Every edit goes through editSettings. loadSettings reads and parses the bytes, and the
 * change runs on a copy. writeOver then backs up the old bytes and replaces the file only if it
 * still matches what was read; otherwise the whole cycle repeats, up to five rounds. Our groups
 * are recognised by their URL path alone, so installing first strips them and then appends fresh
 * ones, leaving foreign groups in their order.
 */
#include "bridge/install.h"

#include <windows.h>
#include <shlobj.h>

#include "base/config.h"
#include "base/files.h"
#include "win/guard.h"
#include "base/jsonin.h"
#include "win/win32.h"
#include "bridge/claudedir.h"

using nlohmann::json;

namespace {

// Events that receive a group, in the order installHooks walks them; hooksInstalled inspects only
// PermissionRequest.
const char* const hookEvents[] = {"SessionStart", "UserPromptSubmit", "PreToolUse", "PostToolUse",
                                  "PostToolUseFailure", "PermissionRequest", "Notification", "Stop",
                                  "StopFailure", "SubagentStart", "SubagentStop", "SessionEnd"};

// Tool events take a matcher, and ourGroup gives them "*" so every tool matches.
bool withMatcher(const std::string& ev) {
  return ev == "PreToolUse" || ev == "PostToolUse" || ev == "PostToolUseFailure" || ev == "PermissionRequest";
}

// Returns the part before the last backslash or slash, e.g. C:\a\settings.json gives C:\a; a bare
// name gives "".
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

// Adds a backslash only when the folder lacks a trailing separator; an empty folder yields a bare
// "settings.json".
std::string claudeSettingsPath() {
  std::string dir = claudeConfigDir();
  if (!dir.empty() && dir.back() != '\\' && dir.back() != '/') dir += '\\';
  return dir + "settings.json";
}

namespace {

// Strips a leading UTF-8 byte-order mark so parsing and the blank check see only the content.
std::string_view withoutBOM(std::string_view text) {
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  return text;
}

// Nothing but a byte-order mark and white space.
bool blankText(std::string_view text) {
  return withoutBOM(text).find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// The file as read: its bytes (to notice a change by Claude Code before we replace it) and its
// object.
struct settingsFile {
  bool exists = false;
  bool blank = true;
  std::string raw;
  json doc;
};

// A missing file gives an empty object with exists false. A blank file gives an empty object with
// exists and blank true and its raw bytes kept. Otherwise the text must pass jsonOutOfBounds and
// parse to an object. Any other read failure, a refused text or a non-object yields nullopt and,
// when err is given, a message naming the path.
std::optional<settingsFile> loadSettings(errStr* err) {
  std::string path = claudeSettingsPath();
  settingsFile f;
  uint32_t code = 0;
  auto data = readWholeFile(path, &code);
  if (!data) {
    if (fileMissingError(code)) {
      f.doc = json::object();
      return f;
    }
    if (err) *err = errStr(path + ": " + lastErrorText(code));
    return std::nullopt;
  }
  f.exists = true;
  f.raw = std::move(*data);
  std::string_view text = withoutBOM(f.raw);
  f.blank = blankText(f.raw);
  if (f.blank) {
    f.doc = json::object();
    return f;
  }
  // A non-empty reason means jsonOutOfBounds refused the text, so parsing is skipped and that
  // reason is reported.
  std::string why = jsonOutOfBounds(text);
  if (!why.empty()) {
    // The file is polled: the refusal is logged once per file size, not on every look.
    static std::atomic<size_t> loggedSize{0};
    if (loggedSize.exchange(text.size()) != text.size()) logf("settings.json: refused, %s", why.c_str());
  } else {
    try {
      f.doc = json::parse(text.begin(), text.end());
      if (f.doc.is_object()) return f;
      // Valid JSON that is not an object, such as an array, is refused with its type name.
      why = std::string("kein JSON-Objekt, sondern ") + f.doc.type_name();
    } catch (const json::exception& e) {
      why = e.what();
    }
  }
  if (err) *err = errStr(path + " ist kein gültiges JSON: " + why);
  return std::nullopt;
}

// Replaces the file read as f with settings. The previous bytes go to the backup first, unless
// they hold nothing and the backup holds something: an empty settings.json must never replace
// the only copy of the user's settings.
// *changed is set, and nothing written, when the file is no longer what f read.
std::optional<errStr> writeOver(const settingsFile& f, const json& settings, bool* changed) {
  std::string path = claudeSettingsPath();
  // Creates the folder first so that a first install can write; the result is ignored and any real
  // failure surfaces from replaceFile.
  SHCreateDirectoryExW(nullptr, u16(folderOf(path)).c_str(), nullptr);
  uint32_t code = 0;
  std::string backup = path + ".bak-orvisk";
  // A file that did not exist has nothing to back up.
  bool keepBackup = f.exists;
  if (f.blank) {
    auto old = readWholeFile(backup);
    // For a blank file the backup is overwritten only when it is absent or itself blank, so an
    // earlier non-empty backup survives.
    keepBackup = f.exists && (!old || blankText(*old));
  }
  if (keepBackup && replaceFile(backup, f.raw, ".tmp", {}, &code) != replaceResult::ok)
    return errStr(backup + ": " + lastErrorText(code));
  // Check handed to replaceFile: the file still holds f.raw, or, when f saw no file, it is still
  // missing. When the check fails, replaceFile reports changed instead of writing.
  auto unchanged = [&] {
    uint32_t e = 0;
    auto now = readWholeFile(path, &e);
    return f.exists ? now && *now == f.raw : !now && fileMissingError(e);
  };
  // Two-space indent, non-ASCII kept as UTF-8, invalid UTF-8 replaced instead of throwing, plus a
  // trailing newline.
  std::string text = settings.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
  switch (replaceFile(path, text, ".tmp", unchanged, &code)) {
    case replaceResult::ok: return std::nullopt;
    case replaceResult::changed: *changed = true; return std::nullopt;
    default: return errStr(path + ": " + lastErrorText(code));
  }
}

// Reads, changes and writes the file; starts over when Claude Code rewrote it meanwhile.
std::optional<errStr> editSettings(const std::function<void(json&)>& change) {
  // Each round re-reads the file so the change applies to the newest content. Only a changed
  // result loops; read and write errors return at once.
  for (int round = 0; round < 5; round++) {
    errStr err;
    auto f = loadSettings(&err);
    if (!f) return err;
    json doc = f->doc;
    change(doc);
    bool changed = false;
    auto e = writeOver(*f, doc, &changed);
    // Here e is nullopt on success or the write error.
    if (!changed) return e;
  }
  return errStr(claudeSettingsPath() + ": wurde beim Schreiben mehrmals von einem anderen Programm geändert");
}

}  // namespace

std::optional<json> readSettings(errStr* err) {
  auto f = loadSettings(err);
  if (!f) return std::nullopt;
  return f->doc;
}

std::optional<errStr> writeSettings(const json& settings) {
  return editSettings([&](json& doc) { doc = settings; });
}

// A group counts as ours when any of its hooks has a url containing /orvisk/hook, whatever the
// port, so groups left from another port are found and removed too.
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

// Filters each event list, drops events whose list becomes empty, and drops the whole hooks object
// when no events remain. Non-array entries are left untouched.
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
      // erase returns the following iterator, so no entry is skipped.
      it = hooks->erase(it);
    } else {
      *it = std::move(kept);
      ++it;
    }
  }
  if (hooks->empty()) settings.erase("hooks");
}

std::optional<errStr> installHooks(const Config& c) {
  return editSettings([&](json& s) {
    removeOurHooks(s);
    // A hooks value that is not an object is replaced by an empty object.
    if (!s.contains("hooks") || !s["hooks"].is_object()) s["hooks"] = json::object();
    json& hooks = s["hooks"];
    for (const char* ev : hookEvents) {
      // An entry that is not a list is not valid for Claude Code; the backup keeps it.
      if (!hooks.contains(ev) || !hooks[ev].is_array()) hooks[ev] = json::array();
      hooks[ev].push_back(ourGroup(ev, c));
    }
  });
}

std::optional<errStr> uninstallHooks() { return editSettings([](json& s) { removeOurHooks(s); }); }

// True only when a PermissionRequest hook targets the configured port and carries exactly the
// timeout ourGroup writes, so a changed port or timeout in the config reads as not installed. The
// timeout is read as a double and truncated before comparing.
bool hooksInstalled(const Config& c) {
  auto s = readSettings(nullptr);
  if (!s) return false;
  auto hooks = s->find("hooks");
  if (hooks == s->end() || !hooks->is_object()) return false;
  auto list = hooks->find("PermissionRequest");
  if (list == hooks->end() || !list->is_array()) return false;
  // The leading colon keeps port 80 from matching a url on port 8080, since ":80/orvisk/hook" does
  // not occur in ":8080/orvisk/hook".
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
