/*
 * Runs the notification-area icon and its context menu, plus the clipboard checks for a mascot
 * name and an update token. Actions go through trayServices(), a function table that realTrayEnv
 * fills with the program's own calls. showTrayMenu builds a popup from trayMenuRows, waits for a
 * choice and hands the id to trayCommand; rows with id 0 become separators. trayLookKey records
 * the look the icon was drawn for, so refreshTrayIcon rebuilds the icon only when that look
 * changes.
 */
#include "app/tray.h"

#include <windows.h>
#include <shellapi.h>

#include "base/clock.h"
#include "base/config.h"
#include "win/guard.h"
#include "app/msgwin.h"
#include "win/secrets.h"
#include "win/win32.h"
#include "bridge/install.h"
#include "mascot/mascot.h"
#include "mascot/breeds.h"
#include "mascot/state.h"
#include "overlay/grabkey.h"
#include "overlay/menu.h"
#include "overlay/panelmouse.h"
#include "kit/paint.h"
#include "overlay/ui.h"
#include "overlay/viewpage.h"
#include "pet/interact.h"
#include "pet/petbubble.h"
#include "settings/settings.h"
#include "web/update.h"
#include "base/version.h"

HICON trayIcon = nullptr;
std::string trayLookKey;

namespace {

constexpr const char* kCaption = "Brelvo Desktop Overlay";
// Every icon call uses the message window and id 1, and the shell matches add, modify and delete
// by that pair.
NOTIFYICONDATAW baseRecord() {
  NOTIFYICONDATAW nid{};
  nid.cbSize = sizeof(nid);
  nid.hWnd = msgHwnd;
  nid.uID = 1;
  return nid;
}

// Returns the text after the first slash of kUpdateRepo, or the whole string when it has none; for
// example, "a/b" gives "b".
std::string repoName() {
  std::string repo = kUpdateRepo;
  size_t slash = repo.find('/');
  return slash == std::string::npos ? repo : repo.substr(slash + 1);
}

void refreshAfter() {
  // An empty refresh slot is skipped.
  if (auto& f = trayServices().refresh) f();
}

void setNameFromClipboard() {
  // A name that fails the check shows instructions and changes nothing.
  std::string name = trimSpace(clipboardText(msgHwnd));
  if (!mascotNameOK(name)) {
    messageBox("Kopiere zuerst einen Namen (max. 20 Zeichen, eine Zeile) in die Zwischenablage und klicke dann "
               "noch mal hier.\n\nAlternativ: \"mascotName\" in der Einstellungsdatei eintragen.",
               kCaption, MB_ICONINFORMATION);
    return;
  }
  updateCfg([&](Config* c) { c->mascotName = name; });
  trayServices().say("Ich heiße jetzt " + name + "!", std::chrono::seconds(3));
  mascot.hopAt = steadyNow();
  kickAnim();
  refreshAfter();
}

void setTokenFromClipboard() {
  std::string token = trimSpace(clipboardText(msgHwnd));
  if (!githubTokenOK(token)) {
    messageBox("In der Zwischenablage ist kein GitHub-Token.\n\nSo geht's:\n1. GitHub › Settings › Developer "
               "settings › Fine-grained tokens › Generate new token\n2. Repository access: nur " +
                   repoName() +
                   "\n3. Permissions › Contents: Read-only\n4. Token kopieren und hier erneut klicken.",
               kCaption, MB_ICONINFORMATION);
    return;
  }
  trayServices().setGitHubToken(token);
  // Only what can be read back was stored.
  if (trayServices().githubToken() != token) {
    messageBox("Das Token konnte nicht verschlüsselt gespeichert werden.", kCaption, MB_ICONERROR);
    return;
  }
  messageBox("Token gespeichert (verschlüsselt für deinen Windows-Benutzer).", kCaption, MB_ICONINFORMATION);
  trayServices().startUpdateCheck();
}

void reloadConfig() {
  Config old = getCfg();
  Config fresh = reloadCfg();
  trayServices().makeFonts();
  trayServices().registerMainHotkey();
  // A change of port or timeout only brings a message asking to reinstall the hooks and restart;
  // nothing is reapplied here.
  if (old.port != fresh.port || old.permissionTimeoutSeconds != fresh.permissionTimeoutSeconds)
    messageBox("Port/Timeout geändert: Bitte „Hooks neu installieren“ und das Overlay neu starten.", kCaption,
               MB_ICONINFORMATION);
  refreshAfter();
}

}  // namespace

// ---- icon -------------------------------------------------------------------------------------

std::string trayLookKeyOf(const Config& c) {
  // Joins fur, species, all pixel-body rows and a trailing 1 when the pixel body is on; for
  // example, "red", "cat", rows "ab" and "cd", on, gives "red|cat|abcd|1".
  std::string key = c.fur + "|" + c.species + "|";
  for (const auto& r : *c.pixelBody) key += r;
  key += "|";
  if (c.pixelBodyOn) key += "1";
  return key;
}

std::string trayTip(const std::string& version, const std::string& hotkey) {
  return "Brelvo Desktop Overlay " + version + " (" + hotkey + ")";
}

void refreshTrayIcon() {
  std::string key = trayLookKeyOf(getCfg());
  if (key == trayLookKey || !msgHwnd) return;
  std::string oldKey = trayLookKey;
  trayLookKey = key;
  // The first call only records the key and keeps the icon that addTray showed.
  if (oldKey.empty()) return;
  HICON fresh = makeIcon();
  // If makeIcon fails, the key is already updated, so that look is not retried until the look
  // changes again.
  if (!fresh) return;
  NOTIFYICONDATAW nid = baseRecord();
  nid.uFlags = NIF_ICON;
  nid.hIcon = fresh;
  Shell_NotifyIconW(NIM_MODIFY, &nid);
  // The shell copies the icon: the replaced handle is ours to free.
  HICON old = trayIcon;
  trayIcon = fresh;
  if (old) DestroyIcon(old);
}

void addTray() {
  NOTIFYICONDATAW nid = baseRecord();
  nid.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  nid.uCallbackMessage = wmTray;
  nid.hIcon = trayIcon;
  copyU16(nid.szTip, trayTip(appVersion, getCfg().hotkey));
  Shell_NotifyIconW(NIM_ADD, &nid);
}

void removeTray() {
  NOTIFYICONDATAW nid = baseRecord();
  Shell_NotifyIconW(NIM_DELETE, &nid);
}

// ---- menu -------------------------------------------------------------------------------------

std::vector<trayRow> trayMenuRows(const Config& c) {
  trayEnv& e = trayServices();
  std::vector<trayRow> rows;
  rows.push_back({15, "Einstellungen …"});
  rows.push_back({17, "Team …"});
  rows.push_back({1, "Overlay-Menü öffnen\t" + c.hotkey});
  rows.push_back({2, "Hotkey ändern…"});
  // A doubled ampersand shows as one literal ampersand in a Win32 menu label.
  rows.push_back({9, "Verschieben && mit Maskottchen spielen"});
  rows.push_back({13, "Maskottchen-Namen aus Zwischenablage setzen"});
  if (!c.mascotName.empty()) rows.push_back({14, "Namen entfernen (" + c.mascotName + ")"});
  rows.push_back({});
  rows.push_back({10, "Nach Updates suchen (" + versionLabel() + ")"});
  rows.push_back({11, "Update-Token aus Zwischenablage setzen"});
  if (!e.githubToken().empty()) rows.push_back({12, "Update-Token entfernen"});
  rows.push_back({});
  // The label depends on whether hooks were found installed.
  rows.push_back({3, panelState.hooksOK ? "Hooks neu installieren" : "Hooks in Claude Code installieren"});
  rows.push_back({4, "Hooks aus Claude Code entfernen"});
  rows.push_back({5, "Mit Windows starten", e.autostartEnabled()});
  rows.push_back({18, "Bei Screenshots ausblenden", !c.showInCapture});
  rows.push_back({});
  rows.push_back({6, "Einstellungsdatei öffnen"});
  rows.push_back({7, "Einstellungen neu laden"});
  rows.push_back({16, "Logdatei öffnen"});
  rows.push_back({});
  rows.push_back({8, "Beenden"});
  return rows;
}

// The ids match trayMenuRows, and unknown ids do nothing.
void trayCommand(UINT id) {
  trayEnv& e = trayServices();
  switch (id) {
    case 15: e.openSettingsSection(""); break;
    case 17: e.openSettingsSection("team"); break;
    case 1: e.openMenu(); break;
    case 2: e.startCaptureFor("main"); break;
    case 9: e.enterInteractive(); break;
    case 13: setNameFromClipboard(); break;
    case 14:
      updateCfg([](Config* c) { c->mascotName.clear(); });
      refreshAfter();
      break;
    case 10: e.startUpdateCheck(); break;
    case 11: setTokenFromClipboard(); break;
    case 12: e.setGitHubToken(""); break;
    case 3: e.doInstall(); break;
    case 4:
      if (auto err = e.uninstallHooks()) messageBox(*err, kCaption, MB_ICONERROR);
      // The installed state is read again whether or not uninstalling reported an error.
      panelState.hooksOK = e.hooksInstalled(getCfg());
      refreshAfter();
      break;
    case 5: e.setAutostart(!e.autostartEnabled()); break;
    case 18: e.toggleCaptureMode(); break;
    case 6:
      // The config is saved first, so the file opened in the editor shows the current settings.
      saveConfig(getCfg());
      e.openInNotepad(configPath());
      break;
    case 7: reloadConfig(); break;
    case 16:
      logf("Logdatei geöffnet");
      e.openInNotepad(logPath());
      break;
    case 8: e.quit(); break;
    default: break;
  }
}

void showTrayMenu() {
  HMENU menu = CreatePopupMenu();
  if (!menu) return;
  for (const trayRow& r : trayMenuRows(getCfg())) {
    if (r.id == 0) {
      AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    std::wstring text = u16(r.text);
    AppendMenuW(menu, MF_STRING | (r.checked ? MF_CHECKED : 0), r.id, text.c_str());
  }
  POINT pt{};
  GetCursorPos(&pt);
  // Bringing the window to the foreground before the popup and posting WM_NULL after it lets the
  // menu close when the user clicks elsewhere.
  SetForegroundWindow(msgHwnd);
  // With TPM_RETURNCMD the chosen id is returned instead of being posted as WM_COMMAND; 0 means
  // nothing was chosen.
  UINT id = (UINT)TrackPopupMenu(menu, TPM_RIGHTBUTTON | TPM_RETURNCMD, pt.x, pt.y, 0, msgHwnd, nullptr);
  PostMessageW(msgHwnd, WM_NULL, 0, 0);
  DestroyMenu(menu);
  if (id) trayCommand(id);
}

// ---- clipboard checks ---------------------------------------------------------------------------

bool mascotNameOK(const std::string& name) {
  // Empty names, names containing a tab or line break, and names over 20 code points fail; a
  // 20-letter name passes and a 21-letter one fails.
  if (name.empty()) return false;
  if (name.find_first_of("\r\n\t") != std::string::npos) return false;
  return codePoints(name) <= 20;
}

bool githubTokenOK(const std::string& t) {
  // A token must contain no whitespace and must start with one of the two GitHub token prefixes,
  // so an empty string fails.
  if (t.find_first_of(" \r\n\t") != std::string::npos) return false;
  return (t.size() >= 11 && t.compare(0, 11, "github_pat_") == 0) || (t.size() >= 4 && t.compare(0, 4, "ghp_") == 0);
}

// ---- services ---------------------------------------------------------------------------------

trayEnv realTrayEnv() {
  trayEnv e;
  e.openSettingsSection = [](const std::string& s) { openSettingsSection(s); };
  e.openMenu = [] { openMenu(); };
  e.startCaptureFor = [](const std::string& t) { startCaptureFor(t); };
  e.enterInteractive = [] { enterInteractive(); };
  e.startUpdateCheck = [] { goSafe("update", [] { checkUpdate(true); }); };
  e.githubToken = [] { return githubToken(); };
  e.setGitHubToken = [](const std::string& t) { setGitHubToken(t); };
  e.doInstall = [] { doInstall(); };
  e.uninstallHooks = []() -> std::optional<std::string> {
    auto err = uninstallHooks();
    // An uninstall error is reduced to its message text, and success gives nullopt.
    if (err) return err->message();
    return std::nullopt;
  };
  e.hooksInstalled = [](const Config& c) { return hooksInstalled(c); };
  e.autostartEnabled = [] { return autostartEnabled(); };
  e.setAutostart = [](bool on) { setAutostart(on, exePath); };
  e.toggleCaptureMode = [] { toggleCaptureMode(); };
  e.makeFonts = [] { makeFonts(); };
  e.registerMainHotkey = [] { registerMainHotkey(); };
  e.say = [](const std::string& t, std::chrono::milliseconds d) { say(t, d); };
  e.refresh = [] { refresh(); };
  // The file path is quoted so that a path with spaces opens as one file.
  e.openInNotepad = [](const std::string& file) {
    std::wstring args = u16("\"" + file + "\"");
    ShellExecuteW(nullptr, L"open", L"notepad.exe", args.c_str(), nullptr, SW_SHOWNORMAL);
  };
  // Posting WM_QUIT ends the GUI thread's message loop.
  e.quit = [] { PostQuitMessage(0); };
  return e;
}

