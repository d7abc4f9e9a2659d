// Export, import and reset of the settings.
#include "settings/exportimport.h"

#include <windows.h>
#include <commdlg.h>

#include <set>

#include <nlohmann/json.hpp>

#include "base/config.h"
#include "base/files.h"
#include "win/guard.h"
#include "base/i18n.h"
#include "win/tables.h"
#include "win/win32.h"
#include "bridge/toast.h"
#include "overlay/grabkey.h"
#include "kit/paint.h"
#include "overlay/ui.h"
#include "settings/settings.h"
#include "team/team.h"
#include "web/update.h"
#include "base/version.h"

namespace {

// When set, this function answers every fileDialog call in place of the Windows dialog.
// setFileDialogHook replaces it, and an empty function sends calls back to realFileDialog.
fileDialogFn dialogHook;


using keyCopy = void (*)(Config& c, const Config& d);
// Each K(name) becomes a pair: the field name as a string, and a captureless lambda that copies
// that one field from d into c. The lambda converts to keyCopy. The macro is undefined right after
// the table.
#define K(name) {#name, [](Config& c, const Config& d) { c.name = d.name; }}
// Maps each reset area to the Config fields it restores, in table order. resetKeys walks this
// list. A field that no group lists keeps its value under every area, except projects and
// language, which "all" handles separately.
const std::vector<std::pair<const char*, std::vector<std::pair<const char*, keyCopy>>>> resetGroups = {
    {"look",
     {K(theme), K(accent), K(radius), K(showBorder), K(fontFace), K(fontSize), K(width), K(opacity), K(mascotScale),
      K(mascotPos), K(blink), K(blinkColor), K(marginX), K(marginY)}},
    {"mascot", {K(mascotName), K(fur), K(headItem), K(neckItem), K(backItem), K(faceItem)}},
    {"behavior",
     {K(talk), K(customLines), K(animIdle), K(animNod), K(animStartle), K(animEyes), K(animTired), K(animTools),
      K(animPerch), K(walks), K(walkMinutes), K(walkArea), K(walkSpeed), K(walkSize), K(gravity), K(bounce),
      K(greetings), K(breakMinutes), K(weeklyReview), K(powerSave), K(randomEvents)}},
    {"sound",
     {K(soundStyle), K(volume), K(soundOnPermission), K(soundQuestion), K(soundOnDone), K(soundError),
      K(soundAchievement), K(soundVisit), K(soundHello), K(soundMascot), K(remindMinutes), K(remindRepeatMinutes)}},
    {"keys",
     {K(hotkey), K(allowKey), K(denyKey), K(toggleKey), K(emoteWave), K(emoteDance), K(emoteHeart), K(mouseKey)}},
    {"content",
     {K(position), K(displayMode), K(otherMonitors), K(showUsage), K(usageWarn1), K(usageWarn2), K(usagePollSeconds),
      K(cloudSessions), K(cloudPollSeconds), K(seasonMode), K(useSessionTitle)}},
};
#undef K

// Formats today's local date as zero-padded year-month-day, for example a March 7th gives
// "…-03-07". The 16-byte buffer holds the 10 characters plus the terminator.
std::string localDate() {
  SYSTEMTIME t{};
  GetLocalTime(&t);
  char buf[16];
  snprintf(buf, sizeof buf, "%04d-%02d-%02d", t.wYear, t.wMonth, t.wDay);
  return buf;
}

// Keeps what follows the last backslash or slash, for example "C:\\dir\\a.json" gives "a.json". A
// path without a separator comes back whole.
std::string baseName(const std::string& path) {
  size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

void errorBox(const std::string& text) { messageBox(text, "Brelvo Desktop Overlay", MB_ICONERROR); }

// Shows the Windows open or save dialog and returns the chosen path as UTF-8. It starts in the
// Desktop folder under USERPROFILE and appends .json when the typed name has no extension. It
// returns "" on cancel or failure.
std::string realFileDialog(bool save, const std::string& title, const std::string& defaultName) {
  // The literal's own terminator follows the last "\0", so the filter pair list ends with the
  // double NUL the dialog expects.
  static const wchar_t filter[] = L"JSON-Datei (*.json)\0*.json\0";
  std::wstring name = u16(defaultName);
  // Caps the default name at 519 characters, so the 520-character buffer always keeps at least one
  // terminating NUL.
  if (name.size() >= 520) name.resize(519);
  std::vector<wchar_t> buf(520, L'\0');
  std::copy(name.begin(), name.end(), buf.begin());
  std::wstring folder = u16(envVar(L"USERPROFILE") + "\\Desktop");
  std::wstring caption = u16(title);
  OPENFILENAMEW o{};
  o.lStructSize = sizeof o;
  o.hwndOwner = settingsHwnd;
  o.lpstrFilter = filter;
  o.lpstrFile = buf.data();
  // nMaxFile counts characters. A chosen path longer than the buffer makes the call fail, so the
  // function returns "".
  o.nMaxFile = DWORD(buf.size());
  o.lpstrInitialDir = folder.c_str();
  o.lpstrTitle = caption.c_str();
  o.lpstrDefExt = L"json";
  BOOL ok = FALSE;
  if (save) {
    // Saving asks before overwriting and needs an existing folder. Opening also needs an existing
    // file.
    o.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST;
    ok = GetSaveFileNameW(&o);
  } else {
    o.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    ok = GetOpenFileNameW(&o);
  }
  return ok ? u8(buf.data()) : std::string();
}

}  // namespace

void setFileDialogHook(fileDialogFn fn) { dialogHook = std::move(fn); }

std::string fileDialog(bool save, const std::string& title, const std::string& defaultName) {
  if (dialogHook) return dialogHook(save, title, defaultName);
  return realFileDialog(save, title, defaultName);
}

// A key the table does not classify stays here too.
bool exportExcluded(const std::string& key) { return !configKeyPortable(key).value_or(false); }

// Serialises c with configJSON and parses it back without exceptions. It then drops every key
// exportExcluded rejects and adds the stamp. A parse that does not give an object yields "", which
// exportSettings reports as unreadable.
std::string exportText(const Config& c, const std::string& stamp) {
  // Secrets stay unsealed here: they are excluded before anything is written.
  nlohmann::json doc = nlohmann::json::parse(configJSON(c, false), nullptr, false);
  if (!doc.is_object()) return "";
  // erase returns the iterator after the removed member, so the loop advances on both branches
  // without skipping or revisiting a key.
  for (auto it = doc.begin(); it != doc.end();) it = exportExcluded(it.key()) ? doc.erase(it) : std::next(it);
  // The stamp is added after filtering, so the exclusion rule never removes it.
  doc["_orviskExport"] = stamp;
  // A sorted map: members in ascending byte order of their keys.
  return doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Uses exportExcluded as the filter, so the same keys an export drops are skipped when a file is
// read back in.
bool importOver(const std::string& text, Config& c) { return mergeConfigMembers(text, c, exportExcluded); }

// Restores one area by running every copier of the matching group. "all" matches each group and
// then also resets projects and language. An unknown area matches nothing and leaves c as it was.
void resetKeys(Config& c, const Config& def, const std::string& area) {
  for (const auto& [name, keys] : resetGroups)
    if (area == "all" || area == name)
      for (const auto& [key, copy] : keys) copy(c, def);
  if (area == "all") {
    // Projects are emptied rather than copied from def, and this happens only under "all".
    c.projects.edit().clear();
    c.language = def.language;
  }
}

// Runs dialog, then text, then file, then toast. An empty path means the dialog was cancelled, and
// nothing else happens. The stamp combines appVersion and localDate().
void exportSettings() {
  std::string path = fileDialog(true, L("Einstellungen exportieren"), "Orvisk-Einstellungen.json");
  if (path.empty()) return;
  std::string text = exportText(getCfg(), appVersion + " " + localDate());
  uint32_t err = 0;
  // A temporary file moved over the target: a failed write never leaves half a file behind.
  if (text.empty() || replaceFile(path, text, ".tmp", {}, &err) != replaceResult::ok) {
    errorBox(text.empty() ? L("Die Einstellungen konnten nicht gelesen werden.") : lastErrorText(err));
    return;
  }
  teamMsg.clear();  // the last team action's line is old news next to the export's toast
  // Repaints the settings window so the cleared team line disappears together with the new toast.
  invalidateSettings();
  updToast(std::string(L("Einstellungen exportiert:")) + " " + baseName(path), colOk);
}

// Reads the chosen file and tries it on a copy of the config first. Only when that succeeds is the
// text applied to the live config, so a broken file leaves the settings untouched.
void importSettings() {
  std::string path = fileDialog(false, L("Einstellungen importieren"), "");
  if (path.empty()) return;
  uint32_t err = 0;
  // size_t(4) << 20 is 4,194,304 bytes, the 4 MiB limit the error message names.
  auto text = readWholeFile(path, &err, size_t(4) << 20);
  if (!text) {
    errorBox(err == ERROR_FILE_TOO_LARGE ? L("Die Datei ist zu groß für eine Einstellungsdatei (höchstens 4 MiB).")
                                         : lastErrorText(err));
    return;
  }
  // A throwaway copy: only the success of this dry run matters.
  Config check = getCfg();
  if (!importOver(*text, check)) {
    errorBox(L("Das ist keine gültige Einstellungsdatei."));
    return;
  }
  // On the live record under the lock, clamped as a loaded config.json is, then saved: a change a
  // background task made meanwhile survives, and nothing reads the unclamped values.
  updateCfg([&](Config* live) {
    // The result is not checked here, because the same text already passed on the copy.
    importOver(*text, *live);
    applyLoadRules(*live);
  });
  afterBigChange();
  updToast(L("Einstellungen importiert ♥"), colOk);
}

// Builds a fresh default config and copies the area's keys from it into the live config. An
// unknown area changes nothing, but afterBigChange still runs.
void resetArea(const std::string& area) {
  Config def = defaultConfig();
  applyCfg([&](Config& c) { resetKeys(c, def, area); });
  afterBigChange();
}

// Rebuilds fonts before refresh so the repaint uses them. It re-registers the main hotkey, since
// an import or reset may have changed it. It destroys the edit fields so they are recreated with
// the new values, then repaints the settings window.
void afterBigChange() {
  makeFonts();
  registerMainHotkey();
  destroyEdits(settingsCtx());
  refresh();
  invalidateSettings();
}
