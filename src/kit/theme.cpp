/*
 * Turns configured keys into the current colours, style and corner radius, and paints panel
 * backdrops and card boxes for each of the six styles. Each lookup falls back to its table's first
 * row for an unknown key. loadColors copies a theme and an accent into the shared colour globals
 * that drawBackdrop and drawCardBox read. curStyle lets styleOverride win over the configured
 * style. mediaLookBegin sets both the override and the media colours, and returns a closure that
 * undoes them. The contrast helpers compute relative luminance from COLORREF bytes and mix a
 * foreground toward colText until it reads on a background.
 */
#include "kit/theme.h"

#include <cmath>

#include "base/config.h"
#include "win/tables.h"
#include "win/win32.h"
#include "kit/paint.h"
#include "kit/panel.h"

const std::vector<themeRow> themeTable = {
    {"dark", "Dunkel", 0x15171C, 0x20232A, 0x28324A, 0xE4ECF6, 0x96A0B0, 0x6A707D, 0x383E4E},
    {"midnight", "Mitternachtsblau", 0x241410, 0x3A221C, 0x5C342C, 0xFAECE8, 0xC3A096, 0x917069, 0x643E34},
    {"pastel", "Pastell", 0x3E2C34, 0x523A44, 0x6E4C5C, 0xFAF0FA, 0xD2B9CD, 0xAA8CA0, 0x765664},
    {"light", "Hell", 0xEEF2F6, 0xDAE1E8, 0xC0CDDC, 0x1C2028, 0x5A626E, 0x78808C, 0xBAC3CD},
    {"brelvo", "Brelvo", 0x201E0E, 0x2F2C16, 0x4E4E1C, 0xF9FAEC, 0xBCBE96, 0x8A8C69, 0x54522C},
    {"contrast", "Hoher Kontrast", 0x000000, 0x181818, 0x3C3C3C, 0xFFFFFF, 0xDCDCDC, 0xB4B4B4, 0xFFFFFF},
};

const std::vector<accentRow> accentTable = {
    {"orange", "Orange", 0x5E80E2}, {"brelvo", "Brelvo", 0xBFC13F}, {"blue", "Blau", 0xF0A064},
    {"green", "Grün", 0x82C86E},    {"teal", "Türkis", 0xC3C346},   {"pink", "Pink", 0xAF78F5},
    {"purple", "Lila", 0xEB7DAA},   {"gold", "Gold", 0x46BEEB},     {"red", "Rot", 0x5A5AEB},
};

const std::vector<accentRow> blinkTable = {
    {"yellow", "Gelb", 0x5CCDF7}, {"orange", "Orange", 0x4696F5}, {"red", "Rot", 0x5A5AF0},
    {"blue", "Blau", 0xFAAA6E},   {"pink", "Pink", 0xBE82FA},
};

const std::vector<sizePreset> sizePresets = {
    {"small", 290, 11, 2},
    {"medium", 380, 13, 3},
    {"large", 480, 15, 4},
};

const std::vector<styleLabel> styleLabels = {
    {"classic", "Klassisch"}, {"glass", "Glas"}, {"neon", "Neon"},
    {"soft", "Soft"},         {"aurora", "Aurora"}, {"pixel", "Pixel"},
};

std::string styleOverride;

namespace {

constexpr COLORREF white = 0xFFFFFF;
constexpr COLORREF black = 0x000000;

// Every length below is scaled through sc, so sizes follow the display scale.
int s(int v) { return sc(v); }

// Fills a rectangle given by its four edges rather than by a RECT.
void fill(HDC dc, int l, int t, int r, int b, COLORREF c) {
  RECT rc{l, t, r, b};
  fillRect(dc, rc, c);
}

}  // namespace

// Linear scan by key. A key found in no row returns the first row, so a lookup never fails.
const themeRow& themeByKey(std::string_view key) {
  for (const auto& r : themeTable)
    if (key == r.key) return r;
  return themeTable.front();
}

// Same scan over the accent table. An unknown key yields the first accent's colour.
COLORREF accentByKey(std::string_view key) {
  for (const auto& r : accentTable)
    if (key == r.key) return r.color;
  return accentTable.front().color;
}

// Same scan over the attention colours, with the same first-row fallback.
COLORREF blinkByKey(std::string_view key) {
  for (const auto& r : blinkTable)
    if (key == r.key) return r.color;
  return blinkTable.front().color;
}

bool isStyleKey(std::string_view key) {
  for (const auto& r : styleLabels)
    if (key == r.key) return true;
  return false;
}

void loadColors(std::string_view theme, std::string_view accent) {
  const themeRow& t = themeByKey(theme);
  colBg = t.bg;
  colCard = t.card;
  colCardHi = t.cardHi;
  colText = t.text;
  colDim = t.dim;
  colMuted = t.muted;
  colBorder = t.border;
  colAccent = accentByKey(accent);
}

void loadColors(const Config& c) { loadColors(c.theme, c.accent); }

// The override wins while it is non-empty, and the winner is then checked. An invalid override
// therefore gives "classic" instead of falling through to the configured style. Example: override
// "pixel" with configured "soft" gives "pixel"; override "foo" gives "classic".
std::string styleFor(std::string_view override_, std::string_view configured) {
  std::string_view k = override_.empty() ? configured : override_;
  return isStyleKey(k) ? std::string(k) : std::string("classic");
}

// Reads the config on each call, so a changed style shows on the next paint.
std::string curStyle() { return styleFor(styleOverride, getCfg().style); }

// Scales the radius and rounds it to the nearest pixel. "soft" enforces at least 26 before
// scaling, "pixel" has square corners, and the other styles use the radius as set. Example: soft,
// radius 10, scale 1.5 gives int(26 * 1.5 + 0.5) = 39.
int effRadiusFor(std::string_view style, int radius, double scale) {
  auto sv = [&](int v) { return int(v * scale + 0.5); };
  if (style == "soft") return sv(std::max(radius, 26));
  if (style == "pixel") return 0;
  return sv(radius);
}

int effRadius() {
  // Takes one config copy, so style and radius come from the same snapshot.
  Config c = getCfg();
  return effRadiusFor(styleFor(styleOverride, c.style), c.radius, dpiScale);
}

// Draws two-pixel bands, each blended from a toward b by its offset over the height. A zero or
// inverted height draws nothing. Example: h = 10 gives bands at 0, 2, ..., 8 with fractions 0 to
// 0.8, so b itself is never reached.
void vGrad(HDC dc, int left, int top, int right, int bottom, COLORREF a, COLORREF b) {
  int h = bottom - top;
  if (h < 1) return;
  for (int i = 0; i < h; i += 2) fill(dc, left, top + i, right, top + i + 2, blend(a, b, double(i) / h));
}

void drawBackdrop(HDC dc, int w, int h) {
  // Each branch paints the whole w×h area. "classic" takes the last, plain branch.
  std::string st = curStyle();
  if (st == "neon") {
    fill(dc, 0, 0, w, h, blend(colBg, black, 0.55));
    int r = effRadius();
    // Draws three outlines, each one pixel further in and darker than the last: 0.25, 0.5 and 0.75
    // of the way toward black.
    for (int i = 0; i < 3; i++)
      roundRect(dc, i, i, w - i, h - i, r, noColor, blend(colAccent, black, 0.25 + 0.25 * i), s(1));
  } else if (st == "soft") {
    vGrad(dc, 0, 0, w, h, blend(colCard, colBg, 0.3), colBg);
  } else if (st == "glass") {
    vGrad(dc, 0, 0, w, h, blend(colCard, white, 0.07), blend(colBg, black, 0.15));
    // Adds a thin highlight line just below the top edge, inset 14 scaled pixels from each side.
    fill(dc, s(14), s(1), w - s(14), s(2), blend(colText, colBg, 0.7));
  } else if (st == "pixel") {
    fill(dc, 0, 0, w, h, colBg);
    // u is the style's unit: dots every 4u pixels, and an accent frame u thick that is lit at top
    // and left and darkened at right and bottom.
    int u = s(3);
    COLORREF dot = blend(colBg, colText, 0.12);
    // The loops advance by 4u, so they would never end at u = 0.
    if (u > 0)
      for (int y = 0; y < h; y += 4 * u)
        for (int x = 0; x < w; x += 4 * u) fill(dc, x, y, x + 1, y + 1, dot);
    fill(dc, 0, 0, w, u, colAccent);
    fill(dc, 0, 0, u, h, colAccent);
    COLORREF dark = blend(colAccent, black, 0.4);
    fill(dc, 0, h - u, w, h, dark);
    fill(dc, w - u, 0, w, h, dark);
  } else if (st == "aurora") {
    vGrad(dc, 0, 0, w, h, blend(colBg, colAccent, 0.22), blend(colBg, black, 0.2));
    // Animation time comes from tickCount. The two glows drift on a sine and a cosine, so each
    // tick's repaint moves them.
    double t = double(panelState.tickCount) / 40;
    ellipse(dc, int(0.7 * w + std::sin(t) * s(20)), -s(40), s(170), blend(colBg, colAccent, 0.3));
    ellipse(dc, -s(60), h / 2 + int(std::cos(0.8 * t) * s(16)), s(150), blend(colBg, 0xEB7DAA, 0.18));
  } else {
    fill(dc, 0, 0, w, h, colBg);
  }
}

// Unlike the backdrop, the radius comes from the caller. A noColor border lets neon and pixel pick
// their own; the other styles pass it to roundRect as no border.
void drawCardBox(HDC dc, int l, int t, int r, int b, int radius, COLORREF border) {
  std::string st = curStyle();
  int pw = s(1);
  if (st == "neon") {
    if (border == noColor) border = blend(colAccent, black, 0.45);
    roundRect(dc, l, t, r, b, radius, blend(colBg, black, 0.35), border, pw);
  } else if (st == "soft") {
    // Soft draws a shadow first, offset 2 right and 3 down, then the card over it; both use a
    // radius 6 larger.
    roundRect(dc, l + s(2), t + s(3), r + s(2), b + s(3), radius + s(6), blend(colBg, black, 0.35), noColor, 0);
    roundRect(dc, l, t, r, b, radius + s(6), blend(colCard, white, 0.06), border, pw);
  } else if (st == "glass") {
    roundRect(dc, l, t, r, b, radius, blend(colCard, white, 0.04), blend(colText, colCard, 0.82), pw);
    fill(dc, l + radius / 2, t + 1, r - radius / 2, t + 2, blend(colText, colCard, 0.75));
  } else if (st == "pixel") {
    int e = s(2);
    // Pixel ignores the radius: a hard shadow offset by e, then the card, then four border strips
    // e thick.
    fill(dc, l + e, t + e, r + e, b + e, blend(colBg, black, 0.5));
    fill(dc, l, t, r, b, colCard);
    if (border == noColor) border = blend(colText, colCard, 0.7);
    fill(dc, l, t, r, t + e, border);
    fill(dc, l, b - e, r, b, border);
    fill(dc, l, t, l + e, b, border);
    fill(dc, r - e, t, r, b, border);
  } else if (st == "aurora") {
    roundRect(dc, l, t, r, b, radius, blend(colCard, colAccent, 0.07), blend(colAccent, colCard, 0.65), pw);
  } else {
    roundRect(dc, l, t, r, b, radius, colCard, border, pw);
  }
}

// An empty media theme or accent falls back to the panel's own. mediaLook becomes the override
// even when empty, and then the configured style stays. The returned closure reloads from the
// config at the time it runs, not from saved values, so callers must run it to restore the panel's
// look.
std::function<void()> mediaLookBegin() {
  Config c = getCfg();
  loadColors(c.mediaTheme.empty() ? c.theme : c.mediaTheme, c.mediaAccent.empty() ? c.accent : c.mediaAccent);
  styleOverride = c.mediaLook;
  return [] {
    styleOverride.clear();
    loadColors(getCfg());
  };
}

// Any key other than the one matched gets the default preset.
designPreset designFor(std::string_view key) {
  if (key == "brelvo") return {"brelvo", "brelvo", "pemmi", "brelvo"};
  return {"dark", "orange", "classic", "orange"};
}

// COLORREF keeps red in the low byte, so the bytes are read as red, green and blue for the sRGB
// relative-luminance weights 0.2126, 0.7152 and 0.0722.
double luminance(COLORREF c) {
  auto lin = [](int byte) {
    double v = byte / 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(c & 0xFF) + 0.7152 * lin((c >> 8) & 0xFF) + 0.0722 * lin((c >> 16) & 0xFF);
}

// The ratio runs from 1 for equal colours to 21 for black on white, whatever the argument order.
double contrast(COLORREF a, COLORREF b) {
  double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Tries six mixes per channel, from 15% to 90% colText, each rounded. The first mix that reaches
// 3.2 wins; if none does, colText itself is returned. Example: step 2 is 30% colText and 70% fg.
COLORREF readableOn(COLORREF fg, COLORREF bg) {
  if (contrast(fg, bg) >= 3.2) return fg;
  for (int step = 1; step <= 6; step++) {
    double c = 0.15 * step;
    COLORREF out = 0;
    for (int sh = 0; sh < 24; sh += 8) {
      int t = (colText >> sh) & 0xFF, f = (fg >> sh) & 0xFF;
      out |= COLORREF(int(t * c + f * (1 - c) + 0.5)) << sh;
    }
    if (contrast(out, bg) >= 3.2) return out;
  }
  return colText;
}
