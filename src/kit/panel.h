// What every floor knows of the overlay panel: its record (placed, shown, dragged), the menu's
// record and row type, mouse mode and key capture. overlay/ owns and writes them. GUI thread only.
#pragma once
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bridge/diff.h"

// Everything the panel keeps between calls, in one record (GUI thread only).
struct panelRecord {
  // Geometry as last applied; w = -1 forces a new placement and region.
  int x = 0, y = 0, w = -1, h = 0;
  bool visible = false;
  int regionRadius = -1;
  std::string regionStyle;
  int64_t tickCount = 0;  // ticks since start
  std::chrono::system_clock::time_point lastUpdateCheck{};
  bool blinkPhase = false;      // flips every 0.5 s
  bool hooksOK = false;         // the Claude Code hooks are installed as configured
  bool dragging = false;        // the user drags the panel (the mouse handler moves it itself)
  bool petModeApplied = false;  // pet mode as last applied to the mascot (syncPetMode writes it too)
  int64_t invalidations = 0;    // repaints refresh asked for since start
  int lastAlpha = -1;           // layered alpha as last set
  uint64_t lastFrameSig = 0;    // what the last measuring pass saw; an equal frame needs no repaint
  bool lastFrameValid = false;
  uint64_t lastMovingSig = 0;   // the same for what moves only with the clock (see painter::animSig)
  bool mouseMode = false;       // the panel takes the mouse until mouse mode is switched off
  bool shieldUp = false;        // the shields over the work areas are up: the panel takes the mouse
};
extern panelRecord panelState;

// What a menu row is.
enum rowKind : int {
  rowHeader = 0,
  rowSelectable = 1,
  rowText = 2,  // wrapped, 6 lines at most
  rowDiff = 3,
};

// One menu row.
struct mItem {
  std::vector<dline> diff;
  std::string text;
  std::string sub;
  int kind = rowHeader;  // a rowKind
  uint32_t color = 0;  // 0: the kind's default colour
  std::function<void()> enter;
  std::function<void()> left;
  std::function<void()> right;
  // What the row does on its page, whatever its text says now (a parcel's rows: its file id and the
  // action): a rebuild keeps the highlight on the row of the same id. "": known by its text.
  std::string id;
  bool selectable() const { return kind == rowSelectable; }
};

// A selectable row.
mItem selRow(const std::string& text, uint32_t color, std::function<void()> enter, const std::string& sub = "");
// The row under an id of its own.
mItem named(std::string id, mItem r);
// What the menu knows a row by across rebuilds: its id, else its text.
std::string rowIdentity(const mItem& r);

// Everything the menu keeps between calls, in one record (GUI thread only).
struct menuRecord {
  bool open = false;
  std::string page = "main";  // "main", "view", "mascot", "board", "guest", "prank", "tricks"
  std::vector<mItem> items;
  std::string key;  // identity of the content: "p<id>", "p<id>-q<i>", "general", "menu-<page>"
  int sel = -1;     // index into items, -1 for none
  std::vector<RECT> rects;  // hit rectangle of the row at the same index, in panel coordinates
  std::chrono::system_clock::time_point lastInput{};
  POINT anchor{};
  bool dragged = false;
  RECT cookieRect{}, ballRect{};  // the footer's cookie and ball icons
  // When the current identity was first built (the page appeared), and the runs of held keys.
  std::chrono::system_clock::time_point pageShownAt{};
  std::map<int, std::chrono::system_clock::time_point> keyLast, keyRunStart;
  // The row each key's run of presses began on (page and row): a held key runs no other row.
  std::map<int, std::string> keyRunRow;
  int lastKey = 0;  // the key pressed last: another key in between ends a run
};
extern menuRecord menuState;

// The cookie and ball icons of the footer and the mouse-mode card, with their palettes.
extern const std::vector<std::string> menuCookieRows, menuBallRows;
extern const std::map<char, COLORREF> menuCookieColors, menuBallColors;

// The hotkeys: the capture of a new key combination and whether the main key could be had.
// overlay/grabkey.cpp writes it (GUI thread only).
struct hotkeyRecord {
  bool capturing = false;       // a new hotkey is being captured (the capture card is up)
  std::string target = "main";  // "main", "wave", "dance", "heart", "allow", "deny", "toggle", "mouse"
  std::string msg;              // error line of the capture card
  bool taken = false;           // the main hotkey could not be read or registered
};
extern hotkeyRecord hotkeyState;

// What lower floors ask of the panel. wireHooks (app/wiring.h) fills it at start-up; until then an
// entry does nothing, as there is no panel to close or repaint.
struct panelHooks {
  std::function<void()> refresh = [] {};    // colours, size, place and visibility again, and a repaint
  std::function<void()> closeMenu = [] {};  // the menu closes and gives the mouse back
  // Which of panel, walker and visit window take the mouse, after the mascot moved or settled.
  std::function<void()> applyClickThrough = [] {};
  std::function<void()> releaseMouse = [] {};  // the shields go down
};
panelHooks& panelCalls();
