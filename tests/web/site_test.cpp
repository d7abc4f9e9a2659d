// The website watcher and the twin bridge: which titles are the site and their section, the leave
// timer, the order of the refusals, the visit's walk built with the planner over made-up surfaces,
// the bridge's window of time, its queue and its request against the fake service.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>

#include "base/config.h"
#include "fakes/fakeservice.h"
#include "mascot/state.h"
#include "pet/throw.h"
#include "support/cfgscope.h"
#include "support/support.h"
#include "web/sitebridge.h"
#include "web/sitevisit.h"

using namespace std::chrono_literals;
using nlohmann::json;

namespace {

TEST(SiteWatch, TitlesOfTheSite) {
  const struct {
    const char* title;
    bool match;
    const char* section;
  } cases[] = {
      {"Pemmi · Download – Brelvo – Mozilla Firefox", true, "Download"},
      {"  Pemmi · FAQ - Brelvo  ", true, "FAQ"},
      {"Pemmi – Brelvo", true, "Start"},                                  // no middle dot
      {"Pemmi · – Brelvo", true, "– Brelvo"},                             // a dash first: the whole text
      {"Pemmi Brelvo ·   ", true, "Start"},                               // nothing after the dot
      {"brelvo.app/funktionen · Funktionen – Chrome", true, "Funktionen"},  // the host name, any case
      {"Brelvo.App · Team", true, "Team"},
      {"Pemmi · Admin – Brelvo", false, ""},                              // never the admin pages
      {"brelvo.app Admin", false, ""},
      {"Pemmi Brelvo", true, "Start"},
      {"Mein Pemmi bei Brelvo", false, ""},                               // the brand word must come first
      {"Pemmi · Download", false, ""},                                    // the maker word is missing
      {"", false, ""},
  };
  for (const auto& tc : cases) {
    auto [section, match] = siteTitleFor(tc.title, "brelvo.app");
    EXPECT_EQ(match, tc.match) << tc.title;
    if (tc.match) {
      EXPECT_EQ(section, tc.section) << tc.title;
    }
  }
}

TEST(SiteWatch, TheLeaveTimer) {
  const steadyTime t0 = steadyTime{} + 1000h;
  auto at = [&](int ms) { return t0 + std::chrono::milliseconds(ms); };
  using F = siteFront;
  const struct {
    const char* why;
    std::vector<std::tuple<F, bool, int, int>> rounds;  // front, match, time, code
  } cases[] = {
      {"another window: the third missing round posts the leave (1.4 s on the timer)",
       {{F::other, true, 0, 46}, {F::other, false, 700, 0}, {F::other, false, 1400, 0}, {F::other, false, 2100, 51},
        {F::other, false, 2800, 0}}},
      {"the program's own window neither leaves nor keeps the timer",
       {{F::other, true, 0, 46}, {F::other, false, 700, 0}, {F::own, false, 1400, 0}, {F::own, false, 5000, 0},
        {F::other, false, 5700, 0}, {F::other, false, 6400, 0}, {F::other, false, 7100, 51}}},
      {"back in front before the leave resets the timer",
       {{F::other, true, 0, 46}, {F::other, false, 700, 0}, {F::other, true, 1400, 46}, {F::other, false, 2100, 0},
        {F::other, false, 2800, 0}, {F::other, false, 3500, 51}}},
      {"no window in front counts as missing", {{F::other, true, 0, 46}, {F::none, false, 700, 0}, {F::none, false, 2000, 51}}},
      {"nothing seen: nothing to leave", {{F::other, false, 0, 0}, {F::none, false, 5000, 0}}},
  };
  for (const auto& tc : cases) {
    siteWatchState w;
    for (const auto& [front, match, ms, code] : tc.rounds) EXPECT_EQ(siteWatchStep(w, front, match, at(ms)), code) << tc.why << " at " << ms;
  }
}

TEST(SiteWatch, RefusalsInTheirOrder) {
  siteVisitFacts all;
  all.powerSave = all.held = all.important = all.away = all.noWalker = all.partying = all.mascotOff = true;
  all.frameW = 150;
  const struct {
    const char* why;
    std::function<void(siteVisitFacts&)> clear;
    bool start;
    std::string reason;
  } cases[] = {
      {"power save first", [](siteVisitFacts&) {}, false, "Energiesparmodus"},
      {"then held or flying", [](siteVisitFacts& f) { f.powerSave = false; }, false, "Pemmi wird gerade gehalten / fliegt"},
      {"then a sign", [](siteVisitFacts& f) { f.powerSave = f.held = false; }, false, "Pemmi zeigt gerade etwas Wichtiges"},
      {"then away", [](siteVisitFacts& f) { f.powerSave = f.held = f.important = false; }, false, "Pemmi ist gerade nicht da"},
      {"then menu or mouse mode", [](siteVisitFacts& f) { f.powerSave = f.held = f.important = f.away = false; }, false,
       "Menü / Maus-Modus offen"},
      {"an approach under way: no start and no reason",
       [](siteVisitFacts& f) { f.powerSave = f.held = f.important = f.away = f.noWalker = false; }, false, ""},
      {"hidden mascot outside pet mode",
       [](siteVisitFacts& f) { f.powerSave = f.held = f.important = f.away = f.noWalker = f.partying = false; }, false,
       "Maskottchen ist ausgeblendet"},
      {"in pet mode a hidden mascot still visits, but not a narrow window",
       [](siteVisitFacts& f) {
         f.powerSave = f.held = f.important = f.away = f.noWalker = f.partying = false;
         f.petMode = true;
       },
       false, "Browserfenster zu klein"},
      {"200 pixels wide is enough",
       [](siteVisitFacts& f) {
         f.powerSave = f.held = f.important = f.away = f.noWalker = f.partying = f.mascotOff = false;
         f.frameW = 200;
       },
       true, ""},
  };
  for (const auto& tc : cases) {
    siteVisitFacts f = all;
    tc.clear(f);
    auto [start, reason] = siteVisitGate(f);
    EXPECT_EQ(start, tc.start) << tc.why;
    EXPECT_EQ(reason, tc.reason) << tc.why;
  }
}

// One monitor 1920 x 1080 (work area to 1040), a browser window whose top edge is walkable.
walkWorld fakeWorld(bool browserTop) {
  walkWorld w;
  w.mons = {pxMon{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}}};
  w.g.u = 3;
  w.surfs.push_back(floorOf(w.mons[0], w.g));
  if (browserTop) {
    surf top;
    top.l = 400;
    top.r = 1400 - w.g.walkerW;
    top.y = standY(200, w.g);
    top.win = {400, 200, 1400, 900};
    w.surfs.push_back(top);
  }
  auto k = std::make_shared<int64_t>(0);
  w.rnd.intn = [k](int64_t n) { return n > 0 ? ((*k)++ * 37) % n : 0; };
  w.rnd.unit = [k] { return double((*k)++ % 10) / 10; };
  return w;
}

TEST(SiteVisit, TheWalkOntoTheBrowserWindow) {
  const pxRect frame{400, 200, 1400, 900};
  const int32_t floorY = 1040 - 66;
  const struct {
    const char* why;
    bool browserTop;
    pxPoint start;
    bool fromHome;
    pxPoint arrival;
    int32_t lo, hi;  // the romp's range
    char first;      // the first segment's kind
  } cases[] = {
      {"onto the window top, centred on the frame", true, {1800, floorY}, true, {863, standY(200, fakeWorld(true).g)}, 773,
       953, 'w'},
      {"no window top matches: the floor of the frame's monitor", false, {1800, floorY}, true, {863, floorY}, 773, 953, 'w'},
      {"from a home above the floor outside pet mode: the ladder down first", true, {1800, 500}, true,
       {863, standY(200, fakeWorld(true).g)}, 773, 953, 'c'},
      {"from a walk high up: a fall to the surface below first", false, {100, 300}, false, {863, floorY}, 773, 953, 'f'},
  };
  for (const auto& tc : cases) {
    walkWorld w = fakeWorld(tc.browserTop);
    sitePlan sp = buildSitePlan(w, tc.start, tc.fromHome, false, frame);
    const walkPlan& p = sp.plan;
    ASSERT_GT(sp.arrival, 0u) << tc.why;
    ASSERT_EQ(p.points.size(), sp.arrival + 10) << tc.why << ": nine romping steps after the arrival";
    EXPECT_EQ(p.points.front(), tc.start) << tc.why;
    EXPECT_EQ(p.kinds[0], tc.first) << tc.why;
    EXPECT_EQ(p.points[sp.arrival], tc.arrival) << tc.why;
    EXPECT_DOUBLE_EQ(p.pauses[sp.arrival - 1], 3.5) << tc.why << ": the pause on arrival";
    EXPECT_EQ(p.kinds.substr(sp.arrival), "jjwjjwjjw") << tc.why;
    for (size_t i = sp.arrival + 1; i < p.points.size(); i++) {
      EXPECT_EQ(p.points[i].y, tc.arrival.y) << tc.why << " point " << i;
      EXPECT_GE(p.points[i].x, tc.lo) << tc.why << " point " << i;
      EXPECT_LE(p.points[i].x, tc.hi) << tc.why << " point " << i;
      EXPECT_GE(p.pauses[i - 1], 0.25) << tc.why;
      EXPECT_LT(p.pauses[i - 1], 0.75) << tc.why;
    }
  }
}

TEST(SiteVisit, RompingAgainStaysOnTheSurface) {
  walkWorld w = fakeWorld(true);
  const surf& top = w.surfs[1];
  walkPlan p = siteRompPlan(w, {420, top.y}, top);
  ASSERT_GE(p.points.size(), 2u);
  EXPECT_LE(p.points.size(), 7u);
  for (size_t i = 1; i < p.points.size(); i++) {
    EXPECT_EQ(p.points[i].y, top.y);
    EXPECT_GE(p.points[i].x, top.l) << "clamped to the window's left end";
    EXPECT_LE(p.points[i].x, 420 + 110);
    EXPECT_GE(p.pauses[i - 1], 0.5);
    EXPECT_LT(p.pauses[i - 1], 1.7);
  }
}

TEST(SiteBridge, TheWindowOfTime) {
  const steadyTime now = steadyTime{} + 1000h;
  const struct {
    const char* why;
    steadyStamp visit, seen;
    bool open;
  } cases[] = {
      {"no visit since start", std::nullopt, now, false},
      {"a visit 5 min ago, the site in front", now - 5min, now - 1s, true},
      {"6 min after the visit began", now - 6min, now, true},
      {"7 min after the visit began, site still in front", now - 7min, now, false},
      {"the site left the front 3 min ago", now - 4min, now - 3min, false},
      {"seen exactly 2 min ago", now - 4min, now - 2min, true},
  };
  for (const auto& tc : cases) EXPECT_EQ(siteBridgeWindow(tc.visit, tc.seen, now), tc.open) << tc.why;
}

TEST(SiteBridge, QueueRepliesAndBody) {
  std::vector<std::string> twelve;
  for (int i = 1; i <= 12; i++) twelve.push_back("e" + std::to_string(i));
  EXPECT_EQ(bridgeQueueAdd({}, twelve), std::vector<std::string>(twelve.begin() + 2, twelve.end()));
  EXPECT_EQ(bridgeQueueAdd({"a", "b", "c"}, {"d"}), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(bridgeQueueAdd({"a", "b", "c", "d", "e", "f", "g", "h", "i"}, {"j", "k"}).front(), "b");

  const struct {
    const char* body;
    std::vector<std::string> events;
  } replies[] = {
      {R"({"events":["pet","dance"]})", {"pet", "dance"}},
      {R"({"events":"pet"})", {}},
      {R"({"events":[1,"wave",null]})", {"wave"}},
      {"<html>busy</html>", {}},
      {R"(["pet"])", {}},
  };
  for (const auto& tc : replies) EXPECT_EQ(bridgeEvents(tc.body), tc.events) << tc.body;

  EXPECT_EQ(bridgeBody("", false), json({{"name", "Pemmi"}, {"state", "here"}}));
  EXPECT_EQ(bridgeBody("Bolt", true), json({{"name", "Bolt"}, {"state", "visiting"}}));
  EXPECT_TRUE(bridgeLines("unknown").empty());
  EXPECT_EQ(bridgeLines("dance"), std::vector<std::string>{"♪ Wir tanzen zusammen! ♫"});
}

struct BridgeFixture : ::testing::Test {
  testsupport::TempAppData dir{true};
  testsupport::cfgScope keep{[](Config& c) {
    c.mascotName.clear();
    c.gameOff = false;
  }};
  fakes::FakeService svc;
  std::shared_ptr<std::atomic<int>> twins = std::make_shared<std::atomic<int>>(0);
  BridgeFixture() {
    svc.add([n = twins](const fakes::FakeRequest& r) -> std::optional<fakes::FakeReply> {
      if (r.path != "/api/twin") return std::nullopt;
      (*n)++;
      std::string events = "[";
      for (int i = 1; i <= 12; i++) events += std::string(i > 1 ? "," : "") + "\"e" + std::to_string(i) + "\"";
      return fakes::FakeReply::json(200, R"({"events":)" + events + "]}");
    });
    svc.install();
    resetSiteState();
    resetBridge();
  }
  ~BridgeFixture() override {
    resetSiteState();
    resetBridge();
    SetEnvironmentVariableW(L"ORVISK_WEB_SERVICE", nullptr);
    SetEnvironmentVariableW(L"ORVISK_GITHUB_API", nullptr);
  }
};

TEST_F(BridgeFixture, PostsOnlyWithinTheVisitAndQueuesTheNewestTen) {
  const steadyTime now = steadyNow();
  EXPECT_FALSE(bridgePass(now)) << "no visit since start";
  EXPECT_EQ(*twins, 0);

  siteTimes t;
  t.visitStart = now - 5min;
  t.lastSeen = now - 1s;
  setSiteTimes(t);
  EXPECT_TRUE(bridgePass(now));
  ASSERT_EQ(*twins, 1);
  auto req = svc.requestsTo("/api/twin").back();
  EXPECT_EQ(req.method, "POST");
  EXPECT_EQ(req.query, "op=app");
  EXPECT_EQ(req.header("content-type"), "application/json");
  EXPECT_EQ(json::parse(req.body), json({{"name", "Pemmi"}, {"state", "here"}}));
  std::vector<std::string> want;
  for (int i = 3; i <= 12; i++) want.push_back("e" + std::to_string(i));
  EXPECT_EQ(bridgeQueue(), want);

  {
    std::lock_guard lk(cfgMu);
    cfg.gameOff = true;
  }
  EXPECT_FALSE(bridgePass(now)) << "the game is off";
  {
    std::lock_guard lk(cfgMu);
    cfg.gameOff = false;
  }
  EXPECT_FALSE(bridgePass(now + 2min)) << "7 min after the visit began";
  t.visitStart = now;
  t.lastSeen = now - 3min;
  setSiteTimes(t);
  EXPECT_FALSE(bridgePass(now)) << "the site left the front 3 min ago";
  EXPECT_EQ(*twins, 1);
}

// The twin hears "visiting" while the visit's walk goes on; a grab ends that walk.
TEST_F(BridgeFixture, AGrabEndsTheVisitForTheTwin) {
  const steadyTime now = steadyNow();
  siteTimes t;
  t.visitStart = t.lastSeen = now;
  t.rompUntil = now + 60s;
  setSiteTimes(t);
  mascot.activity = mascotActivity::walking;
  auto state = [&] {
    EXPECT_TRUE(bridgePass(now));
    return json::parse(svc.requestsTo("/api/twin").back().body).value("state", "");
  };
  EXPECT_EQ(state(), "visiting");
  startGrab();
  EXPECT_EQ(state(), "here");
  mascot = mascotRecord{};
  thrown = flightRecord{};
}

}  // namespace
