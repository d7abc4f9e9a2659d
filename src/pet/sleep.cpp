/*
 * Draws the small animated marks for sleeping and online states: rising Z letters, a pill-shaped
 * sleep badge with a moon, and a status glyph for team mates, all timed from animMs. Each drawing
 * routine recomputes its frame from the clock and keeps no state. memberSleeping decides which
 * marks apply, and sleepBadge also serves layout by returning its width when the painter only
 * measures.
 */
#include "pet/sleep.h"

#include <map>
#include <vector>

#include "base/config.h"
#include "win/tables.h"
#include "win/win32.h"
#include "mascot/itemdraw.h"
#include "mascot/mascot.h"
#include "kit/paint.h"
#include "kit/theme.h"
#include "pet/flavour.h"

// Defined outside the anonymous namespace because the header exports it.
const std::vector<std::string> nightcapSprite{"...........WW..", "..........BWW..", "........BBB....",
                                              "......BBBBB....", "....BBBBBBB....", "..LLLLLLLLLLL.."};

namespace {

const std::vector<std::string> zzzSmall{"ZZZ", ".Z.", "ZZZ"};
const std::vector<std::string> zzzBig{"ZZZZ", "..Z.", ".Z..", "ZZZZ"};
const std::vector<std::string> moonSprite{"..YYY", ".YY..", "YY...", "YY...", "YY...", ".YY..", "..YYY"};
const std::vector<std::string> bangRows{"Y", "Y", "Y", ".", "Y"};
const std::vector<std::string> sparkleA{"Y.Y", ".Y.", "Y.Y"};
const std::vector<std::string> sparkleB{".Y.", "YYY", ".Y."};

}  // namespace

bool memberSleeping(const std::string& status, int64_t lastSeenMs, int64_t nowMs) {
  // For example, lastSeenMs 0 and nowMs 120001 counts as asleep, while exactly 120000 does not; a
  // lastSeenMs in the future gives a negative gap and reads as awake.
  return status == "offline" || nowMs - lastSeenMs > 120000;
}

void drawZzz(HDC dc, int x, int y, int u) {
  int64_t t = animMs();
  std::map<char, COLORREF> colors{{'Z', colSleep}};
  for (int i = 0; i < 3; i++) {
    // The step (t / 120 + 8i) % 24 cycles 0 to 23, and dividing u·step by 3 lifts each letter up
    // to 7⅔ units. An offset of 8 steps staggers the three letters: with u = 3 and step 10, the
    // rise is 10 px.
    int r = int(int64_t(u) * ((t / 120 + 8 * i) % 24) / 3);
    sprite(dc, x + 3 * u * i, y - r - 3 * u * i, u, 0, 0, i < 2 ? zzzSmall : zzzBig, colors);
  }
}

int sleepBadge(const painter& p, int left, int top, const std::string& text) {
  // The width is always computed, so a measuring pass and a drawing pass agree.
  int w = p.measureW(text, fontSmall) + sc(26);
  if (p.draw) {
    int h = sc(4) + lineSmall;
    roundRect(p.dc, left, top, left + w, top + h, h, 0x5A2C28, colSleep, sc(1));
    sprite(p.dc, left + sc(7), top + (h - 14 * sc(1)) / 2, sc(2), 0, 0, moonSprite, {{'Y', 0x6EDCFA}});
    p.text(text, fontSmall, colSleep, left + sc(18), top + sc(2), w - sc(22));
  }
  return w;
}

void drawOnlineAnim(HDC dc, int left, int bottom, int u, const std::string& status) {
  int64_t t = animMs();
  int c = 2 * u;
  if (status == "waiting" || status == "error") {
    // The exclamation mark bobs one unit every 250 ms, in the warning colour for "waiting" and the
    // error colour otherwise.
    int y = (t / 250) % 2 != 0 ? bottom - 3 * u : bottom - 4 * u;
    sprite(dc, left, y, u, 0, 0, bangRows, {{'Y', status == "waiting" ? colWarn : colErr}});
  } else if (status == "working") {
    // One of the three dots is raised per 180 ms step, cycling left to right.
    int up = int((t / 180) % 3);
    for (int i = 0; i < 3; i++) {
      int y = i == up ? bottom - u : bottom;
      fillRect(dc, RECT{left + 2 * u * i, y, left + 2 * u * i + u, y + u}, colAccent);
    }
  } else if (status == "done") {
    sprite(dc, left, bottom - c, u, 0, 0, (t / 300) % 2 == 0 ? sparkleA : sparkleB, {{'Y', 0x5ADCFA}});
  } else {
    // k steps 0 to 3 every 150 ms, so the halo grows by f = u·k/2 around a fixed dot: with u = 4,
    // from 0 to 6 px.
    int k = int((t / 150) % 4), f = u * k / 2;
    roundRect(dc, left - f, bottom - c - f, left + c + f, bottom + f, 2 * (u + f), noColor, blend(colOk, colCard, 0.5), 1);
    roundRect(dc, left, bottom - c, left + c, bottom, c, colOk, noColor, 0);
  }
}
