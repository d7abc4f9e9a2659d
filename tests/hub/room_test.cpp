// The room page on the built-in catalogue and the fake game service: where a piece lands for a
// pointer, which places are free (rugs under furniture), why a piece is refused, the page's own
// press, move and release through the toolkit's dispatch, inventory tiles dragged or clicked in,
// a piece taken up and saved, surfaces switched on and off, a clean working copy following the
// saved room, a water-drop press that waters rather than picks up, and the plants' texts and card.
#include <gtest/gtest.h>

#include <functional>

#include "itemart/db.h"
#include "play/funapi.h"
#include "pet/itemnames.h"
#include "play/itemsdb.h"
#include "support/playenv.h"
#include "hub/hubdraw.h"
#include "hub/room.h"
#include "settings/settings.h"
#include "support/canvas.h"
#include "win/mailbox.h"
#include "support/widgetkit.h"

using nlohmann::json;

namespace {

// The first room item of the built-in catalogue that fits the test, skipping the ids in but.
const itemart::Item* roomItem(const std::function<bool(const itemart::Item&)>& want,
                              const std::vector<std::string>& but = {}) {
  for (const itemart::Item* it : itemsDB()->BySlot("room"))
    if (std::find(but.begin(), but.end(), it->ID) == but.end() && want(*it)) return it;
  return nullptr;
}
bool furniture(const itemart::Item& it) { return roomItemPlace(&it) == "floor"; }
const itemart::Item* sized(int cw, int ch) {
  return roomItem([=](const itemart::Item& it) {
    roomSize z = roomItemSize(&it);
    return furniture(it) && z.cw == cw && z.ch == ch;
  });
}

class Room : public PlayEnv {
 protected:
  panelCtx ctx;
  testsupport::Canvas canvas{800, 1400};

  void SetUp() override {
    PlayEnv::SetUp();
    dpiScale = 1.0;
    makeSettingsFonts();
    resetRoom();
    ctx.clientW = canvas.w;
    ctx.clientH = canvas.h;
  }
  void TearDown() override {
    EXPECT_TRUE(testsupport::waitFor([] { return !funIsBusy("room-save") && !funIsBusy("water"); }));
    resetRoom();
    PlayEnv::TearDown();
  }
  void setState(const json& st) {
    std::lock_guard lk(cfgMu);
    cfg.playState = rawJson(st);
  }
  // The scene as a 128 x 80 pixel grid from (0, 0): cells of 16 pixels, the ceiling band on top.
  static void smallScene() {
    roomW.scale = 2;
    roomW.rect = RECT{0, 0, 128, 80};
  }
  // One layout pass of the page, as the window runs it.
  void paint() {
    pagePainter p = setkit::painterAt(ctx, canvas.dc);
    hubRoom(p, getCfg());
    p.endCard();
  }
  inputEnv env() {
    inputEnv e;
    e.repaint = [this] { paint(); };
    return e;
  }
  // The middle of the first region that picks a piece up.
  POINT pieceMiddle() const {
    for (const hitRegion& h : ctx.hitRegions)
      if (h.up && inRect(roomW.rect, h.rc.left, h.rc.top))
        return POINT{(h.rc.left + h.rc.right) / 2, (h.rc.top + h.rc.bottom) / 2};
    ADD_FAILURE() << "no piece on the scene";
    return POINT{};
  }
  // The middle of cell (x, y) of the painted scene.
  static POINT cellMiddle(int x, int y) {
    int s = roomW.scale;
    return POINT{roomW.rect.left + 8 * s * x + 4 * s, roomW.rect.top + 8 * s * (y + 1) + 4 * s};
  }
};

TEST_F(Room, APieceLandsCentredOnThePointersColumnAndStandsOnItsRow) {
  const itemart::Item* wide3 = sized(3, 1);
  const itemart::Item* wide2 = sized(2, 1);
  const itemart::Item* tall2 = sized(1, 2);
  ASSERT_TRUE(wide3 && wide2 && tall2) << "the catalogue lacks a piece of the sizes this test needs";
  smallScene();
  struct row {
    const itemart::Item* it;
    int px, py;  // pointer on the 16-pixel grid
    int x, y;
  } rows[] = {
      {wide3, 8, 24, 0, 0},    // column 0: pushed right into the grid
      {wide3, 72, 24, 3, 0},   // column 4: centred
      {wide3, 120, 24, 5, 0},  // column 7: pushed left into the grid
      {wide2, 72, 24, 4, 0},   // a width of 2 puts the pointer over its left cell
      {wide2, 72, 40, 4, 1},   // row 1
      {tall2, 70, 4, 4, 0},    // the ceiling band counts as row 0
      {tall2, 70, 24, 4, 0},   // row 0
      {tall2, 70, 40, 4, 0},   // row 1: the bottom row is the pointer's
      {tall2, 70, 72, 4, 2},   // row 3
      {wide2, 127, 79, 6, 3},  // the last pixel inside the scene
  };
  for (const row& r : rows) {
    auto at = roomCellAt(*r.it, r.px, r.py);
    ASSERT_TRUE(at) << r.it->ID << " at " << r.px << "," << r.py;
    EXPECT_EQ(at->x, r.x) << r.it->ID << " at " << r.px << "," << r.py;
    EXPECT_EQ(at->y, r.y) << r.it->ID << " at " << r.px << "," << r.py;
  }
  for (POINT out : {POINT{128, 40}, POINT{-1, 40}, POINT{40, 80}})
    EXPECT_FALSE(roomCellAt(*wide2, out.x, out.y)) << "outside the scene at " << out.x << "," << out.y;
  roomW.scale = 0;
  EXPECT_FALSE(roomCellAt(*wide2, 40, 40)) << "before the page ever ran";
}

TEST_F(Room, RugsLieUnderFurnitureButNotOnEachOther) {
  const itemart::Item* table = itemsDB()->Item("room:meadow_table");
  auto rug = [](const itemart::Item& it) { return roomItemPlace(&it) == "rug" && roomItemSize(&it).cw == 2; };
  const itemart::Item* rug1 = roomItem(rug);
  ASSERT_TRUE(table && rug1);
  const itemart::Item* rug2 = roomItem(rug, {rug1->ID});
  ASSERT_TRUE(rug2);
  ASSERT_EQ(roomItemSize(table).cw, 2);
  roomW.edit = {{table->ID, 2, 2}, {rug1->ID, 5, 3}};
  struct row {
    const char* why;
    const itemart::Item* it;
    int x, y, skip;
    bool fits;
  } rows[] = {
      {"a rug under the table's right half", rug2, 3, 2, -1, true},
      {"a rug under the table's left half, from the left", rug2, 1, 2, -1, true},
      {"a rug at the table's own top-left cell", rug2, 2, 2, -1, false},
      {"a rug over half of the other rug", rug2, 4, 3, -1, false},
      {"a rug beside the other rug", rug2, 3, 3, -1, true},
      {"a table on the rug's top-left cell", table, 5, 3, -1, false},
      {"a table over the rug's right half", table, 6, 3, -1, true},
      {"the table moved onto its own place", table, 2, 2, 0, true},
      {"the table half onto its own place", table, 3, 2, 0, true},
      {"another piece over the table", table, 3, 2, -1, false},
      {"past the right edge", table, 7, 0, -1, false},
      {"past the bottom", table, 0, 4, -1, false},
      {"left of the grid", table, -1, 0, -1, false},
  };
  for (const row& r : rows) EXPECT_EQ(roomFits(*r.it, r.x, r.y, r.skip), r.fits) << r.why;
}

TEST_F(Room, WhyAPieceIsRefused) {
  const std::vector<const itemart::Item*>& all = itemsDB()->BySlot("room");
  const itemart::Item* table = itemsDB()->Item("room:meadow_table");
  // Up to 32 pieces of the furniture layer, all in the bottom-right corner, clear of the cells tried.
  std::vector<hubRoomEntry> full;
  for (const itemart::Item* it : all)
    if (full.size() < 32 && it != table && roomItemPlace(it) != "rug") full.push_back({it->ID, 7, 3});
  ASSERT_EQ(full.size(), 32u);
  struct row {
    const char* why;
    size_t pieces;
    bool tableIn, takenUp;
    int x, y;
    std::string want;
  } rows[] = {
      {"an empty room", 0, false, false, 3, 0, ""},
      {"the 33rd piece", 32, false, false, 3, 0, "Zimmer: höchstens 32 Möbel"},
      {"already there, the room full", 32, true, false, 3, 0, "Das steht schon im Zimmer."},
      {"already there", 1, true, false, 3, 0, "Das steht schon im Zimmer."},
      {"31 placed and one taken up: a save puts it back", 31, false, true, 3, 0, "Zimmer: höchstens 32 Möbel"},
      {"31 placed", 31, false, false, 3, 0, ""},
      {"over the piece in the corner", 1, false, false, 6, 3, "Da ist kein Platz."},
  };
  for (const row& r : rows) {
    resetRoom();
    roomW.edit.assign(full.begin(), full.begin() + std::ptrdiff_t(r.pieces));
    if (r.tableIn) roomW.edit.back() = {table->ID, 0, 0};
    if (r.takenUp) roomW.taken.push_back({full[31].id, 7, 3});
    EXPECT_EQ(roomRefusal(*table, r.x, r.y), r.want) << r.why;
  }
  resetRoom();
  roomPlace(table->ID, 3, 2);
  ASSERT_EQ(roomW.edit.size(), 1u);
  EXPECT_EQ(roomW.edit[0], (hubRoomEntry{table->ID, 3, 2, false}));
  EXPECT_EQ(roomW.selected, 0);
  EXPECT_TRUE(roomW.dirty);
  roomPlace("room:no_such_piece", 0, 0);
  EXPECT_EQ(roomW.edit.size(), 1u) << "an id the catalogue lacks is not placed";
}

TEST_F(Room, AShortPressSelectsAndALongerOneDragsThePiece) {
  setState({{"room", {{"layout", {{{"id", "room:meadow_table"}, {"x", 2}, {"y", 2}}}}}}});
  paint();
  POINT m = pieceMiddle();
  pressAt(ctx, m.x, m.y, false, env());
  moveTo(ctx, m.x + 6, m.y - 6, env());
  releaseAt(ctx, m.x + 6, m.y - 6, false, env());
  EXPECT_EQ(roomW.selected, 0) << "a press selects";
  EXPECT_FALSE(roomW.dirty) << "6 pixels are no drag";
  EXPECT_EQ(roomW.edit[0], (hubRoomEntry{"room:meadow_table", 2, 2, false}));
  EXPECT_EQ(roomW.dragIdx, -1);

  m = pieceMiddle();
  pressAt(ctx, m.x, m.y, false, env());
  moveTo(ctx, m.x, m.y + 7, env());
  EXPECT_TRUE(roomW.dragMoved) << "7 pixels are a drag";
  EXPECT_EQ(roomGhostID(), "room:meadow_table");
  POINT to = cellMiddle(5, 3);
  moveTo(ctx, to.x, to.y, env());
  releaseAt(ctx, to.x, to.y, false, env());
  EXPECT_EQ(roomW.edit[0], (hubRoomEntry{"room:meadow_table", 5, 3, false}));
  EXPECT_TRUE(roomW.dirty);
  EXPECT_FALSE(roomW.dragMoved);
  EXPECT_EQ(roomW.dragIdx, -1);

  // A drag that ends outside the room leaves the piece where it was.
  m = pieceMiddle();
  pressAt(ctx, m.x, m.y, false, env());
  moveTo(ctx, m.x + 40, m.y, env());
  releaseAt(ctx, 5, 5, false, env());
  EXPECT_EQ(roomW.edit[0], (hubRoomEntry{"room:meadow_table", 5, 3, false}));
}

TEST_F(Room, APieceTakenUpAndThenSavedStaysAtItsOldPlace) {
  const itemart::Item* chair = sized(1, 2);
  ASSERT_TRUE(chair);
  json layout = {{{"id", "room:meadow_table"}, {"x", 2}, {"y", 2}, {"flip", true}},
                 {{"id", chair->ID}, {"x", 6}, {"y", 0}}};
  json st = {{"room", {{"layout", layout}, {"wall", ""}, {"floor", ""}}}};
  setState(st);
  svc.setState(st);  // the reply to the save brings the same room back
  roomSync();
  roomW.selected = 0;
  roomTakeUp();
  EXPECT_EQ(roomW.pending, "room:meadow_table");
  EXPECT_EQ(roomW.edit.size(), 1u);
  roomMirror();  // nothing selected any more: changes nothing
  roomSave();
  ASSERT_TRUE(testsupport::waitFor([this] { return svc.calls("room-save").size() == 1; }));
  json body = svc.calls("room-save")[0].body;
  EXPECT_EQ(body["layout"], json::array({{{"id", chair->ID}, {"x", 6}, {"y", 0}},
                                         {{"id", "room:meadow_table"}, {"x", 2}, {"y", 2}, {"flip", true}}}));
  EXPECT_EQ(body["wall"], "");
  EXPECT_EQ(body["floor"], "");

  // Its old place taken meanwhile: the piece goes to the first free place, not away.
  resetRoom();
  roomSync();
  roomW.selected = 0;
  roomTakeUp();
  roomW.pending.clear();  // another piece clicked: nothing pending, the table still out of the room
  const itemart::Item* small = roomItem([](const itemart::Item& it) {
    roomSize z = roomItemSize(&it);
    return furniture(it) && z.cw == 1 && z.ch == 1;
  });
  ASSERT_TRUE(small);
  roomPlace(small->ID, 2, 2);
  ASSERT_EQ(roomW.edit.size(), 2u);
  json saved = roomSaveBody()["layout"];
  ASSERT_EQ(saved.size(), 3u);
  EXPECT_EQ(saved[2]["id"], "room:meadow_table");
  EXPECT_EQ(saved[2]["x"], 0);
  EXPECT_EQ(saved[2]["y"], 0);

  // Discarded instead: the working copy is the saved room again.
  roomDiscard();
  roomSync();
  EXPECT_EQ(roomW.edit, hubStateOf(getCfg()).room.layout);
  EXPECT_TRUE(roomW.pending.empty());
}

TEST_F(Room, ASurfaceTileSwitchesItsSurfaceOnAndOff) {
  const itemart::Item* paper = roomItem([](const itemart::Item& it) { return roomItemPlace(&it) == "wallpaper"; });
  const itemart::Item* floor = roomItem([](const itemart::Item& it) { return roomItemPlace(&it) == "flooring"; });
  ASSERT_TRUE(paper && floor);
  setState({{"owned", {paper->ID, floor->ID}}, {"room", {{"wall", paper->ID}}}});
  paint();
  const auto& order = itemsDB()->BySlot("room");
  bool paperFirst = std::find(order.begin(), order.end(), paper) < std::find(order.begin(), order.end(), floor);
  // A tile's middle in the current layout (the save row pushes the grid down once the copy changed).
  auto press = [&](bool wallTile) {
    std::vector<POINT> tiles;
    for (const hitRegion& h : ctx.hitRegions)
      if (h.rc.top >= roomW.rect.bottom && h.rc.right - h.rc.left == 92 && h.rc.bottom - h.rc.top == 104)
        tiles.push_back(POINT{h.rc.left + 46, h.rc.top + 52});
    ASSERT_EQ(tiles.size(), 2u) << "two tiles in the inventory";
    POINT t = tiles[wallTile == paperFirst ? 0 : 1];
    pressAt(ctx, t.x, t.y, false, env());
  };
  press(true);
  EXPECT_EQ(roomW.wall, "") << "the current wallpaper's tile takes it off";
  EXPECT_TRUE(roomW.dirty);
  press(true);
  EXPECT_EQ(roomW.wall, paper->ID) << "and puts it back";
  press(false);
  EXPECT_EQ(roomW.floor, floor->ID);
  EXPECT_EQ(roomW.wall, paper->ID);
}

TEST_F(Room, AWaterDropPressWatersThePlantInsteadOfPickingItUp) {
  setState({{"room",
             {{"layout", {{{"id", "room:cactus"}, {"x", 3}, {"y", 2}}, {{"id", "room:tulip"}, {"x", 5}, {"y", 2}}}},
              {"plants",
               {{{"id", "room:cactus"}, {"stage", 1}, {"stages", 4}, {"wateredToday", false}},
                {{"id", "room:tulip"}, {"stage", 1}, {"stages", 4}, {"wateredToday", true}}}}}}});
  paint();
  // The one badge: a click-only region over the cactus's top-right corner, after the pieces'.
  std::vector<RECT> badges;
  for (const hitRegion& h : ctx.hitRegions)
    if (h.click && !h.up && h.rc.right - h.rc.left == 28) badges.push_back(h.rc);
  ASSERT_EQ(badges.size(), 1u) << "only the thirsty plant wears a drop";
  RECT b = badges[0];
  pressAt(ctx, b.left + 8, b.bottom - 4, false, env());
  ASSERT_TRUE(testsupport::waitFor([this] { return svc.calls("water").size() == 1; }));
  EXPECT_EQ(svc.calls("water")[0].body["id"], "room:cactus");
  EXPECT_EQ(roomW.selected, -1) << "the piece under the badge is not selected";
  EXPECT_EQ(roomW.dragIdx, -1);
  EXPECT_FALSE(ctx.dragRegion.has_value()) << "nothing follows the pointer";
}

TEST_F(Room, WhatAPlantRecordShows) {
  struct row {
    const char* why;
    hubPlant p;
    bool thirsty, grown;
    std::string line, cardText;
  } rows[] = {
      {"growing, not watered", {"room:cactus", 2, 4, false}, true, false, "Pflanze · Stufe 3 / 4", "Stufe 3 / 4"},
      {"growing, watered", {"room:cactus", 2, 4, true}, false, false, "Pflanze · Stufe 3 / 4 · heute gegossen",
       "Stufe 3 / 4 · heute gegossen"},
      {"grown, not watered", {"room:cactus", 3, 4, false}, false, true, "Pflanze · Stufe 4 / 4",
       "Stufe 4 / 4 · 🌸 ausgewachsen"},
      {"grown and watered", {"room:cactus", 3, 4, true}, false, true, "Pflanze · Stufe 4 / 4 · heute gegossen",
       "Stufe 4 / 4 · 🌸 ausgewachsen"},
      {"one stage only: grown from the start", {"room:cactus", 0, 1, false}, false, true, "Pflanze · Stufe 1 / 1",
       "Stufe 1 / 1 · 🌸 ausgewachsen"},
      {"no stages", {"room:cactus", 0, 0, false}, false, true, "Pflanze · Stufe 1 / 0", "Stufe 1 / 0 · 🌸 ausgewachsen"},
  };
  for (const row& r : rows) {
    EXPECT_EQ(plantThirsty(r.p), r.thirsty) << r.why;
    EXPECT_EQ(plantGrown(r.p), r.grown) << r.why;
    EXPECT_EQ(plantLine(r.p), r.line) << r.why;
    EXPECT_EQ(plantRowText(r.p), r.cardText) << r.why;
  }
  EXPECT_EQ(plantLine(std::nullopt), "") << "a piece that is no plant";
}

TEST_F(Room, ThePlantsCardCountsTheThirstyAndOffersAllOfThemFromTwo) {
  auto plant = [](const char* id, bool watered) {
    return json{{"id", id}, {"stage", 1}, {"stages", 4}, {"wateredToday", watered}};
  };
  struct row {
    const char* why;
    json plants;
    int thirsty;
    size_t waterButtons;
    bool all;
  } rows[] = {
      {"one thirsty", {plant("room:cactus", false), plant("room:tulip", true)}, 1, 1, false},
      {"two thirsty", {plant("room:cactus", false), plant("room:tulip", false)}, 2, 2, true},
      {"none thirsty", {plant("room:cactus", true)}, 0, 0, false},
      {"a plant the catalogue lacks still has its row", {plant("room:gone", false)}, 1, 1, false},
  };
  for (const row& r : rows) {
    setState({{"room", {{"plants", r.plants}}}});
    EXPECT_EQ(thirstyPlants(getCfg()), r.thirsty) << r.why;
    ctx.recordLabels = true;
    ctx.labelMarks.clear();
    paint();
    size_t rowsSeen = 0, buttons = 0;
    bool all = false;
    for (size_t i = 0; i < ctx.labelMarks.size(); i++) {
      const std::string& label = ctx.labelMarks[i].label;
      all |= label == "Alle durstigen Pflanzen";
      for (const json& p : r.plants)
        if (label == itemDisplayName(p["id"])) {
          rowsSeen++;
          size_t end = i + 1 < ctx.labelMarks.size() ? ctx.labelMarks[i + 1].firstRegion : ctx.hitRegions.size();
          buttons += end - ctx.labelMarks[i].firstRegion;
        }
    }
    EXPECT_EQ(rowsSeen, r.plants.size()) << r.why;
    EXPECT_EQ(buttons, r.waterButtons) << r.why << ": a button only where the plant is thirsty";
    EXPECT_EQ(all, r.all) << r.why;
  }
}

TEST_F(Room, AnInventoryTilePlacesByDragOrByClickThenCell) {
  setState({{"owned", {"room:meadow_table"}}});
  auto tile = [this]() -> POINT {
    for (const hitRegion& h : ctx.hitRegions)
      if (h.up && h.rc.top >= roomW.rect.bottom)
        return POINT{(h.rc.left + h.rc.right) / 2, (h.rc.top + h.rc.bottom) / 2};
    ADD_FAILURE() << "no inventory tile";
    return POINT{};
  };
  struct row {
    const char* why;
    bool drag;    // else a click on the tile, then one on the cell
    bool inRoom;  // released over the room
    std::vector<hubRoomEntry> want;
  } rows[] = {
      {"dragged onto a cell", true, true, {{"room:meadow_table", 3, 1, false}}},
      {"dragged out and let go outside the room", true, false, {}},
      {"clicked, then a cell clicked", false, true, {{"room:meadow_table", 3, 1, false}}},
  };
  for (const row& r : rows) {
    resetRoom();
    paint();
    POINT t = tile(), cell = cellMiddle(3, 1), away{t.x, t.y + 300};
    POINT to = r.inRoom ? cell : away;
    pressAt(ctx, t.x, t.y, false, env());
    EXPECT_EQ(roomW.pending, "room:meadow_table") << r.why << ": a press on a tile arms it";
    if (r.drag) {
      moveTo(ctx, to.x, to.y, env());
      EXPECT_TRUE(roomW.dragMoved) << r.why;
      releaseAt(ctx, to.x, to.y, false, env());
      EXPECT_TRUE(roomW.pending.empty()) << r.why << ": a drag disarms, placed or not";
    } else {
      releaseAt(ctx, t.x, t.y, false, env());
      EXPECT_EQ(roomW.pending, "room:meadow_table") << r.why << ": a click keeps it armed";
      pressAt(ctx, to.x, to.y, false, env());
    }
    EXPECT_EQ(roomW.edit, r.want) << r.why;
    EXPECT_EQ(roomW.dirty, !r.want.empty()) << r.why;
  }
}

TEST_F(Room, OnlyACleanWorkingCopyFollowsTheSavedRoom) {
  auto room = [](int x) {
    return json{{"room", {{"layout", {{{"id", "room:meadow_table"}, {"x", x}, {"y", 2}}}}}}};
  };
  setState(room(1));
  roomSync();
  setState(room(4));  // another device saved meanwhile
  roomSync();
  EXPECT_EQ(roomW.edit[0].x, 4) << "clean: the saved room";
  roomW.selected = 0;
  roomMirror();
  setState(room(6));
  roomSync();
  EXPECT_EQ(roomW.edit[0], (hubRoomEntry{"room:meadow_table", 4, 2, true})) << "dirty: the user's edit stays";
  roomDiscard();
  roomSync();
  EXPECT_EQ(roomW.edit[0], (hubRoomEntry{"room:meadow_table", 6, 2, false}));
  EXPECT_EQ(roomW.selected, -1);
}

// A save's answer arrives after the user went on editing: the later edit is neither marked saved
// nor overwritten by the saved room.
TEST_F(Room, EditsMadeWhileASaveIsOnItsWayStay) {
  json st = {{"room", {{"layout", {{{"id", "room:meadow_table"}, {"x", 1}, {"y", 2}}}}}}};
  setState(st);
  svc.setState(st);
  roomSync();
  roomW.selected = 0;
  roomMirror();
  roomSave();
  // The answer is queued for the GUI thread; the user removes the table before it runs.
  ASSERT_TRUE(testsupport::waitFor([] { return !funIsBusy("room-save"); }));
  roomRemove();
  runGUIQueue();
  EXPECT_TRUE(roomW.dirty);
  roomSync();
  EXPECT_TRUE(roomW.edit.empty()) << "the edit after the save is kept";

  // Nothing changed after the save was sent: the save's answer leaves the copy clean.
  roomSave();
  ASSERT_TRUE(testsupport::waitFor([] { return !funIsBusy("room-save"); }));
  runGUIQueue();
  EXPECT_FALSE(roomW.dirty);
}

}  // namespace
