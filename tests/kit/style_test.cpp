// Fonts, the painter's two passes, colour mixing, age texts and the panel's mood.
#include <gtest/gtest.h>

#include "base/i18n.h"
#include "win/tables.h"
#include "kit/paint.h"
#include "support/paintkit.h"

using namespace std::chrono;
using testsupport::Canvas;

TEST(PanelFonts, HeightsFollowSizeAndScale) {
  const struct {
    int fs;
    double scale;
    int title, bold, normal, small, mono;
  } cases[] = {
      {13, 1.0, 14, 13, 13, 11, 11},
      {13, 1.5, 21, 20, 20, 17, 17},  // 19.5 and 16.5 round up
      {9, 1.25, 13, 11, 11, 9, 9},
  };
  // The expected heights fit title at fs + 1, bold and normal at fs, small and mono at fs − 2,
  // each times scale with halves rounded up: for 9 at 1.25 the title's 10 gives 12.5 and becomes
  // 13, and the small font's 7 gives 8.75 and becomes 9.
  for (const auto& c : cases) {
    auto f = panelFonts(c.fs, "", c.scale);
    ASSERT_EQ(f.size(), 5u);
    EXPECT_EQ(f[0].height, c.title) << c.fs << "@" << c.scale;
    EXPECT_EQ(f[1].height, c.bold);
    EXPECT_EQ(f[2].height, c.normal);
    EXPECT_EQ(f[3].height, c.small);
    EXPECT_EQ(f[4].height, c.mono);
  }
  auto f = panelFonts(13, "", 1.0);
  EXPECT_EQ(f[0].face, "Segoe UI");
  EXPECT_EQ(f[4].face, "Consolas");
  EXPECT_EQ(f[0].weight, 700);
  EXPECT_EQ(f[1].weight, 600);
  EXPECT_EQ(f[2].weight, 400);
  // A given face name replaces the default face on the normal font.
  EXPECT_EQ(panelFonts(13, "Tahoma", 1.0)[2].face, "Tahoma");
}

TEST(Blend, ChannelsMixAndTruncate) {
  const struct {
    COLORREF a, b;
    double f;
    COLORREF want;
  } cases[] = {
      {0xFFFFFF, 0x000000, 0.5, 0x7F7F7F},
      {0x123456, 0xABCDEF, 1.0, 0x123456},
      {0x123456, 0xABCDEF, 0.0, 0xABCDEF},
      {0x0000FF, 0xFF0000, 0.25, 0xBF003F},
  };
  // The factor weights a, so 1 gives a and 0 gives b; each byte is mixed on its own and cut down:
  // with 0.25 the low byte is 255 × 0.25 = 63.75, giving 0x3F, and the high byte is 255 × 0.75 =
  // 191.25, giving 0xBF.
  for (const auto& c : cases) EXPECT_EQ(blend(c.a, c.b, c.f), c.want) << std::hex << c.a << " " << c.b;
}

TEST(Ago, SecondsMinutesHours) {
  Time now = paintkit::fixedNow();
  const struct {
    milliseconds before;
    const char* want;
  } cases[] = {
      {milliseconds(59900), "59s"}, {seconds(60), "1m"},     {seconds(3599), "59m"},
      {seconds(3600), "1h"},        {minutes(90), "1h"},     {seconds(-3), "-3s"},
      {seconds(0), "0s"},
  };
  // Units are cut, not rounded: 59.9 s reads 59s and 90 minutes read 1h; a time after now keeps
  // its minus sign.
  for (const auto& c : cases) EXPECT_EQ(agoAt(now - c.before, now), c.want);
}

class PainterTest : public ::testing::Test {
 protected:
  // Each painter test first applies the base configuration, so the fonts and line heights it reads
  // all come from that one setup.
  void SetUp() override { paintkit::useConfig(paintkit::baseConfig()); }
};

TEST_F(PainterTest, LineHeightsAreMeasuredAndLookedUpByFont) {
  EXPECT_GT(lineTitle, 0);
  EXPECT_GE(lineTitle, lineSmall);
  EXPECT_EQ(lineOf(fontTitle), lineTitle);
  EXPECT_EQ(lineOf(fontBold), lineBold);
  EXPECT_EQ(lineOf(fontSmall), lineSmall);
  EXPECT_EQ(lineOf(fontMono), lineMono);
  EXPECT_EQ(lineOf(fontNormal), lineNormal);
  HFONT other = CreateFontW(-30, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma");
  // A font outside the five gets the normal line height.
  EXPECT_EQ(lineOf(other), lineNormal);
  DeleteObject(other);
}

TEST_F(PainterTest, WrappedTextIsCutToMaxLinesAndMeasuringDrawsNothing) {
  Canvas cv(200, 400);
  cv.clear(0x000000);
  std::string longText = "eins zwei drei vier fünf sechs sieben acht neun zehn elf zwölf dreizehn vierzehn";
  painter m = cv.measure();
  // A measuring painter returns the height the text would take; the last argument caps the line
  // count, and 0 means no cap.
  int all = m.text(longText, fontNormal, 0xFFFFFF, 0, 0, 80, true, 0);
  ASSERT_GT(all, 2 * lineNormal) << "the text must wrap to more than two lines at this width";
  EXPECT_EQ(m.text(longText, fontNormal, 0xFFFFFF, 0, 0, 80, true, 2), 2 * lineNormal);
  // Empty text still counts as one line, and unwrapped text stays one line even when five are
  // allowed.
  EXPECT_EQ(m.text("", fontNormal, 0xFFFFFF, 0, 0, 80, true, 0), lineNormal);
  EXPECT_EQ(m.text(longText, fontSmall, 0xFFFFFF, 0, 0, 80, false, 5), lineSmall);
  // Only every third pixel is checked; the canvas was cleared to 0, so any non-zero one was drawn.
  for (int y = 0; y < cv.h; y += 3)
    for (int x = 0; x < cv.w; x += 3) ASSERT_EQ(cv.at(x, y), 0u) << "measuring drew at " << x << "," << y;

  painter d = cv.drawing();
  EXPECT_EQ(d.text(longText, fontNormal, 0xFFFFFF, 0, 0, 80, true, 2), 2 * lineNormal);
  bool inside = false, below = false;
  // Each lit pixel counts as either inside the two allowed lines or below them.
  for (int y = 0; y < cv.h; y++)
    for (int x = 0; x < cv.w; x++)
      if (cv.at(x, y) != 0) (y < 2 * lineNormal ? inside : below) = true;
  EXPECT_TRUE(inside);
  EXPECT_FALSE(below) << "lines after the second one were drawn";
}

TEST_F(PainterTest, RightAlignedSingleLine) {
  Canvas cv(300, 40);
  cv.clear(0x000000);
  painter d = cv.drawing();
  // The final true right-aligns the text in the 300 px box, so its ink starts beyond x = 200.
  d.text("ab", fontNormal, 0xFFFFFF, 0, 0, 300, false, 0, true);
  int minX = cv.w;
  for (int y = 0; y < cv.h; y++)
    for (int x = 0; x < cv.w; x++)
      if (cv.at(x, y) != 0) minX = std::min(minX, x);
  EXPECT_GT(minX, 200) << "right-aligned text starts at the right edge";
}

TEST_F(PainterTest, PillIsCappedAtMaxWidth) {
  Canvas cv(300, 40);
  painter m = cv.measure();
  int natural = m.pill("Braucht deine Erlaubnis", colWarn, 0, 0, 1000);
  // 7 px of padding on either side of the text at scale 1.
  EXPECT_EQ(natural, m.measureW("Braucht deine Erlaubnis", fontSmall) + 2 * 7);
  // A maximum narrower than the natural width caps the reported width at that maximum.
  EXPECT_EQ(m.pill("Braucht deine Erlaubnis", colWarn, 0, 0, 40), 40);
  // The drawn pill covers exactly the width it reports, on its middle row.
  cv.clear(0x000000);
  painter d = cv.drawing();
  EXPECT_EQ(d.pill("Braucht deine Erlaubnis", colWarn, 0, 0, 1000), natural);
  int y = (lineSmall + 4) / 2, right = -1;
  for (int x = 0; x < cv.w; x++)
    if (cv.at(x, y) != 0) right = x;
  // The last lit pixel on that row sitting at natural − 1 means the pill is drawn exactly as wide
  // as it reports.
  EXPECT_EQ(right, natural - 1);
}

TEST_F(PainterTest, FingerprintFollowsWhatIsShown) {
  Canvas cv(300, 40);
  auto sigOf = [&](const std::string& s, COLORREF c) {
    uint64_t sig = 0;
    painter m = cv.measure();
    // With sig set, the measuring pass folds the shown text and its colour into that number, which
    // starts at 0 for each call.
    m.sig = &sig;
    m.text(s, fontSmall, c, 0, 0, 100);
    return sig;
  };
  EXPECT_EQ(sigOf("5s", colDim), sigOf("5s", colDim));
  EXPECT_NE(sigOf("5s", colDim), sigOf("6s", colDim));
  EXPECT_NE(sigOf("5s", colDim), sigOf("5s", colOk));
}

// Stored German texts as the English panel shows them: whole rows, tool summaries by their verb,
// filled formats by their format row, notices by their pieces; the values stay untouched.
TEST(ShownText, BuiltTextsInEnglishPieceByPiece) {
  const struct {
    const char* de;
    const char* en;
  } cases[] = {
      {"Bereit", "Ready"},
      {"Bearbeitet: src/cart.js", "Edits: src/cart.js"},
      {"Führt aus: npm test — npm test", "Runs: npm test — npm test"},
      {"Wartet auf 2 Hintergrund-Agenten", "Waiting for 2 background agents"},
      {"Frage an dich · 3 im Hintergrund", "A question for you · 3 in the background"},
      {"Ping ist hoch: 250 ms", "Ping is high: 250 ms"},
      {"Internet ist wieder da (war 2 Min. weg).", "Internet is back (was down for 2 Min.)."},
      {"Overlay läuft – Menü mit Ctrl+Alt+P", "Overlay running – menu with Ctrl+Alt+P"},
      {"Update auf v1.2.0 installiert ♥", "Update to v1.2.0 installed ♥"},
      {"5-Stunden-Limit bei 80 %", "5-hour limit at 80 %"},
      {"Bitte im Terminal antworten", "Please answer in the terminal"},
      {"… 12 weitere Zeilen", "… 12 more lines"},
      {"… 3 weitere", "… 3 more"},
      // not ours: left as they are
      {"Hallo Welt", "Hallo Welt"},
      {"Wartet auf zwei Hintergrund-Agenten", "Wartet auf zwei Hintergrund-Agenten"},  // no number
      {"Bereit ", "Bereit "},
      {"\xff\xfe kaputt", "\xff\xfe kaputt"},
      {"", ""},
  };
  // The English flag is saved and put back so later tests see it unchanged; with it off, every
  // text passes through as stored.
  bool was = uiEnglish.load();
  uiEnglish = true;
  for (const auto& c : cases) EXPECT_EQ(shownText(c.de), c.en) << c.de;
  uiEnglish = false;
  for (const auto& c : cases) EXPECT_EQ(shownText(c.de), c.de) << c.de;
  uiEnglish = was;
}
