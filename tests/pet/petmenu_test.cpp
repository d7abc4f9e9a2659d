// The pet's menu rules: the release-note lines of the news sign and where "come here" walks to.
#include <gtest/gtest.h>

#include "pet/petmenu.h"

namespace {

TEST(NewsSign, NotesAreCutAtTheirFirstLateSeparator) {
  static const struct {
    std::string note;
    std::string line;  // "" when the note is skipped
  } cases[] = {
      // " (" at byte 30 is the cut
      {"Die Sprechblase folgt jetzt (auch beim Werfen) dem Maskottchen", "• Die Sprechblase folgt jetzt"},
      // a separator at byte 12 or earlier stays
      {"Neu: Hüte für jeden Tag im Sammelalbum", "• Neu: Hüte für jeden Tag im Sammelalbum"},
      // "Behoben: " survives the cut (its ": " is early) and is then dropped
      {"Behoben: Das Menü schloss sich zu früh. Danke an alle", "• Das Menü schloss sich zu früh"},
      {"Behoben:", "• Behoben:"},  // too short to drop anything
      {"   ", ""},
      {"… und vieles mehr", ""},
      // long lines end in an ellipsis after 45 characters
      {std::string(60, 'a'), "• " + std::string(45, 'a') + "…"},
  };
  for (const auto& k : cases) {
    std::vector<std::string> got = newsSignLines({k.note});
    if (k.line.empty()) {
      EXPECT_TRUE(got.empty()) << k.note;
    } else {
      ASSERT_EQ(got.size(), 1u) << k.note;
      EXPECT_EQ(got[0], k.line);
    }
  }
}

TEST(NewsSign, FourUsableNotesAtMost) {
  std::vector<std::string> notes{"eins", "… skipped", "zwei", "drei", "", "vier", "fünf", "sechs"};
  EXPECT_EQ(newsSignLines(notes), (std::vector<std::string>{"• eins", "• zwei", "• drei", "• vier"}));
  EXPECT_TRUE(newsSignLines({"…", " "}).empty());
}

TEST(ComeHere, BelowTheCursorInsideTheWorkArea) {
  pxRect work{0, 0, 1920, 1040};
  static const struct {
    int32_t cursor, x;
  } cases[] = {{960, 923}, {5, 12}, {1915, 1920 - 75 - 12}};
  for (const auto& k : cases) EXPECT_EQ(comeHereTarget(work, k.cursor, 75, 66, 12), (pxPoint{k.x, 1040 - 66})) << k.cursor;
  // a work area narrower than the pet: its left edge plus the margin
  EXPECT_EQ(comeHereTarget(pxRect{100, 0, 150, 500}, 120, 75, 66, 12), (pxPoint{112, 434}));
}

}  // namespace
