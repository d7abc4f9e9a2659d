// The phone link: the status record as the phone page receives it (key order, the 20-session cap,
// cuts on character boundaries, the limits' rounding, claudeOff, the default name), the push
// cadence on a held steady clock, the link, and pairing and pushing against the fake service
// (one pairing at a time; a 410 drops the code and pairs again only after 30 s).
#include <gtest/gtest.h>

#include <windows.h>

#include <thread>

#include "base/config.h"
#include "bridge/state.h"
#include "fakes/fakemobile.h"
#include "fakes/fakeservice.h"
#include "support/cfgscope.h"
#include "support/heldclock.h"
#include "support/support.h"
#include "web/mobile.h"
#include "win/device.h"
#include "win/tables.h"

using namespace std::chrono_literals;
using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// Both ID and Project get the same name, so in these tests a session is known by its project name
// alone.
Session sess(const std::string& project, Status st, const std::string& label = "") {
  Session s;
  s.ID = project;
  s.Project = project;
  s.Status = st;
  s.Label = label;
  return s;
}

// One fixed wall-clock instant is passed to mobileRecord and mobileLimit, so checks of reset times
// against it never depend on the real clock.
const Time now = std::chrono::system_clock::from_time_t(1800000000);

// The arguments come in a different order from limit's fields: utilisation, then presence, then
// reset. The default reset is a value-initialised Time, which the "unknown reset keeps the value"
// case below treats as no reset known.
limit lim(double util, bool present = true, Time resets = {}) { return limit{util, resets, present}; }

// Each case feeds mobileRecord a config, a session table, a count of open requests and the known
// flag. The whole record is compared as text, so key order and number formatting count too.
TEST(MobileRecord, TextsAsThePhoneReceivesThem) {
  Config named = defaultConfig();
  named.mascotName = "Bolt";
  named.petMode = true;
  Config off = defaultConfig();
  off.claudeOff = true;
  // open is the count of open requests handed to mobileRecord. known says whether any usage values
  // are known, and without them both limits are null.
  const struct {
    const char* why;
    Config c;
    std::vector<Session> sessions;
    size_t open;
    bool known;
    std::string text;
  } cases[] = {
      {"sorted outer keys, session keys in their order, ended ones left out, the default name", defaultConfig(),
       {sess("alpha", stTool, "Bash: ls"), sess("beta", stEnded), sess("gamma", stInput, "Frage")}, 0, true,
       R"({"limits":{"five":42,"week":null},"mood":"alert","name":"Pemmi","pet":false,"sessions":[)"
       R"({"project":"alpha","status":"arbeitet","label":"Bash: ls"},)"
       R"({"project":"gamma","status":"fragt","label":"Frage"}]})"},
      {"no usage values known: both limits null; the name and pet mode as set", named,
       {sess("a", stDone), sess("b", stReady), sess("c", stError), sess("d", stPermission)}, 0, false,
       R"({"limits":{"five":null,"week":null},"mood":"alert","name":"Bolt","pet":true,"sessions":[)"
       R"({"project":"a","status":"fertig","label":""},{"project":"b","status":"bereit","label":""},)"
       R"({"project":"c","status":"Fehler","label":""},{"project":"d","status":"wartet","label":""}]})"},
      {"an open request needs the user even while nothing works", defaultConfig(), {sess("a", stReady)}, 1, true,
       R"({"limits":{"five":42,"week":null},"mood":"alert","name":"Pemmi","pet":false,"sessions":[)"
       R"({"project":"a","status":"bereit","label":""}]})"},
      {"claudeOff sends no session, mood sleep and no limits, whatever the table holds", off,
       {sess("a", stWorking, "x")}, 1, true,
       R"({"limits":{"five":null,"week":null},"mood":"sleep","name":"Pemmi","pet":false,"sessions":[]})"},
      {"nothing at all: an empty array, not null", defaultConfig(), {}, 0, true,
       R"({"limits":{"five":42,"week":null},"mood":"sleep","name":"Pemmi","pet":false,"sessions":[]})"},
  };
  for (const auto& tc : cases) {
    // The five-hour limit 41.6 rounds to 42. The week limit is built as not present, so it is null
    // in every case.
    ordered_json r = mobileRecord(tc.c, tc.sessions, tc.open, lim(41.6), lim(3, false), tc.known, now);
    EXPECT_EQ(r.dump(), tc.text) << tc.why;
  }
}

// There are 25 working sessions and three of them are ended, which leaves 22. The record keeps the
// first 20 of those in table order and drops the rest.
TEST(MobileRecord, TwentySessionsAtMostInTableOrder) {
  std::vector<Session> all;
  for (int i = 0; i < 25; i++) all.push_back(sess("p" + std::to_string(i), stWorking));
  for (int i : {1, 5, 24}) all[i].Status = stEnded;  // 22 not ended
  ordered_json r = mobileRecord(defaultConfig(), all, 0, {}, {}, false, now);
  ASSERT_EQ(r["sessions"].size(), 20u);
  std::vector<std::string> want;
  // The expectation is built the way the record is: ended entries are skipped and collection stops
  // at 20 names.
  for (int i = 0; i < 25 && want.size() < 20; i++)
    if (i != 1 && i != 5 && i != 24) want.push_back("p" + std::to_string(i));
  for (size_t i = 0; i < 20; i++) EXPECT_EQ(r["sessions"][i]["project"], want[i]) << i;
  // A worked case: after p0 come p2, p3 and p4, then p6 through p21. That is 4 plus 16, which
  // makes 20, so p22 and p23 fall off.
  EXPECT_EQ(r["sessions"][19]["project"], "p21");
}

// Project names are cut to 60 bytes and labels to 120 bytes. A cut never keeps half of a
// multi-byte UTF-8 sequence: a character that would cross the limit is dropped whole.
TEST(MobileRecord, NamesAndLinesCutOnCharacterBoundaries) {
  const std::string ae = "\xC3\xA4";  // ä: two bytes
  const struct {
    const char* why;
    std::string project, label;
    std::string wantProject, wantLabel;
  } cases[] = {
      {"the 61st byte is the second of ä: the name keeps 59 bytes", std::string(59, 'n') + ae + std::string(9, 'z'),
       "", std::string(59, 'n'), ""},
      {"ä ends exactly at 60 bytes: it stays", std::string(58, 'n') + ae + "zz", "", std::string(58, 'n') + ae, ""},
      {"a name of 60 bytes is whole", std::string(60, 'n'), "", std::string(60, 'n'), ""},
      // 119 ä are 119 characters but 238 bytes: the line is cut to 120 bytes, 60 whole ä.
      {"a line of two-byte letters is cut to 120 bytes", "p", [&] {
         std::string s;
         for (int i = 0; i < 119; i++) s += ae;
         return s;
       }(),
       "p", [&] {
         std::string s;
         for (int i = 0; i < 60; i++) s += ae;
         return s;
       }()},
      {"line breaks and runs of blanks collapse to one line", "p", "  Bash:\n  ls   -la \r\n", "p", "Bash: ls -la"},
  };
  for (const auto& tc : cases) {
    // Each case is sent as the only session, in a working state, so the cut values always sit at
    // index 0.
    ordered_json r = mobileRecord(defaultConfig(), {sess(tc.project, stWorking, tc.label)}, 0, {}, {}, false, now);
    EXPECT_EQ(r["sessions"][0]["project"], tc.wantProject) << tc.why;
    EXPECT_EQ(r["sessions"][0]["label"], tc.wantLabel) << tc.why;
    // nlohmann's dump throws on invalid UTF-8 by default, so a split character would surface here
    // as an exception.
    EXPECT_NO_THROW(r.dump()) << tc.why << ": valid UTF-8";
  }
}

// mobileLimit rounds half up and clamps the result to 0 to 100. A reset time before now gives 0,
// and a missing window or no known values gives null.
TEST(MobileRecord, LimitRounding) {
  const struct {
    const char* why;
    limit l;
    bool known;
    json want;
  } cases[] = {
      {"a half rounds up", lim(49.5), true, 50},
      {"just under a half rounds down", lim(49.49), true, 49},
      {"above 100 is 100", lim(100.4), true, 100},
      {"below 0 is 0", lim(-3), true, 0},
      {"a reset in the past is 0 whatever the use", lim(87, true, now - 1s), true, 0},
      {"a reset ahead keeps the value", lim(87, true, now + 1h), true, 87},
      {"an unknown reset keeps the value", lim(12.5), true, 13},
      {"a window not present is null", lim(50, false), true, nullptr},
      {"no values known at all is null", lim(50), false, nullptr},
  };
  for (const auto& tc : cases) EXPECT_EQ(mobileLimit(tc.l, tc.known, now), tc.want) << tc.why;
}

// The cadence rules checked here: nothing pushed yet or a new code goes out at once, unchanged
// code and text go out again at 30 s, and changed text goes out from 3 s after the last push.
TEST(MobileLoop, PushCadence) {
  const steadyTime t0 = steadyTime{} + 1000h;
  const mobileMemo last{"K1", "A", t0};
  const struct {
    const char* why;
    mobileMemo memo;
    std::string code, text;
    std::chrono::milliseconds after;
    bool due;
  } cases[] = {
      {"nothing pushed yet", mobileMemo{}, "K1", "A", 0ms, true},
      {"a new code goes out at once", last, "K2", "A", 0ms, true},
      {"same code and text: not before 30 s", last, "K1", "A", 29999ms, false},
      {"same code and text: at 30 s", last, "K1", "A", 30000ms, true},
      {"changed content 1 s after the push waits", last, "K1", "B", 1000ms, false},
      {"changed content just under 3 s waits", last, "K1", "B", 2999ms, false},
      {"changed content from 3 s on goes out", last, "K1", "B", 3000ms, true},
  };
  for (const auto& tc : cases) EXPECT_EQ(mobilePushDue(tc.memo, tc.code, tc.text, t0 + tc.after), tc.due) << tc.why;

  // On the task's 2 s ticks an unchanged record goes out every 30 to 32 s.
  mobileMemo m;
  std::vector<int> sentAt;
  // This simulates the task calling mobilePushDue every 2 s and recording each push in the memo.
  // Since 30 is a multiple of 2, the pushes land exactly at 0, 30, 60 and 90.
  for (int s = 0; s <= 100; s += 2) {
    if (!mobilePushDue(m, "K1", "A", t0 + std::chrono::seconds(s))) continue;
    m = mobileMemo{"K1", "A", t0 + std::chrono::seconds(s)};
    sentAt.push_back(s);
  }
  EXPECT_EQ(sentAt, (std::vector<int>{0, 30, 60, 90}));
}

// A pairing is due only when none is running, and either the task has not paired yet or strictly
// more than 30 s have passed since its own last pairing started.
TEST(MobileLoop, OwnPairingsAtMostEvery30s) {
  const steadyTime t0 = steadyTime{} + 1000h;
  const struct {
    const char* why;
    bool pairing;
    steadyStamp last;
    std::chrono::milliseconds after;
    bool due;
  } cases[] = {
      {"the first since start pairs at once", false, std::nullopt, 0ms, true},
      {"while one runs: none", true, std::nullopt, 0ms, false},
      {"exactly 30 s after its own: not yet", false, t0, 30000ms, false},
      {"more than 30 s after its own", false, t0, 30001ms, true},
  };
  for (const auto& tc : cases) EXPECT_EQ(mobilePairDue(tc.pairing, tc.last, t0 + tc.after), tc.due) << tc.why;
}

// Each test gets a temporary app-data folder, and cfgScope turns the link off, clears the code and
// clears claudeOff. The fake phone module is served by the fake service.
struct MobileFixture : ::testing::Test {
  testsupport::TempAppData dir{true};
  testsupport::cfgScope keep{[](Config& c) {
    c.mobileOn = false;
    c.mobileCode.clear();
    c.claudeOff = false;
  }};
  fakes::FakeService svc;
  fakes::FakeMobile phone;
  MobileFixture() {
    svc.add(phone.module());
    svc.install();
    // Mobile state and any wake signal left over from an earlier test are cleared, so the checks
    // on mobileWake.take() see only this test's signals.
    resetMobileState();
    mobileWake.take();
  }
  ~MobileFixture() override {
    // A pairing may still be running on another thread. The teardown waits for it before resetting
    // state, so it cannot write into the next test.
    EXPECT_TRUE(testsupport::waitFor([] { return !mobileState().pairing; })) << "a pairing still runs";
    resetMobileState();
    // Both environment variables are cleared so an override set in one test, such as the
    // unreachable address below, does not reach the next.
    SetEnvironmentVariableW(L"ORVISK_WEB_SERVICE", nullptr);
    SetEnvironmentVariableW(L"ORVISK_GITHUB_API", nullptr);
  }
  // Tests change the shared cfg only while holding cfgMu, since a pairing thread may be reading or
  // writing it at the same time.
  static void set(const std::function<void(Config&)>& fn) {
    std::lock_guard lk(cfgMu);
    fn(cfg);
  }
};

TEST_F(MobileFixture, LinkEscapesTheCodeAsAQueryValue) {
  // The code is encoded as a query value: a space becomes +, & becomes %26, = becomes %3D and /
  // becomes %2F.
  EXPECT_EQ(mobileLink("K7 Q&2"), svc.base() + "/m?code=K7+Q%262");
  EXPECT_EQ(mobileLink("a=b/c"), svc.base() + "/m?code=a%3Db%2Fc");
}

TEST_F(MobileFixture, NothingGoesOutWhileTheLinkIsOff) {
  set([](Config& c) { c.mobileCode = "K1"; });
  // With the held clock, clock.advance moves time forward without sleeping, so the 31 s steps
  // below cost nothing.
  testsupport::heldClock clock;
  mobileMemo memo;
  steadyStamp lastPair;
  for (int i = 0; i < 3; i++) {
    // The code is set but mobileOn stays false from the fixture, so three passes, each more than
    // 30 s apart, must send nothing at all.
    mobilePass(memo, lastPair);
    clock.advance(31s);
  }
  EXPECT_TRUE(svc.requests().empty());
}

TEST_F(MobileFixture, PairsThenPushesTheRecordUnderTheCode) {
  set([](Config& c) { c.mobileOn = true; });
  testsupport::heldClock clock;
  mobileMemo memo;
  steadyStamp lastPair;
  // The pairing finishes in the background, so the line below polls until a code is stored and
  // pairing has ended.
  mobilePass(memo, lastPair);  // no code: the task pairs
  ASSERT_TRUE(testsupport::waitFor([] { return !cfgValue(&Config::mobileCode).empty() && !mobileState().pairing; }));
  // This is the code the fake phone hands out by default. The reload shows it was written to the
  // saved config, not just kept in memory.
  EXPECT_EQ(getCfg().mobileCode, "K7 Q&2");
  EXPECT_EQ(reloadCfg().mobileCode, "K7 Q&2") << "saved";
  EXPECT_TRUE(mobileWake.take()) << "a new code wakes the task";
  ASSERT_EQ(phone.bodies("pair").size(), 1u);
  EXPECT_EQ(json::parse(phone.bodies("pair")[0]), json({{"device", deviceID()}}));

  // The memo is still empty, so this first pass after pairing pushes at once.
  mobilePass(memo, lastPair);
  ASSERT_EQ(phone.bodies("push").size(), 1u);
  ordered_json body = ordered_json::parse(phone.bodies("push")[0]);
  EXPECT_EQ(body["device"], deviceID());
  EXPECT_EQ(body["status"]["name"], "Pemmi");
  EXPECT_TRUE(mobileState().lastPush.has_value());
  EXPECT_EQ(mobileState().err, "");
  auto reqs = svc.requestsTo("/api/mobile");
  EXPECT_EQ(reqs.back().header("content-type"), "application/json");
  EXPECT_EQ(reqs.back().query, "op=push");

  // The record is unchanged, so after 2 s nothing goes out. At 30 s in total the same record goes
  // out again.
  clock.advance(2s);
  mobilePass(memo, lastPair);
  EXPECT_EQ(phone.bodies("push").size(), 1u) << "unchanged within 30 s";
  clock.advance(28s);
  mobilePass(memo, lastPair);
  EXPECT_EQ(phone.bodies("push").size(), 2u) << "again after 30 s";

  // Off for one pass and on again with the same code: the pass after the switch pushes at once.
  set([](Config& c) { c.mobileOn = false; });
  clock.advance(2s);
  mobilePass(memo, lastPair);
  set([](Config& c) { c.mobileOn = true; });
  clock.advance(1s);
  // This pass is 3 s after the last push, with the same content, which by the cadence alone would
  // wait until 30 s. The test requires a push here all the same.
  mobilePass(memo, lastPair);
  EXPECT_EQ(phone.bodies("push").size(), 3u) << "pushed on the first pass after switching on";
}

TEST_F(MobileFixture, GoneCodeIsDroppedAndPairedAgainAfter30s) {
  set([](Config& c) { c.mobileOn = true; });
  testsupport::heldClock clock;
  mobileMemo memo;
  steadyStamp lastPair;
  mobilePass(memo, lastPair);  // pairs at once
  ASSERT_TRUE(testsupport::waitFor([] { return !cfgValue(&Config::mobileCode).empty() && !mobileState().pairing; }));

  // The next push is answered with 410. The code is then cleared in memory and in the saved
  // config, and no error text is set.
  phone.queue("push", fakes::FakeReply::json(410, "{}"));
  clock.advance(1s);
  mobilePass(memo, lastPair);
  EXPECT_EQ(getCfg().mobileCode, "");
  EXPECT_EQ(reloadCfg().mobileCode, "") << "saved";
  EXPECT_EQ(mobileState().err, "") << "no message for a dropped code";

  // Passes up to exactly 30 s after the task's own pairing start none: no loop of pairings.
  for (int t = 2; t <= 30; t += 2) {
    // Times are set relative to lastPair, the start of the task's own pairing. Up to exactly 30 s
    // no new pairing is due, because more than 30 s are required.
    clock.setSteady(*lastPair + std::chrono::seconds(t));
    mobilePass(memo, lastPair);
  }
  EXPECT_EQ(phone.bodies("pair").size(), 1u);
  // At 32 s a pairing is due again, and it stores the fake's default code once more.
  clock.setSteady(*lastPair + 32s);
  mobilePass(memo, lastPair);
  ASSERT_TRUE(testsupport::waitFor([&] { return phone.bodies("pair").size() == 2 && !mobileState().pairing; }));
  EXPECT_EQ(getCfg().mobileCode, "K7 Q&2");
}

TEST_F(MobileFixture, OnePairingAtATime) {
  // The stalled reply keeps the first pairing running for 600 ms, long enough for the calls below
  // to find it still in progress.
  fakes::FakeReply slow = fakes::FakeReply::json(200, R"({"code":"S1"})");
  slow.stallMs = 600;
  phone.queue("pair", slow);
  // Here mobilePair(false) waits for the reply, so it runs on its own thread while the main thread
  // tests the overlap.
  std::thread first([] { mobilePair(false); });
  ASSERT_TRUE(testsupport::waitFor([] { return mobileState().pairing; }));
  // The mobileOn switch below has the task make a pass of its own. It finds a pairing running and
  // starts none, so exactly one pair request reaches the phone.
  mobilePair(true);  // returns at once: one runs
  set([](Config& c) { c.mobileOn = true; });
  mobileMemo memo;
  steadyStamp lastPair;
  mobilePass(memo, lastPair);  // the task sees it running and starts none
  first.join();
  EXPECT_EQ(phone.bodies("pair").size(), 1u);
  EXPECT_EQ(getCfg().mobileCode, "S1");
}

TEST_F(MobileFixture, PairingFailuresAndPushFailures) {
  const struct {
    const char* why;
    fakes::FakeReply reply;
    std::string err;
  } cases[] = {
      {"the service's own error text", fakes::FakeReply::json(403, R"({"error":"Gerät gesperrt"})"),
       "Kopplung fehlgeschlagen: Gerät gesperrt"},
      {"no error text: the status", fakes::FakeReply::json(500, "nope"), "Kopplung fehlgeschlagen (HTTP 500)"},
      {"200 with a blank code is no pairing", fakes::FakeReply::json(200, R"({"code":"  "})"),
       "Kopplung fehlgeschlagen (HTTP 200)"},
  };
  set([](Config& c) { c.mobileCode = "OLD"; });
  for (const auto& tc : cases) {
    phone.queue("pair", tc.reply);
    // Each refused pairing must leave the stored code "OLD" as it was and clear the pairing flag,
    // with the message built from the reply.
    mobilePair(true);
    EXPECT_EQ(mobileState().err, tc.err) << tc.why;
    EXPECT_EQ(getCfg().mobileCode, "OLD") << tc.why << ": a refused renewal keeps the old code";
    EXPECT_FALSE(mobileState().pairing) << tc.why;
  }

  // A push the service refuses keeps the code and says so; the next success clears it.
  set([](Config& c) { c.mobileOn = true; });
  testsupport::heldClock clock;
  mobileMemo memo;
  steadyStamp lastPair;
  phone.queue("push", fakes::FakeReply::json(503, "{}"));
  // A 503 push answer keeps the code and sets the retry message. The next push, 30 s later with
  // the same content, succeeds and clears it.
  mobilePass(memo, lastPair);
  EXPECT_EQ(mobileState().err, "Senden fehlgeschlagen – versuche es gleich wieder.");
  EXPECT_EQ(getCfg().mobileCode, "OLD");
  clock.advance(30s);
  mobilePass(memo, lastPair);
  EXPECT_EQ(mobileState().err, "");

  // Pointing the service at port 1 on the loopback address makes the connection fail, which gives
  // the no-connection message.
  SetEnvironmentVariableW(L"ORVISK_WEB_SERVICE", L"http://127.0.0.1:1");
  mobilePair(false);
  EXPECT_EQ(mobileState().err, "Keine Verbindung zur Pemmi-Webseite.");
}

}  // namespace
