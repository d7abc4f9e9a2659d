// The contact-sheet helper: what it draws and where, so a sheet shows the art it is given.
#include <gtest/gtest.h>

#include "sheet.h"

namespace {

uint32_t at(const sheet::Image& img, int x, int y) {
  const uint8_t* p = &img.rgba[size_t(y * img.w + x) * 4];
  return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

}  // namespace

TEST(Sheet, DrawsEachCellAsAScaledSquareWithItsLabelBelow) {
  itemart::Item pal;
  pal.pal = {0x112233, 0x445566};
  // A 3 x 2 picture: palette A, a hole, palette B, and a fixed letter.
  auto t = sheet::fromRows("ab", {"A.B", "..R"}, pal);
  ASSERT_EQ(t.px.size(), 3u);
  sheet::Image img = sheet::render({t}, 4);
  ASSERT_GT(img.w, 0);
  ASSERT_EQ(img.rgba.size(), size_t(img.w) * img.h * 4);

  // Find the picture by its first colour; every other cell sits at a multiple of the scale from it.
  int ox = -1, oy = -1;
  for (int y = 0; y < img.h && ox < 0; y++)
    for (int x = 0; x < img.w; x++)
      if (at(img, x, y) == 0x112233) {
        ox = x, oy = y;
        break;
      }
  ASSERT_GE(ox, 0);
  struct {
    int cx, cy;
    uint32_t want;
  } cells[] = {
      {0, 0, 0x112233}, {2, 0, 0x445566}, {2, 1, 0xE04650},
      // Holes show the checker, never a drawn colour.
      {1, 0, 0xECECEC}, {0, 1, 0xECECEC}, {1, 1, 0xDCDCDC},
  };
  for (const auto& c : cells)
    for (int dy : {0, 3})
      for (int dx : {0, 3})
        EXPECT_EQ(at(img, ox + c.cx * 4 + dx, oy + c.cy * 4 + dy), c.want) << c.cx << "," << c.cy;

  // The label is dark ink somewhere below the picture.
  bool label = false;
  for (int y = oy + 8; y < img.h; y++)
    for (int x = 0; x < img.w; x++) label = label || at(img, x, y) == 0x202020;
  EXPECT_TRUE(label);
}

TEST(Sheet, SameTilesGiveTheSamePicture) {
  itemart::Item pal;
  std::vector<sheet::Tile> tiles = {sheet::fromRows("one", {"AB", "CD"}, pal),
                                    sheet::fromRows("two_longer_name", {"W"}, pal), {"empty", {}}};
  auto a = sheet::render(tiles), b = sheet::render(tiles);
  EXPECT_EQ(a.rgba, b.rgba);
  EXPECT_EQ(a.w, b.w);
}
