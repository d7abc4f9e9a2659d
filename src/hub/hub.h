// The game hub inside the settings window, and what the rest of the program shares with it:
// opening it, its win overlay, the menu rows, world messages and the play client's reports (the
// custom fur and the drawing kit are in hub/hubdraw.h, the frame in hub/frame.h).
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "hub/hubstate.h"
#include "hub/hubtricks.h"
#include "overlay/menu.h"

struct Config;

// Opens the settings window on the hub at that page ("wardrobe", ...; "" keeps the page last
// shown) and starts a sync.
void openHub(const std::string& page);
// The settings window shows the hub (section "world", no search) and is up, not minimised.
bool hubVisible();
// The hub's win overlay for 3.5 s: title, text, the item's picture (none for ""), gold colours.
void hubCelebrate(const std::string& title, const std::string& text, const std::string& itemId, bool gold);
// The worn title badge's name, "" when none.
std::string myTitleText(const Config& c);

// While the game is on: "🌟 Pemmi-Hub" with the level, coins, streak and what waits, then the
// trick row while tricks are learned; otherwise none.
std::vector<mItem> hubMenuItems();
// A flash in the open settings window, else an overlay toast, in that colour. GUI thread only.
void worldMsg(const std::string& text, COLORREF colour);
// Shows what the game client reports: its status and state in the settings window and the
// panel, the end of a purchase or claim as a message. Once at start-up, before the client runs.
void showPlayReports();
