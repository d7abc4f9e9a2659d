// The in-panel menu: rows, state, building a page from a snapshot, drawing and the menu keys.
// GUI thread only.
#pragma once
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bridge/diff.h"

struct Config;
struct Session;
struct Pending;
struct painter;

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
  bool selectable() const { return kind == rowSelectable; }
};

// A selectable row, and the header of a sub-page with its way back.
mItem selRow(const std::string& text, uint32_t color, std::function<void()> enter, const std::string& sub = "");
mItem pageHeader(const std::string& title);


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
};
extern menuRecord menuState;
// Back to a closed menu on the main page with no key history; tests call it.
void resetMenu();

// The cookie and ball icons of the footer and the mouse-mode card, with their palettes.
extern const std::vector<std::string> menuCookieRows, menuBallRows;
extern const std::map<char, COLORREF> menuCookieColors, menuBallColors;


void openMenu();
void closeMenu();
// Rebuilds the rows from one snapshot (sorted sessions, open requests in arrival order).
void buildMenu(const std::vector<Session>& sessions, const std::vector<std::shared_ptr<Pending>>& requests);
// Draws (or measures) the menu from y; returns the y below it, footer included.
int renderMenu(const painter& p, int x, int y, int w);
// One navigation key: 101..107 (Up, Down, Left, Right, Enter, Esc, Space), 111..119 (digits).
void onMenuKey(int id);
std::string menuFooter();
// Whether a menu identity belongs to a request page ("p" followed by a digit).
bool isRequestKey(const std::string& key);

// The main and mascot pages (built here; other pages come from their providers).
std::vector<mItem> mainMenuItems(const std::vector<Session>& sessions);
std::vector<mItem> mascotMenuItems();
// The pet-mode switch of the mascot page: remembers the display mode while the pet is out.
void togglePetMode(Config& c);

// Key repeat never answers a request the user has not seen: on a request page, Enter, Space and
// the digits run a row only when the key's run of presses (same id, each less than keyRunGap
// after the previous) began at least answerDelay after the page appeared.
constexpr std::chrono::milliseconds answerDelay{400};
constexpr std::chrono::milliseconds keyRunGap{600};
// The rule on its own: page shown at `shown`, the key's run of presses began at `runStart`.
bool answerAllowed(std::chrono::system_clock::time_point shown, std::chrono::system_clock::time_point runStart);
