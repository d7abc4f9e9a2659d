// The hub in the real program under Wine, against a fake game service: the menu's "🌟 Pemmi-Hub"
// row opens the settings window on the hub (navigation column and top bar, "hub_e2e.png" keeps
// the screen), and a real click on a finished quest's claim button sends one claim, also when it
// is clicked again while the first is under way; the coins in the top bar change with the reply.
// A claim the service refuses leaves the quest claimable.
#include <gtest/gtest.h>

#include <windows.h>

#include "base/config.h"
#include "win/mailbox.h"
#include "fakes/fakeplay.h"
#include "game/play.h"
#include "hub/advent.h"
#include "hub/frame.h"
#include "settings/settings.h"
#include "settings/settingsui.h"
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

// The middle of the first control below the card or row of that title (the nth, counted from the
// end when negative), on the screen: the hub laid out in this process as the window lays it out
// (its client size, fonts, the same play state and catalogue).
std::optional<POINT> hubControl(HWND settings, const json& state, const std::string& card, int nth = 0,
                                const char* catalogue = hubCatalog) {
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
  panelCtx& ctx = settingsCtx();
  ctx.section = "world";
  ctx.query.clear();
  ctx.scroll = 0;
  ctx.recordLabels = true;
  Canvas canvas(cr.right, cr.bottom);
  paintSettingsTo(canvas.dc, cr.right, cr.bottom);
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
  HWND w = nullptr;
  RECT cr{};

  void open() {
    HDC screen = GetDC(nullptr);
    dpiScale = GetDeviceCaps(screen, LOGPIXELSX) / 96.0;
    ReleaseDC(nullptr, screen);
    svc.setCatalog(fakes::FakeReply::json(200, catalogue));
    svc.setState(state);
    p.env["ORVISK_WEB_SERVICE"] = svc.base();
    writeFile(p.configDir() + "\\config.json", "{\n  \"hooksAsked\": true,\n  \"port\": " +
                                                   std::to_string(p.port) + ",\n  \"playState\": " +
                                                   state.dump() + "\n}\n");
    // Cached, so the first paint already knows which of the today page's cards show.
    writeFile(p.configDir() + "\\catalog.json", catalogue);
    ASSERT_TRUE(p.start());
    HWND msg = p.waitMsgWindow();
    ASSERT_NE(msg, nullptr) << p.log();
    HWND panel = p.waitPanel();
    ASSERT_NE(panel, nullptr) << p.log();

    // The menu from its hot key; from the top the selection wraps to the last rows: "Einstellungen
    // …", "Maskottchen  ›", then the hub's row.
    int before = heightOf(panel);
    PostMessageW(msg, WM_HOTKEY, hotkeyMain, 0);
    ASSERT_TRUE(waitFor([&] { return heightOf(panel) != before; }, 30s)) << "the menu never opened";
    for (int i = 0; i < 3; i++) PostMessageW(msg, WM_HOTKEY, hotkeyUp, 0);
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
    EXPECT_EQ(p.waitExit(60s).value_or(99), 0u);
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

}  // namespace
