// The room page: a working copy of the saved room on its 8 x 4 grid, placing, moving, mirroring and
// removing pieces, wallpaper and flooring, saving through the game service, and the inventory.
// The plants of the room (badges, card, watering) are in plants.cpp. GUI thread only.
#pragma once
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "hub/hubstate.h"
#include "kit/widgets.h"

struct Config;
namespace itemart {
struct Item;
}

// The page's own state: kept for the life of the process, never written to the configuration.
struct roomWork {
  std::vector<hubRoomEntry> edit;  // the layout being edited
  std::string wall, floor;         // surface ids of the working copy
  bool dirty = false;              // changes not saved ("nicht gespeichert")
  unsigned edits = 0;              // counts edits: a save's answer keeps those made after it was sent
  int selected = -1;               // index into edit
  int dragIdx = -1;                // the piece under the pressed button
  std::string invDrag;             // the inventory tile under the pressed button
  bool dragMoved = false;          // the press has become a drag
  std::string pending;             // waits to be placed with a click on a cell
  // Pieces taken up with "Verschieben" and not put down yet: a save keeps them at their old place,
  // so no piece is lost by saving in between.
  std::vector<hubRoomEntry> taken;
  int scale = 0;  // screen pixels per room pixel at the last run of the page
  RECT rect{};    // the scene at the last run of the page
};
extern roomWork roomW;

// Back to the first state (tests).
void resetRoom();
// Reloads the working copy from the saved room while it is clean.
void roomSync();
// Whether the item's footprint at cell (x, y) is free, entry skip (-1: none) left out.
bool roomFits(const itemart::Item& it, int x, int y, int skip);
// The cell at which the item lands for a pointer at (px, py); none outside the scene.
std::optional<POINT> roomCellAt(const itemart::Item& it, int px, int py);
// Why the item cannot be placed at (x, y): already in the room, the room full, or no room there;
// "" when it can.
std::string roomRefusal(const itemart::Item& it, int x, int y);
// Adds the item to the working copy, or flashes why not (nothing for an id the catalogue lacks).
void roomPlace(const std::string& id, int x, int y);
// The request body of "room-save" for the working copy.
nlohmann::json roomSaveBody();
// Sends the working copy ("room-save").
void roomSave();
// The item whose placement preview the scene shows, or "".
std::string roomGhostID();
// The selected piece's buttons and the discard button.
void roomMirror();
void roomTakeUp();
void roomRemove();
void roomDiscard();

// The page.
void hubRoom(pagePainter& p, const Config& c);

// ---- plants (plants.cpp) ----

// The first record with that id of the room plants (the stored play state's, decoded once per pass
// by the caller).
std::optional<hubPlant> plantOf(const std::vector<hubPlant>& plants, const std::string& id);
bool plantGrown(const hubPlant& p);
bool plantThirsty(const hubPlant& p);
// Thirsty records of the configuration's play state.
int thirstyPlants(const Config& c);
// Starts "water" for one plant, or with an empty id for every thirsty one.
void waterPlants(const std::string& id);
// The selected piece's row text: "Pflanze · Stufe 3 / 4 · heute gegossen"; "" without a record.
std::string plantLine(const std::optional<hubPlant>& p);
// The plants card's row text: "Stufe 3 / 4", then " · heute gegossen" or " · 🌸 ausgewachsen".
std::string plantRowText(const hubPlant& p);
// The water-drop badge over a thirsty piece whose art rectangle is r; none for another piece.
std::optional<RECT> plantBadge(const std::vector<hubPlant>& plants, const std::string& id, const RECT& r);
// Draws the badge and registers its click (after the pieces' regions, so it takes the press).
void drawPlantBadge(pagePainter& p, const std::string& id, const RECT& badge, bool visible);
// The plants card, when the saved room has records.
void hubPlantsCard(pagePainter& p, const Config& c);
