// Reference pictures of the mascot wearing one item of each style: every aura, trail, frame, title
// and fur kind, and a row of worn pieces of each wearable slot.
#include <gtest/gtest.h>

#include "itemart/bodies.h"
#include "itemart/fx.h"
#include "itemart/render.h"
#include "itemart/tpl_wear.h"
#include "sheet.h"

using namespace itemart;

namespace {

// Builds a test item whose ID is the slot and template joined by a colon. Every tile except the
// furs uses one fixed four-colour palette, so tiles on a sheet differ only in style.
Item styled(const std::string& slot, const std::string& tpl) {
  Item it;
  it.ID = slot + ":" + tpl;
  it.Slot = slot;
  it.Draw.Tpl = tpl;
  it.pal = {0x3C78DC, 0xE04650, 0x5AD06A, 0xFAC83C};
  return it;
}

// The item drawn around the default mascot at time t: behind, the body, in front.
sheet::Tile wearing(const Item& it, double t, bool moving = false) {
  // The Env carries only the time and the moving flag. The body comes from e.rows() with the
  // default colours and no fur item, so it is drawn flat.
  Env e;
  e.T = t;
  e.Moving = moving;
  auto out = Render(&it, e);
  std::vector<P> px = out.back;
  auto body = RenderBody(&e.rows(), defaultBody, nullptr, t);
  // The vector is built in layering order: the item's back list, then the body, then the front
  // list.
  px.insert(px.end(), body.begin(), body.end());
  px.insert(px.end(), out.front.begin(), out.front.end());
  // Each tile is labelled with the template name, not the item ID.
  return {it.Draw.Tpl, px};
}

// Returns the first `most` keys in the table's iteration order, or every key when there are fewer.
// With most 0 the size check breaks before any push, which gives an empty list.
std::vector<std::string> keysOf(const tplTable& t, size_t most) {
  std::vector<std::string> out;
  for (const auto& [k, v] : t) {
    if (out.size() == most) break;
    out.push_back(k);
  }
  return out;
}

}  // namespace

TEST(ItemParade, EveryStyleOnTheMascot) {
  const std::vector<std::string> auras = {"aura_glow",    "aura_orbit", "aura_flame",  "aura_sparkle",
                                          "aura_ring",    "aura_bolt",  "aura_hearts", "aura_snow",
                                          "aura_bubbles", "aura_matrix", "aura_petals", "aura_fx",
                                          "aura_halo",    "aura_runes", "aura_crystals", "aura_wisps"};
  std::vector<sheet::Tile> tiles;
  // Each group uses one fixed time so that its golden image stays reproducible; the auras use 0.4.
  for (const auto& a : auras) tiles.push_back(wearing(styled("aura", a), 0.4));
  EXPECT_TRUE(sheet::matchesGolden("parade_auras", tiles));

  const std::vector<std::string> trails = {
      "trail_paws",   "trail_snow",    "trail_notes",   "trail_stars",    "trail_coins",  "trail_flame",
      "trail_hearts", "trail_leaves",  "trail_pixels",  "trail_bubbles",  "trail_rainbow", "trail_sparkle",
      "trail_dust",   "trail_drops",   "trail_moons",   "trail_runes",    "trail_bolts",  "trail_candy",
      "trail_embers", "trail_ghosts",  "trail_cookies", "trail_confetti", "trail_crystals", "trail_feathers"};
  tiles.clear();
  // Trails are drawn with Moving set, so each one shows its walking placement rather than the idle
  // motes.
  for (const auto& tr : trails) tiles.push_back(wearing(styled("trail", tr), 0.35, true));
  EXPECT_TRUE(sheet::matchesGolden("parade_trails", tiles));

  const std::vector<std::string> frames = {
      "frame_simple", "frame_double", "frame_dots",    "frame_gold",   "frame_rainbow", "frame_wood",  "frame_ice",
      "frame_neon",   "frame_hearts", "frame_stars",   "frame_vines",  "frame_flames",  "frame_pixel", "frame_circuit",
      "frame_meander", "frame_runes", "frame_hiero",   "frame_candy",  "frame_film",    "frame_brick", "frame_bubbles",
      "frame_lights", "frame_waves",  "frame_scales",  "frame_sakura", "frame_marble"};
  tiles.clear();
  for (const auto& f : frames) tiles.push_back(wearing(styled("frame", f), 0.3));
  EXPECT_TRUE(sheet::matchesGolden("parade_frames", tiles));

  tiles.clear();
  // Title icons are rendered on their own by RenderTitleIcon at time 0, not on the mascot. The two
  // emotes share this golden sheet with them.
  for (const auto& [name, rows] : titleTpls()) tiles.push_back({name, RenderTitleIcon(styled("title", name), 0)});
  for (const char* e : {"emote_heart", "emote_zzz"}) tiles.push_back(wearing(styled("emote", e), 0.4));
  EXPECT_TRUE(sheet::matchesGolden("parade_titles_emotes", tiles));

  const std::vector<std::string> furs = {
      "fur_belly", "fur_checker", "fur_circuit", "fur_dots",    "fur_galaxy",    "fur_gradient",
      "fur_hearts", "fur_marble", "fur_mask",    "fur_ombre",   "fur_pixel",     "fur_plaid",
      "fur_rainbow", "fur_scales", "fur_socks",  "fur_solid",   "fur_split",     "fur_spots",
      "fur_sprinkles", "fur_stars", "fur_stripes", "fur_swirl", "fur_tiger",     "fur_zigzag"};
  tiles.clear();
  // at throws if the table has no "pemmi" body, which ends the test with an error.
  const auto& pemmi = bodyTpls().at("pemmi");
  for (const auto& f : furs) {
    Item it = styled("fur", f);
    it.pal = {0xF0A04B, 0x8C4A28, 0xFFE6C8, 0xFF9BAA};
    // The item is passed along with its FurColors so that the pattern shows; without the item the
    // fur cells would be flat.
    tiles.push_back({f, RenderBody(&pemmi, FurColors(&it), &it, 0.3)});
  }
  EXPECT_TRUE(sheet::matchesGolden("parade_furs", tiles));

  tiles.clear();
  for (const char* b : {"back_cape", "back_cape_long", "back_cape_split", "back_shell", "back_jetpack"})
    tiles.push_back(wearing(styled("back", b), 0.2));
  // For each of the four tables, the first four keys in the table's own order are worn at time 0,
  // after the five named backs.
  for (const auto& [slot, table] : {std::pair{"head", &hatTpls()}, std::pair{"face", &faceTpls()},
                                    std::pair{"neck", &neckTpls()}, std::pair{"back", &backTpls()}})
    for (const auto& k : keysOf(*table, 4)) tiles.push_back(wearing(styled(slot, k), 0));
  EXPECT_TRUE(sheet::matchesGolden("parade_worn", tiles));
}
