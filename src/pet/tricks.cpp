/*
 * Plays a trick on the mascot and draws its frames. startTrick stores the name, start and duration
 * in file state and sets mascot.trickUntil, which trickActive checks. On each paint,
 * drawTrickFrame gets the frame from trickFrameAt, draws the props behind, then the mascot, then
 * the props in front. When the frame turns or squeezes, the mascot goes through an off-screen
 * buffer and mask. That buffer lives between frames and is rebuilt only when its size changes.
 */
#include "pet/tricks.h"

#include <chrono>
#include <cmath>
#include <numbers>

#include "base/config.h"
#include "base/i18n.h"
#include "win/mailbox.h"
#include "win/win32.h"
#include "play/play.h"
#include "mascot/wardrobe.h"
#include "mascot/state.h"
#include "mascot/walkdrive.h"
#include "kit/paint.h"
#include "pet/interact.h"
#include "pet/petbubble.h"
#include "pet/trickrules.h"

using steadyClock = std::chrono::steady_clock;

namespace {

constexpr double pi = std::numbers::pi;

// Only one trick runs at a time; each startTrick overwrites these.
std::string trickName;
steadyClock::time_point trickStart{};
double trickDur = 0;

// The off-screen buffer of rotated frames: a colour bitmap and its 1-bit mask.
struct trickBuffers {
  HDC dc = nullptr, maskDC = nullptr;
  HBITMAP bmp = nullptr, old = nullptr, mask = nullptr, oldMask = nullptr;
  int w = 0, h = 0;
};
trickBuffers trickBuf;

// The bitmaps first selected into each DC are restored before the DCs and bitmaps are deleted. The
// record is then zeroed, so trickBuffer sees no buffer.
void releaseTrickBuffer() {
  trickBuffers& b = trickBuf;
  if (b.dc) {
    SelectObject(b.dc, b.old);
    DeleteDC(b.dc);
  }
  if (b.maskDC) {
    SelectObject(b.maskDC, b.oldMask);
    DeleteDC(b.maskDC);
  }
  if (b.bmp) DeleteObject(b.bmp);
  if (b.mask) DeleteObject(b.mask);
  b = trickBuffers{};
}

bool trickBuffer(int w, int h) {
  // The buffer is reused while the size matches; a new unit gives a new size and rebuilds both
  // bitmaps.
  if (trickBuf.dc && trickBuf.w == w && trickBuf.h == h) return true;
  releaseTrickBuffer();
  HDC screen = GetDC(nullptr);
  if (!screen) return false;
  trickBuffers b;
  b.dc = CreateCompatibleDC(screen);
  b.bmp = CreateCompatibleBitmap(screen, w, h);
  b.maskDC = CreateCompatibleDC(screen);
  // The mask is 1 bit per pixel whatever the screen format, since PlgBlt takes a monochrome mask.
  b.mask = CreateBitmap(w, h, 1, 1, nullptr);
  ReleaseDC(nullptr, screen);
  // Partial objects are freed here. trickBuf was already released, so the caller falls back to
  // unrotated drawing.
  if (!b.dc || !b.bmp || !b.maskDC || !b.mask) {
    if (b.dc) DeleteDC(b.dc);
    if (b.maskDC) DeleteDC(b.maskDC);
    if (b.bmp) DeleteObject(b.bmp);
    if (b.mask) DeleteObject(b.mask);
    return false;
  }
  b.old = HBITMAP(SelectObject(b.dc, b.bmp));
  b.oldMask = HBITMAP(SelectObject(b.maskDC, b.mask));
  b.w = w;
  b.h = h;
  trickBuf = b;
  return true;
}

void square(HDC dc, int left, int top, int edge, COLORREF c) { fillRect(dc, RECT{left, top, left + edge, top + edge}, c); }

// A dot of size m centred on (X, Y).
void dot(HDC dc, double X, double Y, int m, COLORREF c) {
  // m 3 gives hm 1, so the square spans from X-1 to X+1.
  int hm = m / 2;
  square(dc, int(X) - hm, int(Y) - hm, m, c);
}

void trickProps(HDC dc, int x, int y, int u, bool front, double t, double p) {
  const std::string& n = trickName;
  // cx, cy is the body's centre, the same pivot drawRotated turns about; top lies 2 u above the
  // mascot's top.
  double cx = x + 7.5 * u, cy = y + 6 * u, top = y - 2 * u;
  // m is the dot size: half a unit, but at least 2 px.
  int r = u / 2, m = std::max(2, r);
  if (n == "roll" || n == "salto" || n == "backflip") {
    // Dots circle above the head only in the last 10 % of a roll or flip.
    if (!front || p <= 0.9) return;
    for (int i = 0; i < 5; i++) {
      double a = 4 * t + i * (2 * pi / 5);
      dot(dc, cx + 9 * u * std::cos(a), top + 2 * u * std::sin(a), m, 0x5ADCFF);
    }
  } else if (n == "heart") {
    if (!front) return;
    // The heart grows over the first third of the trick to 0.9 u per cell and then pulses by 8 %.
    int e = std::max(1, int(0.9 * u * std::min(1.0, 3 * p)));
    e = std::max(1, int((1 + 0.08 * std::sin(10 * t)) * e));
    static const char* const rows[] = {".##.##.", "#######", "#######", ".#####.", "..###..", "...#..."};
    int left = int(cx) - int(7.0 * e / 2), heartTop = y - 3 * u - 6 * e;
    for (int i = 0; i < 6; i++)
      for (int j = 0; j < 7; j++)
        if (rows[i][j] == '#') square(dc, left + j * e, heartTop + i * e, e, i == 1 && j == 1 ? 0xDCC8FF : 0x8250F5);
    for (int i = 0; i < 6; i++) {
      double a = i * (2 * pi / 6) + 3 * t;
      dot(dc, cx + 10 * u * std::cos(a), heartTop + 3 * e + 5 * u * std::sin(a), m, 0x78E6FF);
    }
  } else if (n == "magic") {
    if (!front) return;
    sprite(dc, x - 4 * u, y + 8 * u, u, 0, 0, {".KKK.", ".KKK.", ".RRR.", "KKKKK"}, {{'K', 0x2C2428}, {'R', 0x3C32D2}});
    for (int i = 0; i < 4; i++)
      square(dc, int(x - 0.5 * u - 0.7 * i * u) - r, int(cy - 0.5 * i * u) - r, u, i == 3 ? 0xFAFAFA : 0x221C1E);
    // Between 45 % and 70 %, ten squares spread out from the hat while their colour blends.
    if (p > 0.45 && p < 0.7) {
      double j = (p - 0.45) * 4;
      COLORREF c = blend(0xFFFFFF, 0xDCC8C8, 1 - j);
      for (int i = 0; i < 10; i++) {
        double a = i * (2 * pi / 10);
        square(dc, int(x - 4 * u + 2.5 * u + 5 * u * j * std::cos(a)) - r, int(y + 8 * u - u + 4 * u * j * std::sin(a)) - r,
               u, c);
      }
    }
    // From 60 %, a yellow sprite rises out of the hat by up to 6 u over the next 20 % of the
    // trick.
    if (p >= 0.6)
      sprite(dc, int(x - 4 * u + 0.5 * u), int(y + 8 * u - u - 6 * u * std::min(1.0, (p - 0.6) / 0.2)), u, 0, 0,
             {"..Y..", "YYYYY", ".YYY.", "Y...Y"}, {{'Y', 0x50D7FF}});
  } else if (n == "juggle") {
    if (!front) return;
    static const COLORREF cols[] = {0x5050F0, 0x46D2FA, 0xF0A05A};
    int edge = int(3.0 * u / 2), half = int(3.0 * u / 4);
    for (int i = 0; i < 3; i++) {
      double a = (1.6 * t + i / 3.0) * 2 * pi;
      square(dc, int(cx + 5 * u * std::cos(a)) - half, int(top - 7 * u * std::abs(std::sin(a))) - half, edge, cols[i]);
    }
  } else if (n == "hulahoop") {
    int e = std::max(2, int(2.0 * u / 3));
    double ry = (1.6 + 0.6 * std::sin(6 * t)) * u;
    for (int i = 0; i < 48; i++) {
      double a = i * (2 * pi / 48) + 10 * t;
      // Hoop dots with a positive sine go in front and the rest behind, so across the two calls
      // the hoop wraps around the body.
      if ((std::sin(a) > 0) != front) continue;
      square(dc, int(cx + 9.5 * u * std::cos(a)) - e / 2, int(y + 8 * u + ry * std::sin(a)) - e / 2, e,
             i % 8 < 2 ? 0x5ADCFF : 0x965AFA);
    }
  } else if (n == "moonwalk") {
    // A grey puff shows behind the body every other eighth of a second.
    if (front || int(8 * t) % 2 != 0) return;
    square(dc, int(x + 15 * u + (0.5 - p) * 2 * u) - (r + 1) / 2, int(y + 11.5 * u) - (r + 1) / 2, r + 1, 0xCDC8C8);
  } else if (n == "ropeskip") {
    double b = 2 * pi * 1.3 * t;
    // In one half of each turn the rope passes behind the body, and in the other half in front.
    if ((std::sin(b) < 0) == front) {
      double x0 = x - u, y0 = y + 7 * u;
      for (int i = 0; i <= 30; i++)
        dot(dc, x0 + 17.0 * u * i / 30, y0 + (cy - 9 * u * std::cos(b) - y0) * std::sin(pi * i / 30), m, 0x3C6496);
    }
    if (front) {
      square(dc, int(x - u) - r, int(y + 7 * u) - r, u, 0x4646E6);
      square(dc, int(x + 16 * u) - r, int(y + 7 * u) - r, u, 0x4646E6);
    }
  } else if (n == "breakdance") {
    if (!front || p <= 0.15 || p >= 0.85) return;
    for (int i = 0; i < 4; i++) {
      double a = 9 * t + i * pi / 2;
      dot(dc, cx + 10 * u * std::cos(a), cy + 4 * u + 3 * u * std::sin(a), m, 0xFFDC8C);
    }
  }
}

}  // namespace

void startTrick(const std::string& name) {
  trickDef d = trickLookup(name);
  trickName = name;
  trickStart = steadyNow();
  trickDur = d.dur;
  playCountN("tricksShown", 1);
  say(d.line, std::chrono::milliseconds(int64_t(d.dur * 1000 + 800)));
  if (name == "heart") spawnHearts(4);
  // trickUntil and happyUntil end together, while the bubble stays 0.8 s longer.
  mascot.trickUntil = trickStart + std::chrono::milliseconds(int64_t(d.dur * 1000));
  mascot.happyUntil = mascot.trickUntil;
  kickAnim();
}

bool trickActive() {
  return steadyNow() < mascot.trickUntil;
}

bool drawRotated(HDC dc, int x, int y, int u, int legPose, int frame, double angle, double xScale, const petFX& pose) {
  // The mascot is drawn at (7u, 8u) in a 29 × 28 u buffer. The pivot (x + 7.5u, y + 6u) therefore
  // lands on the buffer's centre (14.5u, 14u), which the corners below are measured from.
  int W = 29 * u, H = 28 * u;
  if (!trickBuffer(W, H)) return false;
  HDC b = trickBuf.dc;
  fillRect(b, RECT{0, 0, W, H}, colorKey);
  drawDressed(b, 7 * u, 8 * u, u, legPose, frame, pose);
  // Mask: key pixels become 1 in the copy, then the inversion leaves the mascot's pixels at 1.
  SetBkColor(b, colorKey);
  BitBlt(trickBuf.maskDC, 0, 0, W, H, b, 0, 0, SRCCOPY);
  BitBlt(trickBuf.maskDC, 0, 0, W, H, nullptr, 0, 0, DSTINVERT);
  double px = x + 7.5 * u, py = y + 6 * u, c = std::cos(angle), s = std::sin(angle);
  auto corner = [&](double ox, double oy) {
    return POINT{LONG(px + xScale * ox * c - oy * s), LONG(py + xScale * ox * s + oy * c)};
  };
  // PlgBlt maps the top-left, top-right and bottom-left corners. Rotating them about the pivot
  // turns the buffer around the body's centre, and xScale squeezes along the turned x-axis.
  POINT pts[3] = {corner(-14.5 * u, -14 * u), corner(14.5 * u, -14 * u), corner(-14.5 * u, 14 * u)};
  return PlgBlt(dc, pts, b, 0, 0, W, H, trickBuf.mask, 0, 0) != FALSE;
}

void drawTrickFrame(HDC dc, int x, int y, int u) {
  double t = std::chrono::duration<double>(steadyNow() - trickStart).count();
  double p = std::min(1.0, t / std::max(0.1, trickDur));
  trickFrame f = trickFrameAt(trickName, t, trickDur, u);
  petFX pose;
  pose.happy = f.happy;
  pose.still = true;
  pose.eyesShut = f.eyesShut;
  pose.lookX = f.lookX;
  pose.lookY = f.lookY;
  pose.arm = f.arm;
  x += int(f.sx);
  y += int(f.sy);
  // The props are drawn behind first, then the body, then the props in front.
  trickProps(dc, x, y, u, false, t, p);
  bool drawn = false;
  // Plain frames skip the buffer. If the buffer cannot be made or PlgBlt fails, the mascot is
  // drawn unrotated.
  if (f.angle != 0 || f.xScale != 1) drawn = drawRotated(dc, x, y, u, f.legPose, f.frame, f.angle, f.xScale, pose);
  if (!drawn) drawDressed(dc, x, y, u, f.legPose, f.frame, pose);
  trickProps(dc, x, y, u, true, t, p);
}
