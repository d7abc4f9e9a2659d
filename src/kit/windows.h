// What the floors below the settings window know of it and ask of it: the hub shown, the section,
// the search, an edit field, the tour's step and card, opening the hub or a section, a repaint, a
// toast or a celebration there.
// wireWindowHooks (hub/wire.h) fills the calls at start-up; until then every entry does
// nothing and answers no. GUI thread.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

struct Config;

struct windowHooks {
  // The settings window shows the hub (section "world", no search) and is up, not minimised.
  std::function<bool()> hubVisible = [] { return false; };
  // The section the settings window shows (kept while it is closed).
  std::function<std::string()> section = [] { return std::string(); };
  // Opens the settings window on the hub at that page ("" keeps the page) and starts a sync.
  std::function<void(const std::string& page)> openHub = [](const std::string&) {};
  // The hub's shop back on all its tiles with no item chosen (before the shop sign opens it).
  std::function<void()> freshShop = [] {};
  // Opens the settings window on that section ("" = the last one shown), or brings it up.
  std::function<void(const std::string& key)> openSection = [](const std::string&) {};
  // Shows that section at its top with fresh edit fields (no repaint).
  std::function<void(const std::string& key)> switchSection = [](const std::string&) {};
  // The search typed in the settings window, "" for none.
  std::function<std::string()> query = [] { return std::string(); };
  // Clears the query and the search field, drops the index, repaints.
  std::function<void()> clearSearch = [] {};
  // The native edit of that key on the settings window's page, 0 when there is none.
  std::function<HWND(const std::string& key)> edit = [](const std::string&) { return HWND{}; };
  // Repaints the whole settings window when it is open.
  std::function<void()> repaint = [] {};
  // A toast at the bottom of the open settings window; dropped while it is closed.
  std::function<void(const std::string& text, uint32_t color)> flash = [](const std::string&, uint32_t) {};
  // A flash in the open settings window, else an overlay toast.
  std::function<void(const std::string& text, COLORREF colour)> worldMsg = [](const std::string&, COLORREF) {};
  // The hub's win overlay: title, text, the item's picture (none for ""), gold colours.
  std::function<void(const std::string& title, const std::string& text, const std::string& itemId, bool gold)>
      celebrate = [](const std::string&, const std::string&, const std::string&, bool) {};
  // The worn title badge's name, "" when none.
  std::function<std::string(const Config& c)> titleText = [](const Config&) { return std::string(); };
  // The tour's step shown (0 while none runs) and "wheel" while it points at the lucky wheel.
  std::function<int()> tourStep = [] { return 0; };
  std::function<std::string()> tourHighlight = [] { return std::string(); };
  // The mascot was touched: the tour's step that waits for it goes on.
  std::function<void()> tourPetted = [] {};
};
windowHooks& windowCalls();

// The tour's card window, 0 until the first start; the panel stays below it while it shows.
extern HWND tourWnd;
