// The emote bubble: its shape, its bob and where the picture sits.
#include <gtest/gtest.h>

#include <algorithm>

#include "itemart/color.h"
#include "itemart/fx.h"
#include "fixtures.h"

using namespace itemart;
using namespace itemfix;

TEST(Emote, BubbleAndPicture) {
  auto missing = item("emote", "emote_nope", {}, {0x3C78DC});
  auto bubble = RenderEmote(missing, 0, 0, 0.5);
  EXPECT_EQ(bubble.size(), 81u - 4 + 3) << "the bubble and its tail only";
  EXPECT_EQ(bubble[0].C, 0xC8C0BCu);

  // Without animation names the bubble rises only in even thirds of a second.
  auto lift = [&](double t) {
    int64_t top = 99;
    for (const auto& p : RenderEmote(missing, 0, 0, t)) top = std::min(top, p.Y);
    return top;
  };
  EXPECT_EQ(lift(0.2), -1);
  EXPECT_EQ(lift(0.4), 0);

  auto four = item("emote", "emote_nope", {}, {1, 2, 3, 0x80C0FF});
  EXPECT_EQ(RenderEmote(four, 0, 0, 0.5)[0].C, Dark(0x80C0FF, 0.25));

  const struct {
    std::vector<std::string> px;
    int64_t left, top;
  } cases[] = {
      {std::vector<std::string>(7, "AAAAA"), 2, 1},
      {std::vector<std::string>(4, "AAAAA"), 2, 2},
      {{"AAAAAAAAAA"}, 0, 4},
      {{"AAAAAAAAAAA"}, -1, 4},
  };
  for (const auto& c : cases) {
    auto it = item("emote", "");
    it.Draw.Px = c.px;
    auto px = RenderEmote(it, 0, 0, 0.5);  // int(3t) odd: no bob
    const P& first = px[80];
    EXPECT_EQ(first.X, c.left);
    EXPECT_EQ(first.Y, c.top);
  }
}
