/*
 * Draws the mascot figure and small pixel art through block batches. drawMascot picks eyes, mouth,
 * lift and a dropped foot from the pose and frame. It paints the species rows letter by letter
 * through letterColour, then lays the user's pixel body, the arm, the eyes and the mouth on top,
 * and flushes all blocks at once. Fur letters '#' go through patternPixel. That function tries the
 * custom pattern, then the catalogue pattern, then world patterns, before its own named patterns.
 * sprite and drawCloudIcon paint rows of letters the same way for other pictures.
 */
#include "mascot/mascot.h"

#include "base/config.h"
#include "mascot/itemdraw.h"
#include "mascot/itemdrawdb.h"
#include "kit/paint.h"
#include "mascot/pixeled.h"
#include "mascot/breeds.h"

namespace {

// A cell of the body grid, column first.
struct cell {
  int col, row;
};
using cells = std::vector<cell>;

// The open eyes are two 2 x 2 blocks, and the closed eyes keep only their lower row.
const cells eyesOpen = {{4, 4}, {5, 4}, {4, 5}, {5, 5}, {9, 4}, {10, 4}, {9, 5}, {10, 5}};
const cells eyesClosed = {{4, 5}, {5, 5}, {9, 5}, {10, 5}};
const cells eyesHappy = {{3, 5}, {4, 4}, {5, 4}, {6, 5}, {8, 5}, {9, 4}, {10, 4}, {11, 5}};
const cells mouthSmile = {{6, 7}, {7, 8}, {8, 7}};
const cells mouthFlat = {{6, 7}, {7, 7}, {8, 7}};
const cells mouthOpenPts = {{7, 7}, {7, 8}};
// Arm cells lie in columns 15 and 16, to the right of the 15-column body.
const cells armRaised = {{15, 6}, {16, 5}};
const cells armLowered = {{15, 6}, {16, 7}};

// Rainbow colours cycle every seven rows, while sunset and aurora give one colour to each of ten
// bands over the 12 rows.
const COLORREF rainbowRows[7] = {0x5A5AF0, 0x468CF5, 0x50C8F5, 0x6ED282, 0xE6B45A, 0xE6788C, 0xDC78C8};
const COLORREF sunsetRows[10] = {0x64D2FA, 0x5ABEFA, 0x50A5F8, 0x508CF5, 0x5A78F0,
                                 0x6964E6, 0x785AD7, 0x8250BE, 0x8C4BA0, 0x914682};
const COLORREF auroraRows[10] = {0xC85A78, 0xD26E64, 0xD28C50, 0xC8AF3C, 0xAFC837,
                                 0x96D746, 0x82E16E, 0xA0BE50, 0xAA963C, 0xA06E37};

// What a pose does to the figure.
struct poseLook {
  int lift;            // in blocks (negative rises)
  int dropLeftFoot;    // row 11: 1 leaves out columns < 7, -1 columns > 7, 0 nothing
  const cells* eyes;
  const cells* mouth;
  bool eyesAreOpen;
};

poseLook poseLookOf(int pose, int frame) {
  bool odd = frame % 2 == 1;  // a negative frame never counts as odd
  switch (pose) {
    case poseRest: return {0, 0, &eyesClosed, &mouthFlat, false};
    case poseWalk: {
      // Walking blinks on frames 0, 14, 28 and so on. Odd frames rise one block and drop the
      // columns left of 7; even frames drop the columns right of 7.
      bool blink = frame % 14 == 0;
      return {odd ? -1 : 0, odd ? 1 : -1, blink ? &eyesClosed : &eyesOpen, &mouthFlat, !blink};
    }
    // A jump rises two blocks on odd frames only.
    case poseJump: return {odd ? -2 : 0, 0, &eyesOpen, &mouthOpenPts, true};
    // Happy rises on frames 1, 5, 9 and so on. Its eyes count as not open, so the look offsets
    // leave them in place.
    case poseHappy: return {frame % 4 == 1 ? -1 : 0, 0, &eyesHappy, &mouthSmile, false};
    default: return {0, 0, &eyesOpen, &mouthSmile, true};
  }
}

// A letter outside this switch returns false, and drawMascot leaves that cell unpainted.
bool letterColour(const mascotLook& look, char ch, int col, int row, COLORREF& out) {
  const fur& f = look.colours;
  switch (ch) {
    // Only '#' cells go through the fur pattern. With rainbow on, the base is the row's colour:
    // row 9 takes rainbowRows[2].
    case '#': out = patternPixel(look, col, row, look.rainbow ? rainbowRows[row % 7] : f.body); return true;
    case 'D': out = f.shade; return true;
    case 'w': out = f.high; return true;
    case 'p': out = f.cheek; return true;
    case 'k': out = f.eye; return true;
    case 'o': out = 0xFAFAFA; return true;
    case 'r': out = 0x5A50E6; return true;
    case 'y': out = 0x46CDFA; return true;
    default: return false;
  }
}

// The face block that the dots and lava patterns leave clear.
bool inBelly(int col, int row) { return col >= 3 && col <= 11 && row >= 3 && row <= 8; }

}  // namespace

// ---------------------------------------------------------------- figure

POINT drawMascot(HDC dc, const mascotLook& look, int left, int top, int px, int mood, int tick, const petFX& fx,
                 const std::function<void(POINT)>& behind) {
  // A happy effect replaces the mood as the pose.
  int pose = fx.happy ? int(poseHappy) : mood;
  poseLook pl = poseLookOf(pose, tick);
  // fx.still keeps the figure on the ground whatever lift the pose asks for.
  int lift = fx.still ? 0 : pl.lift * px;
  const cells* eyes = pl.eyes;
  bool eyesOpenNow = pl.eyesAreOpen;
  const cells* mouth = pl.mouth;
  // Shut eyes also count as not open, so lookX and lookY do not move them.
  if (fx.eyesShut) {
    eyes = &eyesClosed;
    eyesOpenNow = false;
  }
  if (fx.mouthOpen) mouth = &mouthOpenPts;

  int X = left + fx.dx, Y = top + fx.dy;
  // behind draws straight to dc before the batch flushes, so the figure then covers it.
  if (behind) behind(POINT{X, Y + lift});

  blockBatch bb;
  auto put = [&](int col, int row, COLORREF c) {
    // Rows 0 to 9 rise with the lift while rows 10 and 11 stay put, so the feet stay on the ground
    // while the body bobs.
    int t = Y + px * row + (row <= 9 ? lift : 0);
    bb.add(X + px * col, t, X + px * (col + 1), t + px, c);
  };
  auto footGone = [&](int col, int row) {
    // Only row 11 loses a foot.
    return row == 11 && ((pl.dropLeftFoot == 1 && col < 7) || (pl.dropLeftFoot == -1 && col > 7));
  };

  const std::vector<std::string>& rows = speciesRowsOf(look.species);
  for (int i = 0; i < int(rows.size()); i++) {
    const std::string& r = rows[size_t(i)];
    for (int j = 0; j < int(r.size()); j++) {
      COLORREF c;
      if (footGone(j, i) || !letterColour(look, r[size_t(j)], j, i, c)) continue;
      put(j, i, c);
    }
  }
  // The user's pixel body only ever covers cells the figure painted itself.
  if (look.body) {
    const std::vector<std::string>& body = *look.body;
    for (int i = 0; i < int(body.size()) && i < int(rows.size()); i++) {
      const std::string& pr = body[size_t(i)];
      const std::string& r = rows[size_t(i)];
      for (int j = 0; j < int(pr.size()) && j < int(r.size()); j++) {
        COLORREF c;
        // A '.' in the species row stays empty even where the pixel body sets a colour.
        if (r[size_t(j)] == '.' || footGone(j, i) || !pixelPalette(pr[size_t(j)], c)) continue;
        put(j, i, c);
      }
    }
  }
  if (fx.arm > 0)
    for (const cell& k : fx.arm == 2 ? armLowered : armRaised) put(k.col, k.row, look.colours.body);
  for (const cell& k : *eyes) {
    // The eyes shift by lookX and lookY only while they are open.
    int dx = eyesOpenNow ? fx.lookX : 0, dy = eyesOpenNow ? fx.lookY : 0;
    put(k.col + dx, k.row + dy, look.colours.eye);
  }
  for (const cell& k : *mouth) put(k.col, k.row, look.colours.eye);
  bb.flush(dc);
  // The lifted origin, which equals the unlifted one while fx.still is set.
  return POINT{X, Y + lift};
}

void sprite(HDC dc, int left, int top, int unit, int col, int row, const std::vector<std::string>& rows,
            const std::map<char, COLORREF>& colors) {
  // With no colours nothing could be painted, so the batch is skipped.
  if (colors.empty()) return;
  blockBatch bb;
  for (size_t i = 0; i < rows.size(); i++) {
    const std::string& r = rows[i];
    for (size_t j = 0; j < r.size(); j++) {
      auto it = colors.find(r[j]);
      if (it == colors.end()) continue;
      // col and row shift the whole sprite, in units.
      int x = left + unit * (col + int(j)), y = top + unit * (row + int(i));
      bb.add(x, y, x + unit, y + unit, it->second);
    }
  }
  bb.flush(dc);
}

void drawCloudIcon(HDC dc, int x, int cy) {
  static const char* const cloud[4] = {"...##....", ".######..", "#########", ".#######."};
  // The block size scales 2 px by dpiScale, rounded: at 1.5 it is 3.
  int s = int(2 * dpiScale + 0.5);
  blockBatch bb;
  for (int i = 0; i < 4; i++)
    for (int j = 0; cloud[i][j]; j++)
      if (cloud[i][j] == '#') bb.add(x + s * j, cy + s * (i - 2), x + s * (j + 1), cy + s * (i - 1), 0xF5C8AA);
  bb.flush(dc);
}

// ---------------------------------------------------------------- fur patterns

unsigned long customFurPixel(const customFur& f, int x, int y, unsigned long c) {
  // centre is the face block that dots and checker leave clear. belly covers rows 7 to 9 and
  // columns 4 to 10, without the two bottom corners.
  bool centre = x >= 3 && x <= 11 && y >= 3 && y <= 8;
  bool belly = y >= 7 && y <= 9 && x >= 4 && x <= 10 && !(y == 9 && (x == 4 || x == 10));
  const std::string& p = f.pattern;
  bool mark = (p == "dots" && !centre && y % 2 == 0 && (x + y / 2) % 3 == 0) || (p == "belly" && belly) ||
              (p == "stars" && (7 * x + 5 * y) % 13 == 0) || (p == "checker" && !centre && (x / 2 + y / 2) % 2 == 0) ||
              (p == "patches" && ((x >= 1 && x <= 3 && y >= 7 && y <= 8) || (x >= 10 && x <= 12 && y >= 1 && y <= 3) ||
                                  (x >= 6 && x <= 7 && y == 10) || (x == 13 && y == 6))) ||
              (p == "stripes" && ((y <= 2 && (x == 5 || x == 7 || x == 9)) ||
                                  ((x <= 1 || x >= 13) && (y == 3 || y == 4 || y == 7 || y == 8))));
  // A mark wins over everything else. For stars, (2, 5) marks because 14 + 25 = 39 is a multiple
  // of 13.
  if (mark) return f.mark;
  // Gradient blends mark and main by y / 11: 0 at row 0 and 1 at row 11.
  if (p == "gradient") c = blend(f.mark, f.main, y / 11.0);
  // A belly colour that differs from main shows under every pattern except "belly", where those
  // cells were already marks.
  if (belly && f.belly != f.main && p != "belly") return f.belly;
  return c;
}

COLORREF patternPixel(const mascotLook& look, int col, int row, COLORREF base) {
  const std::string& p = look.colours.pattern;
  // Custom comes first, then the catalogue pattern, which answers only when dbFur is set and the
  // pattern is "db". World patterns come next, and whatever none of them claims falls through to
  // the named patterns below.
  if (p == "custom") return customFurPixel(look.custom, col, row, base);
  if (auto [c, ok] = dbPatternPixel(look, col, row); ok) return c;
  if (auto [c, ok] = worldPattern(look.colours, col, row, base); ok) return c;
  COLORREF pat = look.colours.pat;
  auto any = [](int v, std::initializer_list<int> set) {
    for (int s : set)
      if (v == s) return true;
    return false;
  };
  if (p == "dots") return !inBelly(col, row) && row % 2 == 0 && (col + row / 2) % 3 == 0 ? pat : base;
  if (p == "lava") return !inBelly(col, row) && (3 * col + 7 * row) % 7 == 0 ? pat : base;
  if (p == "panda") {
    bool patch = ((col >= 3 && col <= 6) || (col >= 8 && col <= 11)) && row >= 3 && row <= 6;
    bool ear = row == 0 && any(col, {4, 5, 9, 10});
    return patch || ear ? pat : base;
  }
  if (p == "spots") {
    bool on = (col >= 1 && col <= 3 && (row == 7 || row == 8)) || (col >= 10 && col <= 12 && (row == 2 || row == 3)) ||
              (row == 9 && (col == 6 || col == 7)) || (col == 13 && row == 7);
    return on ? pat : base;
  }
  if (p == "stars") return (7 * col + 5 * row) % 13 == 0 ? pat : base;
  if (p == "stripes") {
    bool on = (row <= 2 && row >= 0 && any(col, {5, 7, 9})) || (any(col, {0, 1, 13, 14}) && any(row, {3, 4, 7, 8})) ||
              (row == 9 && any(col, {4, 7, 10}));
    return on ? pat : base;
  }
  if (p == "aurora" || p == "sunset") {
    // Rows map onto ten bands: row 11 gives k = 110/12 = 9 and row 6 gives 5. A k outside 0 to 9
    // keeps the base.
    int k = row * 10 / 12;
    if (k < 0 || k > 9) return base;
    return p == "aurora" ? auroraRows[k] : sunsetRows[k];
  }
  return base;
}
