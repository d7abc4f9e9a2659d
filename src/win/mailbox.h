// The GUI thread's mailbox: the hidden message window's messages, timers and event codes, and the
// queue of closures for the GUI thread. Background tasks never touch windows: they post an event
// code, queue a closure with onGUI, or change the session table and call changed(). What each code
// does is the composition root's business (app/msgwin).
#pragma once
#include <windows.h>

#include <functional>
#include <string>

extern HWND msgHwnd;      // class "OrviskMsg", hidden WS_POPUP tool window
extern HWND overlayHwnd;  // class "OrviskWnd", the overlay panel
extern UINT taskbarCreatedMsg;  // registered "TaskbarCreated"; 0 until registered
extern HWND settingsHwnd;       // the settings window; 0 while closed

// Messages to msgHwnd.
constexpr UINT wmRefresh = WM_APP + 1;   // repaint the overlay
constexpr UINT wmTray = WM_APP + 2;      // tray icon callback; lParam low word = mouse message
constexpr UINT wmCaptured = WM_APP + 3;  // hotkey capture: wParam virtual key, lParam modifier bits
constexpr UINT wmEvent = WM_APP + 4;     // wParam event code, lParam argument

// Timers on msgHwnd.
constexpr UINT_PTR tickTimer = 1;  // 250 ms
constexpr UINT_PTR animTimer = 2;  // 33, 66 or 80 ms while something moves
constexpr UINT_PTR holdTimer = 4;  // 40 ms while a hold-mode key is held
// Whether animTimer runs, and at which interval (ms): the animation tick sets both.
struct animTimerRecord {
  bool on = false;
  int interval = 0;  // 0 while it is off
};
extern animTimerRecord animTimerState;

// Hotkey ids on msgHwnd (wParam of WM_HOTKEY).
enum hotkeyId : int {
  hotkeyMain = 1,  // opens and closes the menu
  // The menu's navigation, registered while it is open.
  hotkeyUp = 101,
  hotkeyDown = 102,
  hotkeyLeft = 103,
  hotkeyRight = 104,
  hotkeyEnter = 105,
  hotkeyEsc = 106,
  hotkeySpace = 107,
  hotkeyDigit1 = 111,  // the digits 1 to 9 are 111 to 119
  hotkeyDigit9 = 119,
  // Emotes.
  hotkeyWave = 150,
  hotkeyDance = 151,
  hotkeyHeart = 152,
  // Direct keys.
  hotkeyAllow = 160,
  hotkeyDeny = 161,
  hotkeyToggle = 162,
  hotkeyMouse = 163,
  hotkeyCapture = 999,  // the combination being captured, to see whether it is free
};

// Event codes of wmEvent; any other code is ignored.
enum : int {
  msgDone = 1,
  msgDoneLong = 2,
  msgPrompt = 3,
  msgOops = 4,
  msgThanks = 5,
  msgUsageReset = 10,
  msgUsageWarn = 11,  // lParam = threshold in percent
  msgNewsCheer = 20,
  msgItemBought = 21,
  msgAchievement = 22,
  msgTeamSynced = 30,
  msgVisitQueued = 31,
  msgTeamChanged = 32,
  msgPlaneQueued = 40,
  msgFireworks = 41,
  msgPrank = 42,
  msgMediaKey = 43,  // lParam = virtual-key code
  msgHideFlyout = 44,
  msgMediaCard = 45,
  msgSiteSeen = 46,  // lParam = browser window
  msgSiteComment = 47,
  msgNewsToPet = 48,
  msgPetCmds = 49,
  msgBridgeEvents = 50,
  msgSiteLeft = 51,
  msgSiteNotice = 52,
  msgMobileState = 60,
  msgCelebrate = 61,
  msgGUIQueue = 70,
  msgSecretKey = 71,  // lParam = virtual-key code
};

// PostMessageW(msgHwnd, wmEvent, code, arg); any thread, never waits.
void postEvent(int code, LPARAM arg = 0);

// Queues fn to run on the GUI thread (event code 70). Any thread; never blocks on the GUI thread.
// A closure queued before msgHwnd exists runs with the next drain.
void onGUI(std::function<void()> fn);

// Runs every queued closure in order (GUI thread, code 70). A closure that throws is logged and
// the ones after it still run. Then repaints the settings window when it is open.
void runGUIQueue();

// Starts animTimer at 33 ms unless it already runs at that rate.
void kickAnim();

