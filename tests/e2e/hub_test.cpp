// The hub in the real program under Wine, against a fake game service: the menu's "🌟 Pemmi-Hub"
// row opens the settings window on the hub (navigation column and top bar, "hub_e2e.png" keeps
// the screen), and a real click on a finished quest's claim button sends one claim, also when it
// is clicked again while the first is under way; the coins in the top bar change with the reply.
// A claim the service refuses leaves the quest claimable. The collection's diary tab loads the
// days from the service and shows the week's recap and the book ("hub_e2e_diary.png"). In
// "Zimmer" a piece is dragged by a real press, moves and release to another cell and saved; the
// fake service receives the moved room.
#include <gtest/gtest.h>

#include <windows.h>

#include <ctime>
#include <map>

#include "base/config.h"
#include "win/mailbox.h"
#include "fakes/fakeplay.h"
#include "play/play.h"
#include "hub/advent.h"
#include "hub/collection.h"
#include "hub/frame.h"
#include "hub/room.h"
#include "hub/ward.h"
#include "hub/wire.h"
#include "settings/settings.h"
#include "kit/widgets.h"
#include "support/canvas.h"
#include "support/input.h"
#include "support/pngio.h"
#include "support/process.h"
#include "support/wintest.h"

using namespace testsupport;
using namespace std::chrono_literals;
using nlohmann::json;

namespace {

json stateWith(bool claimed) {
  json quest = {{"id", "pet3"}, {"text", "Streichle Pemmi dreimal"}, {"goal", 3}, {"have", 3}, {"coins", 15},
                {"done", true}, {"claimed", claimed}};
  return {{"level", 3}, {"xp", 150}, {"xpNext", 200}, {"xpLevel", 100}, {"coins", claimed ? 55 : 40},
          {"streak", 4}, {"quests", json::array({quest})}};
}

constexpr const char* hubCatalog = R"({"game":true,"items":[]})";

// Screen pixels of a client rectangle of the window.
std::vector<uint32_t> grab(HWND w, RECT r) {
  POINT o{r.left, r.top};
  ClientToScreen(w, &o);
  return pngio::grabScreen(o.x, o.y, r.right - r.left, r.bottom - r.top);
}

// The hub laid out once in this process as the window lays it out (its client size, fonts, the
// same play state and catalogue), on that page when one is named; its client rectangle.
RECT layoutHub(HWND settings, const json& state, const char* catalogue = hubCatalog, const std::string& page = "") {
  RECT cr{};
  GetClientRect(settings, &cr);
  {
    std::lock_guard lk(cfgMu);
    cfg = defaultConfig();
    cfg.playState = rawJson(state);
  }
  // The program's catalogue: it decides which of the today page's cards show.
  setCatalog(catalogue);
  makeSettingsFonts();
  wireWindowHooks();  // the hub in the window, as at start-up
  panelCtx& ctx = settingsCtx();
  ctx.section = "world";
  ctx.query.clear();
  ctx.scroll = 0;
  ctx.recordLabels = true;
  if (!page.empty()) {
    setHubSync([] {});
    hubGo(page);
  }
  Canvas canvas(cr.right, cr.bottom);
  paintSettingsTo(canvas.dc, cr.right, cr.bottom);
  return cr;
}

// The middle of the first control below the card or row of that title (the nth, counted from the
// end when negative), on the screen, in the hub laid out by layoutHub.
std::optional<POINT> hubControl(HWND settings, const json& state, const std::string& card, int nth = 0,
                                const char* catalogue = hubCatalog) {
  layoutHub(settings, state, catalogue);
  panelCtx& ctx = settingsCtx();
  for (size_t i = 0; i < ctx.labelMarks.size(); i++) {
    if (ctx.labelMarks[i].label != card) continue;
    size_t at = ctx.labelMarks[i].firstRegion;
    size_t end = i + 1 < ctx.labelMarks.size() ? ctx.labelMarks[i + 1].firstRegion : ctx.hitRegions.size();
    size_t pick = nth < 0 ? end + nth : at + nth;
    if (pick < at || pick >= end) return std::nullopt;
    const RECT& r = ctx.hitRegions[pick].rc;
    POINT pt{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(settings, &pt);
    return pt;
  }
  return std::nullopt;
}

// The program against the fake service, its hub opened from the menu's row and moved to the
// screen's top left.
struct HubDesk {
  const char* catalogue = hubCatalog;
  json state = stateWith(false);
  fakes::FakePlay svc;
  OrviskProcess p;
  HWND w = nullptr, panel = nullptr;
  RECT cr{};

  void open() {
    HDC screen = GetDC(nullptr);
    dpiScale = GetDeviceCaps(screen, LOGPIXELSX) / 96.0;
    ReleaseDC(nullptr, screen);
    svc.setCatalog(fakes::FakeReply::json(200, catalogue));
    svc.setState(state);
    p.env["ORVISK_WEB_SERVICE"] = svc.base();
    // The tour has tests of its own: here its card would cover the hub's rows 15 s after the start.
    writeFile(p.configDir() + "\\config.json", "{\n  \"hooksAsked\": true,\n  \"tourState\": \"done\",\n  \"port\": " +
                                                   std::to_string(p.port) + ",\n  \"playState\": " +
                                                   state.dump() + "\n}\n");
    // Cached, so the first paint already knows which of the today page's cards show.
    writeFile(p.configDir() + "\\catalog.json", catalogue);
    ASSERT_TRUE(p.start());
    HWND msg = p.waitMsgWindow();
    ASSERT_NE(msg, nullptr) << p.log();
    panel = p.waitPanel();
    ASSERT_NE(panel, nullptr) << p.log();

    // The menu from its hot key; from the top the selection wraps to the last rows: "Nach Updates
    // suchen", "Einstellungen …", "Maskottchen  ›", then the hub's row.
    int before = heightOf(panel);
    PostMessageW(msg, WM_HOTKEY, hotkeyMain, 0);
    ASSERT_TRUE(waitFor([&] { return heightOf(panel) != before; }, 30s)) << "the menu never opened";
    for (int i = 0; i < 4; i++) PostMessageW(msg, WM_HOTKEY, hotkeyUp, 0);
    PostMessageW(msg, WM_HOTKEY, hotkeyEnter, 0);
    ASSERT_TRUE(waitFor([&] { return (w = visibleWindowOf(p.childPid(), "OrviskSettings")) != nullptr; }, 30s))
        << "the hub never opened; log:\n" << p.log();
    SetWindowPos(w, nullptr, 20, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    GetClientRect(w, &cr);
    // The hub's column is narrower than the settings sidebar: at its bottom left the column's
    // colour, beside it (where the sidebar would still be) no longer.
    ASSERT_TRUE(waitFor([&] {
      auto col = grab(w, RECT{5, cr.bottom - 5, 6, cr.bottom - 4});
      auto page = grab(w, RECT{sc(160), cr.bottom - 5, sc(160) + 1, cr.bottom - 4});
      return col.size() == 1 && page.size() == 1 && col[0] == 0x1F1B18u && page[0] != 0x1F1B18u;
    }, 30s)) << "the settings window never showed the hub";
  }
  // The coin pill at the top bar's right end.
  RECT pills() const { return RECT{cr.right - sc(26) - sc(200), sc(10), cr.right - sc(26), sc(78)}; }
  void quit() {
    EXPECT_EQ(p.log().find("PANIC"), std::string::npos) << p.log();
    EXPECT_TRUE(p.quit());
    EXPECT_EQ(p.waitExit(60s).value_or(99), 0u) << p.log();
  }
};

TEST(HubE2E, TheMenuRowOpensTheHubAndAFinishedQuestIsClaimedOnce) {
  HubDesk d;
  d.open();
  if (HasFatalFailure()) return;
  fakes::FakePlay& svc = d.svc;
  OrviskProcess& p = d.p;
  HWND w = d.w;
  EXPECT_TRUE(pngio::saveScreen(buildPath("hub_e2e.png")));

  auto claim = hubControl(w, stateWith(false), "Tagesaufgaben");
  ASSERT_TRUE(claim.has_value()) << "no claim button on the quest card";
  RECT pills = d.pills();
  auto pillsBefore = grab(w, pills);

  // While the first claim is under way the button is clicked again: the client refuses it.
  svc.during("claim", [&] {
    clickAt(*claim);
    pause(1500ms);  // time for a second request, which must not come
    svc.setState(stateWith(true));
  });
  clickAt(*claim);
  ASSERT_TRUE(waitFor([&] { return !svc.calls("claim").empty(); }, 30s)) << p.log();
  EXPECT_EQ(svc.calls("claim")[0].body["what"], "quest:pet3");
  EXPECT_TRUE(waitFor([&] { return grab(w, pills) != pillsBefore; }, 30s)) << "the coins never changed";
  EXPECT_TRUE(waitFor([&] {
    return readFile(p.configDir() + "\\config.json").find("\"coins\": 55") != std::string::npos;
  }, 30s));
  EXPECT_EQ(svc.calls("claim").size(), 1u);
  EXPECT_TRUE(pngio::saveScreen(buildPath("hub_e2e_claimed.png")));
  d.quit();
}

TEST(HubE2E, AFailedClaimLeavesTheQuestClaimable) {
  HubDesk d;
  d.open();
  if (HasFatalFailure()) return;
  d.svc.queue("claim", fakes::FakeReply::json(409, R"({"error":"Heute schon abgeholt"})"));
  auto claim = hubControl(d.w, stateWith(false), "Tagesaufgaben");
  ASSERT_TRUE(claim.has_value()) << "no claim button on the quest card";
  auto pillsBefore = grab(d.w, d.pills());
  clickAt(*claim);
  ASSERT_TRUE(waitFor([&] { return d.svc.calls("claim").size() == 1; }, 30s)) << d.p.log();
  // The refusal is shown and nothing else changes: the same button claims again.
  d.svc.setState(stateWith(true));
  ASSERT_TRUE(waitFor([&] {
    if (d.svc.calls("claim").size() < 2) clickAt(*claim);
    pause(300ms);
    return d.svc.calls("claim").size() == 2;
  }, 30s)) << "the quest was not claimable again";
  EXPECT_TRUE(waitFor([&] { return grab(d.w, d.pills()) != pillsBefore; }, 30s)) << "the coins never changed";
  d.quit();
}

// The today page in December 2026 (the program reads the real date): the advent card's door opened
// with its button, and the wheel spun by a click on its face, landing on the service's field.
constexpr const char* wheelCatalog = R"({"game":true,"items":[],"wheel":{"spins":1,"fields":[]}})";

json todayState(bool opened) {
  json st = stateWith(false);
  st["wheel"] = {{"ready", true}, {"spinsLeft", 1}};
  st["advent"] = {{"today", 16}, {"opened", opened ? json{16} : json::array()}};
  return st;
}

TEST(HubE2E, TodaysDoorOpensAndTheWheelLandsOnTheServicesField) {
  HubDesk d;
  d.catalogue = wheelCatalog;
  d.state = todayState(false);
  d.open();
  if (HasFatalFailure()) return;
  fakes::FakePlay& svc = d.svc;
  // Tall enough for the whole door grid and the wheel below it.
  SetWindowPos(d.w, nullptr, 20, 20, 1000, 1040, SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_TRUE(waitFor([&] {
    GetClientRect(d.w, &d.cr);
    return d.cr.bottom > 900;
  }, 30s));

  auto door = hubControl(d.w, todayState(false), "Tür 16 öffnen", 0, wheelCatalog);
  ASSERT_TRUE(door) << "no door to open on the advent card";
  svc.setState(todayState(true));
  clickAt(*door);
  ASSERT_TRUE(waitFor([&] { return svc.calls("claim").size() == 1; }, 30s)) << d.p.log();
  EXPECT_EQ(svc.calls("claim")[0].body["what"], "advent:16");
  EXPECT_TRUE(waitFor([&] {
    json c = json::parse(readFile(d.p.configDir() + "\\config.json"), nullptr, false);
    return c.is_object() && c.value("playState", json()).value("advent", json()).value("opened", json()) == json{16};
  }, 30s)) << "the opened door never came back from the service";
  // The button also opened the grid of all doors: door 16 stands last, open once its leaf is gone.
  adventAllDoors = true;
  auto door16 = hubControl(d.w, todayState(true), "Adventskalender 2026", 23, wheelCatalog);
  adventAllDoors = false;
  ASSERT_TRUE(door16.has_value());
  POINT in{door16->x - sc(25), door16->y};
  ScreenToClient(d.w, &in);
  EXPECT_TRUE(waitFor([&] {
    auto px = grab(d.w, RECT{in.x, in.y, in.x + 1, in.y + 1});
    return px.size() == 1 && px[0] == 0x1E322Du;  // the door's box, no leaf over it
  }, 30s)) << "door 16 never stood open";
  EXPECT_TRUE(pngio::saveScreen(buildPath("hub_e2e_advent.png")));

  // The grid closed again, so that the wheel below the advent card is on screen.
  auto hide = hubControl(d.w, todayState(true), "Kalender", 0, wheelCatalog);
  ASSERT_TRUE(hide.has_value());
  clickAt(*hide);
  auto face = hubControl(d.w, todayState(true), "Kalender", -1, wheelCatalog);
  ASSERT_TRUE(face.has_value());
  json reply = {{"state", todayState(true)}, {"idx", 2}, {"prize", {{"kind", "coins"}, {"coins", 10}}}};
  reply["state"]["wheel"]["ready"] = false;
  svc.queue("wheel", fakes::FakeReply::json(200, reply.dump()));
  clickAt(*face);
  ASSERT_TRUE(waitFor([&] { return svc.calls("wheel").size() == 1; }, 30s)) << d.p.log();
  // Landed: the wheel's square stays the same between two looks (the rim's lamps aside).
  POINT o = *face;
  ScreenToClient(d.w, &o);
  RECT inner{o.x - sc(60), o.y - sc(60), o.x + sc(60), o.y + sc(60)};
  std::vector<uint32_t> last;
  EXPECT_TRUE(waitFor([&] {
    auto now = grab(d.w, inner);
    bool still = now == last;
    last = now;
    pause(400ms);
    return still;
  }, 30s)) << "the wheel never came to rest";
  EXPECT_TRUE(pngio::saveScreen(buildPath("hub_e2e_wheel.png")));
  EXPECT_EQ(svc.calls("wheel").size(), 1u);
  d.quit();
}

// The room page: the hub laid out in this process on the page the window shows, the same client
// size and play state; the working copy as the window has it after the drag.
json roomState() {
  json st = stateWith(false);
  st["room"] = {{"layout", {{{"id", "room:meadow_table"}, {"x", 2}, {"y", 2}}}}, {"wall", ""}, {"floor", ""}};
  return st;
}

void layOut(HWND settings, const json& state, const std::string& page) { layoutHub(settings, state, hubCatalog, page); }

// The screen point of a client point of the window.
POINT onScreen(HWND w, POINT p) {
  ClientToScreen(w, &p);
  return p;
}

// The navigation column's entry of that page: its regions are the last but the way back.
std::optional<POINT> navEntry(HWND settings, const std::string& page) {
  layOut(settings, roomState(), "today");
  const auto& regions = settingsCtx().hitRegions;
  for (size_t k = 0; k < hubNav.size(); k++)
    if (hubNav[k].key == page && regions.size() > hubNav.size()) {
      const RECT& r = regions[regions.size() - 1 - hubNav.size() + k].rc;
      return onScreen(settings, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }
  return std::nullopt;
}

// Opens a page from the column and waits until the content area shows something else.
void openPage(HubDesk& d, const std::string& page) {
  auto entry = navEntry(d.w, page);
  ASSERT_TRUE(entry.has_value());
  RECT content{sc(200), sc(hubTopH), d.cr.right - sc(20), d.cr.bottom - sc(20)};
  auto before = grab(d.w, content);
  clickAt(*entry);
  ASSERT_TRUE(waitFor([&] { return grab(d.w, content) != before; }, 30s)) << "the page " << page << " never showed";
}

TEST(HubRoomE2E, APieceDraggedByHandIsSavedWhereItWasDropped) {
  HubDesk d;
  d.state = roomState();
  d.open();
  if (HasFatalFailure()) return;
  // Tall enough for the scene, the selected piece's row and the save row.
  SetWindowPos(d.w, nullptr, 20, 20, 1000, 1040, SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_TRUE(waitFor([&] {
    GetClientRect(d.w, &d.cr);
    return d.cr.bottom > 900;
  }, 30s));
  openPage(d, "room");
  if (HasFatalFailure()) return;

  resetRoom();
  layOut(d.w, roomState(), "room");
  std::optional<RECT> piece;
  for (const hitRegion& h : settingsCtx().hitRegions)
    if (h.up && inRect(roomW.rect, h.rc.left, h.rc.top)) piece = h.rc;
  ASSERT_TRUE(piece.has_value()) << "no table on the scene";
  int s = roomW.scale;
  POINT from = onScreen(d.w, POINT{(piece->left + piece->right) / 2, (piece->top + piece->bottom) / 2});
  // The middle of cell (5, 3): the table is 2 cells wide, so the pointer's column is its left one.
  POINT to = onScreen(d.w, POINT{roomW.rect.left + 8 * s * 5 + 4 * s, roomW.rect.top + 8 * s * 4 + 4 * s});
  EXPECT_TRUE(pngio::saveScreen(buildPath("hub_room_e2e.png")));

  mouseAt(from);
  pause(150ms);
  mouseAt(from, MOUSEEVENTF_LEFTDOWN);
  for (int k = 1; k <= 10; k++) {
    pause(40ms);
    mouseAt(POINT{from.x + (to.x - from.x) * k / 10, from.y + (to.y - from.y) * k / 10});
  }
  pause(150ms);
  EXPECT_TRUE(pngio::saveScreen(buildPath("hub_room_e2e_drag.png")));
  mouseAt(to, MOUSEEVENTF_LEFTUP);

  // The window's working copy now holds the table at (5, 3), selected and unsaved: the same here.
  roomW.edit = {{"room:meadow_table", 5, 3, false}};
  roomW.dirty = true;
  roomW.selected = 0;
  layOut(d.w, roomState(), "room");
  std::optional<POINT> save;
  const panelCtx& ctx = settingsCtx();
  for (const labelMark& m : ctx.labelMarks)
    if (m.label == "Änderungen speichern" && m.firstRegion < ctx.hitRegions.size()) {
      const RECT& r = ctx.hitRegions[m.firstRegion].rc;
      save = onScreen(d.w, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }
  ASSERT_TRUE(save.has_value()) << "no save row";
  json saved = roomState();
  saved["room"]["layout"][0]["x"] = 5;
  saved["room"]["layout"][0]["y"] = 3;
  d.svc.setState(saved);
  // The save row shows once the window repainted after the drop.
  ASSERT_TRUE(waitFor([&] {
    if (d.svc.calls("room-save").empty()) clickAt(*save);
    pause(300ms);
    return !d.svc.calls("room-save").empty();
  }, 30s)) << "the room was never saved; log:\n" << d.p.log();
  json body = d.svc.calls("room-save")[0].body;
  EXPECT_EQ(body["layout"], json::array({{{"id", "room:meadow_table"}, {"x", 5}, {"y", 3}}}));
  EXPECT_EQ(body["wall"], "");
  EXPECT_EQ(body["floor"], "");
  EXPECT_TRUE(waitFor([&] {
    json c = json::parse(readFile(d.p.configDir() + "\\config.json"), nullptr, false);
    return c.is_object() && c.value("playState", json()).value("room", json()).value("layout", json()) ==
                                saved["room"]["layout"];
  }, 30s)) << "the saved room never came back from the service";
  EXPECT_EQ(d.svc.calls("room-save").size(), 1u);
  EXPECT_TRUE(pngio::saveScreen(buildPath("hub_room_e2e_saved.png")));
  resetRoom();
  d.quit();
}

constexpr const char* friendsCatalog =
    R"({"game":true,"items":[],"friends":{"giftMin":10,"giftMax":50},"referral":{"days":7,"coins":100}})";

// The room with a thirsty plant, the tricks and the friends page as the program draws them, for a
// look. (No trick is learned: the menu would gain a row, and open() counts the rows.)
TEST(HubRoomE2E, TheTricksAndFriendsPagesShow) {
  HubDesk d;
  d.state = roomState();
  d.state["tricks"] = {{{"id", "spin"}, {"name", "Drehen"}, {"days", 2}, {"need", 3}},
                       {{"id", "roll"}, {"name", "Rolle"}, {"days", 1}, {"need", 4}, {"trainedToday", true}}};
  d.state["friends"] = {{"giftsLeft", 3},
                        {"pending", {{{"code", "KUV658"}, {"gift", 25}, {"until", 1800086400000}}}}};
  d.state["ref"] = {{"code", "MPRT8619"}, {"count", 2}};
  d.state["room"]["plants"] = {{{"id", "room:cactus"}, {"stage", 1}, {"stages", 4}}};
  d.state["room"]["layout"].push_back({{"id", "room:cactus"}, {"x", 6}, {"y", 2}});
  d.state["owned"] = {"room:meadow_table", "room:cactus", "room:tulip", "room:sapphire_wallpaper", "room:lime_floor"};
  // The friends page shows its parts only for a catalogue that offers them.
  d.catalogue = friendsCatalog;
  d.open();
  if (HasFatalFailure()) return;
  SetWindowPos(d.w, nullptr, 20, 20, 1000, 1040, SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_TRUE(waitFor([&] {
    GetClientRect(d.w, &d.cr);
    return d.cr.bottom > 900;
  }, 30s));
  openPage(d, "room");
  if (HasFatalFailure()) return;
  EXPECT_TRUE(pngio::saveScreen(buildPath("hub_room_plants_e2e.png")));
  openPage(d, "tricks");
  if (HasFatalFailure()) return;
  EXPECT_TRUE(pngio::saveScreen(buildPath("hub_tricks_e2e.png")));
  openPage(d, "friends");
  if (HasFatalFailure()) return;
  EXPECT_TRUE(pngio::saveScreen(buildPath("hub_friends_e2e.png")));
  d.quit();
}

// The screen point of a hit region of the hub laid out in this process on that page: the
// content's regions come first, the navigation column's seven rows and the way back last.
std::optional<POINT> hubRegion(HWND settings, const json& state, const std::string& page, int index) {
  wireWindowHooks();  // the hub in the window, as at start-up
  setHubSync([] {});
  hubGo(page);
  setHubSync(nullptr);
  RECT cr{};
  GetClientRect(settings, &cr);
  {
    std::lock_guard lk(cfgMu);
    cfg = defaultConfig();
    cfg.playState = rawJson(state);
  }
  setCatalog(hubCatalog);
  makeSettingsFonts();
  panelCtx& ctx = settingsCtx();
  ctx.section = "world";
  ctx.query.clear();
  ctx.scroll = 0;
  Canvas canvas(cr.right, cr.bottom);
  paintSettingsTo(canvas.dc, cr.right, cr.bottom);
  int n = int(ctx.hitRegions.size());
  int at = index < 0 ? n + index : index;
  if (at < 0 || at >= n) return std::nullopt;
  const RECT& r = ctx.hitRegions[size_t(at)].rc;
  POINT pt{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ClientToScreen(settings, &pt);
  return pt;
}

TEST(HubE2E, TheDiaryLoadsFromTheServiceAndShowsTheWeeksRecap) {
  HubDesk d;
  d.open();
  if (HasFatalFailure()) return;
  SetWindowPos(d.w, nullptr, 20, 20, 1000, 1040, SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_TRUE(waitFor([&] {
    GetClientRect(d.w, &d.cr);
    return d.cr.bottom > 900;
  }, 30s));
  // Fourteen days up to today (the program reads the real date), newest first: the last full
  // week is among them, so its recap card stands above the book.
  json days = json::array();
  time_t now = time(nullptr);
  for (int i = 0; i < 14; i++) {
    time_t t = now - time_t(i) * 86400;
    tm lt{};
    localtime_s(&lt, &t);
    char key[16];
    strftime(key, sizeof key, "%Y-%m-%d", &lt);
    days.push_back({{"day", key}, {"counts", {{"pet", 3 + i}, {"throw", i % 3}, {"claude", i % 2}}}, {"xp", 40 + i},
                    {"coins", 5}, {"level", 3}, {"streak", 14 - i}, {"wheel", i == 4 ? json("coins:25") : json()}});
  }
  d.svc.setDiary(days);

  int nav = 0;
  while (hubNav[size_t(nav)].key != std::string("collection")) nav++;
  auto row = hubRegion(d.w, d.state, "today", -8 + nav);
  ASSERT_TRUE(row.has_value());
  clickAt(*row);
  auto tab = hubRegion(d.w, d.state, "collection", 5);  // the tab row comes first: "Tagebuch" is the sixth
  ASSERT_TRUE(tab.has_value());
  // Clicked until the page is there to take it (the first click may land while the page changes).
  ASSERT_TRUE(waitFor([&] {
    if (d.svc.calls("diary").empty()) clickAt(*tab);
    pause(500ms);
    return !d.svc.calls("diary").empty();
  }, 30s)) << d.p.log();
  EXPECT_EQ(d.svc.calls("diary")[0].body["days"], 14);
  // The book's cover and the recap card's paper on the screen.
  EXPECT_TRUE(waitFor([&] {
    std::map<uint32_t, int> seen;
    for (uint32_t px : grab(d.w, d.cr)) seen[px]++;
    return seen[0x78462D] > 1000 && seen[0xFFF6DE] > 1000;
  }, 30s)) << "the diary never showed its book and the recap";
  EXPECT_TRUE(pngio::saveScreen(buildPath("hub_e2e_diary.png")));
  d.quit();
}


// The wardrobe in the real program: the row "Kleiderschrank" of the navigation column opens it, a
// click on the party hat's tile tries it on (the preview's caption changes, config.json does not,
// also when the window is closed), and "Anziehen" puts it on: config.json's head item and the
// desktop mascot's picture change.
struct WardDesk : HubDesk {
  // The screen middle of a region of the hub laid out here on the wardrobe page.
  static POINT middle(HWND w, const RECT& r) {
    POINT pt{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(w, &pt);
    return pt;
  }
  static bool isTile(const RECT& r) { return r.right - r.left == sc(100) && r.bottom - r.top == sc(122); }

  // The rows of the navigation column: at its left edge plus 8, in page order.
  std::vector<RECT> navRows() {
    layoutHub(w, state);
    std::vector<RECT> rows;
    for (const hitRegion& h : settingsCtx().hitRegions)
      if (h.rc.left == sc(8) && h.rc.top >= sc(40) && h.rc.right < cr.right / 3) rows.push_back(h.rc);
    return rows;
  }
  // Opens the wardrobe by its row in the column and clicks the party hat's tile.
  void tryOnPartyHat() {
    // "Kleiderschrank" is the column's second row.
    std::vector<RECT> rows = navRows();
    ASSERT_GE(rows.size(), 2u);
    RECT content{rows[0].right + sc(40), sc(120), cr.right - sc(20), cr.bottom - sc(20)};
    auto before = grab(w, content);
    clickAt(middle(w, rows[1]));
    ASSERT_TRUE(waitFor([&] { return grab(w, content) != before; }, 30s)) << "the wardrobe never opened";
    EXPECT_TRUE(pngio::saveScreen(buildPath("hub_e2e_wardrobe.png")));

    // The same page here: its tiles in the order the window shows them.
    setHubSync([] {});
    {
      std::lock_guard lk(cfgMu);
      cfg.hubSeenInit = true;  // this process writes no configuration of its own
    }
    hubGo("wardrobe");
    layoutHub(w, state);
    std::vector<wardItem> shown = wardFiltered(wardItems("head", getCfg()));
    size_t k = 0;
    while (k < shown.size() && shown[k].id != "head:party") k++;
    ASSERT_LT(k, shown.size()) << "no party hat in the wardrobe";
    std::vector<RECT> tiles;
    for (const hitRegion& h : settingsCtx().hitRegions)
      if (isTile(h.rc)) tiles.push_back(h.rc);
    ASSERT_LT(k, tiles.size());
    tile = tiles[k];
    // The caption under the preview's scene names what is tried on.
    caption = RECT{contentX() + sc(14), sc(hubTopH) + sc(250), contentX() + colW() - sc(14), sc(hubTopH) + sc(290)};
    auto captionBefore = grab(w, caption);
    clickAt(middle(w, tile));
    ASSERT_TRUE(waitFor([&] { return grab(w, caption) != captionBefore; }, 30s)) << "the preview never changed";
  }
  // The hub's content column and the wardrobe's preview column in it (as the settings window lays
  // them out).
  static int contentX() { return sc(104) + sc(20); }
  int colW() const { return std::min<int>(sc(260), 2 * (cr.right - contentX() - sc(26)) / 5); }
  // config.json's head item; the file is read again while the program is replacing it.
  std::string headItem() {
    json c;
    waitFor([&] {
      c = json::parse(readFile(p.configDir() + "\\config.json"), nullptr, false);
      return c.is_object();
    }, 10s);
    return c.is_object() ? c.value("headItem", std::string("none")) : "?";
  }
  void leave() {
    hubGo("today");
    setHubSync({});
  }
  RECT tile{}, caption{};
};

TEST(HubWardrobeE2E, TryingOnChangesNothingWornEvenWhenTheWindowCloses) {
  WardDesk d;
  d.open();
  if (HasFatalFailure()) return;
  std::string worn = d.headItem();
  d.tryOnPartyHat();
  if (HasFatalFailure()) return d.leave();
  EXPECT_TRUE(pngio::saveScreen(buildPath("hub_e2e_wardrobe_try.png")));
  EXPECT_EQ(d.headItem(), worn);
  // Closed through the window's own message: the worn look is still the one in config.json.
  PostMessageW(d.w, WM_CLOSE, 0, 0);
  EXPECT_TRUE(waitFor([&] { return !IsWindowVisible(d.w); }, 30s));
  EXPECT_EQ(d.headItem(), worn);
  EXPECT_NE(d.headItem(), "party");
  d.leave();
  d.quit();
}

TEST(HubWardrobeE2E, AnziehenPutsTheTriedHatOnTheDesktopMascot) {
  WardDesk d;
  d.open();
  if (HasFatalFailure()) return;
  d.tryOnPartyHat();
  if (HasFatalFailure()) return d.leave();
  // "Anziehen": the preview's first button (where "Zufällig" stands while nothing is tried on).
  std::optional<RECT> wear;
  for (const hitRegion& h : settingsCtx().hitRegions)
    if (!wear && h.rc.left == WardDesk::contentX() + sc(14) && h.rc.bottom - h.rc.top == sc(34)) wear = h.rc;
  ASSERT_TRUE(wear.has_value()) << "no Anziehen button";
  RECT mascot = rectOf(d.panel);
  auto before = pngio::grabScreen(mascot.left, mascot.top, mascot.right - mascot.left, mascot.bottom - mascot.top);
  clickAt(WardDesk::middle(d.w, *wear));
  EXPECT_TRUE(waitFor([&] { return d.headItem() == "party"; }, 30s)) << d.p.log();
  EXPECT_TRUE(waitFor([&] {
    return pngio::grabScreen(mascot.left, mascot.top, mascot.right - mascot.left, mascot.bottom - mascot.top) != before;
  }, 30s)) << "the desktop mascot never changed";
  EXPECT_TRUE(pngio::saveScreen(buildPath("hub_e2e_wardrobe_worn.png")));
  // The shop, the column's fifth row, for its picture.
  std::vector<RECT> rows = d.navRows();
  EXPECT_GE(rows.size(), 5u);
  if (rows.size() >= 5) {
    RECT content{rows[0].right + sc(40), sc(120), d.cr.right - sc(20), d.cr.bottom - sc(20)};
    auto page = grab(d.w, content);
    clickAt(WardDesk::middle(d.w, rows[4]));
    EXPECT_TRUE(waitFor([&] { return grab(d.w, content) != page; }, 30s)) << "the shop never opened";
  }
  EXPECT_TRUE(pngio::saveScreen(buildPath("hub_e2e_shop.png")));
  d.leave();
  d.quit();
}

}  // namespace
