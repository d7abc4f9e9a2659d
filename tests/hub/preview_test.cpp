// Item previews and wearing: which items the look drawing shows, the look a preview draws (and
// that the configured look is untouched, also when drawing throws), what equipItem writes, veil.
#include <gtest/gtest.h>

#include <stdexcept>

#include "base/config.h"
#include "base/i18n.h"
#include "pet/itemnames.h"
#include "mascot/itemdraw.h"
#include "hub/preview.h"
#include "mascot/mascot.h"
#include "settings/pages.h"
#include "settings/settings.h"
#include "win/mailbox.h"
#include "win/tables.h"
#include "support/canvas.h"
#include "support/cfgscope.h"
#include "support/support.h"

using testsupport::Canvas;

namespace {

// Only items known for that slot are drawable. "monocle" counts only under face, while aura and
// room keys are never drawable.
TEST(Preview, SlotDrawable) {
  const struct {
    const char* slot;
    const char* key;
    bool drawable;
  } cases[] = {
      {"head", "party", true},       {"head", "topper", true},      {"head", "nosuchhat", false},
      {"neck", "bowtie", true},      {"face", "monocle", true},     {"neck", "monocle", false},  // filed under face
      {"back", "cape", true},        {"back", "bowtie", false},     {"neck", "nosuch", false},
      {"species", "cat", true},      {"species", "nosuch", false},  {"fur", "brelvo", true},
      {"fur", "nosuch", false},      {"aura", "anything", false},   {"room", "room:sofa", false},
  };
  for (const auto& t : cases) EXPECT_EQ(slotDrawable(t.slot, t.key), t.drawable) << t.slot << ":" << t.key;
}

// One captured call of the preview painter: the look and the four item keys it was given.
struct drawn {
  mascotLook look;
  std::string head, neck, back, face;
};

struct Previews : ::testing::Test {
  // The configured look that every preview starts from and that must stay as it is.
  testsupport::cfgScope scope{[](Config& c) {
    c.fur = "brelvo";
    c.species = "pemmi";
    c.headItem = "party";
    c.neckItem = "scarf";
    c.backItem = "cape";
    c.faceItem = "glasses";
  }};
  std::vector<drawn> seen;
  void SetUp() override {
    // The hook records each call instead of drawing, so a null HDC is enough.
    setPreviewPainter([this](HDC, const mascotLook& look, int, int, int, const std::string& head,
                             const std::string& neck, const std::string& back, const std::string& face) {
      seen.push_back({look, head, neck, back, face});
    });
  }
  // An empty hook brings back the real drawing for the next test.
  void TearDown() override { setPreviewPainter({}); }
};

// An item replaces only its own slot. The species row draws bare, with no items at all, and aura
// and title keys leave the drawing unchanged.
TEST_F(Previews, TheItemIsPutOnTheConfiguredLook) {
  const Config c = getCfg();
  const struct {
    const char* slot;
    const char* key;
    const char *fur, *species, *head, *neck, *back, *face;
  } cases[] = {
      {"head", "crown", "brelvo", "pemmi", "crown", "scarf", "cape", "glasses"},
      {"neck", "bowtie", "brelvo", "pemmi", "party", "bowtie", "cape", "glasses"},
      {"back", "angel", "brelvo", "pemmi", "party", "scarf", "angel", "glasses"},
      {"face", "monocle", "brelvo", "pemmi", "party", "scarf", "cape", "monocle"},
      {"fur", "tiger", "tiger", "pemmi", "party", "scarf", "cape", "glasses"},
      {"species", "cat", "tiger", "cat", "", "", "", ""},  // bare, in the species' own fur
      {"aura", "aura:stars", "brelvo", "pemmi", "party", "scarf", "cape", "glasses"},
      {"title", "title:hero", "brelvo", "pemmi", "party", "scarf", "cape", "glasses"},
  };
  for (const auto& t : cases) {
    seen.clear();
    drawItemPreview(nullptr, 0, 0, 4, t.slot, t.key, c);
    ASSERT_EQ(seen.size(), 1u) << t.slot;
    const drawn& d = seen[0];
    EXPECT_EQ(d.look, previewLook(t.fur, t.species, c)) << t.slot << ":" << t.key;
    EXPECT_EQ(d.head, t.head) << t.slot;
    EXPECT_EQ(d.neck, t.neck) << t.slot;
    EXPECT_EQ(d.back, t.back) << t.slot;
    EXPECT_EQ(d.face, t.face) << t.slot;
  }
}

TEST_F(Previews, TheConfiguredLookStaysAlsoWhenDrawingThrows) {
  const Config c = getCfg();
  const mascotLook before = lookOf(c);
  setPreviewPainter([](HDC, const mascotLook&, int, int, int, const std::string&, const std::string&,
                       const std::string&, const std::string&) { throw std::runtime_error("kaputt"); });
  // The painter throws inside drawItemPreview, yet the configured species, fur and look come
  // through unchanged.
  EXPECT_THROW(drawItemPreview(nullptr, 0, 0, 4, "species", "cat", c), std::runtime_error);
  EXPECT_EQ(getCfg().species, "pemmi");
  EXPECT_EQ(getCfg().fur, "brelvo");
  EXPECT_EQ(lookOf(getCfg()), before);

  // The real drawing: the mascot appears, the configured look is the same afterwards.
  setPreviewPainter({});
  Canvas canvas(80, 60);
  canvas.clear(RGB(1, 2, 3));
  drawItemPreview(canvas.dc, 5, 5, 4, "species", "cat", c);
  // Fewer pixels than all 80×60 keep the background colour, so the real drawing painted something.
  EXPECT_LT(canvas.count(RGB(1, 2, 3)), 80 * 60);
  EXPECT_EQ(lookOf(getCfg()), before);
}

struct Equip : ::testing::Test {
  testsupport::TempAppData appdata{true};
  // Each test starts from the default config inside a temporary app-data folder.
  testsupport::cfgScope scope{[](Config& c) { c = defaultConfig(); }};
  HWND window = nullptr;
  void SetUp() override {
    setUiLanguage("de");
    // The flash shows only with a settings window; a hidden one stands in.
    window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    settingsHwnd = window;
    setFlashWait([](std::function<void()>) {});
  }
  void TearDown() override {
    settingsHwnd = nullptr;
    DestroyWindow(window);
    setFlashWait(nullptr);
    settingsCtx().toast = {};
  }
};

TEST_F(Equip, WritesTheSlotsKey) {
  const struct {
    const char* slot;
    const char* key;
    // A pointer to the Config member, so one loop can check a different key in each row.
    std::string Config::*field;
    const char* stored;
  } cases[] = {
      {"fur", "tiger", &Config::fur, "tiger"},
      {"fur", "none", &Config::fur, "none"},
      {"species", "cat", &Config::species, "cat"},
      {"head", "crown", &Config::headItem, "crown"},
      {"head", "none", &Config::headItem, "none"},
      {"neck", "auto", &Config::neckItem, "auto"},
      {"face", "monocle", &Config::faceItem, "monocle"},
      {"back", "cape", &Config::backItem, "cape"},
      {"aura", "none", &Config::auraItem, ""},
      {"aura", "stars", &Config::auraItem, "stars"},
      {"trail", "auto", &Config::trailItem, ""},
      {"emote", "none", &Config::emoteItem, ""},
      {"frame", "gold", &Config::frameItem, "gold"},
      {"title", "auto", &Config::titleItem, ""},
      {"title", "", &Config::titleItem, ""},
  };
  for (const auto& t : cases) {
    // Something else in the key first, so an unchanged key shows.
    testsupport::cfgScope before([&](Config& c) { c.*t.field = "before"; });
    settingsCtx().toast = {};
    equipItem(t.slot, t.key);
    EXPECT_EQ(getCfg().*t.field, t.stored) << t.slot << ":" << t.key;
    // The toast names the item by the display name of "slot:key".
    EXPECT_EQ(settingsCtx().toast.text,
              "Angezogen: " + itemDisplayName(std::string(t.slot) + ":" + t.key) + " ✓")
        << t.slot << ":" << t.key;
    EXPECT_EQ(settingsCtx().toast.colour, colOk);
  }
}

TEST_F(Equip, OtherSlotsChangeNothingButStillConfirm) {
  const Config before = getCfg();
  // The slot "room" joined with the key gives "room:room:sofa", the name the toast is checked
  // against.
  equipItem("room", "room:sofa");
  Config after = getCfg();
  EXPECT_EQ(after.fur, before.fur);
  EXPECT_EQ(after.headItem, before.headItem);
  EXPECT_EQ(after.auraItem, before.auraItem);
  EXPECT_EQ(settingsCtx().toast.text, "Angezogen: " + itemDisplayName("room:room:sofa") + " ✓");
  equipItem("neck", "bowtie");
  EXPECT_EQ(settingsCtx().toast.text, "Angezogen: Fliege ✓");
  setUiLanguage("en");
  equipItem("neck", "bowtie");
  // rfind with position 0 only matches at the start, so this is a prefix check.
  EXPECT_EQ(settingsCtx().toast.text.rfind("Put on: ", 0), 0u) << settingsCtx().toast.text;
  setUiLanguage("de");
}

// veil fills rows top, top+2, … up to but not including bottom, across x from left up to but not
// including right. Rows 2..7 give 2, 4 and 6, and 5..5 gives none.
TEST(Veil, ShadesEverySecondRowFromTheTop) {
  const struct {
    int top, bottom;
    std::vector<int> shaded;
  } cases[] = {
      {2, 7, {2, 4, 6}},  // odd height: first and last row
      {3, 4, {3}},        // one row
      {5, 5, {}},
  };
  for (const auto& t : cases) {
    Canvas c(10, 10);
    c.clear(0);
    veil(c.dc, 1, t.top, 9, t.bottom, RGB(200, 0, 0));
    for (int y = 0; y < 10; y++) {
      bool want = std::find(t.shaded.begin(), t.shaded.end(), y) != t.shaded.end();
      EXPECT_EQ(c.at(1, y) == RGB(200, 0, 0), want) << t.top << ".." << t.bottom << " row " << y;
      EXPECT_EQ(c.at(8, y) == RGB(200, 0, 0), want) << t.top << ".." << t.bottom << " row " << y;
      // Column 9 is the right bound, so it is never shaded.
      EXPECT_EQ(c.at(9, y), 0u);
    }
  }
}

}  // namespace
