// The in-panel menu's registry: the row groups and pages that floors above the toolkit add to the
// menu, so neither the menu nor a page that shows another floor's rows includes their provider.
// wireMenuRows (app/menuwire.h) fills it at start-up; tests that need a provider's rows call it
// in their set-up. An entry nobody filled gives no rows and does nothing. GUI thread only.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "kit/panel.h"

using menuRowsFn = std::function<std::vector<mItem>()>;

// Rows a page shows from another floor; the main page has them in this order.
enum class menuRows : int {
  newsSign,   // the pet's news sign
  shopSign,   // the shop's sign
  guest,      // a visiting team mate
  away,       // the mascot away at a team mate
  adventure,  // an adventure under way
  pet,        // the pet-mode rows
  courier,    // parcels, the team board, pranks
  hub,        // the hub's rows
  feedback,   // the feedback row (mascot and pet pages)
};

struct menuRegistry {
  std::map<menuRows, menuRowsFn> rows;
  // Sub-pages by their name in menuRecord::page ("board", "guest", "prank", "tricks").
  std::map<std::string, menuRowsFn> pages;
  // Sends the mascot on the UFO trip (the pet page's row).
  std::function<void()> ufoTrip = [] {};
};
menuRegistry& menuProviders();

// The registered rows of a group; none when nobody registered it. Each row's id is made the
// group's own, the row's place in the group standing in where its provider gave none: rows that
// come or go in another group leave the highlight where it was.
std::vector<mItem> providedRows(menuRows group);
// Fills rows with a registered sub-page's rows; false when nobody provides that page.
bool providedPage(const std::string& page, std::vector<mItem>& rows);

// The header of a sub-page with its way back.
mItem pageHeader(const std::string& title);
