/*
 * Draws the media card through a painter that either only measures or also paints. renderMediaCard
 * copies the shared nowPlaying record under musicMu and asks mediaCardLayout for the geometry. It
 * returns the height early when the painter does not draw; otherwise it paints the backdrop, the
 * art box, the text, the timeline, three buttons and the volume row. The button rectangles it
 * records in mediaWin are what mediaClick tests, so a click always goes against the last drawn
 * card. The record's turn is kept in vinylRot and advanced by vinylAngle each time the vinyl is
 * drawn.
 */
#include "media/mediacard.h"

#include <algorithm>
#include <cmath>

#include "base/config.h"
#include "base/i18n.h"
#include "mascot/wardrobe.h"
#include "media/mediaart.h"
#include "media/mediaosd.h"
#include "media/mediawin.h"
#include "media/music.h"
#include "play/items.h"
#include "kit/paint.h"
#include "kit/theme.h"
#include "kit/panel.h"
#include "win/tables.h"
#include "win/win32.h"

mediaWinRecord mediaWin;

namespace {

using namespace std::chrono_literals;

// The angle turned so far and when it was last read. `at` is empty until the first vinylAngle
// call, so that first call adds nothing.
struct {
  double angle = 0;
  steadyStamp at;
} vinylRot;

// The edge form of fillRect: r and b are the right and bottom edges, not a width and height.
void fill(HDC dc, int l, int t, int r, int b, COLORREF c) { fillRect(dc, RECT{l, t, r, b}, c); }

// The mascot inside the art box, on the beat while playing.
void drawMediaMascot(HDC dc, int x, int y, int size, bool playing, const Config& c) {
  // One scaled pixel unit. The mascot is laid out as 15 by 12 units and centred in the box; with
  // size 60 and p 2 it starts at x + (60 - 30) / 2 = x + 15.
  int p = sc(2);
  steadyTime now = steadyNow();
  // While playing, the mascot is lifted one unit during the first 0.2 s after each beat.
  int bob = playing && sinceBeat(now) < 0.2 ? -p : 0;
  // With a head item the mascot sits two units lower, leaving room for the hat above it.
  bool hat = !headItem(c).empty();
  petFX fx;
  fx.still = true;
  fx.dy = bob;
  // Eyes close on one beat in four, when the count modulo 4 is 2.
  fx.eyesShut = playing && musicBeat.count.load() % 4 == 2;
  drawDressed(dc, x + (size - 15 * p) / 2, y + (hat ? 2 * p : 0) + (size - 12 * p) / 2 + sc(2), p, poseHappy,
              int(panelState.tickCount), fx);
}

void drawVinyl(HDC dc, int x, int y, int size, bool playing, const Config& c) {
  (void)playing;
  // The dark disc. The rings and the label are then drawn over it from the outside in.
  ellipse(dc, x, y, size, 0x141212);
  // Four grooves at 90, 80, 70 and 60 percent of the size. Each is a slightly lighter disc covered
  // by a dark one a unit smaller, so only a thin ring shows; with size 100 and i 1 that is d 90 at
  // offset 5.
  for (int i = 1; i <= 4; i++) {
    int d = (10 - i) * size / 10, o = (size - d) / 2;
    ellipse(dc, x + o, y + o, d, RGB(18 + 3 * i, 18 + 3 * i, 22 + 3 * i));
    ellipse(dc, x + o + sc(1), y + o + sc(1), d - sc(2), 0x121010);
  }
  // Reading the angle also advances it, so the record only turns while it is being drawn.
  double a = vinylAngle(), half = size / 2;
  // Two highlight streaks on opposite sides, at the angle and the angle plus pi.
  for (double angle : {a, a + 3.14159265358979323846}) {
    // Each streak is a row of 2-unit dots, one every 1.5 pixels, from 28 to 47 percent of the size
    // out from the centre.
    for (double e = 0.28 * size; e < 0.47 * size; e += 1.5) {
      int px = int(x + half + std::cos(angle) * e), py = int(y + half + std::sin(angle) * e);
      fill(dc, px, py, px + sc(2), py + sc(2), 0x4E4646);
    }
  }
  // The label is 46 percent of the size. The accent ring behind it is 2 units wider on every side.
  int lw = size * 46 / 100, o = (size - lw) / 2;
  ellipse(dc, x + o - sc(2), y + o - sc(2), lw + sc(4), colAccent);
  // This inset is lw / 8, which centres a cover of lw * 3 / 4 inside the label. The radius lw * 3
  // / 8 is half the cover's side, so the cover is drawn round.
  int inset = size * 46 / 800;
  // When covers are off or drawArt draws nothing, a tinted disc stands in for the label.
  if (!(c.mediaArt && drawArt(dc, x + o + inset, y + o + inset, lw * 3 / 4, lw * 3 / 8, colAccent)))
    ellipse(dc, x + o, y + o, lw, blend(colBg, colAccent, 0.25));
  // The spindle hole, 4 units across at the centre.
  ellipse(dc, x + int(half) - sc(2), y + int(half) - sc(2), sc(4), 0x141212);
}

}  // namespace

double vinylAngle() {
  bool playing;
  {
    // Only the playing flag is read under the lock.
    std::lock_guard<std::mutex> lock(musicMu);
    playing = music.playing;
  }
  steadyTime now = steadyNow();
  // The angle advances by 3.5 rad per second of elapsed time; frames 0.1 s apart add 0.35 rad.
  // `at` is updated even while paused, so a pause is never counted as turning time when play
  // resumes.
  if (playing && vinylRot.at) vinylRot.angle += 3.5 * std::chrono::duration<double>(now - *vinylRot.at).count();
  vinylRot.at = now;
  return vinylRot.angle;
}

int mediaRadius() {
  // The "pixel" style has square corners. Every other style has at least 10 scaled units.
  if (curStyle() == "pixel") return 0;
  return std::max(effRadius(), sc(10));
}

void drawTri(HDC dc, int x, int y, int width, int rows, int dir, COLORREF c) {
  for (int i = 0; i < rows; i++) {
    // f runs from -(rows - 1) to rows - 1 in steps of 2, so rows are longest in the middle. With 4
    // rows, f is -3, -1, 1, 3 and the lengths are w/4, 3w/4, 3w/4, w/4, each at least 1 pixel.
    int f = 2 * i - rows + 1;
    int len = std::max(1, int(width * (1 - std::abs(double(f)) / rows)));
    // A right-pointing triangle has its flat side at x. A left-pointing one has it at x + width.
    if (dir >= 1)
      fill(dc, x, y + i, x + len, y + i + 1, c);
    else
      fill(dc, x + width - len, y + i, x + width, y + i + 1, c);
  }
}

void drawMediaIcon(HDC dc, const std::string& name, int cx, int cy, int s, COLORREF c) {
  // The bar is a fifth of s and at least 2 pixels. Every glyph fits a box 90 percent of s wide,
  // centred on cx.
  int top = cy - s / 2, bottom = top + s, bar = std::max(2, s / 5);
  int left = cx - 9 * s / 20, width = 9 * s / 10;
  // The bar stands at the left, and a left-pointing triangle follows it after a one-pixel gap.
  // "next" mirrors this. A name other than the four draws nothing.
  if (name == "prev") {
    fill(dc, left, top, left + bar, bottom, c);
    drawTri(dc, left + bar + 1, top, width - bar - 1, s, -1, c);
  } else if (name == "play") {
    // The play triangle starts a tenth of s to the right of the box's left edge.
    drawTri(dc, left + s / 10, top, width, s, 1, c);
  } else if (name == "next") {
    drawTri(dc, left, top, width - bar - 1, s, 1, c);
    fill(dc, left + width - bar, top, left + width, bottom, c);
  } else if (name == "pause") {
    // Two bars, one on each side of cx, with a gap of 2 * half + 2 pixels between them.
    int half = bar / 2;
    fill(dc, cx - bar - half - 1, top, cx - half - 1, bottom, c);
    fill(dc, cx + half + 1, top, cx + bar + half + 1, bottom, c);
  }
}

int renderMediaCard(const painter& p, int cl, int ct, int W) {
  // Clearing the buttons means mediaClick finds no button while the card is neither shown nor
  // fading.
  if (!mediaCardVisible() && mediaWin.fade <= 0) {
    mediaWin.buttons = {};
    return 0;
  }
  nowPlaying np;
  {
    std::lock_guard<std::mutex> lock(musicMu);
    // The record is copied so that the drawing below does not hold musicMu.
    np = music;
  }
  std::string title = np.title.empty() ? L("Keine Wiedergabe") : np.title;
  double pos = shownPosition(np.playing, np.tlPos, np.tlEnd, np.tlBase, wallNow());
  std::string sub = np.artist;
  // The second line is "artist · app", or whichever of the two is present.
  if (!np.app.empty()) sub = sub.empty() ? np.app : sub + " · " + np.app;

  Config c = getCfg();
  double volume = mediaCard.volume;
  bool muted = mediaCard.muted;
  // The fourth argument is true only when the volume is known (not -1).
  cardLayout l = mediaCardLayout(c.mediaStyle, dpiScale, W, volume >= 0, lineSmall);
  int H = l.height;
  // A measuring pass ends here; the height does not depend on drawing.
  if (!p.draw) return H;
  HDC dc = p.dc;
  int artLeft = cl + l.artLeft, artTop = ct + l.artTop, artBottom = ct + l.artBottom;
  int textLeft = cl + l.textLeft;

  drawBackdrop(dc, W, H);
  std::string style = curStyle();
  // The "neon" and "pixel" styles get no border.
  if (style != "neon" && style != "pixel") roundRect(dc, cl, ct, cl + W, ct + H, mediaRadius(), noColor, colBorder, sc(1));

  bool artDrawn = false;
  // The vinyl layout always draws the record. Otherwise the cover is drawn when enabled, and the
  // tinted box with the mascot is used when neither drew.
  if (l.vinyl) {
    drawVinyl(dc, artLeft, artTop, l.art, np.playing, c);
    artDrawn = true;
  } else if (c.mediaArt) {
    artDrawn = drawArt(dc, artLeft, artTop, l.art, sc(12), colCard);
  }
  if (!artDrawn) {
    roundRect(dc, artLeft, artTop, artLeft + l.art, artBottom, sc(12), blend(colBg, colAccent, 0.16),
              blend(colAccent, colCard, 0.35), sc(1));
    // In the compact layout the mascot's box overhangs the art by 8 units on every side.
    if (l.compact)
      drawMediaMascot(dc, artLeft - sc(8), artTop - sc(8), l.art + sc(16), np.playing, c);
    else
      drawMediaMascot(dc, artLeft, artTop, l.art, np.playing, c);
  }

  // Compact: the title and subtitle are centred vertically on the art. Otherwise they start 2
  // units below its top.
  int y = l.compact ? artTop + (l.art - lineBold - lineSmall) / 2 : artTop + sc(2);
  p.text(title, fontBold, colText, textLeft, y, l.textWidth);
  if (!sub.empty()) p.text(sub, fontSmall, colDim, textLeft, y + lineBold + sc(1), l.textWidth);

  if (l.compact && np.tlEnd > 0) {
    int R = mediaRadius();
    // A 2-unit progress strip along the bottom edge, kept between the corner radii. With W 300, R
    // 10, pos 30 and end 120 it is 280 * 30 / 120 = 70 pixels long.
    fill(dc, cl + R, ct + H - sc(3), cl + R + int((W - 2 * R) * pos / np.tlEnd), ct + H - sc(1), colAccent);
  } else if (!l.compact && np.tlEnd > 0) {
    std::string t = fmtClock(pos) + " / " + fmtClock(np.tlEnd);
    int tw = p.measureW(t, fontSmall);
    // The bar takes the text width minus the time label and an 8-unit gap. It is drawn only when
    // wider than 30 units.
    int barWidth = l.textWidth - tw - sc(8);
    if (sc(30) < barWidth) {
      int barTop = artBottom - sc(14) + lineSmall / 2 - sc(2);
      roundRect(dc, textLeft, barTop, textLeft + barWidth, barTop + sc(4), sc(4), colBorder, noColor, 0);
      // The fill is clamped to the bar's width below, and is skipped when it is 2 units or less.
      int filled = int(pos * barWidth / np.tlEnd);
      if (sc(2) < filled)
        roundRect(dc, textLeft, barTop, textLeft + std::min(filled, barWidth), barTop + sc(4), sc(4), colAccent,
                  noColor, 0);
    }
    p.text(t, fontSmall, colMuted, textLeft, artBottom - sc(14), l.textWidth, false, 0, true);
  }

  cardButtons b = mediaButtonRects(l, W, dpiScale);
  static const char* const names[3] = {"prev", "play", "next"};
  for (int k = 0; k < 3; k++) {
    // The layout's rectangles are card-relative. They are shifted by cl and ct and stored for hit
    // testing.
    cardRect R{b[k].left + cl, b[k].top + ct, b[k].right + cl, b[k].bottom + ct};
    mediaWin.buttons[k] = R;
    int s = R.right - R.left;
    int cy = (R.top + R.bottom) / 2;
    COLORREF glyph = colText;
    // The middle button is always a fully rounded accent pill, lightened when hovered, with its
    // glyph in the background colour. The side buttons get a highlight only on hover.
    if (k == 1) {
      roundRect(dc, R.left, R.top, R.right, R.bottom, s, mediaWin.hover == 1 ? blend(colAccent, 0xFFFFFF, 0.2) : colAccent,
                noColor, 0);
      glyph = colBg;
    } else if (mediaWin.hover == k) {
      roundRect(dc, R.left, R.top, R.right, R.bottom, s, colCardHi, noColor, 0);
    }
    // While playing, the middle button shows pause instead of play.
    std::string name = k == 1 && np.playing ? "pause" : names[k];
    // The glyph is 40 percent of the button's width.
    drawMediaIcon(dc, name, R.left + s / 2, cy, 2 * s / 5, glyph);
  }

  if (l.volumeRow) {
    int rowY = artBottom + sc(8), mid = rowY + lineSmall / 2;
    // A speaker: a small bar with a left-pointing triangle over it.
    fill(dc, artLeft, mid - sc(3), artLeft + sc(4), mid + sc(3), colDim);
    drawTri(dc, artLeft + sc(2), mid - sc(6), sc(6), sc(12), -1, colDim);
    // The volume is rounded to a whole percent, so 0.456 gives "46%". When muted, both the label
    // and the fill colour change.
    std::string label = itoa(int64_t(100 * volume + 0.5)) + "%";
    COLORREF fc = colAccent;
    if (muted) {
      label = L("stumm");
      fc = colMuted;
    }
    int lw = p.measureW(label, fontSmall);
    // The track starts 16 units right of the icon and fills the inner width, leaving room for the
    // label and a 6-unit gap.
    int trackX = artLeft + sc(16), trackWidth = W - 2 * l.pad - sc(16) - lw - sc(6), trackTop = mid - sc(2);
    roundRect(dc, trackX, trackTop, trackX + trackWidth, trackTop + sc(4), sc(4), colBorder, noColor, 0);
    int fw = int(trackWidth * volume);
    if (sc(2) < fw) roundRect(dc, trackX, trackTop, trackX + fw, trackTop + sc(4), sc(4), fc, noColor, 0);
    p.text(label, fontSmall, colDim, artLeft, rowY, W - 2 * l.pad, false, 0, true);
  }
  return H;
}

bool mediaClick(int x, int y) {
  // k is 0 for previous, 1 for play/pause and 2 for next.
  int k = mediaButtonAt(mediaWin.buttons, x, y);
  if (k < 0) return false;
  // The shown state flips at once. onMediaKey recognises the synthesised key by kOwnMediaKey and
  // does not flip it a second time.
  if (k == 1) toggleMusicShown();
  static const int keys[3] = {VK_MEDIA_PREV_TRACK, VK_MEDIA_PLAY_PAUSE, VK_MEDIA_NEXT_TRACK};
  sendMediaKey(keys[k]);
  if (mediaHwnd) InvalidateRect(mediaHwnd, nullptr, FALSE);
  return true;
}
