// The custom-fur editor against the fake game service: a design is checked before it is sent,
// "Speichern" sends the four texts and wears "custom", a refusal keeps the draft; the card's rows
// follow the draft and the editor's lock.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>

#include "app/msgwin.h"
#include "base/config.h"
#include "play/funapi.h"
#include "support/playenv.h"
#include "hub/hub.h"
#include "hub/hubdraw.h"
#include "mascot/itemdraw.h"
#include "hub/ward.h"
#include "settings/settings.h"
#include "support/canvas.h"

using nlohmann::json;

namespace {

// furDraftOK accepts a colour as exactly six hex digits, with or without "#" and in either case.
// The pattern must be a known name: an empty pattern, "zigzag", or any text after the digits
// fails.
TEST(FurDraft, OnlyWhatTheEditorCouldMakeIsSent) {
  const struct {
    const char* why;
    furCustom f;
    bool ok;
  } cases[] = {
      {"palette colours", {"#3fc1bf", "#bef0ee", "none", "#ffffff"}, true},
      {"upper case, no hash", {"3FC1BF", "#BEF0EE", "belly", "FFFFFF"}, true},
      {"a colour name", {"red", "#bef0ee", "none", "#ffffff"}, false},
      {"five digits", {"#3fc1bf", "#bef0e", "none", "#ffffff"}, false},
      {"not hex", {"#3fc1bf", "#bef0ee", "none", "#gg0000"}, false},
      {"something after the digits", {"#3fc1bf\"}", "#bef0ee", "none", "#ffffff"}, false},
      {"an unknown pattern", {"#3fc1bf", "#bef0ee", "zigzag", "#ffffff"}, false},
      {"no pattern", {"#3fc1bf", "#bef0ee", "", "#ffffff"}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(furDraftOK(c.f), c.ok) << c.why;
}

struct FurEditor : PlayEnv {
  HWND window = nullptr;
  void SetUp() override {
    PlayEnv::SetUp();
    dpiScale = 1.0;
    makeSettingsFonts();
    // A hidden window serves as the settings window so that the save toasts are shown, and the
    // no-op flash wait keeps their follow-up from running.
    window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    settingsHwnd = window;
    setFlashWait([](std::function<void()>) {});
    reset();
  }
  void TearDown() override {
    reset();
    settingsHwnd = nullptr;
    DestroyWindow(window);
    setFlashWait(nullptr);
    settingsCtx().toast = {};
    // Forgetting the cached check after the test means the next test's play state is read afresh.
    forgetCustomFurCheck();
    PlayEnv::TearDown();
  }
  // reset clears the ward's draft, its try-on flag, its look and its selection.
  static void reset() {
    ward.furDraft.reset();
    ward.trying = false;
    ward.look = {};
    ward.sel.clear();
  }
  void setState(const json& st) {
    std::lock_guard lk(cfgMu);
    cfg.playState = rawJson(st);
    // Any change to the play state drops the cached custom-fur check, so the next pass reads the
    // new ownership.
    forgetCustomFurCheck();
  }
  // Editing a design, as "Bearbeiten" and the swatches leave it.
  void editing(const furCustom& f) {
    // These four fields are the state the editor is in while a design is being tried on.
    ward.furDraft = f;
    ward.trying = true;
    ward.look.fur = "custom";
    ward.sel = "fur:custom";
  }
  void saveAndWait() {
    furSave();
    // Waiting until not busy and then running the GUI queue lets the reply's config update and
    // toast land before the checks.
    ASSERT_TRUE(testsupport::waitFor([] { return !funIsBusy("custom"); }));
    runGUIQueue();
  }
  // The labels the card shows in one pass.
  std::vector<std::string> labels() {
    panelCtx ctx;
    ctx.clientW = 700;
    ctx.clientH = 900;
    // recordLabels makes the pass collect every shown label into labelMarks.
    ctx.recordLabels = true;
    testsupport::Canvas canvas(700, 900);
    pagePainter p;
    p.ctx = &ctx;
    p.hdc = canvas.dc;
    p.x = 10;
    p.w = 600;
    p.y = 10;
    hubFurEditor(p, getCfg());
    std::vector<std::string> out;
    for (const labelMark& m : ctx.labelMarks) out.push_back(m.label);
    return out;
  }
  // The card's click regions of one pass.
  std::vector<hitRegion> hits() {
    panelCtx ctx;
    ctx.clientW = 700;
    ctx.clientH = 900;
    testsupport::Canvas canvas(700, 900);
    pagePainter p;
    p.ctx = &ctx;
    p.hdc = canvas.dc;
    p.x = 10;
    p.w = 600;
    p.y = 10;
    // Hit regions are collected even without recordLabels; the regions are copied out before ctx
    // goes out of scope.
    hubFurEditor(p, getCfg());
    return ctx.hitRegions;
  }
  static bool has(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
  }
};

TEST_F(FurEditor, SavingSendsTheDesignAndWearsIt) {
  json owned = {{"level", 2}, {"coins", 10}, {"owned", {"fur:custom"}}};
  setState(owned);
  json stored = owned;
  stored["custom"] = {{"c1", "#de7a58"}, {"c2", "#bef0ee"}, {"pat", "stripes"}, {"c3", "#ffffff"}};
  // The fake service returns the design as stored, which is where customFurOf later finds
  // "stripes".
  svc.setState(stored);
  editing({"#de7a58", "#bef0ee", "stripes", "#ffffff"});
  saveAndWait();
  ASSERT_EQ(svc.calls("custom").size(), 1u);
  json body = svc.calls("custom")[0].body;
  EXPECT_EQ(body["c1"], "#de7a58");
  EXPECT_EQ(body["c2"], "#bef0ee");
  EXPECT_EQ(body["pat"], "stripes");
  EXPECT_EQ(body["c3"], "#ffffff");
  Config c = getCfg();
  // After saving, the fur is "custom" and the pixel body is off, while the draft and the try-on
  // flag are cleared.
  EXPECT_EQ(c.fur, "custom");
  EXPECT_FALSE(c.pixelBodyOn);
  ASSERT_TRUE(customFurOf(c).has_value());
  EXPECT_EQ(customFurOf(c)->pat, "stripes");
  EXPECT_FALSE(ward.furDraft.has_value());
  EXPECT_FALSE(ward.trying);
  EXPECT_EQ(settingsCtx().toast.text, "Dein Fell ist gespeichert ✓");
}

TEST_F(FurEditor, ARefusalOrABadDesignKeepsTheDraft) {
  setState({{"level", 2}, {"owned", {"fur:custom"}}});
  const furCustom good{"#de7a58", "#bef0ee", "dots", "#ffffff"}, bad{"#de7a58", "#bef0ee", "zigzag", "#ffffff"};
  // The 400's "error" text becomes the toast, and the draft and try-on state stay as they were.
  svc.queue("custom", fakes::FakeReply::json(400, R"({"error":"Muster unbekannt"})"));
  editing(good);
  saveAndWait();
  EXPECT_EQ(svc.calls("custom").size(), 1u);
  EXPECT_EQ(settingsCtx().toast.text, "Muster unbekannt");
  ASSERT_TRUE(ward.furDraft.has_value());
  EXPECT_EQ(*ward.furDraft, good);
  EXPECT_TRUE(ward.trying);
  EXPECT_NE(getCfg().fur, "custom");

  editing(bad);
  // "zigzag" fails furDraftOK, so furSave returns without a request; the call count stays 1 from
  // the refusal.
  furSave();
  EXPECT_FALSE(funIsBusy("custom")) << "a design the editor cannot make is not sent";
  EXPECT_EQ(svc.calls("custom").size(), 1u);
  ASSERT_TRUE(ward.furDraft.has_value());
  EXPECT_EQ(*ward.furDraft, bad);
}

TEST_F(FurEditor, TheCardFollowsTheDraftAndTheLock) {
  setState({{"level", 2}, {"coins", 5}, {"owned", {"fur:custom"}}});
  // With no stored design, the first pass fills the draft with the defaults checked below.
  std::vector<std::string> shown = labels();
  ASSERT_TRUE(ward.furDraft.has_value()) << "the first card makes the draft";
  EXPECT_EQ(*ward.furDraft, (furCustom{"#3fc1bf", "#bef0ee", "none", "#ffffff"}));
  EXPECT_TRUE(has(shown, "Eigenes Fell gestalten")) << "not editing yet";
  EXPECT_FALSE(has(shown, "Hauptfarbe"));

  editing(*ward.furDraft);
  shown = labels();
  EXPECT_TRUE(has(shown, "Hauptfarbe") && has(shown, "Bauch") && has(shown, "Muster"));
  EXPECT_FALSE(has(shown, "Musterfarbe")) << "no pattern, no pattern colour";
  // The "Musterfarbe" row shows only while a pattern other than "none" is chosen; hiding the row
  // leaves c3 as it was.
  ward.furDraft->pat = "belly";
  EXPECT_TRUE(has(labels(), "Musterfarbe"));
  ward.furDraft->pat = "none";
  EXPECT_FALSE(has(labels(), "Musterfarbe"));
  EXPECT_EQ(ward.furDraft->c3, "#ffffff") << "hiding the row keeps the colour";

  // A stored design fills a new draft.
  reset();
  setState({{"level", 2}, {"owned", {"fur:custom"}},
            {"custom", {{"c1", "#dc4854"}, {"c2", "#f0eeea"}, {"pat", "stars"}, {"c3", "#282230"}}}});
  labels();
  ASSERT_TRUE(ward.furDraft.has_value());
  EXPECT_EQ(*ward.furDraft, (furCustom{"#dc4854", "#f0eeea", "stars", "#282230"}));

  // Locked: the unlock row, and without a catalogue offer of the editor no card at all.
  reset();
  // Without "fur:custom" owned, the card offers the unlock row; once the catalogue drops its
  // customFur entry, nothing is shown at all.
  setState({{"level", 2}, {"coins", 5}, {"owned", json::array()}});
  EXPECT_TRUE(has(labels(), "🔒 Fell-Editor freischalten"));
  ASSERT_TRUE(setCatalog(R"({"game":true,"items":[]})"));
  EXPECT_TRUE(labels().empty());
}

// Unlocking: the editor opens as soon as the purchase is answered, not when the 20 s ownership cache
// runs out, and the price button sends one purchase however often it is clicked.
TEST_F(FurEditor, AnUnlockOpensTheEditorWithTheAnswerAndBuysOnce) {
  showPlayReports();
  struct unregister {
    // Clearing playReports on scope exit undoes showPlayReports even when an assert returns early.
    ~unregister() { playReports() = {}; }
  } reporter;
  ASSERT_TRUE(setCatalog(R"({"game":true,"items":[],"customFur":{"coins":300}})"));
  setState({{"level", 2}, {"coins", 500}, {"owned", json::array()}});
  // Coins enough for a second purchase, had the card not heard of the first.
  svc.setState({{"level", 2}, {"coins", 1000}, {"owned", {"fur:custom"}}});
  std::atomic<bool> release{false};
  // The buy handler blocks until release is set, which keeps the first purchase in flight for the
  // second click.
  svc.during("buy", [&] { testsupport::waitFor([&] { return release.load(); }); });
  std::vector<hitRegion> regions = hits();
  ASSERT_TRUE(has(labels(), "🔒 Fell-Editor freischalten"));
  ASSERT_FALSE(regions.empty());
  // The price button is the card's last click region; it is copied because the regions vector is
  // reused.
  const hitRegion price = regions.back();
  auto click = [&] { price.click((price.rc.left + price.rc.right) / 2, (price.rc.top + price.rc.bottom) / 2); };
  click();
  click();  // while the first is on its way
  // While the buy is still out, the card keeps its locked row.
  EXPECT_TRUE(has(labels(), "🔒 Fell-Editor freischalten")) << "painted while the answer is out";
  release = true;
  ASSERT_TRUE(testsupport::waitFor([] { return !buyOrClaimRunning(); }));
  click();  // answered, but the card has not heard of it yet
  ASSERT_TRUE(testsupport::waitFor([] { return !buyOrClaimRunning(); }));
  // Three clicks were made, but only one purchase was sent.
  EXPECT_EQ(svc.calls("buy").size(), 1u);
  runGUIQueue();
  std::vector<std::string> shown = labels();
  EXPECT_TRUE(has(shown, "Eigenes Fell gestalten"));
  EXPECT_FALSE(has(shown, "🔒 Fell-Editor freischalten"));
}

}  // namespace
