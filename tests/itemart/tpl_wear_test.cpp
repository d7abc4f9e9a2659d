// Wearable templates and accessory icons: every entry has the size, origin,
// anchor and layers the renderer places it by, only letters that have a colour,
// and no row a renderer could overrun.
#include "art_check.h"
#include "itemart/tpl_wear.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "sheet.h"

using namespace itemart;

namespace {

struct want {
  const char* key;
  int rows, cols, ox, oy, accX, accY;
  int frontRows, frontCols;
  bool mirror;
};

// The placement every template is drawn for.
const want wearTable[] = {
    {"hat_tophat", 5, 15, 0, -5, 9, 3, 0, 0, false},
    {"hat_cap", 3, 15, 0, -3, 7, 1, 0, 0, false},
    {"hat_beanie", 5, 15, 0, -5, -1, 0, 0, 0, false},
    {"hat_crown", 5, 15, 0, -5, 7, 2, 0, 0, false},
    {"hat_wizard", 6, 15, 0, -6, 7, 2, 0, 0, false},
    {"hat_cowboy", 5, 15, 0, -4, 7, 2, 0, 0, false},
    {"hat_helmet", 6, 15, 0, -3, 7, 1, 0, 0, false},
    {"hat_horns", 5, 15, 0, -5, 7, 3, 0, 0, false},
    {"hat_ears", 4, 15, 0, -3, -1, 0, 0, 0, false},
    {"hat_tiara", 3, 15, 0, -2, -1, 0, 0, 0, false},
    {"hat_tricorn", 4, 15, 0, -4, 7, 1, 0, 0, false},
    {"hat_kabuto", 6, 15, 0, -5, 7, 1, 0, 0, false},
    {"hat_toque", 5, 15, 0, -5, 7, 4, 0, 0, false},
    {"hat_beret", 4, 15, 0, -3, 10, 2, 0, 0, false},
    {"hat_bucket", 4, 15, 0, -4, 9, 2, 0, 0, false},
    {"hat_headband", 2, 17, 0, 1, 7, 0, 0, 0, false},
    {"hat_hood", 7, 15, 0, -2, 7, 1, 0, 0, false},
    {"hat_antenna", 4, 15, 0, -4, -1, 0, 0, 0, false},
    {"hat_halo", 3, 15, 0, -6, -1, 0, 0, 0, false},
    {"hat_bandana", 4, 15, 0, -3, 7, 1, 0, 0, false},
    {"hat_mushroom", 4, 15, 0, -4, -1, 0, 0, 0, false},
    {"hat_party", 5, 5, 9, -5, -1, 0, 0, 0, false},
    {"hat_hardhat", 4, 15, 0, -4, 7, 2, 0, 0, false},
    {"hat_jester", 5, 15, 0, -5, 7, 4, 0, 0, false},
    {"hat_bunny", 5, 15, 0, -5, -1, 0, 0, 0, false},
    {"hat_bun", 4, 15, 0, -4, 9, 2, 0, 0, false},
    {"hat_witch", 6, 15, 0, -6, 8, 4, 0, 0, false},
    {"hat_phones", 7, 15, 0, -2, -1, 0, 0, 0, false},
    {"hat_sombrero", 4, 15, 0, -4, -1, 0, 0, 0, false},
    {"hat_flowers", 2, 15, 0, -1, -1, 0, 0, 0, false},
    {"hat_astro", 5, 15, 0, -5, -1, 0, 0, 0, false},
    {"hat_fez", 4, 15, 0, -4, -1, 0, 0, 0, false},
    {"hat_laurel", 3, 15, 0, -2, -1, 0, 0, 0, false},
    {"hat_nemes", 8, 15, 0, -4, -1, 0, 0, 0, false},
    {"hat_valkyrie", 5, 15, 0, -5, 7, 2, 0, 0, false},
    {"hat_jackal", 6, 15, 0, -6, -1, 0, 0, 0, false},
    {"hat_kasa", 5, 15, 0, -5, 7, 2, 0, 0, false},
    {"hat_santa", 6, 15, 0, -6, -1, 0, 0, 0, false},
    {"hat_antlers", 4, 15, 0, -4, 7, 3, 0, 0, false},
    {"hat_grad", 4, 15, 0, -4, -1, 0, 0, 0, false},
    {"hat_nurse", 5, 15, 0, -5, -1, 0, 0, 0, false},
    {"hat_fire", 6, 15, 0, -5, -1, 0, 0, 0, false},
    {"hat_police", 4, 15, 0, -4, 7, 1, 0, 0, false},
    {"hat_pilot", 5, 15, 0, -4, -1, 0, 0, 0, false},
    {"hat_diver", 5, 15, 0, -5, -1, 0, 0, 0, false},
    {"hat_mohawk", 4, 15, 0, -4, -1, 0, 0, 0, false},
    {"hat_pompadour", 4, 15, 0, -4, -1, 0, 0, 0, false},
    {"hat_turban", 5, 15, 0, -5, 7, 3, 0, 0, false},
    {"hat_ushanka", 7, 15, 0, -3, 7, 1, 0, 0, false},
    {"hat_earmuffs", 6, 15, 0, -2, -1, 0, 0, 0, false},
    {"hat_icecream", 6, 15, 0, -6, -1, 0, 0, 0, false},
    {"hat_fish", 3, 15, 0, -3, -1, 0, 0, 0, false},
    {"hat_nest", 5, 15, 0, -5, -1, 0, 0, 0, false},
    {"hat_cloud", 5, 15, 0, -8, -1, 0, 0, 0, false},
    {"hat_star", 7, 15, 0, -7, -1, 0, 0, 0, false},
    {"hat_propeller", 5, 15, 0, -5, -1, 0, 0, 0, false},
    {"hat_spartan", 6, 15, 0, -5, -1, 0, 0, 0, false},
    {"hat_bigbow", 5, 13, 1, -4, -1, 0, 0, 0, false},
    {"hat_dinohood", 6, 15, 0, -4, -1, 0, 0, 0, false},
    {"hat_sailor", 5, 15, 0, -3, 7, 2, 0, 0, false},
    {"hat_pumpkin", 7, 15, 0, -6, -1, 0, 0, 0, false},
    {"hat_elf", 6, 15, 0, -6, -1, 0, 0, 0, false},
    {"hat_dome", 8, 15, 0, -3, -1, 0, 0, 0, false},
    {"hat_headlamp", 4, 15, 0, -4, -1, 0, 0, 0, false},
    {"hat_shark", 5, 15, 0, -5, -1, 0, 0, 0, false},
    {"neck_scarf", 5, 15, 0, 8, -1, 0, 0, 0, false},
    {"neck_bowtie", 3, 5, 5, 8, -1, 0, 0, 0, false},
    {"neck_tie", 5, 3, 6, 8, -1, 0, 0, 0, false},
    {"neck_pendant", 6, 13, 1, 7, 6, 3, 0, 0, false},
    {"neck_collar", 5, 13, 1, 8, 6, 3, 0, 0, false},
    {"neck_ruff", 3, 15, 0, 8, -1, 0, 0, 0, false},
    {"neck_kerchief", 4, 13, 1, 8, 6, 2, 0, 0, false},
    {"neck_lei", 3, 13, 1, 8, -1, 0, 0, 0, false},
    {"neck_medal", 5, 5, 5, 7, 2, 3, 0, 0, false},
    {"neck_bell", 4, 13, 1, 8, -1, 0, 0, 0, false},
    {"neck_jabot", 5, 7, 4, 8, -1, 0, 0, 0, false},
    {"neck_boa", 4, 15, 0, 8, -1, 0, 0, 0, false},
    {"neck_chain", 5, 13, 1, 8, 6, 4, 0, 0, false},
    {"neck_cape_clasp", 3, 13, 1, 8, 6, 1, 0, 0, false},
    {"neck_ankh", 7, 13, 1, 6, -1, 0, 0, 0, false},
    {"neck_torc", 3, 13, 1, 8, -1, 0, 0, 0, false},
    {"neck_garland", 2, 15, 0, 8, -1, 0, 0, 0, false},
    {"neck_whistle", 6, 13, 1, 7, -1, 0, 0, 0, false},
    {"neck_stethoscope", 6, 13, 1, 7, -1, 0, 0, 0, false},
    {"neck_lanyard", 4, 13, 1, 8, -1, 0, 0, 0, false},
    {"neck_pearls", 3, 13, 1, 8, -1, 0, 0, 0, false},
    {"neck_camera", 4, 11, 2, 8, -1, 0, 0, 0, false},
    {"neck_key", 7, 13, 1, 6, -1, 0, 0, 0, false},
    {"neck_dogtag", 6, 13, 1, 7, -1, 0, 0, 0, false},
    {"neck_usekh", 4, 15, 0, 8, -1, 0, 0, 0, false},
    {"neck_spikes", 2, 13, 1, 8, 6, 1, 0, 0, false},
    {"neck_icicle", 3, 13, 1, 8, -1, 0, 0, 0, false},
    {"face_glasses", 4, 9, 3, 3, -1, 0, 0, 0, false},
    {"face_shades", 3, 11, 2, 4, -1, 0, 0, 0, false},
    {"face_visor", 4, 11, 2, 3, -1, 0, 0, 0, false},
    {"face_domino", 4, 11, 2, 3, -1, 0, 0, 0, false},
    {"face_monocle", 6, 4, 8, 3, -1, 0, 0, 0, false},
    {"face_beard", 5, 13, 1, 7, -1, 0, 0, 0, false},
    {"face_stache", 2, 9, 3, 6, -1, 0, 0, 0, false},
    {"face_patch", 4, 15, 0, 3, 10, 1, 0, 0, false},
    {"face_goggles", 4, 15, 0, 3, -1, 0, 0, 0, false},
    {"face_paint", 2, 15, 0, 5, -1, 0, 0, 0, false},
    {"face_ninja", 3, 13, 1, 6, -1, 0, 0, 0, false},
    {"face_hearts", 4, 9, 3, 3, -1, 0, 0, 0, false},
    {"face_nose", 3, 3, 6, 5, -1, 0, 0, 0, false},
    {"face_cyber", 4, 4, 8, 3, -1, 0, 0, 0, false},
    {"face_stars", 3, 13, 1, 5, -1, 0, 0, 0, false},
    {"face_round", 4, 9, 3, 3, -1, 0, 0, 0, false},
    {"face_3d", 4, 11, 2, 3, -1, 0, 0, 0, false},
    {"face_vr", 5, 15, 0, 3, -1, 0, 0, 0, false},
    {"face_snorkel", 4, 15, 0, 3, -1, 0, 0, 0, false},
    {"face_whiskers", 3, 13, 1, 6, -1, 0, 0, 0, false},
    {"face_freckles", 2, 13, 1, 6, -1, 0, 0, 0, false},
    {"face_bandaid", 4, 4, 9, 0, -1, 0, 0, 0, false},
    {"face_curlstache", 2, 11, 2, 6, -1, 0, 0, 0, false},
    {"face_eyeblack", 2, 9, 3, 6, -1, 0, 0, 0, false},
    {"face_bubblegum", 4, 5, 8, 6, -1, 0, 0, 0, false},
    {"face_masquerade", 4, 13, 2, 3, -1, 0, 0, 0, false},
    {"face_fangs", 2, 3, 6, 8, -1, 0, 0, 0, false},
    {"back_wings_feather", 7, 5, 0, 0, -1, 0, 0, 0, true},
    {"back_wings_bat", 7, 5, 0, 0, -1, 0, 0, 0, true},
    {"back_wings_fairy", 7, 5, 0, 0, -1, 0, 0, 0, true},
    {"back_wings_bfly", 7, 5, 0, 0, -1, 0, 0, 0, true},
    {"back_wings_dragon", 7, 5, 0, 0, -1, 0, 0, 0, true},
    {"back_wings_mech", 7, 5, 0, 0, -1, 0, 0, 0, true},
    {"back_backpack", 6, 21, -3, 4, -1, 0, 5, 22, false},
    {"back_sword", 6, 6, 12, -4, -1, 0, 0, 0, false},
    {"back_shield", 6, 5, -4, 3, 2, 2, 0, 0, false},
    {"back_lute", 9, 9, 12, 1, -1, 0, 4, 2, false},
    {"back_quiver", 7, 4, 14, -1, -1, 0, 0, 0, false},
    {"back_balloon", 9, 4, 15, -7, -1, 0, 0, 0, false},
    {"back_flag", 13, 5, 15, -6, 2, 1, 0, 0, false},
    {"back_tail", 5, 5, 14, 6, -1, 0, 0, 0, false},
    {"back_board", 12, 3, 14, -4, -1, 0, 0, 0, false},
    {"back_bindle", 6, 5, 13, -3, -1, 0, 0, 0, false},
    {"back_tank", 9, 3, -3, 2, -1, 0, 0, 0, false},
    {"back_wings_angel", 8, 5, 0, 0, -1, 0, 0, 0, true},
    {"back_wings_bee", 5, 5, 0, 0, -1, 0, 0, 0, true},
    {"back_wings_crystal", 7, 5, 0, 0, -1, 0, 0, 0, true},
    {"back_wings_pixel", 6, 5, 0, 0, -1, 0, 0, 0, true},
    {"back_wings_flame", 7, 5, 0, 0, -1, 0, 0, 0, true},
    {"back_tail_fox", 6, 7, 12, 4, -1, 0, 0, 0, false},
    {"back_tail_mermaid", 6, 6, 12, 5, -1, 0, 0, 0, false},
    {"back_trident", 11, 5, 13, -5, -1, 0, 0, 0, false},
    {"back_hammer", 7, 5, 12, -3, -1, 0, 0, 0, false},
    {"back_bow", 7, 5, 14, -2, -1, 0, 0, 0, false},
    {"back_guitar", 7, 8, 12, -1, -1, 0, 0, 0, false},
    {"back_skis", 11, 3, 14, -4, -1, 0, 0, 0, false},
    {"back_umbrella", 9, 11, 9, -7, -1, 0, 0, 0, false},
    {"back_staff", 14, 3, 14, -5, -1, 0, 0, 0, false},
    {"back_sundisk", 6, 11, 2, -6, -1, 0, 0, 0, false},
    {"back_lantern", 6, 5, 14, -2, -1, 0, 0, 0, false},
    {"back_broom", 7, 7, -5, 3, -1, 0, 0, 0, false},
    {"back_racket", 8, 5, 13, -4, -1, 0, 0, 0, false},
    {"back_fishrod", 8, 8, 12, -6, -1, 0, 0, 0, false},
    {"back_roundshield", 5, 5, -5, 4, -1, 0, 0, 0, false},
    {"back_plates", 3, 15, 0, -2, -1, 0, 0, 0, false},
};

const tplTable& tableOf(const std::string& key) {
  if (key.starts_with("hat_")) return hatTpls();
  if (key.starts_with("neck_")) return neckTpls();
  if (key.starts_with("face_")) return faceTpls();
  return backTpls();
}

// Letters a wearable may use: palette A to D, the darker and lighter A, and
// four fixed colours.
const std::string wearLetters = ".ABCDacGKNW";

}  // namespace

TEST(WearTemplates, EveryTableHoldsExactlyTheListedKeys) {
  const struct {
    const char* prefix;
    const tplTable& table;
  } tables[] = {{"hat_", hatTpls()}, {"neck_", neckTpls()}, {"face_", faceTpls()}, {"back_", backTpls()}};
  for (const auto& t : tables) {
    SCOPED_TRACE(t.prefix);
    std::set<std::string> listed, held;
    for (const auto& w : wearTable)
      if (std::string(w.key).starts_with(t.prefix)) listed.insert(w.key);
    for (const auto& [key, tpl] : t.table) held.insert(key);
    EXPECT_EQ(held, listed);
  }
}

TEST(WearTemplates, SizeOriginAnchorAndLayersAsPlaced) {
  for (const auto& w : wearTable) {
    SCOPED_TRACE(w.key);
    const auto& table = tableOf(w.key);
    auto f = table.find(w.key);
    ASSERT_NE(f, table.end());
    const spriteTpl& t = f->second;
    ASSERT_EQ(int(t.rows.size()), w.rows);
    for (const auto& r : t.rows) EXPECT_EQ(int(r.size()), w.cols) << r;
    EXPECT_EQ(t.ox, w.ox);
    EXPECT_EQ(t.oy, w.oy);
    EXPECT_EQ(t.accX, w.accX);
    EXPECT_EQ(t.accY, w.accY);
    if (w.accX >= 0) {
      // An icon centred on the anchor must sit on the drawing.
      EXPECT_LT(w.accX, w.cols);
      EXPECT_LT(w.accY, w.rows);
    }
    ASSERT_EQ(int(t.front.size()), w.frontRows);
    for (const auto& r : t.front) EXPECT_EQ(int(r.size()), w.frontCols) << r;
    EXPECT_EQ(t.mirror, w.mirror);
  }
}

TEST(WearTemplates, OnlyLettersWithAColourAndNoStrayPixels) {
  // Freckles are single dots by nature.
  const std::set<std::string> dotted = {"face_freckles"};
  for (const auto& w : wearTable) {
    SCOPED_TRACE(w.key);
    const spriteTpl& t = tableOf(w.key).at(w.key);
    bool any = false;
    for (const auto& r : t.rows) {
      EXPECT_EQ(r.find_first_not_of(wearLetters), std::string::npos) << r;
      any = any || r.find_first_not_of('.') != std::string::npos;
    }
    EXPECT_TRUE(any) << "draws nothing";
    for (const auto& r : t.front) EXPECT_EQ(r.find_first_not_of(".b"), std::string::npos) << r;
    if (!dotted.count(w.key)) {
      EXPECT_EQ(artcheck::strayCells(t.rows), std::vector<std::string>{});
    }
  }
}

TEST(WearTemplates, NecksSitBelowTheMouth) {
  std::vector<std::string> covering;
  for (const auto& [key, t] : neckTpls())
    for (const auto& cell : artcheck::mouthCovered(t.rows, t.ox, t.oy)) covering.push_back(key + " at " + cell);
  EXPECT_EQ(covering, std::vector<std::string>{});
}

TEST(WearTemplates, GivenDrawingsAreKeptAsTheyAre) {
  EXPECT_EQ(hatTpls().at("hat_tophat").rows,
            (std::vector<std::string>{".....AAAAA.....", ".....AcAAA.....", ".....AcAAA.....",
                                      ".....BBBBB.....", "...AAAAAAAAA..."}));
  EXPECT_EQ(backTpls().at("back_wings_feather").rows,
            (std::vector<std::string>{"...AA", "..AcA", ".AAAA", "AAAAB", ".AAAB", "..AAB", "...AB"}));
  const auto& pack = backTpls().at("back_backpack");
  EXPECT_EQ(pack.rows, (std::vector<std::string>{"AA.................AA", "AA.................AA",
                                                 "BB.................BB", "AA.................AA",
                                                 "AA.................AA", "aa.................aa"}));
  EXPECT_EQ(pack.front, (std::vector<std::string>{"......................", "......................",
                                                  "......b.......b.......", "......b.......b.......",
                                                  "......b.......b......."}));
}

TEST(WearTemplates, CodeDrawnBacksAndUnknownKeysAreNotEntries) {
  for (const char* key : {"back_cape", "back_cape_long", "back_cape_split", "back_shell", "back_jetpack"})
    EXPECT_FALSE(backTpls().contains(key)) << key;
  for (const char* key : {"", "hat_", "hat_tophat ", "HAT_TOPHAT", "hat_nothing", "neck_scarf\n"}) {
    EXPECT_FALSE(hatTpls().contains(key)) << key;
    EXPECT_FALSE(neckTpls().contains(key)) << key;
  }
  // A template of one slot is not found under another.
  EXPECT_FALSE(faceTpls().contains("hat_tophat"));
}

TEST(AccessoryIcons, GivenIconsAndTheLogo) {
  const std::pair<const char*, std::vector<std::string>> given[] = {
      {"star", {".Y.", "YWY", ".Y."}},
      {"heart", {"R.R", "RRR", ".R."}},
      {"gem", {".I.", "IVI", ".V."}},
      {"skull", {"WWW", "KWK", ".W."}},
      {"feather", {"..D", ".DD", "D.."}},
      {"flower", {".P.", "PYP", ".P."}},
      {"bolt", {".Y", "YY", "Y."}},
      {"moon", {".YY", "Y..", ".YY"}},
      {"leaf", {".L", "LF"}},
      {"clover", {".L.", "LFL", ".L."}},
      {"flame", {".X.", "XYX", "XRX"}},
      {"snow", {"I.I", ".W.", "I.I"}},
      {"note", {".KK", ".K.", "KK."}},
      {"anchor", {".O.", "OOO", "O.O"}},
      {"coin", {"YOY"}},
      {"bow", {"P.P", "PRP", "P.P"}},
      {"badge", {"YYY", "YRY", "YYY"}},
      {"eye", {"WWW", "WKW", "WWW"}},
      {"cog", {"GHG", "H.H", "GHG"}},
      {"bone", {"W.W", ".W.", "W.W"}},
      {"cherry", {".L.", "R.R"}},
      {"pixel", {"T"}},
      {"cross", {".W.", "WWW", ".W."}},
      {"pumpkin", {".L.", "XXX", "XXX"}},
      {"shell", {"PJP", ".P."}},
      {"sun", {"Y.Y", ".Y.", "Y.Y"}},
      {"drop", {".U.", "UUU", ".U."}},
  };
  std::set<std::string> keys = {"logo"};
  for (const auto& [key, rows] : given) {
    EXPECT_EQ(accTpls().at(key), rows) << key;
    keys.insert(key);
  }
  std::set<std::string> held;
  for (const auto& [key, rows] : accTpls()) held.insert(key);
  EXPECT_EQ(held, keys);

  const auto& logo = accTpls().at("logo");
  ASSERT_EQ(logo.size(), 3u);
  for (const auto& r : logo) {
    EXPECT_EQ(r.size(), 3u);
    EXPECT_EQ(r.find_first_not_of(".W"), std::string::npos) << r;
  }
}

namespace {

// A template as worn: a plain grey body with its face, the template placed the
// way the renderer places it (wings on both sides), in the default palette.
sheet::Tile wornTile(const std::string& key, const spriteTpl& t) {
  static const std::vector<std::string> body = {
      "#####....####..", "######...#####.", "#w#####..######", "###############",
      "###############", "###############", "#pp#########pp#", "###############",
      "###############", ".#############.", ".###.......###.", ".DDD.......DDD.",
  };
  sheet::Tile tile;
  tile.label = key;
  auto behind = [&](std::vector<P>& out) {
    Item none;
    if (t.mirror) {
      auto wing = sheet::fromRows(key, t.rows, none).px;
      for (const auto& p : wing) {
        out.push_back({p.X - 5, p.Y + 2, p.C});
        out.push_back({19 - p.X, p.Y + 2, p.C});
      }
    } else {
      for (auto p : sheet::fromRows(key, t.rows, none).px) out.push_back({p.X + t.ox, p.Y + t.oy, p.C});
    }
  };
  bool back = key.starts_with("back_");
  if (back) behind(tile.px);
  for (int y = 0; y < int(body.size()); y++)
    for (int x = 0; x < int(body[y].size()); x++) {
      char ch = body[y][x];
      if (ch == '.') continue;
      tile.px.push_back({x, y,
                         ch == 'w'   ? 0xF4F0EAu
                         : ch == 'p' ? 0xF0A8B0u
                         : ch == 'D' ? 0x9A928Au
                                     : 0xD6D0C8u});
    }
  const int face[][2] = {{4, 4}, {5, 4},  {4, 5}, {5, 5}, {9, 4}, {10, 4},
                         {9, 5}, {10, 5}, {6, 7}, {7, 8}, {8, 7}};
  for (const auto& f : face) tile.px.push_back({f[0], f[1], 0x2A2230});
  if (!back) behind(tile.px);
  Item none;
  for (auto p : sheet::fromRows(key, t.front, none).px) tile.px.push_back({p.X + t.ox, p.Y + t.oy, p.C});
  return tile;
}

std::vector<sheet::Tile> wornTiles(const tplTable& table) {
  std::vector<sheet::Tile> tiles;
  for (const auto& [key, t] : table) tiles.push_back(wornTile(key, t));
  return tiles;
}

}  // namespace

TEST(WearSheets, MatchReferences) {
  EXPECT_TRUE(sheet::matchesGolden("hats", wornTiles(hatTpls())));
  EXPECT_TRUE(sheet::matchesGolden("necks", wornTiles(neckTpls())));
  EXPECT_TRUE(sheet::matchesGolden("faces", wornTiles(faceTpls())));
  EXPECT_TRUE(sheet::matchesGolden("backs", wornTiles(backTpls())));
  std::vector<sheet::Tile> icons;
  Item none;
  for (const auto& [key, rows] : accTpls()) icons.push_back(sheet::fromRows(key, rows, none));
  EXPECT_TRUE(sheet::matchesGolden("accessories", icons));
}
