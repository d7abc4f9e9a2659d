// The settings window: a sidebar of sections and a scrolling page painted with the panel toolkit.
// GUI thread only, unless a line says otherwise.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "kit/widgets.h"
#include "win/mailbox.h"

struct Config;

// settingsHwnd (0 while closed) lives with the mailbox: win/mailbox.h.
// The window's one context: the section shown ("general" at first, kept across closing), the
// search, hit regions, card heights, hover, drag, edit fields, scroll and the toast.
panelCtx& settingsCtx();
// Shows that section at its top with fresh edit fields (no repaint).
void switchSection(panelCtx& c, const std::string& key);

// One row of the sidebar.
struct section {
  const char* key;
  const char* icon;
  const char* title;  // German; shown through L
  const char* desc;
};
extern const std::vector<section> settingsSections;  // 16 rows in sidebar order
// The row of a key; nullptr for a key not in the table.
const section* findSection(const std::string& key);

// Opens the settings window on that section ("" = the last one shown), or brings it up.
void openSettingsSection(const std::string& key);
// The team section's edit fields are rebuilt; repaints when open.
void onTeamChanged();
// A 2.8 s toast at the bottom of the open settings window; dropped while it is closed.
void settingsFlash(const std::string& text, uint32_t color);
// Draws the toast, if one is due, over the finished image.
void drawSettingsFlash(HDC dc);
// Where the toast's 2.9 s wait runs (tests replace it; an empty function restores the real one).
using flashWaitFn = std::function<void(std::function<void()> after)>;
void setFlashWait(flashWaitFn fn);

// Clears the query and the search field, drops the index, repaints.
void clearSearch();
// Opens a section scrolled to the row or card of that label, highlighted for 2.6 s; clears the search.
void jumpTo(const std::string& sec, const std::string& label);
// Runs every section's page in index mode far above the window and collects what it shows.
void buildSearchIndex(HDC dc, int contentX, int contentW);
// The entries holding every word of the query, one per section and label, best first, at most 80.
std::vector<searchEntry> searchMatches();
// Matches per section key; empty without a query.
std::map<std::string, int> searchCounts();
// The results page, grouped by section.
void secSearch(pagePainter& p);

// ---- pieces, exposed for tests ----
LRESULT CALLBACK setWndProc(HWND w, UINT m, WPARAM wp, LPARAM lp);
// Section key -> page (tests may put a page of their own in place).
using pageFn = void (*)(pagePainter& p, placedKeys& placed, const Config& c);
std::map<std::string, pageFn>& sectionPages();
// The page of a key; a key without page draws nothing.
void renderSection(pagePainter& p, const std::string& key, placedKeys& placed, const Config& c);
// What the window and the tour ask of the hub above them: in the window the hub shows in place of
// a page and the sidebar, and the window's timer drives its motion. wireWindowHooks (hub/wire.h)
// fills these at start-up; until then the window has no hub.
struct hubHooks {
  // The window shows the hub now (section "world", no search).
  std::function<bool()> shown = [] { return false; };
  // One layout pass of the content area right of the column at areaLeft.
  std::function<void(HDC dc, int areaLeft, int contentLeft, int contentW, placedKeys& placed)> paintContent =
      [](HDC, int, int, int, placedKeys&) {};
  // The navigation column, colW wide; its regions come after the content's.
  std::function<void(HDC dc, int colW)> paintNav = [](HDC, int) {};
  // Every tick of the window's timer: the hub's motion follows the clock; true to repaint now.
  std::function<bool()> tick = [] { return false; };
  // The lucky wheel: 0 idle, 1 spinning (the request is out), 2 landing, 3 landed.
  std::function<int()> wheelState = [] { return 0; };
  // Every 30 s from the feature tick: announces a finished week once.
  std::function<void()> recapCheck = [] {};
};
hubHooks& hubCalls();
// Content column: header and page of the section (or the search results); sets contentHeight.
void paintContent(HDC dc, int sidebarW, int contentX, int contentW, placedKeys& placed);
void paintSidebar(HDC dc, int sidebarW);
// Every paint of the window: passes, sidebar, scroll thumb and toast into dc of the client size.
void paintSettingsTo(HDC dc, int w, int h);
// Client size of the window for a work area height: 940 x 660, at most the height minus 60.
SIZE settingsClientSize(int workAreaH);
