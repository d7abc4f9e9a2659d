// The website watcher and the twin bridge: which titles are the site and their section, the leave
// timer, the order of the refusals, the visit's walk built with the planner over made-up surfaces,
// the bridge's window of time, its queue and its request against the fake service.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <functional>

#include "base/config.h"
#include "fakes/fakeservice.h"
#include "mascot/feelings.h"
#include "mascot/sitetimes.h"
#include "mascot/speech.h"
#include "mascot/ladder.h"
#include "mascot/state.h"
#include "mascot/walker.h"
#include "pet/throw.h"
#include "support/cfgscope.h"
#include "support/heldclock.h"
#include "support/support.h"
#include "support/wintest.h"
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
  // The title is trimmed, and it must start with the app name or the host name in any letter case.
  // With the app name, the maker name must come after it, and any title with "Admin" as the
  // section or after the host is refused. The section is the text after the first middle dot, up
  // to a dash. It is "Start" when there is no dot or nothing after one, and the whole rest when
  // that rest begins with a dash.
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
    // The step returns 46 on a round where the site is in front, 51 on the round that posts the
    // leave, and 0 otherwise. The program's own window drops the running timer, and a new match
    // resets it. After the leave, later rounds return 0, and with no match ever seen nothing is
    // posted. In the no-window case, 1.3 s after the first missing round is already enough.
    for (const auto& [front, match, ms, code] : tc.rounds) EXPECT_EQ(siteWatchStep(w, front, match, at(ms)), code) << tc.why << " at " << ms;
  }
}

TEST(SiteWatch, RefusalsInTheirOrder) {
  siteVisitFacts all;
  // Every blocking fact starts set, with a frame 150 px wide. Each row clears one more fact, so
  // each row's reason shows that its check comes before those still set. noWalker gives the menu
  // reason, while partying blocks with no reason.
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
         // In pet mode mascotOff stays set but no longer blocks, so the 150 px frame is what
         // refuses.
         f.powerSave = f.held = f.important = f.away = f.noWalker = f.partying = false;
         f.petMode = true;
       },
       false, "Browserfenster zu klein"},
      {"200 pixels wide is enough",
       [](siteVisitFacts& f) {
         f.powerSave = f.held = f.important = f.away = f.noWalker = f.partying = f.mascotOff = false;
         // With every fact cleared and 200 px the gate starts, so the smallest accepted width lies
         // above 150 and at most 200.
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
    // The surface's right end is the window edge less the walker's width. standY turns the
    // window's top edge at y 200 into the height this surface is walked at.
    top.r = 1400 - w.g.walkerW;
    top.y = standY(200, w.g);
    top.win = {400, 200, 1400, 900};
    w.surfs.push_back(top);
  }
  auto k = std::make_shared<int64_t>(0);
  // intn and unit share one counter k, so the planner's choices are the same every run. intn gives
  // (k·37) mod n and unit gives (k mod 10)/10, each call advancing k. Two intn(10) calls in a row
  // give 0, then 7.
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
    // sp.arrival indexes the arrival point, and nine romp points follow it. The segment into the
    // arrival pauses 3.5 s. Each romp step stays on the arrival's y, within 90 px either side of x
    // 863 (773 to 953), and pauses from 0.25 s to under 0.75 s.
    ASSERT_EQ(p.points.size(), sp.arrival + 10) << tc.why << ": nine romping steps after the arrival";
    EXPECT_EQ(p.points.front(), tc.start) << tc.why;
    // The first kind shows how the walk begins: 'w' in the plain cases, 'c' where the home is
    // above the floor and the ladder comes first, 'f' where a walk high up starts with a fall.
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
  // Starting 20 px right of the surface's left end, the romp has 2 to 7 points on the surface's y.
  // x is clamped at the left end and stays at most 110 px right of the start, with pauses from 0.5
  // s to under 1.7 s.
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

// A visit on a real walker window, started onto a browser-sized window: when the site leaves the
// front the mascot walks home from where its visit took it (in the hand it stays where it is),
// and a romp that ends after the site was last seen over 3 s ago walks home too.
struct SiteVisitWin : ::testing::Test {
  testsupport::TempAppData home{true};
  // Power save is off and site visits are allowed, so the gate lets a visit start. Pet mode is off
  // and the home side is fixed, so mascotHome is a known point.
  testsupport::cfgScope keep{[](Config& c) {
    c.powerSave = false;
    c.noSiteVisit = false;
    c.petMode = false;
    c.mascotPos = "left";
  }};
  HWND browser = nullptr;
  SiteVisitWin() {
    // The walker window is created once and kept for later tests. The mascot and the site state
    // are reset so each test starts idle, and the browser popup's title is one the watcher
    // matches.
    if (!walkerWnd) createWalker();
    mascot = mascotRecord{};
    resetSiteState();
    browser = CreateWindowExW(0, testsupport::plainWindowClass(L"OrviskTestBrowser"), L"Pemmi · Shop – Brelvo",
                              WS_POPUP | WS_VISIBLE, 200, 200, 900, 600, nullptr, nullptr, nullptr, nullptr);
  }
  ~SiteVisitWin() override {
    onSiteLeft();  // no visit runs on into the next test
    mascot = mascotRecord{};
    resetSiteState();
    DestroyWindow(browser);
  }
  // A visit with the site in front now; the mascot half way along its walk.
  void visit() {
    // Marks the site as just seen so the visit counts as current.
    siteTimes t;
    t.lastSeen = steadyNow();
    setSiteTimes(t);
    ASSERT_NE(browser, nullptr);
    ASSERT_EQ(startSiteVisit(browser, "shop"), "");
    ASSERT_EQ(mascot.activity, mascotActivity::walking);
    ASSERT_GE(mascot.walk.pts.size(), 3u);
    // Puts the mascot halfway along its walk, away from both the start and home.
    mascot.walk.pos = mascot.walk.pts[mascot.walk.pts.size() / 2];
  }
};

TEST_F(SiteVisitWin, WhenTheSiteLeavesTheFrontTheMascotWalksHome) {
  visit();
  pxPoint at = mascot.walk.pos;
  // If the halfway point were home, walking home would prove nothing.
  ASSERT_NE(at, mascotHome());
  // onSiteLeft plans a walk from where the mascot stands to home and clears the romp and approach
  // deadlines.
  onSiteLeft();
  EXPECT_EQ(mascot.activity, mascotActivity::walking);
  ASSERT_GE(mascot.walk.pts.size(), 2u);
  EXPECT_EQ(mascot.walk.pts.front(), at);
  EXPECT_EQ(mascot.walk.pts.back(), mascotHome());
  siteTimes t = siteTimesNow();
  EXPECT_FALSE(t.rompUntil || t.approachUntil) << "the visit's walk is over";
  // Once over, a second "left" changes nothing.
  steadyTime started = mascot.walk.start;
  // No visit is running now, so the walk's start time stays as it was.
  onSiteLeft();
  EXPECT_EQ(mascot.walk.start, started);
}

TEST_F(SiteVisitWin, HeldInTheHandTheMascotStays) {
  visit();
  stopWalkForGrab();
  // stopWalkForGrab and the grabbed activity stand for a grab. onSiteLeft leaves the mascot in the
  // hand but still ends the visit's times.
  mascot.activity = mascotActivity::grabbed;
  onSiteLeft();
  EXPECT_EQ(mascot.activity, mascotActivity::grabbed);
  siteTimes t = siteTimesNow();
  EXPECT_FALSE(t.rompUntil || t.approachUntil);
}

TEST_F(SiteVisitWin, ARompEndsAtHomeOnceTheSiteIsNoLongerSeen) {
  const struct {
    const char* why;
    std::chrono::seconds seenAgo;
    bool home;
  } cases[] = {
      {"seen a moment ago: it romps on", 1s, false},
      {"not seen for 4 s: home", 4s, true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.why);
    visit();
    pxPoint at = mascot.walk.pts.back();
    siteTimes t = siteTimesNow();
    t.lastSeen = steadyNow() - k.seenAgo;
    setSiteTimes(t);
    // Asks for another romp from the walk's end. If the site was seen 1 s ago the romp goes on; if
    // 4 s ago the new walk ends at home.
    siteRompAgain(at.x, at.y);
    ASSERT_EQ(mascot.activity, mascotActivity::walking);
    EXPECT_EQ(mascot.walk.pts.back() == mascotHome(), k.home);
    // Ends this round's visit so the next round starts fresh.
    onSiteLeft();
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
  // The window opens only after a visit has begun, and stays open until 6 min after its start (6
  // min is open, 7 is not). It also needs the site to have been seen at most 2 min ago: exactly 2
  // min is open, 3 min is not.
  for (const auto& tc : cases) EXPECT_EQ(siteBridgeWindow(tc.visit, tc.seen, now), tc.open) << tc.why;
}

TEST(SiteBridge, QueueRepliesAndBody) {
  std::vector<std::string> twelve;
  for (int i = 1; i <= 12; i++) twelve.push_back("e" + std::to_string(i));
  // The queue keeps the newest ten. 12 events into an empty queue leave e3 to e12. 9 old plus 2
  // new make 11, so "a" drops and "b" leads.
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
  // Only string items of an "events" array in a top-level object count. Anything else, HTML
  // included, gives no events.
  for (const auto& tc : replies) EXPECT_EQ(bridgeEvents(tc.body), tc.events) << tc.body;

  // An empty name becomes the default name, and the flag picks "visiting" over "here".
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
  // Held by shared pointers so that the handler the fake service keeps and the test see the same
  // counter and event list.
  std::shared_ptr<std::atomic<int>> twins = std::make_shared<std::atomic<int>>(0);
  // The twin service's events: "e1" to "e12" unless a test names others.
  std::shared_ptr<std::vector<std::string>> events = std::make_shared<std::vector<std::string>>();
  BridgeFixture() {
    for (int i = 1; i <= 12; i++) events->push_back("e" + std::to_string(i));
    svc.add([n = twins, ev = events](const fakes::FakeRequest& r) -> std::optional<fakes::FakeReply> {
      // Declines every other path, so only twin requests are counted.
      if (r.path != "/api/twin") return std::nullopt;
      (*n)++;
      return fakes::FakeReply::json(200, json{{"events", *ev}}.dump());
    });
    svc.install();
    resetSiteState();
    // Clears the visit times and the bridge queue. This is done in both the constructor and the
    // destructor, so no test sees another's state.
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
  // Inside the window one pass posts once, to op=app with a JSON body. It queues the newest ten of
  // the twelve events the fake returned.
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
    // Set directly on cfg under cfgMu, the lock that guards it. With the game off the pass posts
    // nothing.
    cfg.gameOff = true;
  }
  EXPECT_FALSE(bridgePass(now)) << "the game is off";
  {
    std::lock_guard lk(cfgMu);
    cfg.gameOff = false;
  }
  // now + 2 min puts the pass 7 min after the visit began. The counter stays at 1 through all
  // three refusals.
  EXPECT_FALSE(bridgePass(now + 2min)) << "7 min after the visit began";
  t.visitStart = now;
  t.lastSeen = now - 3min;
  setSiteTimes(t);
  EXPECT_FALSE(bridgePass(now)) << "the site left the front 3 min ago";
  EXPECT_EQ(*twins, 1);
}

// What the mascot does for each event of the twin's visitors: a hop for every one, the event's own
// reaction and one of its lines for its time; nothing for a visit that began over 6 minutes ago.
TEST_F(BridgeFixture, TheMascotReactsToEachEvent) {
  const steadyTime now = steadyNow();
  // The clock is held at now, so deadlines such as now + 2 s compare exactly.
  testsupport::heldClock clock(now);
  const struct {
    const char* event;
    std::chrono::milliseconds lineFor;  // 0: says nothing
    std::function<void()> reaction;
  } cases[] = {
      {"pet", 2500ms, [&] { EXPECT_EQ(mascot.happyUntil, now + 2s); }},
      {"ufo", 3000ms, [] {}},
      {"feed", 2500ms, [] {}},
      {"wave", 2500ms, [&] {
         EXPECT_TRUE(waving(now + 1999ms));
         EXPECT_FALSE(waving(now + 2001ms));
       }},
      {"dance", 2500ms, [&] { EXPECT_EQ(mascot.danceUntil, now + 2200ms); }},
      {"throw", 2500ms, [] {}},
      {"gibtsnicht", 0ms, [] {}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.event);
    mascot = mascotRecord{};
    speech = speechRecord{};
    // Resets the mascot, speech and wave before each event, so each reaction is checked alone.
    waveFor(0ms);
    *events = {k.event};
    siteTimes t;
    t.visitStart = t.lastSeen = now;
    setSiteTimes(t);
    ASSERT_TRUE(bridgePass(now));
    // The pass queued the single event, and runBridgeEvents plays the queue and empties it.
    runBridgeEvents();
    EXPECT_EQ(mascot.hopAt, now) << "every event hops";
    k.reaction();
    // The line said is one of the event's own lines, shown until now plus its time: 3 s for ufo,
    // 2.5 s for the others. The unknown event hops but says nothing.
    if (k.lineFor > 0ms) {
      const auto& lines = bridgeLines(k.event);
      EXPECT_NE(std::find(lines.begin(), lines.end(), speech.text), lines.end()) << speech.text;
      EXPECT_EQ(speech.until, now + k.lineFor);
    } else {
      EXPECT_EQ(speech.text, "");
    }
    EXPECT_TRUE(bridgeQueue().empty());
  }
  // Events of a visit that began 6 minutes and a moment ago are dropped.
  mascot = mascotRecord{};
  speech = speechRecord{};
  *events = {"pet"};
  siteTimes t;
  t.visitStart = now - 6min - 1s;
  t.lastSeen = now;
  setSiteTimes(t);
  ASSERT_FALSE(bridgePass(now)) << "the bridge asks no more either";
  t.visitStart = now - 5min;
  setSiteTimes(t);
  // The event is queued while the visit lies 5 min back. The start is then moved past 6 min, so
  // runBridgeEvents drops the event: no hop, no line, and an empty queue.
  ASSERT_TRUE(bridgePass(now));
  t.visitStart = now - 6min - 1s;
  setSiteTimes(t);
  runBridgeEvents();
  EXPECT_EQ(mascot.hopAt, steadyTime{});
  EXPECT_EQ(speech.text, "");
  EXPECT_TRUE(bridgeQueue().empty());
  mascot = mascotRecord{};
  speech = speechRecord{};
}

// The twin hears "visiting" while the visit's walk goes on; a grab ends that walk.
TEST_F(BridgeFixture, AGrabEndsTheVisitForTheTwin) {
  const steadyTime now = steadyNow();
  siteTimes t;
  t.visitStart = t.lastSeen = now;
  // With a romp deadline ahead and the mascot walking, the body says "visiting". After startGrab
  // the next pass says "here".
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
  // Resets the mascot and flight records so the grab does not carry into later tests.
  mascot = mascotRecord{};
  thrown = flightRecord{};
}

}  // namespace
