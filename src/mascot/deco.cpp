#include "mascot/deco.h"

#include <chrono>
#include <cmath>
#include <vector>

#include "app/config.h"
#include "app/tables.h"
#include "mascot/pixeled.h"
#include "overlay/style.h"
#include "overlay/ui.h"

namespace {

struct flake {
  double x = 0, y = 0, vy = 0, sway = 0, phase = 0;
  COLORREF col = 0;
  int kind = 0;
};

std::vector<flake> flakes;
std::string flakesKind;
std::chrono::steady_clock::time_point lastFrame{};

double rnd() { return randUnit(); }

std::tm localNow() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_s(&tm, &t);
  return tm;
}

double wallSeconds() {
  return double(std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::system_clock::now().time_since_epoch())
                    .count()) /
         1000.0;
}

size_t flakeCount(const std::string& kind) { return kind == "rain" ? 14 : kind == "stars" || kind == "fireflies" ? 7 : 10; }

flake newFlake(const std::string& kind, int w, int h, bool atTop) {
  flake f;
  if (kind == "rain") {
    f.vy = 110 + 60 * rnd(), f.sway = 0, f.col = 0xE6AA82, f.kind = 3;
  } else if (kind == "snow") {
    f.vy = 14 + 16 * rnd(), f.sway = 6, f.col = 0xFFF4F0, f.kind = int(randBelow(3));
  } else if (kind == "stars") {
    f.vy = 0, f.sway = 0, f.col = rnd() < 0.5 ? 0xC8F5FF : 0xFFE6DC, f.kind = 5;
  } else if (kind == "hearts") {
    f.vy = 12 + 10 * rnd(), f.sway = 10, f.col = rnd() < 0.5 ? 0xA078FA : 0xC8AAFF, f.kind = 4;
  } else if (kind == "leaves") {
    static const COLORREF leaf[4] = {0x2878E1, 0x2846C8, 0x3CB4E6, 0x285AA0};
    f.vy = 16 + 14 * rnd(), f.sway = 14, f.col = leaf[randBelow(4)], f.kind = 1;
  } else if (kind == "blossom") {
    f.vy = 10 + 10 * rnd(), f.sway = 10, f.col = rnd() < 0.5 ? 0xD2BEFA : 0xE6DCFF, f.kind = 0;
  } else {  // fireflies, and a kind outside the list
    f.vy = 6 * rnd() - 3, f.sway = 12, f.col = 0x78FAE6, f.kind = 2;
  }
  f.x = w * rnd();
  f.phase = 6 * rnd();
  f.y = atTop ? -sc(6) : h * rnd();
  return f;
}

}  // namespace

std::string autoSeason(const std::tm& t) {
  int m = t.tm_mon + 1, d = t.tm_mday, hr = t.tm_hour;
  if (m == 12 || m <= 2) return "snow";
  if (m <= 5) return "blossom";
  if (m <= 8) return hr >= 20 || hr < 5 ? "fireflies" : "";
  if (m == 9 && d < 15) return "";
  return "leaves";
}

std::string decoSeason(const Config& c, const std::tm& local) {
  if (c.seasonMode == "off") return "";
  if (c.seasonMode.empty() || c.seasonMode == "auto") return autoSeason(local);
  return c.seasonMode;
}

bool decoActive() {
  Config c = getCfg();
  return !c.powerSave && overlayVisible && !decoSeason(c, localNow()).empty();
}

namespace {

void addParticle(blockBatch& bb, const std::string& kind, int variant, int x, int y, int d, COLORREF col,
                 COLORREF bg, double t, double phase) {
  int s = d;
  if (kind == "fireflies" || kind == "stars") col = blend(col, bg, 0.3 + 0.7 * std::fabs(std::sin(0.9 * t + phase)));
  if (kind == "leaves") {
    bb.add(x, y, x + 2 * s, y + s, col);
    bb.add(x + s, y + s, x + 3 * s, y + 2 * s, col);
  } else if (kind == "rain") {
    bb.add(x, y, x + s / 2 + 1, y + 3 * s, col);
  } else if (kind == "hearts") {
    static const char* const heart[4] = {".#.#.", "#####", ".###.", "..#.."};
    for (int i = 0; i < 4; i++)
      for (int j = 0; j < 5; j++)
        if (heart[i][j] == '#')
          bb.add(x + s * j / 2, y + s * i / 2, x + s / 2 + s * j / 2 + 1, y + s / 2 + s * i / 2 + 1, col);
  } else if ((kind == "snow" && variant == 0) || (kind == "stars" && variant % 2 == 0)) {
    bb.add(x - s, y, x + 2 * s, y + s, col);
    bb.add(x, y - s, x + s, y + 2 * s, col);
  } else {
    bb.add(x, y, x + s, y + s, col);
  }
}

}  // namespace

void drawParticle(HDC dc, const std::string& kind, int variant, int x, int y, int d, COLORREF col, COLORREF bg,
                  double t, double phase) {
  blockBatch bb;
  addParticle(bb, kind, variant, x, y, d, col, bg, t, phase);
  bb.flush(dc);
}

void drawDeco(HDC dc, int w, int h) {
  Config c = getCfg();
  std::string kind = c.powerSave ? std::string() : decoSeason(c, localNow());
  if (kind != flakesKind) {
    flakes.clear();
    flakesKind = kind;
  }
  if (kind.empty()) return;
  while (flakes.size() < flakeCount(kind)) flakes.push_back(newFlake(kind, w, h, false));
  auto now = std::chrono::steady_clock::now();
  double dt = std::chrono::duration<double>(now - lastFrame).count();
  if (dt > 0.5 || dt < 0) dt = 0.05;
  lastFrame = now;
  double t = wallSeconds();
  int d = sc(2);
  blockBatch bb;
  for (flake& f : flakes) {
    if (f.x > w) f.x = w * rnd();
    f.y += f.vy * dt * dpiScale;
    if (f.y > h || f.y < -sc(20)) {
      bool top = f.vy > 0;
      f = newFlake(kind, w, h, top);
      if (f.vy < 0) f.y = h;
    }
    int px = int(f.x + std::sin(1.3 * t + f.phase) * f.sway * dpiScale);
    addParticle(bb, kind, f.kind, px, int(f.y), d, f.col, colBg, t, f.phase);
  }
  bb.flush(dc);
}

void drawDecoPreview(HDC dc, int left, int top, int right, int bottom, const std::string& kind, COLORREF bg) {
  if (kind.empty()) return;
  double t = wallSeconds();
  int n = kind == "rain" ? 14 : 9;
  int s = sc(2), m = sc(8);
  static const COLORREF leaf[4] = {0x2878E1, 0x2846C8, 0x3CB4E6, 0x285AA0};
  blockBatch bb;
  for (int i = 0; i < n; i++) {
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
    double px = double(right - left - m) * ((53 * i + 17) % 97) / 97.0;
    double py;
    if (vy == 0 || kind == "fireflies") {
      py = double(bottom - top - m) * ((37 * i + 11) % 89) / 89.0;
    } else {
      py = std::fmod(t * vy * dpiScale * 0.3 + double(i) * (bottom - top) / n, double(bottom - top) + sc(10)) - sc(6);
    }
    int Y = top + int(py);
    if (Y < top || Y > bottom - sc(4)) continue;
    int X = left + int(px + std::sin(0.6 * t + i) * sway * dpiScale * 0.4);
    if (X < left || X > right - sc(6)) continue;
    addParticle(bb, kind, i % 3, X, Y, s, col, bg, t, double(i));
  }
  bb.flush(dc);
}
