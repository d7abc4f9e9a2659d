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

#include "kit/menu.h"

struct Config;
struct Session;
struct Pending;
struct painter;

// Back to a closed menu on the main page with no key history; tests call it.
void resetMenu();

void openMenu();
void closeMenu();
// Rebuilds the rows from one snapshot (sorted sessions, open requests in arrival order).
void buildMenu(const std::vector<Session>& sessions, const std::vector<std::shared_ptr<Pending>>& requests);
// Draws (or measures) the menu from y; returns the y below it, footer included.
int renderMenu(const painter& p, int x, int y, int w);
// One navigation key: 101..107 (Up, Down, Left, Right, Enter, Esc, Space), 111..119 (digits).
// click: the mouse handler's press on a row, never a repeat of an earlier key.
void onMenuKey(int id, bool click = false);
std::string menuFooter();
// Whether a menu identity belongs to a request page ("p" followed by a digit).
bool isRequestKey(const std::string& key);

// The main and mascot pages (built here; other pages and rows come from the registry, kit/menu.h).
std::vector<mItem> mainMenuItems(const std::vector<Session>& sessions);
std::vector<mItem> mascotMenuItems();
// The pet-mode switch of the mascot page: remembers the display mode while the pet is out.
void togglePetMode(Config& c);

// Key repeat never answers a request the user has not seen: on a request page, Enter, Space and
// the digits run a row only when the key's run of presses (same id, each less than keyRunGap
// after the previous, no other key between) began at least answerDelay after the page appeared; on
// every page such a run (Enter and the arrows repeat while held) runs only the row it began on.
constexpr std::chrono::milliseconds answerDelay{400};
constexpr std::chrono::milliseconds keyRunGap{600};
// The rule on its own: page shown at `shown`, the key's run of presses began at `runStart`.
bool answerAllowed(std::chrono::system_clock::time_point shown, std::chrono::system_clock::time_point runStart);
