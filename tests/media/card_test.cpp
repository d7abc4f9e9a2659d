// The media card's numbers (time texts, the layout of each style, the buttons' hits, the window's
// place and alpha) and the card itself in its three styles, drawn into a contact sheet that is
// kept in the build folder as "media_card_styles.png".
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/config.h"
#include "base/i18n.h"
#include "mascot/popup.h"
#include "media/cardrules.h"
#include "media/mediaart.h"
#include "media/mediacard.h"
#include "media/mediaosd.h"
#include "media/mediawin.h"
#include "media/music.h"
#include "kit/paint.h"
#include "kit/theme.h"
#include "support/canvas.h"
#include "support/cfgscope.h"
#include "support/pngio.h"
#include "support/support.h"
#include "win/tables.h"

using namespace testsupport;

namespace {

TEST(CardText, FmtClock) {
  const struct {
    double seconds;
    const char* text;
  } cases[] = {
      {0, "0:00"},       {59.4, "0:59"},  {59.6, "1:00"}, {187, "3:07"},   {3599.4, "59:59"},
      {3599.6, "1:00:00"}, {3725, "1:02:05"}, {3729, "1:02:09"}, {-5, "0:00"}, {36000, "10:00:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(fmtClock(c.seconds), c.text) << c.seconds;
  EXPECT_EQ(pad2(9), "09");
  EXPECT_EQ(pad2(10), "10");
}

TEST(CardLayout, ThreeStyles) {
  const int lineSmall = 15;
  const struct {
    const char* style;
    double scale;
    bool volume;
    int pad, art, height, textLeft, textWidth;
  } cases[] = {
      // height = art + 2 pad (+ lineSmall + 8 for the volume row); textWidth = 300 − textLeft − pad − controls − 8
      {"", 1, true, 12, 52, 52 + 24 + 15 + 8, 76, 300 - 76 - 12 - 94 - 8},
      {"standard", 1, false, 12, 52, 76, 76, 300 - 76 - 12 - 94 - 8},
      {"vinyl", 1, true, 12, 64, 64 + 24 + 15 + 8, 88, 300 - 88 - 12 - 94 - 8},
      {"compact", 1, true, 8, 36, 52, 56, 300 - 56 - 8 - 80 - 8},  // never a volume row
      {"", 1.5, false, 18, 78, 114, 114, 300 - 114 - 18 - 141 - 12},
  };
  for (const auto& c : cases) {
    cardLayout l = mediaCardLayout(c.style, c.scale, 300, c.volume, lineSmall);
    EXPECT_EQ(l.pad, c.pad) << c.style << c.scale;
    EXPECT_EQ(l.art, c.art) << c.style;
    EXPECT_EQ(l.height, c.height) << c.style << c.scale;
    EXPECT_EQ(l.textLeft, c.textLeft) << c.style;
    EXPECT_EQ(l.textWidth, c.textWidth) << c.style << c.scale;
  }
}

TEST(CardLayout, ButtonsAndTheirHits) {
  cardLayout l = mediaCardLayout("", 1, 300, true, 15);
  cardButtons b = mediaButtonRects(l, 300, 1);
  // Right-aligned after the text, centred on the art box's middle line (y 38).
  EXPECT_EQ(b[0].left, 300 - 12 - 94);
  EXPECT_EQ(b[0].right - b[0].left, 26);
  EXPECT_EQ(b[1].left, b[0].right + 3);
  EXPECT_EQ(b[1].right - b[1].left, 36);
  EXPECT_EQ(b[2].right, 300 - 12);
  EXPECT_EQ((b[1].top + b[1].bottom) / 2, 38);

  const struct {
    int x, y;
    bool last;
    int hit;
  } cases[] = {
      {b[0].left, b[0].top, false, 0},        // the edges count
      {b[0].right, b[0].bottom, false, 0},
      {b[0].right + 1, 38, false, -1},        // the gap between two buttons
      {b[1].left + 18, 38, false, 1},
      {b[2].right, 38, false, 2},
      {b[2].right + 1, 38, false, -1},
      {b[1].left + 18, b[1].top - 1, false, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(mediaButtonAt(b, c.x, c.y, c.last), c.hit) << c.x << "," << c.y;
  // Touching rectangles: the click takes the first, the hover the last.
  cardButtons touching{cardRect{0, 0, 10, 10}, cardRect{10, 0, 20, 10}, cardRect{}};
  EXPECT_EQ(mediaButtonAt(touching, 10, 5), 0);
  EXPECT_EQ(mediaButtonAt(touching, 10, 5, true), 1);
  EXPECT_EQ(mediaButtonAt(cardButtons{}, 0, 0), -1) << "all zero: no buttons";
}

TEST(CardWindow, PlaceAlphaAndWidth) {
  const screenBox work{0, 0, 1920, 1040};
  const struct {
    screenBox overlay;
    int h;
    double scale;
    int32_t x, y;
  } spots[] = {
      {{100, 50, 340, 150}, 91, 1, 100, 156},    // under the overlay, 6 px away
      {{100, 900, 340, 1000}, 91, 1, 100, 803},  // near the bottom: above it
      {{100, 50, 340, 150}, 0, 1, 100, 156},     // no height yet: 80 assumed
      {{100, 900, 340, 960}, 0, 1.5, 100, 771},  // 960 + 9 + 120 > 1040: above, 900 − 120 − 9
  };
  for (const auto& s : spots) {
    auto [x, y] = mediaDefaultSpot(s.overlay, work, s.h, s.scale);
    EXPECT_EQ(x, s.x) << s.overlay.top;
    EXPECT_EQ(y, s.y) << s.overlay.top;
  }

  const struct {
    int32_t v, lo, hi, size, out;
  } clamps[] = {
      {100, 0, 1920, 300, 100},
      {1800, 0, 1920, 300, 1620},   // pulled back in on the right
      {-50, 0, 1920, 300, 0},       // left of the area
      {3700, 1920, 3840, 300, 3540},  // another monitor's area
      {100, 0, 200, 300, 0},        // wider than the area: at its left edge
  };
  for (const auto& c : clamps) EXPECT_EQ(clampInto(c.v, c.lo, c.hi, c.size), c.out) << c.v;

  const struct {
    int64_t mediaOpacity, opacity;
    double ease;
    int alpha;
  } alphas[] = {
      {0, 240, 1, 255},  // the overlay's + 30, clamped
      {30, 240, 1, 60},  // at least 60
      {0, 200, 1, 230},
      {200, 100, 0.75, 150},
      {0, 240, 0, 0},
  };
  for (const auto& a : alphas) EXPECT_EQ(mediaAlpha(a.mediaOpacity, a.opacity, a.ease), a.alpha) << a.mediaOpacity;

  EXPECT_EQ(mediaCardWidth(0, 240, 1), 260) << "at least 260";
  EXPECT_EQ(mediaCardWidth(0, 320, 1), 320);
  EXPECT_EQ(mediaCardWidth(400, 240, 1.5), 600);
  EXPECT_EQ(mediaCardWidth(0, 100, 2), 520);
}

// The three styles side by side, as a reviewer looks at them.
TEST(CardPaint, ThreeStylesContactSheet) {
  cfgScope cfg([](Config& c) {
    c.mediaOverlay = true;
    c.mediaArt = false;
    c.theme = "dark";
    c.mediaStyle = "";
  });
  dpiScale = 1;
  makeFonts();
  loadColors(getCfg());
  {
    std::lock_guard<std::mutex> lock(musicMu);
    music = nowPlaying{};
    music.playing = true;
    music.known = true;
    music.title = "Nachtfahrt über die Brücke";
    music.artist = "Die Lichter";
    music.app = "Spotify";
    music.tlPos = 75;
    music.tlEnd = 200;
  }
  mediaCard.volume = 0.504;
  mediaCard.muted = false;
  mediaWin.fade = 1;
  mediaWin.hover = -1;

  // A cover for the fourth card: a sunset of three bands, which shows the crop and the corners.
  TempAppData home(true);
  std::vector<uint8_t> cover;
  for (int y = 0; y < 90; y++)
    for (int x = 0; x < 120; x++) {
      uint32_t c = y < 40 ? 0xF08A3C : y < 60 ? 0xF6D365 : 0x2B4C7E;
      cover.insert(cover.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), 255});
    }
  ASSERT_TRUE(pngio::write(artPath(), 120, 90, cover));
  setArtSeq(7, true);

  const int W = 320;
  const char* styles[] = {"standard", "vinyl", "compact", "cover"};
  std::vector<uint8_t> sheet;
  int sheetH = 0;
  std::vector<int> heights;
  for (const char* style : styles) {
    bool withCover = std::string(style) == "cover";
    updateCfg([&](Config* c) {
      c->mediaStyle = withCover ? "" : style;
      c->mediaArt = withCover;
    }, cfgSave::later);
    Canvas cv(W, 140);
    cv.clear(colCard);
    SetBkMode(cv.dc, TRANSPARENT);
    int h = renderMediaCard(cv.measure(), 0, 0, W);
    int drawn = renderMediaCard(cv.drawing(), 0, 0, W);
    EXPECT_EQ(h, drawn) << style;
    heights.push_back(h);
    // The middle button is a disc in the accent colour.
    cardRect play = mediaWin.buttons[1];
    EXPECT_EQ(cv.at((play.left + play.right) / 2 - 8, (play.top + play.bottom) / 2), colAccent) << style;
    std::vector<uint8_t> px = cv.rgba();
    px.resize(size_t(W) * size_t(h) * 4);
    sheet.insert(sheet.end(), px.begin(), px.end());
    sheet.insert(sheet.end(), size_t(W) * 8 * 4, 0);  // a gap between the cards
    sheetH += h + 8;
  }
  EXPECT_GT(heights[0], heights[2]) << "compact has no volume row";
  EXPECT_EQ(heights[3], heights[0]);
  EXPECT_GT(heights[1], heights[0]) << "the record is larger than the cover";
  EXPECT_TRUE(pngio::write(buildPath("media_card_styles.png"), W, sheetH, sheet));

  // Gone and not fading: no height and no buttons to hit.
  mediaWin.fade = 0;
  mediaCard.untilNs = INT64_MIN;
  Canvas cv(W, 140);
  EXPECT_EQ(renderMediaCard(cv.drawing(), 0, 0, W), 0);
  EXPECT_EQ(mediaWin.buttons[1].right, 0);
  mediaCard.volume = -1;
  setArtSeq(0, false);
  std::lock_guard<std::mutex> lock(musicMu);
  music = nowPlaying{};
}

// The card's text rows as drawn: the volume in percent or "stumm", the time row "pos / length", and
// rows that have nothing to show left out.
TEST(CardPaint, TextRows) {
  cfgScope cfg([](Config& c) {
    c.mediaOverlay = true;
    c.mediaArt = false;
    c.mediaStyle = "";
  });
  dpiScale = 1;
  makeFonts();
  loadColors(getCfg());
  mediaWin.fade = 1;
  const struct {
    const char* why;
    const char* style;
    double volume;
    bool muted;
    double pos, end;
    std::vector<std::string> shown, absent;
  } cases[] = {
      {"volume and time", "", 0.504, false, 75, 200, {"50%", "1:15 / 3:20"}, {"stumm"}},
      {"muted", "", 0.504, true, 75, 200, {"stumm"}, {"50%"}},
      {"full and long", "", 1.0, false, 3725, 7200, {"100%", "1:02:05 / 2:00:00"}, {}},
      {"volume unknown: no row", "", -1, false, 75, 200, {"1:15 / 3:20"}, {"stumm", "-100%", "0%"}},
      {"no length: no time row", "", 0.25, false, 75, 0, {"25%"}, {"1:15 / 0:00"}},
      {"compact: neither row", "compact", 0.5, false, 75, 200, {}, {"50%", "1:15 / 3:20"}},
  };
  for (const auto& c : cases) {
    updateCfg([&](Config* x) { x->mediaStyle = c.style; }, cfgSave::later);
    {
      std::lock_guard<std::mutex> lock(musicMu);
      music = nowPlaying{};
      music.known = true;
      music.title = "Nachtfahrt";
      music.tlPos = c.pos;
      music.tlEnd = c.end;
    }
    mediaCard.volume = c.volume;
    mediaCard.muted = c.muted;
    Canvas cv(320, 160);
    std::vector<std::string> shown;
    painter p = cv.drawing();
    p.shown = &shown;
    renderMediaCard(p, 0, 0, 320);
    auto has = [&](const std::string& t) { return std::find(shown.begin(), shown.end(), t) != shown.end(); };
    EXPECT_TRUE(has("Nachtfahrt")) << c.why;
    for (const std::string& t : c.shown) EXPECT_TRUE(has(t)) << c.why << ": " << t;
    for (const std::string& t : c.absent) EXPECT_FALSE(has(t)) << c.why << ": " << t;
  }
  mediaWin.fade = 0;
  mediaCard.volume = -1;
  mediaCard.muted = false;
  std::lock_guard<std::mutex> lock(musicMu);
  music = nowPlaying{};
}

// The card's window: see-through by alpha only (a colour key would punch holes into every pixel of
// that colour), and a drag that loses the mouse keeps the place it was dragged to.
TEST(CardWindow, AlphaOnlyAndADragThatLosesTheMouseIsSaved) {
  TempAppData home(true);
  cfgScope cfg([](Config& c) {
    c.mediaOverlay = true;
    c.mediaPosSet = false;
    c.mediaX = 0;
    c.mediaY = 0;
  });
  dpiScale = 1;
  makeFonts();
  loadColors(getCfg());
  createMediaWindow();
  ASSERT_NE(mediaHwnd, nullptr);
  auto keyed = [] {
    COLORREF key = 0;
    BYTE alpha = 0;
    DWORD flags = 0;
    GetLayeredWindowAttributes(mediaHwnd, &key, &alpha, &flags);
    return (flags & LWA_COLORKEY) != 0;
  };
  EXPECT_FALSE(keyed()) << "made";
  setCardUntil(std::chrono::milliseconds(3000));
  updateMediaWin();
  EXPECT_FALSE(keyed()) << "shown";

  SetCursorPos(200, 150);
  POINT from{};
  GetCursorPos(&from);
  RECT wr{};
  GetWindowRect(mediaHwnd, &wr);
  SendMessageW(mediaHwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));  // the card's corner, no button
  SetCursorPos(from.x + 60, from.y + 40);
  POINT to{};
  GetCursorPos(&to);
  ASSERT_NE(to.x, from.x) << "the test moves the mouse";
  SendMessageW(mediaHwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(1, 1));
  SendMessageW(mediaHwnd, WM_CAPTURECHANGED, 0, 0);  // another window took the mouse: no button-up follows
  ReleaseCapture();
  Config c = getCfg();
  EXPECT_TRUE(c.mediaPosSet);
  EXPECT_EQ(c.mediaX, wr.left + (to.x - from.x));
  EXPECT_EQ(c.mediaY, wr.top + (to.y - from.y));

  popupHide(mediaHwnd);
  DestroyWindow(mediaHwnd);
  mediaHwnd = nullptr;
  mediaWin.fade = 0;
  mediaCard.untilNs = INT64_MIN;
}

// Nothing playing and muted: the card's own words follow the language ("en_media_card.png").
TEST(CardPaint, EnglishWords) {
  cfgScope cfg([](Config& c) {
    c.mediaOverlay = true;
    c.mediaArt = false;
    c.theme = "dark";
    c.mediaStyle = "standard";
  });
  dpiScale = 1;
  makeFonts();
  loadColors(getCfg());
  {
    std::lock_guard<std::mutex> lock(musicMu);
    music = nowPlaying{};
    music.known = true;
  }
  mediaCard.volume = 0.3;
  mediaCard.muted = true;
  mediaWin.fade = 1;
  mediaWin.hover = -1;
  const int W = 320;
  std::vector<uint8_t> shown[2];
  for (int en = 0; en < 2; en++) {
    setUiLanguage(en ? "en" : "de");
    Canvas cv(W, 140);
    cv.clear(colCard);
    SetBkMode(cv.dc, TRANSPARENT);
    int h = renderMediaCard(cv.drawing(), 0, 0, W);
    ASSERT_GT(h, 0);
    shown[en] = cv.rgba();
    shown[en].resize(size_t(W) * size_t(h) * 4);
    if (en) EXPECT_TRUE(pngio::write(buildPath("en_media_card.png"), W, h, shown[en]));
  }
  setUiLanguage("de");
  EXPECT_NE(shown[0], shown[1]) << "the same picture in both languages";
  mediaWin.fade = 0;
  mediaCard.muted = false;
  mediaCard.volume = -1;
}

}  // namespace
