// The tricks page: the list from the play state or, before the first sync, from the catalogue; the
// reward a catalogue names; the reward line and item of a learning reply; a day's training sent
// once to the fake game service; and what each row offers.
#include <gtest/gtest.h>

#include "win/mailbox.h"
#include "play/funapi.h"
#include "pet/itemnames.h"
#include "support/playenv.h"
#include "hub/trickspage.h"
#include "hub/wheelseam.h"
#include "settings/settings.h"
#include "support/canvas.h"
#include "support/widgetkit.h"

using nlohmann::json;

namespace {

// One call of the overlay seam as the fixture records it: title, reward line, item id and the gold
// flag, kept in arrival order.
struct win {
  std::string title, text, item;
  bool gold;
};

class TricksPage : public PlayEnv {
 protected:
  // Filled only by the seam that SetUp installs; a test reads it after the reply has been handled
  // and the GUI queue drained.
  std::vector<win> wins;

  void SetUp() override {
    PlayEnv::SetUp();
    dpiScale = 1.0;
    makeSettingsFonts();
    // The first seam records each overlay into wins instead of showing it. The second seam answers
    // true on every call.
    setWheelSeams([this](const std::string& title, const std::string& text, const std::string& item,
                         bool gold) { wins.push_back({title, text, item, gold}); },
                  [] { return true; });
  }
  void TearDown() override {
    // Waits for a train request still in flight before clearing the seams, so a late reply cannot
    // report into seams that are about to be emptied.
    EXPECT_TRUE(testsupport::waitFor([] { return !funIsBusy("train"); }));
    setWheelSeams({}, {});
    PlayEnv::TearDown();
  }
  void setState(const json& st) {
    std::lock_guard lk(cfgMu);
    cfg.playState = rawJson(st);
  }
  // The labels of the buttons of one pass of the page, in order.
  std::vector<std::string> controls() {
    testsupport::Canvas canvas(700, 900);
    panelCtx ctx;
    ctx.clientW = canvas.w;
    ctx.clientH = canvas.h;
    pagePainter p = setkit::painterAt(ctx, canvas.dc);
    hubTricks(p, getCfg());
    p.endCard();
    std::vector<std::string> out;
    for (const hitRegion& h : ctx.hitRegions) out.push_back(std::to_string(h.rc.top));
    return out;
  }
};

// Without a play-state list, each catalogue trick becomes a row with 0 days done, its catalogue
// days as the need, and both flags false. For example, {"spin","Drehen",3} becomes
// {"spin","Drehen",0,3,false,false}.
TEST_F(TricksPage, TheListComesFromThePlayStateElseFromTheCatalogue) {
  hubCatalogExtra cat;
  cat.tricks = {{"spin", "Drehen", 3, nullptr}, {"wave", "Winken", 5, nullptr}};
  hubStateExtra none;
  std::vector<hubTrick> fromCat = trickList(none, cat);
  EXPECT_EQ(fromCat, (std::vector<hubTrick>{{"spin", "Drehen", 0, 3, false, false},
                                            {"wave", "Winken", 0, 5, false, false}}));
  hubStateExtra played;
  played.tricks = {{"wave", "Winken", 2, 5, false, true}};
  // Returned as it stands, even though it lacks the catalogue's "spin".
  EXPECT_EQ(trickList(played, cat), played.tricks) << "the play state's own list wins";
  EXPECT_TRUE(trickList(none, hubCatalogExtra{}).empty());
}

// The named item wins over coins, and a pick alone gives a fixed phrase. Coins alone are written
// with the coin sign. Zero coins with an empty item, null, a bare string or mistyped fields all
// give an empty text.
TEST_F(TricksPage, TheRewardACatalogueNames) {
  std::string hat = itemDisplayName("head:topper");
  ASSERT_NE(hat, "head:topper") << "an item with a name";
  struct row {
    const char* why;
    json reward;
    std::string want;
  } rows[] = {
      {"an item", {{"item", "head:topper"}, {"coins", 20}}, hat},
      {"a pick only", {{"pick", "trick"}}, "ein Trick-Item"},
      {"coins only", {{"coins", 30}}, "30 🪙"},
      {"coins 0 and no item", {{"coins", 0}, {"item", ""}}, ""},
      {"absent", nullptr, ""},
      {"no object", "50 coins", ""},
      {"wrong types", {{"item", 5}, {"coins", "50"}}, ""},
  };
  for (const row& r : rows) EXPECT_EQ(trickRewardText(r.reward), r.want) << r.why;
}

// The reward's own item wins over the items list, and the list's first text wins over coins.
// Non-text list entries are ignored. Each line is prefixed "Belohnung: ", and a coin line is
// written "+50 🪙".
TEST_F(TricksPage, ALearningReplysRewardLineAndItem) {
  std::string hat = itemDisplayName("head:topper");
  struct row {
    const char* why;
    json reply;
    std::string line, item;
  } rows[] = {
      {"coins and items: the item wins", {{"reward", {{"coins", 50}}}, {"items", {"head:topper"}}},
       "Belohnung: " + hat, "head:topper"},
      {"the reward's item", {{"reward", {{"item", "head:topper"}, {"coins", 5}}}, {"items", {"neck:x"}}},
       "Belohnung: " + hat, "head:topper"},
      {"coins only", {{"reward", {{"coins", 50}}}}, "Belohnung: +50 🪙", ""},
      {"nothing", {{"learned", true}}, "", ""},
      {"an items list of no texts", {{"items", {5}}}, "", ""},
  };
  for (const row& r : rows) {
    trickWin w = trickLearnedReward(r.reply);
    EXPECT_EQ(w.line, r.line) << r.why;
    EXPECT_EQ(w.item, r.item) << r.why;
  }
}

TEST_F(TricksPage, ADaysTrainingIsSentOnceAndALearnedTrickCelebrates) {
  setState({{"tricks", {{{"id", "spin"}, {"name", "Drehen"}, {"days", 2}, {"need", 3}}}}});
  trainTrick("spin", "Drehen");
  trainTrick("spin", "Drehen");  // a second click while the first runs sends nothing
  ASSERT_TRUE(testsupport::waitFor([] { return !funIsBusy("train"); }));
  ASSERT_EQ(svc.calls("train").size(), 1u);
  EXPECT_EQ(svc.calls("train")[0].body["trick"], "spin");

  std::string hat = itemDisplayName("head:topper");
  // A reply with learned false shows nothing.
  trainReply("spin", "Drehen", R"({"days":2,"need":3,"learned":false})");
  EXPECT_TRUE(wins.empty()) << "not learned yet: no overlay";
  json reply = {{"state", json::object()}, {"days", 3}, {"need", 3}, {"learned", true}, {"reward", {{"coins", 50}}},
                {"items", {"head:topper"}}};
  svc.queue("train", fakes::FakeReply::json(200, reply.dump()));
  // The id is unknown to the play state's list, so the title is built from the name passed here.
  trainTrick("unknowntrick", "Salto");
  ASSERT_TRUE(testsupport::waitFor([] { return !funIsBusy("train"); }));
  // The overlay reaches the seam through the GUI queue, which is drained here before wins is read.
  runGUIQueue();
  ASSERT_EQ(wins.size(), 1u);
  EXPECT_EQ(wins[0].title, "✨ „Salto“ gelernt!") << "a trick the table lacks shows the sparkle";
  EXPECT_EQ(wins[0].text, "Belohnung: " + hat);
  EXPECT_EQ(wins[0].item, "head:topper");
  EXPECT_FALSE(wins[0].gold);
}

TEST_F(TricksPage, EachRowOffersWhatThePlayStateSays) {
  auto trick = [](const char* id, bool learned, bool today) {
    return json{{"id", id}, {"name", id}, {"days", 1}, {"need", 3}, {"learned", learned}, {"trainedToday", today}};
  };
  // One row per trick: a button for "Zeigen" and "Heute trainieren", none for "Heute trainiert".
  setState({{"tricks", {trick("spin", true, false), trick("wave", false, true), trick("roll", false, false)}}});
  EXPECT_EQ(controls().size(), 2u);
  setState({{"tricks", {trick("wave", false, true)}}});
  EXPECT_EQ(controls().size(), 0u);
  // Before the first sync the catalogue's tricks are listed without anything to train.
  setState(nullptr);
  // The catalogue trick has no play state to train against, so it gets no control.
  setCatalog(R"({"game":true,"items":[],"tricks":[{"id":"spin","name":"Drehen","days":3}]})");
  EXPECT_EQ(controls().size(), 0u);
}

}  // namespace
