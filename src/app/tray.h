// The notification-area icon (the mascot as it looks now) and its popup menu. GUI thread.
#pragma once
#include <windows.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/text.h"
#include "mascot/icon.h"
#include "win/services.h"

struct Config;

extern HICON trayIcon;          // the current icon
extern std::string trayLookKey;  // the look trayIcon was drawn from; "" until the first refresh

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

trayEnv realTrayEnv();
