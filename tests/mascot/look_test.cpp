// The mascot's look: the own one from the configuration, a team mate's, and the sender riding a
// paper plane, after which the own mascot is drawn in its own look.
#include <windows.h>

#include <gtest/gtest.h>

#include "base/config.h"
#include "win/tables.h"
#include "mascot/itemdraw.h"
#include "play/items.h"
#include "mascot/breeds.h"
#include "mascot/planes.h"
#include "team/team.h"
#include "look.h"
#include "support/pngio.h"
#include "support/support.h"
#include "mascot/wardrobe.h"

namespace {

using looktest::cellAt;
using testsupport::Canvas;

// Body colours the fur keys below resolve to, compared as COLORREF values.
constexpr COLORREF mintBody = 0xA0C86E, cherryBody = 0x5448DC, brelvoBody = 0xBFC13F;
constexpr COLORREF paletteD = 0x463CE6;  // pixel grid letter 'd'

// Starts from paintkit's base configuration and installs it at scale 1.0, so each test sets only
// fur, species and the drawn body.
void setConfig(const std::string& furKey, const std::string& species, bool pixelOn = false,
               std::vector<std::string> pixel = {}) {
  Config c = paintkit::baseConfig();
  c.fur = furKey;
  c.species = species;
  c.pixelBodyOn = pixelOn;
  c.pixelBody = pixel;
  paintkit::useConfig(c, 1.0);
}

// The configuration is saved when the fixture is built and restored after each test, so setConfig
// does not reach later tests.
struct OwnLook : ::testing::Test {
  Config saved = getCfg();
  void TearDown() override { paintkit::useConfig(saved, 1.0); }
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
  // Each look starts with rainbow inverted and a full drawn body, so every check proves
  // applyFurKey wrote that field rather than left it.
  for (const auto& t : cases) {
    mascotLook look;
    look.rainbow = !t.rainbow;
    look.body = std::vector<std::string>(12, std::string(15, 'd'));
    applyFurKey(look, t.key);
    EXPECT_EQ(look.colours.body, t.body) << t.key;
    EXPECT_EQ(look.colours.eye, t.eye) << t.key;
    EXPECT_EQ(look.colours.pattern, t.pattern) << t.key;
    EXPECT_EQ(look.colours.pat, t.pat) << t.key;
    EXPECT_EQ(look.rainbow, t.rainbow) << t.key;
    EXPECT_FALSE(look.body) << t.key << ": a fur key alone turns the drawn body off";
  }
}

// Unknown and empty keys name "Orange" here, while applyFurKey falls back to the brelvo colours
// for the same keys.
TEST(FurNames, OwnCustomBuiltInAndUnknown) {
  const struct {
    const char* key;
    const char* name;
  } cases[] = {{"custom", "Eigenes Fell"}, {"brelvo", "Brelvo-Türkis"}, {"aurora", "Polarlicht"},
               {"orange", "Orange"}, {"nope", "Orange"}, {"", "Orange"}};
  for (const auto& c : cases) EXPECT_EQ(furName(c.key), c.name) << c.key;
}

// The drawn body comes out as 12 rows of 15: "d" is padded with dots, the 20-letter row is cut,
// and rows 2 to 11 are all dots. With pixelBodyOn false the rows are ignored and no body is set.
TEST_F(OwnLook, TakesFurSpeciesAndDrawnBodyAndNoMatesHat) {
  setConfig("cherry", "ghost", true, {"d", std::string(20, 'b')});
  mascotLook look = lookOf(getCfg());
  EXPECT_EQ(look.colours.body, cherryBody);
  EXPECT_EQ(look.species, "ghost");
  EXPECT_FALSE(look.hat.has_value());
  ASSERT_TRUE(look.body.has_value());
  ASSERT_EQ(look.body->size(), 12u);
  EXPECT_EQ((*look.body)[0], "d..............");
  EXPECT_EQ((*look.body)[1], std::string(15, 'b')) << "a long row is cut to 15";
  EXPECT_EQ((*look.body)[11], std::string(15, '.'));

  setConfig("mint", "classic", false, {"d"});
  look = lookOf(getCfg());
  EXPECT_FALSE(look.body.has_value());
  EXPECT_EQ(look.species, "classic");
}

// A mate's hat is always a present vector, empty unless drawn rows come with it; the body is on
// only when rows are given, and row 3 is padded to 15.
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
    mascotLook look = mateLook(t.look);
    EXPECT_EQ(look.colours.body, mintBody) << t.what;
    EXPECT_EQ(look.species, t.look.species) << t.what;
    EXPECT_EQ(look.hat, t.hat) << t.what;
    EXPECT_EQ(look.body.has_value(), t.bodyOn) << t.what;
    if (t.bodyOn) {
      ASSERT_EQ(look.body->size(), 12u);
      EXPECT_EQ((*look.body)[3], ".......d.......") << t.what;
    }
  }
  // An own drawn body does not leak into a mate who has none.
  setConfig("cherry", "classic", true, {"ddddddddddddddd"});
  EXPECT_FALSE(mateLook({.fur = "mint", .species = "cat"}).body.has_value());
}

// The sender rides the plane in its own look; the user's mascot drawn right after is the user's.
TEST_F(OwnLook, PlaneRiderWearsTheSendersLookAndTheOwnLookReturns) {
  setConfig("cherry", "classic");
  const mascotLook own0 = lookOf(getCfg());
  planeFlight saved = flight;
  flight = planeFlight{};
  flight.cur.from = "Mia";
  // pemmi has fur at cell (0, 0) where classic has none; a drawn 'd' sits at cell (7, 3)
  flight.cur.look = teamLook{.fur = "mint", .head = "", .body = {"", "", "", ".......d"}, .species = "pemmi"};
  flight.flying = true;
  // A clock far past zero keeps the start, 3.5 s earlier, a valid time after the clock's zero.
  const walkClock::time_point now = steadyTime{} + std::chrono::hours(1000);
  flight.start = now - std::chrono::milliseconds(3500);

  planeArea a;
  a.w = 640;
  a.h = 240;
  // An identity scale keeps all plane sizes in unscaled pixels.
  a.S = [](int64_t n) { return int32_t(n); };
  a.targetX = 320;
  Canvas cv(a.w, a.h);
  cv.clear(colorKey);
  drawPlane(cv.dc, pixView{cv.bits, cv.w, cv.h}, now, a);
  GdiFlush();
  pngio::write(testsupport::buildPath("plane_rider.png"), cv.w, cv.h, cv.rgba());  // for review

  realPoint p = planePos(flight, now, a);
  int u = 4, t = 2;
  // The rider's top-left cell lies at the plane's x + 9·u and y + 3·u + 8 − 12·t, where t = 2 is
  // the cell size cellAt reads with. For p = (100, 50) that gives (136, 46).
  int mx = int(p.x) + 9 * u, my = int(p.y) + 3 * u + 8 - 12 * t;
  EXPECT_EQ(cellAt(cv, mx, my, t, 0, 0), mintBody) << "the sender's species and fur";
  EXPECT_EQ(cellAt(cv, mx, my, t, 7, 3), paletteD) << "the sender's drawn body";
  EXPECT_EQ(cellAt(cv, mx, my, t, 1, 4), mintBody);

  // The own look is untouched, and the own mascot paints in it.
  const mascotLook ownLook = lookOf(getCfg());
  EXPECT_EQ(ownLook, own0);
  EXPECT_EQ(ownLook.colours.body, cherryBody);
  EXPECT_EQ(ownLook.species, "classic");
  EXPECT_FALSE(ownLook.body.has_value());
  EXPECT_FALSE(ownLook.hat.has_value());
  // Fifteen by twelve cells of 4 px, the body grid's size at scale 4.
  Canvas own(15 * 4, 12 * 4);
  own.clear(colorKey);
  drawMascot(own.dc, ownLook, 0, 0, 4, poseRest, 0, petFX{});
  GdiFlush();
  EXPECT_EQ(cellAt(own, 0, 0, 4, 0, 0), colorKey) << "classic has no fur at (0, 0)";
  EXPECT_EQ(cellAt(own, 0, 0, 4, 1, 4), cherryBody);
  EXPECT_EQ(cellAt(own, 0, 0, 4, 7, 3), cherryBody);
  // flight is shared program state, restored so later tests see the flight that was there before.
  flight = saved;
}

}  // namespace
