// The Sound, Media, Projects and Keys pages and the release channel rows: their rules, and the
// controls driven by label.
#include <gtest/gtest.h>

#include "app/config.h"
#include "settings/pages.h"

namespace {

TEST(MediaPage, SliderLeftEndMeansLikeTheOverlay) {
  const struct {
    int value, least, want;
  } cases[] = {{39, 40, 0}, {40, 40, 40}, {255, 40, 255}, {239, 240, 0}, {240, 240, 240}, {700, 240, 700}};
  for (const auto& k : cases) EXPECT_EQ(mediaSliderStore(k.value, k.least), k.want) << k.value;
}

TEST(ProjectsPage, NewestThirtyFirstWithNamesBreakingTies) {
  Config c = defaultConfig();
  auto& m = c.projects.edit();
  for (int i = 0; i < 31; i++) m["p" + std::to_string(100 + i)].lastSeen = 1000 + i;
  m["a-tie"].lastSeen = 1030;
  auto list = projectList(c);
  ASSERT_EQ(list.size(), 30u);
  EXPECT_EQ(list[0].first, "a-tie");  // equal times: name order
  EXPECT_EQ(list[1].first, "p130");
  EXPECT_EQ(list[29].first, "p102");  // the two oldest are left out
  EXPECT_TRUE(projectList(defaultConfig()).empty());
}

TEST(ReleaseChannel, NamesDescriptionsAndTheDeviceId) {
  const struct {
    const char* rel;
    const char* name;
    bool test;
  } cases[] = {{"", "Live", false}, {"live", "Live", false}, {"nightly", "Live", false},
               {"beta", "Beta", true}, {"dev", "Entwicklung", true}};
  for (const auto& k : cases) {
    channelText t = channelTextOf(k.rel);
    EXPECT_EQ(t.name, k.name) << k.rel;
    EXPECT_EQ(t.test, k.test) << k.rel;
  }
  EXPECT_EQ(channelTextOf("x").desc, "Live – die Version für alle.");
  EXPECT_EQ(deviceIDShort("0123456789abcdef0123456789abcdef"), "01234567…cdef");
}

}  // namespace
