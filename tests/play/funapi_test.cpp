// Hub operations in their own tasks, and the hub's small helpers.
#include "play/funapi.h"

#include <atomic>
#include <chrono>
#include <memory>

#include "app/msgwin.h"
#include "support/playenv.h"

using nlohmann::json;
using fakes::FakeReply;

namespace {

// Fixture that drives funOp against the PlayEnv fake service. run() gathers whatever either
// callback saw into one outcome, so each test checks a single value.
struct FunOp : PlayEnv {
  struct outcome {
    // The counts tell which callback fired and how often. status keeps -1 unless the failure
    // callback ran.
    int oks = 0, fails = 0, status = -1;
    std::string body, message;
  };
  // Runs op and waits, with a bound, until its task has handed back its result.
  outcome run(const std::string& op, const json& fields = nullptr) {
    // Both callbacks capture this shared pointer by value, so the outcome lives as long as either
    // callback still holds it.
    auto out = std::make_shared<outcome>();
    funOp(
        op, fields,
        [out](const std::string& b) {
          out->oks++;
          out->body = b;
        },
        [out](int s, const std::string& m) {
          out->fails++;
          out->status = s;
          out->message = m;
        });
    // The callbacks are delivered through the GUI queue. So the run first waits until the name
    // stops being busy and then drains that queue. Without the drain, oks and fails would both
    // stay 0.
    EXPECT_TRUE(testsupport::waitFor([&] { return !funIsBusy(op); }));
    runGUIQueue();
    // Returns a copy, which stays valid after both callbacks release the shared outcome.
    return *out;
  }
};

// The stalled reply keeps "wheel" busy while the second call arrives, so that call is dropped. Had
// either of its callbacks run, calls would read 2 or at least 101, not 1. "chest" has a different
// name and goes out beside it.
TEST_F(FunOp, SecondCallOfSameNameIsDropped) {
  FakeReply slow = FakeReply::json(200, R"({"idx":3,"prize":{"kind":"coins","coins":5}})");
  slow.stallMs = 400;  // keeps the first call in flight while the second arrives
  svc.queue("wheel", slow);
  int calls = 0;
  auto count = [&](const std::string&) { calls++; };
  funOp("wheel", nullptr, count, nullptr);
  funOp("wheel", nullptr, count, [&](int, const std::string&) { calls += 100; });
  funOp("chest", nullptr, nullptr, nullptr);  // another name runs beside it
  ASSERT_TRUE(testsupport::waitFor([] { return !funIsBusy("wheel") && !funIsBusy("chest"); }));
  runGUIQueue();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(svc.calls("wheel").size(), 1u);
  EXPECT_EQ(svc.calls("chest").size(), 1u);
  EXPECT_TRUE(svc.calls("wheel")[0].body.contains("acct"));  // no fields: base fields only
}

// A result that starts the next operation of its name (the next secret claim) runs with the name
// already free, however soon the GUI thread gets to it: the GUI thread here drains its queue the
// moment the result is there.
TEST_F(FunOp, TheNameIsFreeWhenTheResultRuns) {
  // A success and a failure case are both checked, since either callback may start the next claim
  // of the same name.
  const struct {
    const char* why;
    FakeReply reply;
  } cases[] = {{"success", FakeReply::json(200, R"({"ok":true})")}, {"failure", FakeReply::json(500, "{}")}};
  for (auto& tc : cases) {
    svc.queue("secret-claim", tc.reply);
    auto ran = std::make_shared<std::atomic<int>>(0);
    auto busyThen = std::make_shared<std::atomic<bool>>(true);
    auto seen = [ran, busyThen] {
      // Records whether the name still counted as busy at the moment a callback ran. The test
      // needs false.
      busyThen->store(funIsBusy("secret-claim"));
      ran->fetch_add(1);
    };
    funOp("secret-claim", nullptr, [seen](const std::string&) { seen(); }, [seen](int, const std::string&) { seen(); });
    // Drains the GUI queue in a tight loop, for up to 10 seconds, so the callback runs the moment
    // the task posts it. This is the timing in which a name freed too late would show.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (ran->load() == 0 && std::chrono::steady_clock::now() < until) runGUIQueue();
    ASSERT_EQ(ran->load(), 1) << tc.why;
    EXPECT_FALSE(busyThen->load()) << tc.why;
  }
}

// Each case resets the stored play state and then checks which callback fired, what it received,
// and whether the reply's state replaced the stored one.
TEST_F(FunOp, ResultsAndTheStateTheyCarry) {
  const struct {
    const char* why;
    std::string op;
    FakeReply reply;
    bool ok;
    int status;
    std::string message;
    int64_t storedLevel;  // 0: play state unchanged
  } cases[] = {
      {"state taken", "room-save", FakeReply::json(200, R"({"state":{"level":7},"error":""})"), true, 200, "", 7},
      {"diary keeps the stored state", "diary", FakeReply::json(200, R"({"days":[],"state":{"level":9}})"), true,
       200, "", 0},
      {"200 without state still succeeds", "wheel", FakeReply::json(200, R"({"idx":1})"), true, 200, "", 0},
      {"service error text", "chest", FakeReply::json(400, R"({"error":"Truhe schon offen"})"), false, 400,
       "Truhe schon offen", 0},
      {"no error text", "train", FakeReply::json(500, "{}"), false, 500, "Das hat nicht geklappt (500)", 0},
      {"not JSON", "water", FakeReply::json(502, "<html>"), false, 502, "Das hat nicht geklappt (502)", 0},
  };
  for (auto& tc : cases) {
    {
      std::lock_guard lk(cfgMu);
      // Level 1 is the baseline. A case with storedLevel 0 expects 1 afterwards, so a reply state
      // that was wrongly stored would show up; for example, the "diary" reply carries level 9 but
      // the stored level must stay 1.
      cfg.playState = rawJson(json{{"level", 1}});
    }
    svc.queue(tc.op, tc.reply);
    outcome o = run(tc.op, {{"id", "p1"}});
    EXPECT_EQ(o.oks, tc.ok ? 1 : 0) << tc.why;
    EXPECT_EQ(o.fails, tc.ok ? 0 : 1) << tc.why;
    if (tc.ok) {
      // On success the callback gets the raw reply body unchanged, not only the parsed state.
      EXPECT_EQ(o.body, tc.reply.body) << tc.why;
    }
    if (!tc.ok) {
      EXPECT_EQ(o.status, tc.status) << tc.why;
      EXPECT_EQ(o.message, tc.message) << tc.why;
    }
    // Examples: "room-save" stores level 7, while "wheel" (200, no state) and every failure leave
    // level 1.
    EXPECT_EQ((*getCfg().playState)["level"], tc.storedLevel ? tc.storedLevel : 1) << tc.why;
  }
}

// The failure text follows the UI language. When offline, the status is 0 and the no-connection
// text replaces the status-based text.
TEST_F(FunOp, FailureMessagesInEnglishAndOffline) {
  setUiLanguage("en");
  svc.queue("train", FakeReply::json(500, "{}"));
  EXPECT_EQ(run("train").message, "That didn't work (500)");
  goOffline();
  outcome o = run("train");
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.message, "No connection – please try again later.");
}

// Only a 409 whose body contains "retry":"sync" written without spaces raises playTrigger.
TEST_F(FunOp, ConflictAskingForSyncSendsTrigger) {
  const struct {
    std::string body;
    bool trigger;
  } cases[] = {
      {R"({"error":"Erst synchronisieren","retry":"sync"})", true},
      {R"({"error":"x", "retry": "sync"})", false},  // only the pair written without spaces
      {R"({"error":"x"})", false},
  };
  for (auto& tc : cases) {
    // Taking the signal first clears any signal left from an earlier case, so the check below sees
    // only this reply's signal.
    playTrigger.take();
    svc.queue("buy", FakeReply::json(409, tc.body));
    outcome o = run("buy");
    EXPECT_EQ(o.status, 409);
    EXPECT_EQ(playTrigger.take(), tc.trigger) << tc.body;
  }
}

// Rewards that arrive inside a returned state are queued in their order and stripped from the
// state that is stored.
TEST_F(FunOp, RewardsOfAStateAreQueuedInOrder) {
  svc.queue("water", FakeReply::json(200, R"({"state":{"level":3,"rewards":[)"
                                          R"({"kind":"coins","n":5},{"kind":"quest","text":"Gießen"}]}})"));
  run("water");
  // A coins reward keeps its count in the second field, and the quest reward keeps its text in the
  // last field.
  std::vector<playReward> want = {{"coins", 5, "", ""}, {"quest", 0, "", "Gießen"}};
  EXPECT_EQ(takeQueuedRewards(), want);
  EXPECT_FALSE(getCfg().playState->contains("rewards"));
}

// itemSlotKey splits at the first colon, so "room:lamp:blue" keeps "lamp:blue" as its key. An id
// with no colon, or with a colon at position 0, gets an empty slot and the whole id as its key.
TEST(FunHelpers, ItemSlotKey) {
  const struct {
    std::string id, slot, key;
  } cases[] = {
      {"head:crown", "head", "crown"},
      {"room:lamp:blue", "room", "lamp:blue"},
      {"crown", "", "crown"},
      {":crown", "", ":crown"},
      {"", "", ""},
  };
  for (auto& tc : cases) EXPECT_EQ(itemSlotKey(tc.id), std::make_pair(tc.slot, tc.key)) << tc.id;
}

// secretHow prefixes the stored how-text for an id. An empty text or an id with no entry gives "".
TEST_F(FunOp, SecretHowPrefixByRole) {
  {
    std::lock_guard lk(cfgMu);
    cfg.playState = rawJson(json{{"level", 2}, {"secrets", {{"how", {{"face:mask", "Dreimal klopfen"}, {"x:y", ""}}}}}});
  }
  EXPECT_EQ(secretHow("face:mask"), "So bekommen: Dreimal klopfen");
  EXPECT_EQ(secretHow("x:y"), "");
  EXPECT_EQ(secretHow("none:here"), "");
  {
    std::lock_guard lk(cfgMu);
    cfg.acctRole = "admin";
  }
  // The admin role changes only the prefix; the stored text stays the same.
  EXPECT_EQ(secretHow("face:mask"), "So bekommt man es: Dreimal klopfen");
}

}  // namespace
