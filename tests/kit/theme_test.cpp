// Themes, styles, card boxes and the contrast helpers.
#include <gtest/gtest.h>

#include "win/tables.h"
#include "kit/paint.h"
#include "kit/theme.h"
#include "support/paintkit.h"

using testsupport::Canvas;

// The colours themselves show on the panel pictures (tests/golden/panel_*.png): here, that a key
// picks its own row, an unknown key the first, and that every theme's text reads.
TEST(Theme, ColoursByKeyWithFallback) {
  // Each theme row is paired with each accent row, so every combination is loaded once; loadColors
  // sets the global colBg, colCard, colText, colBorder and colAccent checked below.
  for (const themeRow& t : themeTable)
    for (const accentRow& a : accentTable) {
      loadColors(t.key, a.key);
      EXPECT_EQ(colBg, t.bg) << t.key;
      EXPECT_EQ(colCard, t.card) << t.key;
      EXPECT_EQ(colText, t.text) << t.key;
      EXPECT_EQ(colBorder, t.border) << t.key;
      EXPECT_EQ(colAccent, a.color) << a.key;
    }
  // Both an unknown key and the empty key must fall back to the first row of each table.
  for (const char* unknown : {"nosuch", ""}) {
    loadColors(unknown, unknown);
    EXPECT_EQ(colBg, themeTable.front().bg) << '"' << unknown << '"';
    EXPECT_EQ(colText, themeTable.front().text) << '"' << unknown << '"';
    EXPECT_EQ(colAccent, accentTable.front().color) << '"' << unknown << '"';
  }
  // 4.5 is the floor each theme's text must keep against both its background and its card.
  for (const themeRow& t : themeTable) {
    EXPECT_GE(contrast(t.text, t.bg), 4.5) << t.key;
    EXPECT_GE(contrast(t.text, t.card), 4.5) << t.key;
  }
  // A known blink key returns its own row's colour; an unknown one falls back to the front row,
  // which the next line pins as "yellow".
  for (const accentRow& b : blinkTable) EXPECT_EQ(blinkByKey(b.key), b.color) << b.key;
  EXPECT_STREQ(blinkTable.front().key, "yellow");
  EXPECT_EQ(blinkByKey("purple"), blinkTable.front().color) << "unknown blink keys give yellow";
}

TEST(Style, KeyInForceAndRadius) {
  // styleFor takes the media look first and the configured style second; an empty or unknown style
  // gives "classic".
  EXPECT_EQ(styleFor("", ""), "classic");
  EXPECT_EQ(styleFor("", "wobbly"), "classic");
  EXPECT_EQ(styleFor("", "neon"), "neon");
  EXPECT_EQ(styleFor("glass", "neon"), "glass") << "the media look wins while set";
  const struct {
    const char* style;
    int radius;
    double scale;
    int want;
  } cases[] = {
      {"neon", 10, 1.0, 10}, {"soft", 10, 1.0, 26}, {"soft", 30, 1.0, 30}, {"pixel", 22, 1.5, 0},
      {"classic", 22, 1.5, 33}, {"aurora", 0, 1.0, 0},
  };
  // The cases show the rules: neon keeps 10, soft lifts 10 to 26 but keeps 30, pixel is always 0,
  // classic scales 22 by 1.5 to 33, and aurora keeps 0.
  for (const auto& c : cases) EXPECT_EQ(effRadiusFor(c.style, c.radius, c.scale), c.want) << c.style;
}

TEST(Style, DesignPresets) {
  auto b = designFor("brelvo");
  EXPECT_STREQ(b.theme, "brelvo");
  EXPECT_STREQ(b.accent, "brelvo");
  EXPECT_STREQ(b.species, "pemmi");
  EXPECT_STREQ(b.fur, "brelvo");
  // The "classic" key and the empty key give the same preset.
  for (const char* k : {"classic", ""}) {
    auto d = designFor(k);
    EXPECT_STREQ(d.theme, "dark");
    EXPECT_STREQ(d.accent, "orange");
    EXPECT_STREQ(d.species, "classic");
    EXPECT_STREQ(d.fur, "orange");
  }
}

TEST(Contrast, LuminanceAndReadableText) {
  // Contrast does not depend on argument order: white and black give 21 both ways.
  EXPECT_NEAR(contrast(0xFFFFFF, 0x000000), 21.0, 1e-9);
  EXPECT_NEAR(contrast(0x000000, 0xFFFFFF), 21.0, 1e-9);
  loadColors("dark", "orange");
  // Text already readable on the card comes back unchanged.
  EXPECT_EQ(readableOn(colText, colCard), colText);
  // The card colour on itself: 0.15 and 0.30 of the way to the text stay below 3.2; 0.45
  // reaches it.
  // Dark theme: text 0xE4ECF6, card 0x20232A; 0.45 of the way, per byte and rounded:
  // F6/2A -> 0x86, EC/23 -> 0x7D, E4/20 -> 0x78.
  ASSERT_EQ(colText, 0xE4ECF6u);
  ASSERT_EQ(colCard, 0x20232Au);
  COLORREF got = readableOn(colCard, colCard);
  EXPECT_EQ(got, 0x787D86u);
  EXPECT_GE(contrast(got, colCard), 3.2);
  // The blended colour lands at about 3.84, above the 3.2 floor.
  EXPECT_NEAR(contrast(got, colCard), 3.84, 0.05);
  // On a background whose contrast with colText is below 3.2 no step reaches it.
  EXPECT_EQ(readableOn(0xD0D8E0, 0xFFFFFF), colText);
}

TEST(Gradient, TwoPixelBandsFromTopColour) {
  // Installs the base configuration before any drawing.
  paintkit::useConfig(paintkit::baseConfig());
  Canvas cv(10, 10);
  cv.clear(0x000000);
  // Even a one-row span paints a whole two-pixel band in colour b, and row 2 stays black.
  vGrad(cv.dc, 0, 0, 10, 1, 0x0000FF, 0x00FF00);
  EXPECT_EQ(cv.at(5, 0), 0x00FF00u) << "the top band has colour b";
  EXPECT_EQ(cv.at(5, 1), 0x00FF00u) << "bands are two pixels high";
  EXPECT_EQ(cv.at(5, 2), 0x000000u);
  cv.clear(0x000000);
  // Equal or reversed vertical bounds leave the canvas untouched, so every row stays 0.
  vGrad(cv.dc, 0, 5, 10, 5, 0x0000FF, 0x00FF00);
  vGrad(cv.dc, 0, 5, 10, 3, 0x0000FF, 0x00FF00);
  for (int y = 0; y < 10; y++) EXPECT_EQ(cv.at(5, y), 0u) << "empty or inverted height draws nothing";
  vGrad(cv.dc, 0, 0, 10, 10, 0x0000FF, 0x00FF00);
  // The band starting at row 8 of a 10-row span uses the fraction 8/10.
  EXPECT_EQ(cv.at(5, 8), blend(0x0000FF, 0x00FF00, 0.8)) << "the band at 8 of 10 is 0.8 toward a";
}

TEST(Backdrop, StylesFillTheirBackground) {
  Config c = paintkit::baseConfig();
  const char* styles[] = {"classic", "neon", "soft", "glass", "pixel", "aurora"};
  // For each style, the backdrop and the card box must both overwrite the magenta clear colour,
  // below the card at (60,70) and inside it at (60,40).
  for (const char* st : styles) {
    c.style = st;
    paintkit::useConfig(c);
    Canvas cv(120, 80);
    cv.clear(0xFF00FF);
    drawBackdrop(cv.dc, cv.w, cv.h);
    drawCardBox(cv.dc, 20, 20, 100, 60, 8, noColor);
    EXPECT_NE(cv.at(60, 70), 0xFF00FFu) << st << ": backdrop covers the panel";
    EXPECT_NE(cv.at(60, 40), 0xFF00FFu) << st;
  }
  c.style = "classic";
  paintkit::useConfig(c);
  Canvas cv(120, 80);
  // Classic paints plain colBg behind the card and colCard inside it.
  drawBackdrop(cv.dc, cv.w, cv.h);
  EXPECT_EQ(cv.at(5, 5), colBg);
  drawCardBox(cv.dc, 20, 20, 100, 60, 8, noColor);
  EXPECT_EQ(cv.at(60, 40), colCard);
  c.style = "pixel";
  paintkit::useConfig(c);
  // The same canvas is reused without clearing; the pixel backdrop repaints the edge bars checked
  // below.
  drawBackdrop(cv.dc, cv.w, cv.h);
  EXPECT_EQ(cv.at(1, 40), colAccent) << "pixel style: accent bar on the left";
  EXPECT_EQ(cv.at(118, 40), blend(colAccent, 0, 0.4)) << "darker bar on the right";
}

TEST(MediaLook, SwitchesAndRestores) {
  Config c = paintkit::baseConfig();
  c.mediaTheme = "light";
  c.mediaLook = "glass";
  paintkit::useConfig(c);
  // mediaLookBegin switches to the media theme and look and returns a callable that restores the
  // base configuration's colours and "classic" style.
  auto restore = mediaLookBegin();
  EXPECT_EQ(colBg, 0xEEF2F6u);
  EXPECT_EQ(curStyle(), "glass");
  restore();
  EXPECT_EQ(colBg, 0x15171Cu);
  EXPECT_EQ(curStyle(), "classic");
}
