// The mascot's drawing state: the own fur from the configuration, a team mate's look, and the
// sender riding a paper plane, after which the own mascot must wear its own colours again.
#include <windows.h>

#include <gtest/gtest.h>

#include "base/config.h"
#include "win/tables.h"
#include "game/items.h"
#include "mascot/breeds.h"
#include "mascot/planes.h"
#include "team/team.h"
#include "look.h"
#include "support/pngio.h"
#include "support/support.h"

namespace {

using looktest::cellAt;
using testsupport::Canvas;

constexpr COLORREF mintBody = 0xA0C86E, cherryBody = 0x5448DC, brelvoBody = 0xBFC13F;
constexpr COLORREF paletteD = 0x463CE6;  // pixel grid letter 'd'

void setConfig(const std::string& furKey, const std::string& species, bool pixelOn = false,
               std::vector<std::string> pixel = {}) {
  Config c = paintkit::baseConfig();
  c.fur = furKey;
  c.species = species;
  c.pixelBodyOn = pixelOn;
  c.pixelBody = pixel;
  paintkit::useConfig(c, 1.0);
}

struct OwnLook : looktest::LookTest {
  Config saved = getCfg();
  void TearDown() override {
    paintkit::useConfig(saved, 1.0);
    lookOverrideHat.reset();
    LookTest::TearDown();
  }
};

TEST_F(OwnLook, FurKeysGiveTheirColoursPatternAndEyes) {
  const struct {
    const char* key;
    COLORREF body, eye;
    const char* pattern;
    COLORREF pat;
    bool rainbow;
  } cases[] = {
      {"brelvo", brelvoBody, 0x343212, "", 0, false},
      {"orange", 0x587ADE, defaultEyeColor, "", 0, false},  // no eye colour of its own
      {"mint", mintBody, defaultEyeColor, "", 0, false},
      {"tiger", 0x328CEB, defaultEyeColor, "stripes", 0x1E2332, false},
      {"panda", 0xEEF3F5, 0xFAFAFA, "panda", 0x282628, false},
      {"rainbow", 0x587ADE, defaultEyeColor, "rainbow", 0, true},
      {"aurora", 0xAAC83C, 0x321E14, "aurora", 0, false},
      {"nosuchfur", brelvoBody, 0x343212, "", 0, false},  // unknown keys fall back to the first fur
      {"", brelvoBody, 0x343212, "", 0, false},
  };
  for (const auto& t : cases) {
    furRainbow = !t.rainbow;
    pixelBodyOn = true;
    applyFurKey(t.key);
    EXPECT_EQ(curFur.body, t.body) << t.key;
    EXPECT_EQ(curFur.eye, t.eye) << t.key;
    EXPECT_EQ(curFur.pattern, t.pattern) << t.key;
    EXPECT_EQ(curFur.pat, t.pat) << t.key;
    EXPECT_EQ(furRainbow, t.rainbow) << t.key;
    EXPECT_FALSE(pixelBodyOn) << t.key << ": a fur key alone turns the drawn body off";
  }
}

TEST(FurNames, OwnCustomBuiltInAndUnknown) {
  const struct {
    const char* key;
    const char* name;
  } cases[] = {{"custom", "Eigenes Fell"}, {"brelvo", "Brelvo-Türkis"}, {"aurora", "Polarlicht"},
               {"orange", "Orange"}, {"nope", "Orange"}, {"", "Orange"}};
  for (const auto& c : cases) EXPECT_EQ(furName(c.key), c.name) << c.key;
}

TEST_F(OwnLook, ApplyFurTakesFurSpeciesAndDrawnBodyAndDropsAMatesHat) {
  lookOverrideHat = std::vector<std::string>{"aaa"};
  setConfig("cherry", "ghost", true, {"d", std::string(20, 'b')});
  applyFur(getCfg());
  EXPECT_EQ(curFur.body, cherryBody);
  EXPECT_EQ(curSpecies, "ghost");
  EXPECT_FALSE(lookOverrideHat.has_value());
  EXPECT_TRUE(pixelBodyOn);
  ASSERT_EQ(pixelBodyRows.size(), 12u);
  EXPECT_EQ(pixelBodyRows[0], "d..............");
  EXPECT_EQ(pixelBodyRows[1], std::string(15, 'b')) << "a long row is cut to 15";
  EXPECT_EQ(pixelBodyRows[11], std::string(15, '.'));

  setConfig("mint", "classic", false, {"d"});
  applyFur(getCfg());
  EXPECT_FALSE(pixelBodyOn);
  EXPECT_EQ(curSpecies, "classic");
}

TEST_F(OwnLook, AMatesLookSetsFurSpeciesHatAndBody) {
  const struct {
    const char* what;
    teamLook look;
    bool bodyOn;
    std::optional<std::vector<std::string>> hat;
  } cases[] = {
      {"plain", {.fur = "mint", .head = "tophat", .species = "cat"}, false, std::vector<std::string>{}},
      {"custom head without a hat draws no hat, not the user's own",
       {.fur = "mint", .head = "custom", .species = "cat"}, false, std::vector<std::string>{}},
      {"drawn hat and body",
       {.fur = "mint", .head = "custom", .hat = {"..dd"}, .body = {"", "", "", ".......d"}, .species = "cat"},
       true, std::vector<std::string>{"..dd"}},
      {"no species", {.fur = "mint"}, false, std::vector<std::string>{}},
  };
  for (const auto& t : cases) {
    lookOverrideHat.reset();
    pixelBodyOn = false;
    applyLook(t.look);
    EXPECT_EQ(curFur.body, mintBody) << t.what;
    EXPECT_EQ(curSpecies, t.look.species) << t.what;
    EXPECT_EQ(lookOverrideHat, t.hat) << t.what;
    EXPECT_EQ(pixelBodyOn, t.bodyOn) << t.what;
    if (t.bodyOn) {
      ASSERT_EQ(pixelBodyRows.size(), 12u);
      EXPECT_EQ(pixelBodyRows[3], ".......d.......") << t.what;
    }
  }
  // An own drawn body does not leak into a mate who has none.
  setConfig("cherry", "classic", true, {"ddddddddddddddd"});
  applyFur(getCfg());
  applyLook({.fur = "mint", .species = "cat"});
  EXPECT_FALSE(pixelBodyOn);
}

// The sender rides the plane in its own look; the user's mascot drawn right after is the user's.
TEST_F(OwnLook, PlaneRiderWearsTheSendersLookAndTheOwnLookReturns) {
  setConfig("cherry", "classic");
  applyFur(getCfg());
  planeFlight saved = flight;
  flight = planeFlight{};
  flight.cur.from = "Mia";
  // pemmi has fur at cell (0, 0) where classic has none; a drawn 'd' sits at cell (7, 3)
  flight.cur.look = teamLook{.fur = "mint", .head = "", .body = {"", "", "", ".......d"}, .species = "pemmi"};
  flight.flying = true;
  const walkClock::time_point now = steadyTime{} + std::chrono::hours(1000);
  flight.start = now - std::chrono::milliseconds(3500);

  planeArea a;
  a.w = 640;
  a.h = 240;
  a.S = [](int64_t n) { return int32_t(n); };
  a.targetX = 320;
  Canvas cv(a.w, a.h);
  cv.clear(colorKey);
  drawPlane(cv.dc, pixView{cv.bits, cv.w, cv.h}, now, a);
  GdiFlush();
  pngio::write(testsupport::buildPath("plane_rider.png"), cv.w, cv.h, cv.rgba());  // for review

  realPoint p = planePos(flight, now, a);
  int u = 4, t = 2;
  int mx = int(p.x) + 9 * u, my = int(p.y) + 3 * u + 8 - 12 * t;
  EXPECT_EQ(cellAt(cv, mx, my, t, 0, 0), mintBody) << "the sender's species and fur";
  EXPECT_EQ(cellAt(cv, mx, my, t, 7, 3), paletteD) << "the sender's drawn body";
  EXPECT_EQ(cellAt(cv, mx, my, t, 1, 4), mintBody);

  // The own look is back at once, and the own mascot paints in it.
  EXPECT_EQ(curFur.body, cherryBody);
  EXPECT_EQ(curSpecies, "classic");
  EXPECT_FALSE(pixelBodyOn);
  EXPECT_FALSE(lookOverrideHat.has_value());
  Canvas own(15 * 4, 12 * 4);
  own.clear(colorKey);
  drawMascot(own.dc, 0, 0, 4, poseRest, 0, petFX{});
  GdiFlush();
  EXPECT_EQ(cellAt(own, 0, 0, 4, 0, 0), colorKey) << "classic has no fur at (0, 0)";
  EXPECT_EQ(cellAt(own, 0, 0, 4, 1, 4), cherryBody);
  EXPECT_EQ(cellAt(own, 0, 0, 4, 7, 3), cherryBody);
  flight = saved;
}

}  // namespace
