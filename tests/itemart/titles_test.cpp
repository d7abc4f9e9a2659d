// Title badges: the fallback badge and when a badge twinkles.
#include <gtest/gtest.h>

#include "itemart/fx.h"
#include "fixtures.h"

using namespace itemart;
using namespace itemfix;

TEST(Title, Badges) {
  auto ribbon = RenderTitleIcon(item("title", "title_ribbon"), 0);
  // An empty badge name and an unknown one both draw exactly the ribbon, which makes the ribbon
  // the fallback badge.
  EXPECT_EQ(RenderTitleIcon(item("title", ""), 0), ribbon);
  EXPECT_EQ(RenderTitleIcon(item("title", "title_nope"), 0), ribbon);
  auto glow = item("title", "title_ribbon", {"glow"});
  EXPECT_EQ(RenderTitleIcon(glow, 0.4), ribbon) << "glow adds nothing to a badge";
  auto mythic = item("title", "title_crown"), legend = item("title", "title_crown");
  mythic.Rarity = "secret";
  legend.Rarity = "legend";
  std::vector<P> plain;
  // The crown's template rows drawn at offset 0,0 and time 0.1 are the reference; the two crowns
  // differ only in rarity, so only the secret one strays from it.
  legend.spriteRows(plain, titleTpls().at("title_crown"), 0, 0, 0.1);
  EXPECT_EQ(RenderTitleIcon(legend, 0.1), plain) << "a legend title without sparkle does not twinkle";
  EXPECT_NE(RenderTitleIcon(mythic, 0.1), plain) << "a secret one does";
}
