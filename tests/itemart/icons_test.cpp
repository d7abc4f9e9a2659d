// The dressed mascot from an outfit and the 26 x 24 icon of every item, with one icon sheet per slot.
#include "itemart/compose.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "itemart/bodies.h"
#include "itemart/catalog_data.h"
#include "itemart/fx.h"
#include "itemart/room.h"
#include "sheet.h"

using namespace itemart;

namespace {

const DB& catalogue() {
  static const auto r = Parse(CatalogDoc());
  return *r.db;
}

const Item* firstOf(const std::string& slot, bool (*want)(const Item&)) {
  for (const Item* it : catalogue().BySlot(slot))
    if (want(*it)) return it;
  return nullptr;
}

std::vector<P> moved(const std::vector<P>& px, int64_t dx, int64_t dy) {
  std::vector<P> out;
  for (const auto& p : px)
    if (p.X + dx >= 0 && p.X + dx < 26 && p.Y + dy >= 0 && p.Y + dy < 24) out.push_back({p.X + dx, p.Y + dy, p.C});
  return out;
}

const std::vector<std::string>& body(const char* key) { return bodyTpls().at(key); }

}  // namespace

TEST(Compose, SpeciesRowsPicksOwnTableOrClassic) {
  std::vector<std::string> own(12, std::string(15, '#'));
  struct {
    const char* label;
    std::vector<std::string> rows;
    const char* tpl;
    const std::vector<std::string>* want;
  } const cases[] = {
      {"twelve own rows", own, "body_cat", &own},
      {"eleven rows fall back to the template", std::vector<std::string>(11, "#"), "body_cat", &body("cat")},
      {"thirteen rows too", std::vector<std::string>(13, "#"), "body_cat", &body("cat")},
      {"template the table lacks", {}, "body_nosuchbeast", &body("classic")},
      {"no body_ template", {}, "cat", &body("classic")},
      {"nothing", {}, "", &body("classic")},
  };
  for (const auto& c : cases) {
    Item sp;
    sp.Slot = "species";
    sp.Draw.Rows = c.rows;
    sp.Draw.Tpl = c.tpl;
    EXPECT_EQ(SpeciesRows(sp), *c.want) << c.label;
  }
}

TEST(Compose, BodyRowsColoursAndFur) {
  Env env;
  env.T = 0.4;
  const auto pemmi = RenderBody(&body("pemmi"), defaultBody, nullptr, 0.4);
  EXPECT_EQ(Compose({}, env), pemmi);

  Item plainCat;
  plainCat.ID = "species:plaincat";
  plainCat.Slot = "species";
  plainCat.Draw.Tpl = "body_cat";
  EXPECT_EQ(Compose({{"species", &plainCat}}, env), RenderBody(&body("cat"), defaultBody, nullptr, 0.4));

  Item fur;
  fur.ID = "fur:stripes";
  fur.Slot = "fur";
  fur.Draw.Tpl = "fur_stripes";
  fur.pal = {0x884422, 0x221100, 0xFFEEDD};
  EXPECT_EQ(Compose({{"species", &plainCat}, {"fur", &fur}}, env),
            RenderBody(&body("cat"), FurColors(&fur), &fur, 0.4));

  // A species with colours is its own fur; a fur item wins over it.
  Item redCat = plainCat;
  redCat.pal = {0xCC3322};
  EXPECT_EQ(Compose({{"species", &redCat}}, env), RenderBody(&body("cat"), FurColors(&redCat), &redCat, 0.4));
  EXPECT_EQ(Compose({{"species", &redCat}, {"fur", &fur}}, env),
            RenderBody(&body("cat"), FurColors(&fur), &fur, 0.4));

  // Frames, titles and rooms in an outfit leave only the body.
  for (const char* slot : {"frame", "title", "room"}) {
    const Item* it = catalogue().BySlot(slot).front();
    EXPECT_EQ(Compose({{slot, it}}, env), pemmi) << slot;
  }
}

TEST(Compose, BacksThenBodyThenFronts) {
  const Item* cape = firstOf("back", [](const Item& i) { return !renderBack(i, 0).back.empty(); });
  const Item* hat = firstOf("head", [](const Item& i) { return i.Anim.empty(); });
  const Item* trail = firstOf("trail", [](const Item&) { return true; });
  ASSERT_TRUE(cape && hat && trail);
  Env env;
  env.T = 1.25;
  env.Moving = true;
  env.Body = &body("cat");  // replaced by the outfit's species rows
  Env pemmiEnv = env;
  pemmiEnv.Body = &body("pemmi");
  fxLists t = Render(trail, pemmiEnv), c = Render(cape, pemmiEnv), h = Render(hat, pemmiEnv);
  std::vector<P> want;
  for (const auto* l : {&t.back, &c.back}) want.insert(want.end(), l->begin(), l->end());
  const auto b = RenderBody(&body("pemmi"), defaultBody, nullptr, 1.25);
  want.insert(want.end(), b.begin(), b.end());
  for (const auto* l : {&t.front, &c.front, &h.front}) want.insert(want.end(), l->begin(), l->end());
  EXPECT_EQ(Compose({{"head", hat}, {"back", cape}, {"trail", trail}}, env), want);
}

TEST(Icons, PlacementBySlot) {
  // A room piece too big for the icon is halved once, the first pixel of each cell kept, and centred.
  Item big;
  big.ID = "room:big";
  big.Slot = "room";
  big.pal = {0x112233, 0x445566};
  big.Draw.Px.assign(30, std::string(40, 'A'));
  big.Draw.Px[0][0] = 'B';
  big.Draw.Px[0][1] = 'A';
  auto icon = RenderIcon(big, 0);
  ASSERT_EQ(icon.size(), 20u * 15u);
  EXPECT_EQ(icon.front(), (P{3, 4, 0x445566}));
  EXPECT_EQ(icon.back(), (P{22, 18, 0x112233}));
  big.Draw.Px.assign(100, std::string(100, 'A'));
  icon = RenderIcon(big, 0);
  EXPECT_EQ(icon.size(), 26u * 24u);
  // Small pieces are centred as they are.
  Item small = big;
  small.Draw.Px = {"AB", "BA"};
  EXPECT_EQ(RenderIcon(small, 0), moved(RenderRoom(&small, 4, 0).px, 12, 11));

  // Emotes sit at (8, 6); pixels past the right edge are dropped.
  bool dropped = false;
  for (const Item* e : catalogue().BySlot("emote"))
    for (double t : {0.0, 1.5}) {
      auto bubble = RenderEmote(*e, 0, 0, t);
      for (const auto& p : bubble) dropped = dropped || p.X >= 18;
      EXPECT_EQ(RenderIcon(*e, t), moved(bubble, 8, 6)) << e->ID;
    }
  EXPECT_TRUE(dropped) << "no emote reaches x = 18";

  // Frames around the default body.
  const Item* frame = catalogue().BySlot("frame").front();
  auto fb = moved(RenderBody(&body("pemmi"), defaultBody, nullptr, 0), 5, 7);
  auto ff = moved(RenderFrame(*frame, 22, 22, 0), 2, 1);
  fb.insert(fb.end(), ff.begin(), ff.end());
  EXPECT_EQ(RenderIcon(*frame, 0), fb);

  // Titles are centred by their largest x and y.
  for (const Item* ti : catalogue().BySlot("title")) {
    auto badge = RenderTitleIcon(*ti, 0);
    int64_t mx = 0, my = 0;
    for (const auto& p : badge) mx = std::max(mx, p.X), my = std::max(my, p.Y);
    EXPECT_EQ(RenderIcon(*ti, 0), moved(badge, (25 - mx) / 2, (23 - my) / 2)) << ti->ID;
  }

  // Trails are drawn walking and lie further right; worn items on the standing default mascot.
  const Item* trail = catalogue().BySlot("trail").front();
  Env walk;
  walk.T = 0.5;
  walk.Moving = true;
  EXPECT_EQ(RenderIcon(*trail, 0.5), moved(Compose({{"trail", trail}}, walk), 10, 9));
  const Item* hat = catalogue().BySlot("head").front();
  Env stand;
  stand.T = 0.5;
  EXPECT_EQ(RenderIcon(*hat, 0.5), moved(Compose({{"head", hat}}, stand), 5, 9));
}

TEST(Icons, TakenWhenTheEffectShows) {
  const struct {
    const char* id;
    double t;
  } cases[] = {
      {"head:pirate_tricorn", 0},       // drawn from the start
      {"room:pirate_shipwheel", 0},     // rooms are not animated effects
      {"aura:demon_boltfield", 0.15},   // the bolts strike from 1/7 s on
      {"aura:orange_boltfield", 0.15},
      {"aura:pearl_boltfield", 0.15},
  };
  for (const auto& c : cases) {
    const Item* it = catalogue().Item(c.id);
    ASSERT_TRUE(it) << c.id;
    EXPECT_DOUBLE_EQ(IconTime(*it), c.t) << c.id;
  }
  // Every worn item shows something of its own in its icon.
  Env stand;
  for (const Item& it : catalogue().Items) {
    if (it.Slot == "species" || it.Slot == "fur" || it.Slot == "title" || it.Slot == "room") continue;
    stand.T = IconTime(it);
    stand.Moving = it.Slot == "trail";
    stand.Burst = 0;
    auto l = Render(&it, stand);
    EXPECT_FALSE(l.back.empty() && l.front.empty()) << it.ID;
  }
  // A pixel storm never scatters an icon: its cells lie where they lie without the storm.
  int storms = 0;
  for (const Item& it : catalogue().Items) {
    if (!it.Anim.Has("pixelstorm")) continue;
    ++storms;
    Item calm = it;
    std::erase(calm.Anim.names, "pixelstorm");
    const double t = IconTime(it);
    auto cells = [](const std::vector<P>& px) {
      std::set<std::pair<int64_t, int64_t>> out;
      for (const auto& p : px) out.insert({p.X, p.Y});
      return out;
    };
    EXPECT_EQ(cells(RenderIcon(it, t)), cells(RenderIcon(calm, t))) << it.ID << " at " << t;
  }
  EXPECT_GT(storms, 0);
}

// Every catalogue item has a non-empty icon inside 26 x 24 that repeats for the same time; one sheet
// per slot shows them all.
TEST(Icons, EveryCatalogueItemHasAnIcon) {
  std::map<std::string, std::vector<sheet::Tile>> sheets;
  for (const Item& it : catalogue().Items) {
    const double t = IconTime(it);
    auto icon = RenderIcon(it, t);
    EXPECT_FALSE(icon.empty()) << it.ID;
    for (const auto& p : icon) ASSERT_TRUE(p.X >= 0 && p.X < 26 && p.Y >= 0 && p.Y < 24) << it.ID;
    EXPECT_EQ(icon, RenderIcon(it, t)) << it.ID;
    // The tile's frame shows the icon's bounds.
    icon.insert(icon.begin(), {P{0, 0, 0xF4F4F4}, P{25, 23, 0xF4F4F4}});
    sheets[it.Slot].push_back({it.Key, std::move(icon)});
  }
  for (const auto& [slot, tiles] : sheets) {
    std::string name = slot == "species" ? "creatures" : slot;  // the sheet of the creature bodies
    EXPECT_TRUE(sheet::matchesGolden("icons_" + name, tiles)) << slot;
  }
}
