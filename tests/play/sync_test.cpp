// Play counters, the outbox and the sync task against the fake game service.
#include "support/playenv.h"
#include "win/secrets.h"
#include "base/text.h"
#include "web/account.h"

#include <memory>
#include <mutex>
#include <thread>

#include "bridge/remotepc.h"
#include "play/items.h"

using nlohmann::json;
using fakes::FakeReply;

namespace {

using PlaySync = PlayEnv;

int64_t pending(const std::string& key) {
  Config c = getCfg();
  auto it = c.playPending->find(key);
  return it == c.playPending->end() ? 0 : it->second;
}

void setPending(const std::string& key, int64_t v) {
  std::lock_guard lk(cfgMu);
  auto m = *cfg.playPending;
  m[key] = v;
  cfg.playPending = countMap(m);
}

TEST_F(PlaySync, CountsAreCappedAndPetsSendNoSignal) {
  for (int i = 0; i < 600; i++) playCount("pet");
  EXPECT_EQ(pending("pet"), 500);
  EXPECT_FALSE(playTrigger.take());
  advance(30);
  EXPECT_TRUE(playSyncDue());  // counted after the last attempt

  playCount("feed");
  EXPECT_TRUE(playTrigger.take());

  playCount("ufo");
  playCount("bin");
  playCount("ufo");
  EXPECT_EQ(getCfg().moments, "ufo,bin");
  EXPECT_EQ(restart().moments, "ufo,bin");
}

TEST_F(PlaySync, CountNAndCountMaxRules) {
  const struct {
    const char* why;
    bool max;
    int64_t start, arg, want;
  } cases[] = {
      {"adds below the cap", false, 4999, 3, 5002},
      {"nothing at the cap", false, 5000, 3, 5000},
      {"nothing for zero", false, 4, 0, 4},
      {"nothing for negative", false, 4, -2, 4},
      {"max raises", true, 3, 12, 12},
      {"max never lowers", true, 15, 12, 15},
  };
  for (auto& tc : cases) {
    setPending("k", tc.start);
    if (tc.max)
      playCountMax("k", tc.arg);
    else
      playCountN("k", tc.arg);
    EXPECT_EQ(pending("k"), tc.want) << tc.why;
  }
  EXPECT_FALSE(playTrigger.take());
  // A change is saved; a max that changes nothing leaves the file as it was.
  playCountN("tricksShown", 2);
  EXPECT_EQ((*restart().playPending).at("tricksShown"), 2);
  std::string before = testsupport::readFile(cfgFile());
  playCountMax("tricksShown", 1);
  EXPECT_EQ(testsupport::readFile(cfgFile()), before);
}

TEST_F(PlaySync, SyncSendsBatchAndPayload) {
  {
    std::lock_guard lk(cfgMu);
    cfg.coins = 30;
    cfg.hunger = 70;
    cfg.energy = 50;
    cfg.fun = 20;
    cfg.trailItem = "trail:stars";
  }
  playCount("claude");
  playCount("claude");
  playSync();
  auto calls = svc.calls("sync");
  ASSERT_EQ(calls.size(), 1u);
  const json& b = calls[0].body;
  EXPECT_EQ(b["seq"], 1);
  EXPECT_EQ(b["counts"], json({{"claude", 2}}));
  EXPECT_EQ(b["day"], "2027-01-15");
  EXPECT_EQ(b["device"], deviceID());
  EXPECT_EQ(b["ach"], json::array());  // not migrated yet: sent even when empty
  // 30 lucky coins meet every coin rule of the older wardrobe
  EXPECT_EQ(b["owned_local"], json({"back:rainbowcape", "fur:gold", "fur:zebra", "neck:pearls", "species:axolotl"}));
  EXPECT_EQ(b["lucky"], 30);
  EXPECT_EQ(b["needs"], json({{"hunger", 70}, {"energy", 50}, {"fun", 20}}));

  Config c = getCfg();
  EXPECT_FALSE(c.playOutbox.present());
  EXPECT_EQ((*c.playState)["level"], 2);
  EXPECT_EQ(syncStatusText(), "");
  EXPECT_EQ(svc.applied(c.acct), (std::map<std::string, int64_t>{{"claude", 2}}));

  {
    std::lock_guard lk(cfgMu);
    cfg.needsOff = true;
  }
  advance(21);
  playSync();
  calls = svc.calls("sync");
  ASSERT_EQ(calls.size(), 2u);
  const json& b2 = calls[1].body;
  EXPECT_EQ(b2["seq"], 2);
  EXPECT_EQ(b2["counts"], json::object());  // nothing counted: still a batch
  EXPECT_FALSE(b2.contains("needs"));
}

TEST_F(PlaySync, DeviceIsNamedByTheMachine) {
  const struct {
    const char* why;
    std::string guid, folder, want;
  } cases[] = {
      {"machine GUID", "6f1c2a8e-93b4-4d2f-a0e1-5c7b9d3e8f21", "C:\\x", "f7a86e424c907b004f191e7947dc658c"},
      {"written in upper case", "6F1C2A8E-93B4-4D2F-A0E1-5C7B9D3E8F21", "C:\\y", "f7a86e424c907b004f191e7947dc658c"},
      {"no GUID: the folder, lower-cased", "", "C:\\Users\\J\u00dcRGEN\\AppData\\Roaming\\Orvisk",
       "58bd4cfba62df6f145349d4e9a4452d7"},
  };
  for (auto& tc : cases) EXPECT_EQ(deviceIDOf(tc.guid, tc.folder), tc.want) << tc.why;

  // Every caller sees the one id, however many ask first at once.
  std::vector<std::string> seen(8);
  std::vector<std::thread> askers;
  for (auto& s : seen) askers.emplace_back([&s] { s = deviceID(); });
  for (auto& t : askers) t.join();
  for (auto& s : seen) EXPECT_EQ(s, seen[0]);
  std::string guid = windowsMachineGuid();
  ASSERT_FALSE(guid.empty()) << "the Wine prefix has a machine GUID";
  EXPECT_EQ(seen[0], deviceIDOf(guid, ""));
}

TEST_F(PlaySync, LocalItemsMoveOnceAndOnlyWhenAcknowledged) {
  {
    std::lock_guard lk(cfgMu);
    cfg.coins = 30;
  }
  std::vector<std::string> local = ownedLocal(getCfg());
  ASSERT_FALSE(local.empty()) << "30 coins earn items under the older rules";
  svc.queue("sync", FakeReply::json(500, "{}"));
  playSync();
  EXPECT_FALSE(getCfg().playMigrated) << "not acknowledged";
  for (int i = 0; i < 2; i++) {
    const json b = svc.calls("sync").back().body;
    EXPECT_EQ(b["owned_local"], json(local));
    EXPECT_EQ(b["lucky"], 30);
    advance(21);
    playSync();
  }
  EXPECT_TRUE(getCfg().playMigrated);
  const json b = svc.calls("sync").back().body;
  for (const char* k : {"ach", "owned_local", "lucky"}) EXPECT_FALSE(b.contains(k)) << k;
}

// The worn hat goes out as it is worn: none, a free one, or none when it is still locked.
TEST_F(PlaySync, SyncNamesTheWornHat) {
  const struct {
    const char* set;
    const char* sent;
  } cases[] = {{"none", ""}, {"auto", ""}, {"party", "party"}, {"witch", ""}};
  for (auto& tc : cases) {
    {
      std::lock_guard lk(cfgMu);
      cfg.headItem = tc.set;
    }
    advance(21);
    playSync();
    EXPECT_EQ(svc.calls("sync").back().body["equipped"]["head"], tc.sent) << tc.set;
  }
}

TEST_F(PlaySync, NoIdentityAndNoSyncWhileTheConfigurationCannotBeRead) {
  {
    std::lock_guard lk(cfgMu);
    cfg.mascotName = "Kim";
  }
  saveConfig(getCfg());
  HANDLE held = CreateFileW(u16(cfgFile()).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  Config c = restart();
  ASSERT_TRUE(configUnreadable());
  EXPECT_EQ(c.mascotName, "");  // defaults stand in
  playCount("claude");
  ensureAccount();
  playSync();
  EXPECT_EQ(getCfg().acct, "");
  EXPECT_TRUE(svc.calls("sync").empty());

  CloseHandle(held);
  c = restart();
  ASSERT_FALSE(configUnreadable());
  EXPECT_EQ(c.mascotName, "Kim");
  advance(21);
  playSync();
  EXPECT_EQ(getCfg().acct.size(), 32u);
  EXPECT_EQ(svc.calls("sync").size(), 1u);
}

TEST_F(PlaySync, AttemptsCloserThan21sAreSkipped) {
  playSync();
  advance(20);
  playSync();
  EXPECT_EQ(svc.calls("sync").size(), 1u);
  advance(1);
  playSync();
  EXPECT_EQ(svc.calls("sync").size(), 2u);
}

TEST_F(PlaySync, FailedSyncKeepsBatchAndResendsItAfterRestart) {
  playCount("claude");
  playCount("claude");
  svc.queue("sync", FakeReply::json(500, "{}"));
  playSync();
  Config c = getCfg();
  ASSERT_TRUE(c.playOutbox.present());
  playBatch sent = *c.playOutbox;
  EXPECT_EQ(sent.seq, 1);
  EXPECT_EQ(syncStatusText(), "Server antwortet gerade nicht (500)");

  playCount("feed");  // gathers beside the waiting batch
  c = restart();
  ASSERT_TRUE(c.playOutbox.present());
  EXPECT_EQ(*c.playOutbox, sent);
  advance(86400);  // the next day: the batch keeps its own day
  playSync();
  auto calls = svc.calls("sync");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].body["seq"], sent.seq);
  EXPECT_EQ(calls[1].body["counts"], json({{"claude", 2}}));
  EXPECT_EQ(calls[1].body["day"], sent.day);
  EXPECT_EQ(pending("feed"), 1);

  advance(21);
  playSync();
  calls = svc.calls("sync");
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[2].body["seq"], 2);
  EXPECT_EQ(calls[2].body["counts"], json({{"feed", 1}}));
  EXPECT_EQ(calls[2].body["day"], "2027-01-16");
  EXPECT_EQ(svc.applied(getCfg().acct), (std::map<std::string, int64_t>{{"claude", 2}, {"feed", 1}}));
}

TEST_F(PlaySync, FailureStatusesAndPauses) {
  const std::string big(5u << 20, ' ');
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  const struct {
    const char* why;
    FakeReply reply;
    bool offline;
    std::string text;
    int64_t blockedFor;  // seconds after which the next attempt goes out
  } cases[] = {
      {"paused with text", FakeReply::json(503, R"({"error":"Wartung bis 12 Uhr"})"), false, "Wartung bis 12 Uhr", 21},
      {"paused", FakeReply::json(503, "{}"), false, "Das Spiel ist gerade pausiert", 21},
      {"account creation limited", FakeReply::json(429, R"({"error":"","code":"create"})"), false,
       "Konto kann gerade nicht angelegt werden – Pemmi versucht es später wieder", 30 * 60 + 21},
      {"too many requests", FakeReply::json(429, R"({"error":"langsam"})"), false, "", 21},
      {"server fault", FakeReply::json(502, "Bad Gateway"), false, "Server antwortet gerade nicht (502)", 21},
      {"not JSON", FakeReply::json(200, "<html>WLAN-Anmeldung</html>"), false, "Ungültige Antwort vom Server", 21},
      {"5 MiB", FakeReply::json(200, "{\"level\":2," + big + "}"), false, "Ungültige Antwort vom Server", 21},
      {"nested 100,000 deep", FakeReply::json(200, "{\"level\":2,\"x\":" + deep + "}"), false,
       "Ungültige Antwort vom Server", 21},
      {"unreachable", {}, true, "offline – wird später nachgeholt", 21},
  };
  int64_t seq = 0;
  for (auto& tc : cases) {
    SCOPED_TRACE(tc.why);
    svc.install();
    resetPlaySync();
    playCount("claude");
    if (tc.offline)
      goOffline();
    else
      svc.queue("sync", tc.reply);
    size_t before = svc.calls("sync").size();
    playSync();
    EXPECT_EQ(syncStatusText(), tc.text);
    Config c = getCfg();
    ASSERT_TRUE(c.playOutbox.present());
    if (seq == 0) seq = c.playOutbox->seq;
    EXPECT_EQ(c.playOutbox->seq, seq);  // the same batch every time
    EXPECT_TRUE(restart().playOutbox.present());  // config.json intact, batch on disk
    EXPECT_EQ(svc.calls("sync").size(), before + (tc.offline ? 0 : 1));

    svc.install();
    svc.queue("sync", FakeReply::json(500, "{}"));  // whatever goes out next, keep the batch
    advance(tc.blockedFor - 1);
    playSync();
    EXPECT_EQ(svc.calls("sync").size(), before + (tc.offline ? 0 : 1)) << "sent too early";
    advance(1);
    playSync();
    EXPECT_EQ(svc.calls("sync").size(), before + (tc.offline ? 1 : 2)) << "not sent when due";
  }
}

TEST_F(PlaySync, CrashAroundTheBatchNeverLosesOrDoublesCounts) {
  enum crashAt { beforeBatchSaved, afterBatchSaved, afterServiceApplied };
  const struct {
    const char* why;
    crashAt at;
  } cases[] = {
      {"killed while the batch was being saved", beforeBatchSaved},
      {"killed after the batch was saved, before it was sent", afterBatchSaved},
      {"killed after the service counted it, before the answer was stored", afterServiceApplied},
  };
  for (auto& tc : cases) {
    SCOPED_TRACE(tc.why);
    {
      std::lock_guard lk(cfgMu);
      cfg = defaultConfig();
    }
    svc.install();
    resetPlaySync();
    ensureAccount();
    for (int i = 0; i < 3; i++) playCount("claude");
    std::string acct = getCfg().acct;
    std::string beforeSync = testsupport::readFile(cfgFile());
    ASSERT_NE(beforeSync, "");
    auto appliedBefore = svc.applied(acct);

    if (tc.at == afterServiceApplied) {
      svc.applyThenFailNextSync();
    } else {
      goOffline();
    }
    playSync();
    if (tc.at == beforeBatchSaved) {
      // The rename never happened: the old file and a torn temp file are what is left.
      ASSERT_TRUE(testsupport::writeFile(cfgFile(), beforeSync));
      ASSERT_TRUE(testsupport::writeFile(cfgFile() + ".tmp", "{\"playOutbox\":{\"seq\""));
    }
    Config c = restart();
    EXPECT_EQ(c.acct, acct);

    svc.install();
    advance(21);
    resetPlaySync();
    playSync();
    EXPECT_FALSE(getCfg().playOutbox.present());
    EXPECT_EQ(svc.applied(acct)["claude"], appliedBefore["claude"] + 3);
  }
}

// A configuration carried to another PC or user, or one damaged byte in the seal: the identity,
// its secret and the unsent progress stay as stored, nothing is synced, and counting goes on.
TEST_F(PlaySync, IdentityThatCannotBeOpenedIsKeptAndNotSynced) {
  std::string sealed = base64(dpapiProtect(std::string(64, 'b')).value());
  auto damaged = [&](size_t at) {
    std::string s = sealed;
    s[at] = s[at] == 'Q' ? 'R' : 'Q';
    return s;
  };
  const struct {
    const char* why;
    json acct, sec;
  } cases[] = {
      {"seal damaged in its body", std::string(32, 'a'), damaged(sealed.size() / 2)},
      {"seal damaged in its header", std::string(32, 'a'), damaged(2)},
      {"identity of the wrong type", 12345, sealed},
  };
  for (auto& tc : cases) {
    SCOPED_TRACE(tc.why);
    json file = {{"acct", tc.acct},
                 {"sec", tc.sec},
                 {"playSeq", 6},
                 {"playOutbox", {{"seq", 6}, {"counts", {{"claude", 12}, {"pet", 3}}}, {"day", "2027-01-14"}}}};
    ASSERT_TRUE(testsupport::writeFile(cfgFile(), file.dump()));
    restart();
    resetPlaySync();
    EXPECT_FALSE(gameOn(getCfg()));
    playCount("claude");
    ensureAccount();
    advance(60);
    playSync();
    EXPECT_TRUE(svc.calls("sync").empty());
    EXPECT_NE(syncStatusText(), "");
    json kept = json::parse(testsupport::readFile(cfgFile()));
    EXPECT_EQ(kept["acct"], tc.acct);
    if (tc.sec == sealed)
      EXPECT_EQ(restart().sec, std::string(64, 'b'));  // sealed anew, the same secret
    else
      EXPECT_EQ(kept["sec"], tc.sec);
    EXPECT_EQ(kept["playSeq"], 6);
    EXPECT_EQ(kept["playOutbox"], file["playOutbox"]);
    EXPECT_EQ(kept["playPending"]["claude"], 1);
  }
}

// A malformed identity is replaced, but what it had not yet sent goes with the new one.
TEST_F(PlaySync, NewIdentityKeepsUnsentCounts) {
  {
    std::lock_guard lk(cfgMu);
    cfg.acct = "short";
    cfg.playSeq = 6;
    playBatch b;
    b.seq = 6;
    b.counts = {{"claude", 12}, {"pet", 3}};
    cfg.playOutbox = cow<playBatch>(b);
    cfg.playPending = countMap({{"claude", 1}});
  }
  playSync();
  ASSERT_EQ(svc.calls("sync").size(), 1u);
  auto body = svc.calls("sync").back().body;
  EXPECT_EQ(body["seq"], 1);
  EXPECT_EQ(body["counts"], json({{"claude", 13}, {"pet", 3}}));
}

TEST_F(PlaySync, ReplyForAReplacedIdentityIsDropped) {
  playCount("claude");
  svc.duringSync([] {
    // The user signs in while the request runs: the account part swaps the identity.
    updateCfg([](Config* c) { c->acct = std::string(32, 'e'); });
    playIdentityGen++;
  });
  playSync();
  Config c = getCfg();
  EXPECT_FALSE(c.playState.present());
  EXPECT_FALSE(c.playMigrated);
  ASSERT_TRUE(c.playOutbox.present());  // not acknowledged for the new identity
  EXPECT_EQ(c.playOutbox->seq, 1);
}

TEST_F(PlaySync, TriggersCoalesceIntoOnePendingSync) {
  // The task's waits run on the test clock; a 25 s wait is where later counts arrive.
  int waits25 = 0;
  setPlayWait([&](std::chrono::milliseconds d, wakeSignal* sig) {
    if (sig && sig->take()) return true;
    advance(std::chrono::duration_cast<std::chrono::seconds>(d).count());
    if (!sig && ++waits25 == 1) {
      playCount("feed");  // 1 s after the first call
      playCount("dance");  // dropped: one signal is already waiting
    }
    return false;
  });
  playCount("claude");
  playLoopTurn();
  EXPECT_EQ(svc.calls("sync").size(), 1u);
  playLoopTurn();
  EXPECT_EQ(svc.calls("sync").size(), 2u);
  playLoopTurn();  // 120 s, nothing new, nothing due
  playLoopTurn();
  EXPECT_EQ(svc.calls("sync").size(), 2u);
  // The counts made during the first wait ride with the first batch; the second sync only
  // answers the signal that waited.
  auto calls = svc.calls("sync");
  EXPECT_EQ(calls[0].body["counts"], json({{"claude", 1}, {"dance", 1}, {"feed", 1}}));
  EXPECT_EQ(calls[1].body["counts"], json::object());
}

TEST_F(PlaySync, SyncDueRules) {
  playSync();  // attempt at t0
  advance(30);
  EXPECT_FALSE(playSyncDue());
  advance(900 - 30);
  EXPECT_TRUE(playSyncDue());  // 900 s since the attempt

  advance(21);
  playSync();
  EXPECT_FALSE(playSyncDue());
  hubForeground = true;
  EXPECT_TRUE(playSyncDue());
  hubForeground = false;
  playCountN("rides", 1);  // no count time, no signal
  EXPECT_FALSE(playSyncDue());
  svc.queue("sync", FakeReply::json(500, "{}"));
  advance(21);
  playSync();
  EXPECT_TRUE(playSyncDue());  // a waiting batch with counts
}

}  // namespace

namespace {

TEST_F(PlaySync, ASecondClickWhileTheFirstRunsSendsNothing) {
  const struct {
    const char* op;
    std::function<void()> click, other;
  } cases[] = {
      {"buy", [] { buyItem("head:crown", "Krone"); }, [] { buyItem("neck:scarf", "Schal"); }},
      {"claim", [] { claimReward("quest:q7"); }, [] { claimReward("pass:3"); }},
  };
  for (auto& tc : cases) {
    SCOPED_TRACE(tc.op);
    std::atomic<bool> clickedAgain{false};
    // The first request is still being answered when the user clicks again.
    svc.during(tc.op, [&] {
      tc.click();
      clickedAgain = true;
    });
    tc.click();
    ASSERT_TRUE(testsupport::waitFor([&] { return clickedAgain.load(); }));
    // Another item or reward goes at once; a repeated click would have been sent before it.
    tc.other();
    ASSERT_TRUE(testsupport::waitFor([&] { return svc.calls(tc.op).size() >= 2; }));
    auto calls = svc.calls(tc.op);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_NE(calls[1].body, calls[0].body);
    // Once the first is over, the same click goes out again.
    EXPECT_TRUE(testsupport::waitFor([&] {
      if (svc.calls(tc.op).size() < 3) tc.click();
      return svc.calls(tc.op).size() == 3;
    }));
    calls = svc.calls(tc.op);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[2].body, calls[0].body);
  }
}

// The client reports how a purchase or claim ended and leaves showing it to the GUI side.
TEST_F(PlaySync, BuyAndClaimReportHowTheyEnded) {
  // Shared with the reporter, which stays set: a report that comes late lands here, not in freed memory.
  struct seen {
    std::mutex mu;
    std::vector<playOutcome> got;
  };
  auto reports = std::make_shared<seen>();
  playReports().opDone = [reports](const playOutcome& o) {
    std::lock_guard lk(reports->mu);
    reports->got.push_back(o);
  };
  std::mutex& mu = reports->mu;
  std::vector<playOutcome>& got = reports->got;
  const struct {
    const char* why;
    const char* op;
    std::function<void()> start;
    FakeReply reply;
    playOutcome::kind result;
    std::string text;
  } cases[] = {
      {"bought", "buy", [] { buyItem("head:crown", "Krone"); },
       FakeReply::json(200, json({{"state", {{"level", 3}}}, {"error", ""}}).dump()), playOutcome::done,
       "Gekauft: Krone ✓"},
      {"claimed", "claim", [] { claimReward("quest:q7"); },
       FakeReply::json(200, json({{"state", {{"level", 4}}}, {"error", ""}}).dump()), playOutcome::done, "Abgeholt ✓"},
      {"refused with the service's reason", "buy", [] { buyItem("head:crown", "Krone"); },
       FakeReply::json(409, R"({"error":"Zu wenig Münzen"})"), playOutcome::failed, "Zu wenig Münzen"},
      {"refused without one", "claim", [] { claimReward("quest:q7"); }, FakeReply::json(500, "{}"),
       playOutcome::failed, "Das hat nicht geklappt (500)"},
  };
  for (auto& tc : cases) {
    // The last case's task reports before it stops counting as running: nothing late comes in.
    ASSERT_TRUE(testsupport::waitFor([] { return !buyOrClaimRunning(); })) << tc.why;
    {
      std::lock_guard lk(mu);
      got.clear();
    }
    svc.queue(tc.op, tc.reply);
    tc.start();
    ASSERT_TRUE(testsupport::waitFor([&] {
      std::lock_guard lk(mu);
      return !got.empty();
    })) << tc.why;
    std::lock_guard lk(mu);
    ASSERT_EQ(got.size(), 1u) << tc.why;
    EXPECT_EQ(got[0].op, tc.op) << tc.why;
    EXPECT_EQ(got[0].result, tc.result) << tc.why;
    EXPECT_EQ(got[0].text, tc.text) << tc.why;
  }
}

TEST_F(PlaySync, BuyAndClaimSendTheirFieldAndTakeTheState) {
  const struct {
    const char* op;
    std::function<void()> start;
    const char* field;
    const char* value;
  } cases[] = {
      {"buy", [] { buyItem("head:crown", "Krone"); }, "item", "head:crown"},
      {"claim", [] { claimReward("quest:q7"); }, "what", "quest:q7"},
  };
  int64_t level = 10;
  for (auto& tc : cases) {
    svc.queue(tc.op, FakeReply::json(200, json({{"state", {{"level", ++level}}}, {"error", ""}}).dump()));
    tc.start();
    ASSERT_TRUE(testsupport::waitFor([&] { return playLevel() == level; })) << tc.op;
    auto calls = svc.calls(tc.op);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].body[tc.field], tc.value);
  }
}

}  // namespace
