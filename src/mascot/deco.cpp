/*
 * Animates seasonal particles over the panel. syncDeco derives the kind from the configuration and
 * the date into liveKind. Each frame, stepDeco resets the flake pool when the kind changed, tops
 * it up to a count for that kind and moves every flake by the elapsed program-clock time, storing
 * where it shows and in which glowing colour. decoBoxes and drawDecoPx then read those stored
 * positions through the same particleBlocks shapes, so reported boxes match drawn pixels.
 * drawDecoPreview and drawParticle use those shapes without touching the pool.
 */
#include "mascot/deco.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <vector>

#include "base/clock.h"
#include "base/config.h"
#include "win/tables.h"
#include "bridge/state.h"
#include "mascot/pixeled.h"
#include "kit/paint.h"
#include "kit/panel.h"

namespace {

// vy is pixels per second before DPI scaling, sway the sideways amplitude, phase a per-flake
// offset for sway and glow; kind is the variant given to particleBlocks.
struct flake {
  double x = 0, y = 0, vy = 0, sway = 0, phase = 0;
  COLORREF col = 0;
  int kind = 0;
  int shownX = 0, shownY = 0;  // where the last step placed it
  COLORREF shown = 0;          // its colour there
};

std::vector<flake> flakes;
// The kind the current flakes were made for; a different liveKind clears them in stepDeco.
std::string flakesKind;
// The kind the panel shows now, as the last refresh found it ("" for none).
std::string liveKind;
// Program-clock time of the panel's last step.
Time lastStep{};

double rnd() { return randUnit(); }

std::tm localNow() { return localTm(wallNow()); }

// Seconds of the program clock that steps the flakes (stepDeco): the phase of the twinkle and sway.
double animSeconds() { return std::chrono::duration<double>(wallNow().time_since_epoch()).count(); }

// Rain 14 flakes, stars and fireflies 7, every other kind 10.
size_t flakeCount(const std::string& kind) { return kind == "rain" ? 14 : kind == "stars" || kind == "fireflies" ? 7 : 10; }

flake newFlake(const std::string& kind, int w, int h, bool atTop) {
  flake f;
  if (kind == "rain") {
    f.vy = 110 + 60 * rnd(), f.sway = 0, f.col = 0xE6AA82, f.kind = 3;
  } else if (kind == "snow") {
    f.vy = 14 + 16 * rnd(), f.sway = 6, f.col = 0xFFF4F0, f.kind = int(randBelow(3));
  } else if (kind == "stars") {
    // Stars get variant 5, which is odd, so particleBlocks draws them as a single block.
    f.vy = 0, f.sway = 0, f.col = rnd() < 0.5 ? 0xC8F5FF : 0xFFE6DC, f.kind = 5;
  } else if (kind == "hearts") {
    f.vy = 12 + 10 * rnd(), f.sway = 10, f.col = rnd() < 0.5 ? 0xA078FA : 0xC8AAFF, f.kind = 4;
  } else if (kind == "leaves") {
    static const COLORREF leaf[4] = {0x2878E1, 0x2846C8, 0x3CB4E6, 0x285AA0};
    f.vy = 16 + 14 * rnd(), f.sway = 14, f.col = leaf[randBelow(4)], f.kind = 1;
  } else if (kind == "blossom") {
    f.vy = 10 + 10 * rnd(), f.sway = 10, f.col = rnd() < 0.5 ? 0xD2BEFA : 0xE6DCFF, f.kind = 0;
  } else {  // fireflies, and a kind outside the list
    // vy lies between -3 and 3, so a firefly may drift upward.
    f.vy = 6 * rnd() - 3, f.sway = 12, f.col = 0x78FAE6, f.kind = 2;
  }
  f.x = w * rnd();
  f.phase = 6 * rnd();
  // New flakes from a respawn start just above the top edge; the initial fill spreads them over
  // the whole height so the first frame is not empty.
  f.y = atTop ? -sc(6) : h * rnd();
  return f;
}

}  // namespace

std::string autoSeason(const std::tm& t) {
  int m = t.tm_mon + 1, d = t.tm_mday, hr = t.tm_hour;
  // Dec–Feb snow, Mar–May blossom, Jun–Aug fireflies only from 20:00 to 04:59, 1–14 Sep nothing,
  // then leaves; e.g. 15 Sep at 10:00 gives "leaves".
  if (m == 12 || m <= 2) return "snow";
  if (m <= 5) return "blossom";
  if (m <= 8) return hr >= 20 || hr < 5 ? "fireflies" : "";
  if (m == 9 && d < 15) return "";
  return "leaves";
}

std::string decoSeason(const Config& c, const std::tm& local) {
  if (c.seasonMode == "off") return "";
  // Any other value is used as the kind unchanged; newFlake treats an unlisted kind like
  // fireflies.
  if (c.seasonMode.empty() || c.seasonMode == "auto") return autoSeason(local);
  return c.seasonMode;
}

bool decoActive() { return panelState.visible && !liveKind.empty(); }

namespace {

// The blocks of one particle, handed to add(l, t, r, b, colour); col is already blended.
template <class Add>
void particleBlocks(Add&& add, const std::string& kind, int variant, int x, int y, int d, COLORREF col) {
  int s = d;
  if (kind == "leaves") {
    add(x, y, x + 2 * s, y + s, col);
    add(x + s, y + s, x + 3 * s, y + 2 * s, col);
  } else if (kind == "rain") {
    // A rain streak is s/2+1 wide and 3s tall.
    add(x, y, x + s / 2 + 1, y + 3 * s, col);
  } else if (kind == "hearts") {
    static const char* const heart[4] = {".#.#.", "#####", ".###.", "..#.."};
    for (int i = 0; i < 4; i++)
      for (int j = 0; j < 5; j++)
        if (heart[i][j] == '#')
          add(x + s * j / 2, y + s * i / 2, x + s / 2 + s * j / 2 + 1, y + s / 2 + s * i / 2 + 1, col);
  } else if ((kind == "snow" && variant == 0) || (kind == "stars" && variant % 2 == 0)) {
    // A plus sign three units wide and three units tall.
    add(x - s, y, x + 2 * s, y + s, col);
    add(x, y - s, x + s, y + 2 * s, col);
  } else {
    add(x, y, x + s, y + s, col);
  }
}

// Fireflies and stars glow with the time.
COLORREF glow(const std::string& kind, COLORREF col, COLORREF bg, double t, double phase) {
  // The blend weight swings between 0.3 and 1.0 with |sin|, offset per particle by phase.
  if (kind == "fireflies" || kind == "stars") return blend(col, bg, 0.3 + 0.7 * std::fabs(std::sin(0.9 * t + phase)));
  return col;
}

void addParticle(blockBatch& bb, const std::string& kind, int variant, int x, int y, int d, COLORREF col,
                 COLORREF bg, double t, double phase) {
  particleBlocks([&](int l, int tp, int r, int b, COLORREF c) { bb.add(l, tp, r, b, c); }, kind, variant, x, y, d,
                 glow(kind, col, bg, t, phase));
}

double seconds(Time t) { return std::chrono::duration<double>(t.time_since_epoch()).count(); }

// Moves every flake by dt seconds over a w × h area and fixes where and in which colour it shows at t.
void moveFlakes(const std::string& kind, int w, int h, double dt, double t) {
  while (flakes.size() < flakeCount(kind)) flakes.push_back(newFlake(kind, w, h, false));
  for (flake& f : flakes) {
    // A flake beyond a panel that became narrower gets a new x inside it.
    if (f.x > w) f.x = w * rnd();
    f.y += f.vy * dt * dpiScale;
    // Leaves below the bottom or more than sc(20) above the top are replaced.
    if (f.y > h || f.y < -sc(20)) {
      bool top = f.vy > 0;
      f = newFlake(kind, w, h, top);
      // A rising firefly restarts at the bottom edge, a falling flake above the top.
      if (f.vy < 0) f.y = h;
    }
    f.shownX = int(f.x + std::sin(1.3 * t + f.phase) * f.sway * dpiScale);
    f.shownY = int(f.y);
    // The colour is fixed here, so boxes and pixels of one frame use the same value.
    f.shown = glow(kind, f.col, colBg, t, f.phase);
  }
}

}  // namespace

void drawParticle(HDC dc, const std::string& kind, int variant, int x, int y, int d, COLORREF col, COLORREF bg,
                  double t, double phase) {
  blockBatch bb;
  addParticle(bb, kind, variant, x, y, d, col, bg, t, phase);
  bb.flush(dc);
}

// powerSave forces the empty kind, which stops the flakes.
void syncDeco(const Config& c) { liveKind = c.powerSave ? std::string() : decoSeason(c, localNow()); }

bool stepDeco(int w, int h) {
  if (liveKind != flakesKind) {
    flakes.clear();
    flakesKind = liveKind;
  }
  if (liveKind.empty()) return false;
  Time now = wallNow();
  double dt = std::chrono::duration<double>(now - lastStep).count();
  // The first step, a gap over 0.5 s or a clock going back counts as 0.05 s; after the panel was
  // hidden 10 s, flakes move only one normal step.
  if (dt > 0.5 || dt < 0) dt = 0.05;
  lastStep = now;
  moveFlakes(liveKind, w, h, dt, seconds(now));
  return true;
}

int decoBoxes(RECT* out, int cap) {
  if (flakesKind.empty()) return 0;
  int n = 0;
  for (const flake& f : flakes) {
    if (n >= cap) break;
    // Starts inverted so the first block sets it; a particle that added nothing stays inverted and
    // is dropped.
    RECT box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    particleBlocks(
        [&](int l, int t, int r, int b, COLORREF) {
          box.left = std::min<LONG>(box.left, l);
          box.top = std::min<LONG>(box.top, t);
          box.right = std::max<LONG>(box.right, r);
          box.bottom = std::max<LONG>(box.bottom, b);
        },
        flakesKind, f.kind, f.shownX, f.shownY, sc(2), f.shown);
    if (box.right > box.left) out[n++] = box;
  }
  return n;
}

void drawDecoPx(uint32_t* px, int w, int h, const RECT& clip) {
  if (flakesKind.empty() || !px) return;
  // The clip is clamped to the buffer, so writes stay within w × h.
  LONG cl = std::max<LONG>(clip.left, 0), ct = std::max<LONG>(clip.top, 0);
  LONG cr = std::min<LONG>(clip.right, w), cb = std::min<LONG>(clip.bottom, h);
  for (const flake& f : flakes)
    particleBlocks(
        [&](LONG l, LONG t, LONG r, LONG b, COLORREF col) {
          // Each block is cut to the clip; an empty row range makes the fill loop do nothing.
          l = std::max(l, cl), t = std::max(t, ct), r = std::min(r, cr), b = std::min(b, cb);
          if (l >= r) return;
          // COLORREF is 0x00BBGGRR, a 32-bit DIB pixel 0x00RRGGBB.
          uint32_t v = ((col & 0xFF) << 16) | (col & 0xFF00) | ((col >> 16) & 0xFF);
          for (LONG y = t; y < b; y++) std::fill(px + size_t(y) * size_t(w) + l, px + size_t(y) * size_t(w) + r, v);
        },
        flakesKind, f.kind, f.shownX, f.shownY, sc(2), f.shown);
}

void drawDecoPreview(HDC dc, int left, int top, int right, int bottom, const std::string& kind, COLORREF bg) {
  if (kind.empty()) return;
  double t = animSeconds();
  // The preview keeps no pool: rain shows 14 particles, other kinds 9.
  int n = kind == "rain" ? 14 : 9;
  int s = sc(2), m = sc(8);
  static const COLORREF leaf[4] = {0x2878E1, 0x2846C8, 0x3CB4E6, 0x285AA0};
  blockBatch bb;
  for (int i = 0; i < n; i++) {
    // A per-index speed factor from 0.75 to 1.25; i = 1 gives 37 mod 11 = 4, so 0.95.
    double f = 0.75 + ((37 * i) % 11) * 0.05;
    double vy = 0, sway = 0;
    COLORREF col = 0x78FAE6;
    bool even = i % 2 == 0;
    if (kind == "rain") vy = 130 * f, col = 0xE6AA82;
    else if (kind == "snow") vy = 20 * f, sway = 6, col = 0xFFF4F0;
    else if (kind == "stars") col = even ? 0xC8F5FF : 0xFFE6DC;
    else if (kind == "hearts") vy = 16 * f, sway = 10, col = even ? 0xA078FA : 0xC8AAFF;
    else if (kind == "leaves") vy = 22 * f, sway = 14, col = leaf[i % 4];
    else if (kind == "blossom") vy = 14 * f, sway = 10, col = even ? 0xD2BEFA : 0xE6DCFF;
    else sway = 12;  // fireflies
    // x comes from a fixed hash of i, so each particle keeps its column between frames.
    double px = double(right - left - m) * ((53 * i + 17) % 97) / 97.0;
    double py;
    if (vy == 0 || kind == "fireflies") {
      py = double(bottom - top - m) * ((37 * i + 11) % 89) / 89.0;
    } else {
      // Falling kinds wrap through height plus sc(10) at 0.3 of the panel speed, started sc(6)
      // above and staggered by i.
      py = std::fmod(t * vy * dpiScale * 0.3 + double(i) * (bottom - top) / n, double(bottom - top) + sc(10)) - sc(6);
    }
    int Y = top + int(py);
    // Particles near an edge are skipped rather than clipped.
    if (Y < top || Y > bottom - sc(4)) continue;
    int X = left + int(px + std::sin(0.6 * t + i) * sway * dpiScale * 0.4);
    if (X < left || X > right - sc(6)) continue;
    // Variant i % 3 makes every third snow or star particle a plus sign.
    addParticle(bb, kind, i % 3, X, Y, s, col, bg, t, double(i));
  }
  bb.flush(dc);
}
