// The Look page driven through its labels, the design a configuration makes, and the looks of
// previews and team mates, which leave the desktop mascot's look alone.
#include <gtest/gtest.h>

#include <functional>

#include "base/config.h"
#include "mascot/itemdraw.h"
#include "mascot/wardrobe.h"
#include "mascot/mascot.h"
#include "pagerig.h"
#include "settings/pages.h"
#include "team/team.h"

using namespace setkit;

namespace {

// Each case gets a fresh rig on the "look" page. Its optional setup runs on the default
// configuration, its gesture goes to the control under that label, and its check reads the live
// configuration afterwards.
TEST(LookPage, EachControlWritesItsKeys) {
  // tap(n) picks the n-th hit region of a label in drawing order, for example a tile in a grid.
  // slideTo(min, max, value) drags the row's slider.
  const controlCase cases[] = {
      {"the other design tile sets theme, accent, species and fur at once", nullptr, "Design", tap(1),
       [](const Config& c) {
         // Design tile 1 writes four keys together, so a single tap has to change theme, accent,
         // species and fur.
         EXPECT_EQ(c.theme, "brelvo");
         EXPECT_EQ(c.accent, "brelvo");
         EXPECT_EQ(c.species, "pemmi");
         EXPECT_EQ(c.fur, "brelvo");
       }},
      {"the classic design", [](Config& c) { c.theme = "light"; }, "Design", tap(0),
       [](const Config& c) {
         // The setup sets the theme to "light", so this passes only if tile 0 writes the whole
         // design, including keys that already differ from it.
         EXPECT_EQ(c.theme, "dark");
         EXPECT_EQ(c.accent, "orange");
         EXPECT_EQ(c.species, "classic");
         EXPECT_EQ(c.fur, "orange");
       }},
      {"a style tile", nullptr, "Stil", tap(2), [](const Config& c) { EXPECT_EQ(c.style, "neon"); }},
      {"a theme tile", nullptr, "Farbthema", tap(3), [](const Config& c) { EXPECT_EQ(c.theme, "light"); }},
      {"an accent swatch", nullptr, "Akzentfarbe", tap(2), [](const Config& c) { EXPECT_EQ(c.accent, "blue"); }},
      {"a font tile", nullptr, "Schriftart", tap(2), [](const Config& c) { EXPECT_EQ(c.fontFace, "Consolas"); }},
      {"the font size slider", nullptr, "Schriftgröße", slideTo(9, 24, 20),
       [](const Config& c) { EXPECT_EQ(c.fontSize, 20); }},
      {"an empty bubble size counts as normal", [](Config& c) { c.bubbleSize = ""; }, "Sprechblasen-Schrift",
       tap(3), [](const Config& c) { EXPECT_EQ(c.bubbleSize, "huge"); }},
      {"a size preset sets width, font size and mascot scale", nullptr, "Größe", tap(2),
       [](const Config& c) {
         // One preset tile writes three keys that each have their own row elsewhere on the page.
         EXPECT_EQ(c.width, 480);
         EXPECT_EQ(c.fontSize, 15);
         EXPECT_EQ(c.mascotScale, 4);
       }},
      {"width", nullptr, "Breite", slideTo(260, 900, 900), [](const Config& c) { EXPECT_EQ(c.width, 900); }},
      {"opacity at its lower end", nullptr, "Deckkraft", slideTo(40, 255, 40),
       [](const Config& c) { EXPECT_EQ(c.opacity, 40); }},
      {"corner rounding", nullptr, "Eckenrundung", slideTo(0, 40, 0), [](const Config& c) { EXPECT_EQ(c.radius, 0); }},
      {"border", [](Config& c) { c.showBorder = false; }, "Rahmen", tap(),
       [](const Config& c) { EXPECT_TRUE(c.showBorder); }},
      {"collapsed", nullptr, "Eingeklappt", tap(), [](const Config& c) { EXPECT_TRUE(c.collapsed); }},
      {"mascot size by its number key", nullptr, "Maskottchen-Größe", tap(0),
       [](const Config& c) { EXPECT_EQ(c.mascotScale, 2); }},
      {"mascot seat: the stepper wraps back to the last", nullptr, "Maskottchen im Overlay", tap(0), [](const Config& c) { EXPECT_EQ(c.mascotPos, "off"); }},
      {"blink", [](Config& c) { c.blink = true; }, "Blinken bei Anfragen", tap(),
       [](const Config& c) { EXPECT_FALSE(c.blink); }},
      {"blink colour", nullptr, "Farbe für „braucht dich“", tap(4),
       [](const Config& c) { EXPECT_EQ(c.blinkColor, "pink"); }},
      {"sessions show while hideSessions is false; off hides them", [](Config& c) { c.hideSessions = false; },
       "Sessions anzeigen", tap(), [](const Config& c) { EXPECT_TRUE(c.hideSessions); }},
  };
  // runControlCases builds a new PageRig per case, and the rig's constructor resets the
  // configuration to defaults, so cases never see each other's changes.
  runControlCases("look", cases);
}

// designKey names a design only when theme, accent and species all match it, and otherwise gives
// "custom". An empty species still counts as classic here.
TEST(LookPage, TheDesignOfAConfiguration) {
  struct {
    const char *theme, *accent, *species, *design;
  } cases[] = {
      {"brelvo", "brelvo", "pemmi", "brelvo"},
      {"dark", "orange", "", "classic"},
      {"dark", "orange", "classic", "classic"},
      {"dark", "orange", "pemmi", "custom"},  // the pemmi breed belongs to the brelvo design
      {"brelvo", "orange", "pemmi", "custom"},
  };
  for (const auto& k : cases) {
    // The configuration starts from the defaults each time, so only the three keys of the case
    // differ between rows.
    Config c = defaultConfig();
    c.theme = k.theme;
    c.accent = k.accent;
    c.species = k.species;
    // On failure, the message names the triple that gave the wrong design.
    EXPECT_EQ(designKey(c), k.design) << k.theme << " " << k.accent << " " << k.species;
  }
}

TEST(LookPage, ClickingTheMarkedTileChangesNothing) {
  PageRig rig("look");
  updateCfg([](Config* c) {
    c->theme = "brelvo";
    c->accent = "brelvo";
    c->species = "pemmi";
    c->fur = "mint";
  });
  // The configuration already matches the brelvo design tile in theme, accent and species, so
  // clicking it must keep the own fur "mint" rather than reapply the design's fur.
  rig.click("Design", 1);
  EXPECT_EQ(getCfg().fur, "mint");
  // flashes collects every toast the page raises through the rig's flash hook, so an empty list
  // means the click confirmed nothing.
  EXPECT_TRUE(rig.flashes.empty());
  // Stil tile 0 is the style already set, so this click also must raise no toast.
  rig.click("Stil", 0);  // the current style, "classic"
  EXPECT_TRUE(rig.flashes.empty());
  // Writes the final paint to build/settings_look.png for a person to inspect.
  rig.png("settings_look.png");
}

// A preview in the configured fur shows the whole configured look (drawn body, catalogue or own
// fur), another fur comes alone; either on the species the preview names.
TEST(LookPage, PreviewLooks) {
  PageRig rig("look");
  updateCfg([](Config* c) {
    c->species = "classic";
    c->fur = "cherry";
    c->pixelBodyOn = true;
    c->pixelBody = std::vector<std::string>{"", "", "", ".......d"};
  });
  const Config c = getCfg();
  // The fur asked for equals the configured "cherry", so the preview carries the full configured
  // look but takes "pemmi" from the preview.
  mascotLook same = previewLook("cherry", "pemmi", c);
  EXPECT_EQ(same.species, "pemmi");
  EXPECT_TRUE(same.body.has_value()) << "the configured fur brings the drawn body";
  // With the species put back, every other field has to equal the desktop look exactly.
  same.species = "classic";
  EXPECT_EQ(same, lookOf(c));

  // The expected look for a different fur starts empty, with only that fur applied and the
  // preview's species set.
  mascotLook mint;
  applyFurKey(mint, "mint");
  mint.species = "pemmi";
  EXPECT_EQ(previewLook("mint", "pemmi", c), mint);
  // The expected value has no body, so the equality above proves the preview left the drawn body
  // out.
  EXPECT_FALSE(mint.body.has_value());
}

// The design tiles, a fur preview and a team mate each draw in a look of their own: the desktop
// mascot's look and its pixels are the same before and after them.
TEST(LookPage, PreviewsAndMatesLeaveTheOwnLookAlone) {
  PageRig rig("look");
  updateCfg([](Config* c) {
    c->species = "pemmi";
    c->fur = "cherry";
    c->pixelBodyOn = true;
    c->pixelBody = std::vector<std::string>{"", "", "", ".......d"};
    c->headItem = "custom";
    c->pixelHat = std::vector<std::string>{"", "", "", "", "", ".......a"};
  });
  // u is the size of one mascot cell in pixels. Each canvas is 30 by 26 cells, so 90 by 78 pixels
  // at u = 3.
  const int u = 3;
  // Each call draws the desktop mascot on a new canvas with the same background. Two calls can
  // therefore be compared byte for byte.
  auto ownPixels = [&] {
    testsupport::Canvas cv(30 * u, 26 * u);
    cv.clear(0x203040);
    drawDressed(cv.dc, 7 * u, 8 * u, u, poseRest, 0, petFX{});
    // GdiFlush makes batched GDI drawing land in the bitmap before its bytes are read.
    GdiFlush();
    return cv.rgba();
  };
  const mascotLook own = lookOf(getCfg());
  const std::vector<uint8_t> before = ownPixels();
  // The own picture shows the drawn body: its 'd' at cell (7, 3).
  size_t at = (size_t((8 + 3) * u + u / 2) * (30 * u) + size_t((7 + 7) * u + u / 2)) * 4;
  // This is an ASSERT because the final pixel comparison only means something if the drawn body
  // actually appears in the picture.
  ASSERT_EQ(std::vector<uint8_t>(before.begin() + long(at), before.begin() + long(at) + 3),
            (std::vector<uint8_t>{0xE6, 0x3C, 0x46}));

  // Painting the page draws the design tiles, each in its own look.
  rig.paint();  // the design tiles: classic in orange, pemmi in brelvo
  testsupport::Canvas cv(30 * u, 26 * u);
  drawLook(cv.dc, previewLook("mint", "classic", getCfg()), 7 * u, 8 * u, u, "", poseHappy, "", "cape", "");
  teamLook mate{.fur = "mint", .head = "custom", .hat = {".....bbbbb"}, .body = {"bbbbbbbbbbbbbbb"}, .species = "cat"};
  dressing d;
  // Setting the dressing's look pointer makes drawDressed paint the mate's fur, hat, body and
  // species instead of the configured ones.
  d.look = &mate;
  drawDressed(cv.dc, 7 * u, 8 * u, u, poseRest, 0, petFX{}, d);
  GdiFlush();

  // After all three foreign drawings, both the computed look and its pixels must equal what was
  // captured before.
  EXPECT_EQ(lookOf(getCfg()), own);
  EXPECT_EQ(ownPixels(), before);
}

}  // namespace
