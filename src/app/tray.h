// The notification-area icon (the mascot as it looks now) and its popup menu. GUI thread.
#pragma once
#include <windows.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/text.h"

struct Config;

extern HICON trayIcon;          // the current icon
extern std::string trayLookKey;  // the look trayIcon was drawn from; "" until the first refresh

// A new 32 x 32 icon of the mascot; the caller owns it.
HICON makeIcon();
// The same from the given body rows (outline and mask follow them).
HICON makeIconFrom(const std::vector<std::string>& rows);
// Replaces the icon when the look changed (the first call only records the look).
void refreshTrayIcon();
// NIM_ADD with the current icon and tip (start-up and after Explorer restarted).
void addTray();
// NIM_DELETE (shutdown).
void removeTray();
// Builds, shows and carries out the popup menu.
void showTrayMenu();

// ---- pieces, exposed for tests ----

// fur|species|pixel rows|"1" when the pixel body is on.
std::string trayLookKeyOf(const Config& c);
// "Brelvo Desktop Overlay <version> (<hotkey>)".
std::string trayTip(const std::string& version, const std::string& hotkey);

// One row of the menu; id 0 is a separator.
struct trayRow {
  UINT id = 0;
  std::string text;
  bool checked = false;
};
std::vector<trayRow> trayMenuRows(const Config& c);
// Carries out the row with that id (0 and unknown ids do nothing).
void trayCommand(UINT id);

// A mascot name from the clipboard: 1..20 code points, one line, no tab.
bool mascotNameOK(const std::string& trimmed);
// The form of a GitHub personal access token (fine-grained or classic), no blanks.
bool githubTokenOK(const std::string& trimmed);

// What the menu calls in other parts of the program; tests replace single entries.
struct trayEnv {
  std::function<void(const std::string& section)> openSettingsSection;
  std::function<void()> openMenu;
  std::function<void(const std::string& target)> startCaptureFor;
  std::function<void()> enterInteractive;
  std::function<void()> startUpdateCheck;  // checkUpdate(userAsked) in a task "update"
  std::function<std::string()> githubToken;
  std::function<void(const std::string&)> setGitHubToken;
  std::function<void()> doInstall;
  std::function<std::optional<std::string>()> uninstallHooks;  // the error's text, or nothing
  std::function<bool(const Config&)> hooksInstalled;
  std::function<bool()> autostartEnabled;
  std::function<void(bool on)> setAutostart;
  std::function<void()> toggleCaptureMode;
  std::function<void()> makeFonts, registerMainHotkey;
  std::function<void(const std::string& text, std::chrono::milliseconds d)> say;
  std::function<void()> refresh;
  std::function<void(const std::string& file)> openInNotepad;  // the path, unquoted
  std::function<void()> quit;
};
trayEnv& trayServices();
trayEnv realTrayEnv();
