/*
 * Builds the five panel fonts and measures their line heights, then uses them in the painter's
 * text and pill calls, which fold what they show into a fingerprint and draw only in the drawing
 * pass inside the clip rectangle. lineOf and the painter read the line heights, which stay zero
 * until makeFonts has run. Also mixes and parses colours and formats elapsed time. shownText maps
 * a stored German text to English by trying, in turn, an exact row, a "verb: detail" prefix, a
 * format row with values, and leading and trailing pieces.
 */
#include "kit/paint.h"

#include <cctype>
#include <string_view>
#include <vector>

#include "base/config.h"
#include "base/i18n.h"
#include "itemart/color.h"
#include "win/tables.h"
#include "win/win32.h"

HFONT fontTitle = nullptr, fontBold = nullptr, fontNormal = nullptr, fontSmall = nullptr, fontMono = nullptr;
int lineTitle = 0, lineBold = 0, lineNormal = 0, lineSmall = 0, lineMono = 0;
RECT mascotRect{};

std::vector<fontRecipe> panelFonts(int fs, const std::string& face, double scale) {
  // Rounds to the nearest pixel: font size 11 at scale 1.25 gives 13.75 + 0.5, so 14.
  auto s = [&](int v) { return int(v * scale + 0.5); };
  std::string f = face.empty() ? "Segoe UI" : face;
  return {
      {f, s(fs + 1), 700}, {f, s(fs), 600}, {f, s(fs), 400}, {f, s(fs - 2), 400}, {"Consolas", s(fs - 2), 400},
  };
}

void makeFonts() {
  HFONT* fonts[5] = {&fontTitle, &fontBold, &fontNormal, &fontSmall, &fontMono};
  int* lines[5] = {&lineTitle, &lineBold, &lineNormal, &lineSmall, &lineMono};
  // Old handles are deleted before new ones replace them; lineOf compares handles, so a stale one
  // would fall back to lineNormal.
  for (HFONT* f : fonts) {
    if (*f) DeleteObject(*f);
    *f = nullptr;
  }
  Config c = getCfg();
  std::vector<fontRecipe> recipes = panelFonts(c.fontSize, c.fontFace, dpiScale);
  // Recipe order (title, bold, normal, small, mono) must match the order of the fonts and lines
  // arrays.
  for (int i = 0; i < 5; i++) *fonts[i] = createFont(recipes[i].height, recipes[i].weight, recipes[i].face);
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  for (int i = 0; i < 5; i++) {
    HGDIOBJ old = SelectObject(mem, *fonts[i]);
    RECT r{0, 0, 1000, 1000};
    // "Ag" spans an ascender and a descender, so the calculated rectangle's height serves as the
    // font's line height.
    drawText(mem, "Ag", &r, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
    *lines[i] = r.bottom - r.top;
    SelectObject(mem, old);
  }
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
}

int lineOf(HFONT font) {
  if (font == fontTitle) return lineTitle;
  if (font == fontBold) return lineBold;
  if (font == fontSmall) return lineSmall;
  if (font == fontMono) return lineMono;
  return lineNormal;
}

namespace {
constexpr uint64_t fnvPrime = 1099511628211ULL;
uint64_t fold(uint64_t h, uint64_t v) {
  // Folds the eight bytes lowest first, each with the FNV-1a xor-then-multiply step.
  for (int i = 0; i < 8; i++) h = (h ^ ((v >> (8 * i)) & 0xFF)) * fnvPrime;
  return h;
}
uint64_t fold(uint64_t h, const std::string& s) {
  for (unsigned char ch : s) h = (h ^ ch) * fnvPrime;
  // The length is folded after the bytes, so "ab" then "c" differs from "a" then "bc".
  return fold(h, s.size());
}
}  // namespace

void painter::mix(uint64_t v) const {
  if (sig) *sig = fold(*sig, v);
}

int painter::text(const std::string& s, HFONT font, COLORREF colour, int x, int y, int w, bool wrap, int maxLines,
                  bool right) const {
  int h1 = lineOf(font);
  if (shown && draw) shown->push_back(s);
  // Folded in both passes and before the clip test, so the fingerprint does not depend on draw or
  // clip.
  if (sig) {
    uint64_t h = fold(*sig, s);
    h = fold(h, uint64_t(uintptr_t(font)) ^ (uint64_t(colour) << 32));
    h = fold(h, (uint64_t(uint32_t(x)) << 32) | uint32_t(y));
    *sig = fold(h, (uint64_t(uint32_t(w)) << 32) | (uint64_t(maxLines) << 2) | (wrap ? 2 : 0) | (right ? 1 : 0));
  }
  SelectObject(dc, font);
  int h = h1;
  UINT flags;
  if (wrap) {
    // The 10000-pixel height lets DT_CALCRECT report the full wrapped height.
    RECT r{x, y, x + w, y + 10000};
    drawText(dc, s, &r, DT_WORDBREAK | DT_CALCRECT | DT_NOPREFIX | DT_EDITCONTROL);
    h = r.bottom - r.top;
    // With a line height of 16, maxLines 2 and a measured 48, the height is cut to 32; an empty
    // text still takes one line.
    if (maxLines >= 1 && h1 * maxLines < h) h = h1 * maxLines;
    if (h < h1) h = h1;
    flags = DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL;
  } else {
    // One line keeps the font's line height and is vertically centred in it.
    flags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS | (right ? DT_RIGHT : 0);
  }
  // DrawText clips to its rectangle: one outside the redrawn place shows nothing there.
  RECT r{x, y, x + w, y + h}, in;
  // The measuring pass, and texts outside the clip, still return the height so the layout stays
  // the same.
  if (!draw || !IntersectRect(&in, &r, &clip)) return h;
  SetTextColor(dc, colour);
  drawText(dc, s, &r, flags);
  return h;
}

int painter::measureW(const std::string& s, HFONT font) const {
  SelectObject(dc, font);
  RECT r{0, 0, 2000, 200};
  drawText(dc, s, &r, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
  return r.right - r.left;
}

int painter::pill(const std::string& s, COLORREF colour, int x, int y, int maxW) const {
  if (shown && draw) shown->push_back(s);
  mix(colour);
  // Seven scaled pixels of padding on each side, matching the text offset below.
  int width = measureW(s, fontSmall) + sc(14);
  if (maxW < width) width = maxW;
  if (draw) {
    int height = lineSmall + sc(4);
    // The tint is 22% of colour over colCard.
    roundRect(dc, x, y, x + width, y + height, height, blend(colour, colCard, 0.22), 0xFFFFFFFF, 0);
  }
  // Called in both passes, so the label's text also enters the fingerprint.
  text(s, fontSmall, colour, x + sc(7), y + sc(2), width - sc(14));
  return width;
}

COLORREF blend(COLORREF a, COLORREF b, double f) {
  COLORREF out = 0;
  for (int sh = 0; sh < 24; sh += 8) {
    double ab = (a >> sh) & 0xFF, bb = (b >> sh) & 0xFF;
    // Blending 0x0000FF into black with f 0.22 gives a red of 255 * 0.22 = 56.1, truncated to 56.
    int v = int(bb * (1 - f) + ab * f);
    out |= COLORREF(v & 0xFF) << sh;
  }
  return out;
}

COLORREF hexCol(const std::string& text, COLORREF def) {
  // No parse gives a value with the top byte set.
  constexpr uint32_t none = 0xFF000000;
  uint32_t v = itemart::Hex(text, none);
  return v == none ? def : COLORREF(rgbOfRef(v));
}

std::string agoAt(clockTime t, clockTime now) {
  using namespace std::chrono;
  double d = duration<double>(now - t).count();
  char buf[32];
  // 59 seconds gives "59s", 90 gives "1m" and 3700 gives "1h".
  if (d < 60)
    snprintf(buf, sizeof buf, "%ds", int(d));
  else if (d >= 3600)
    snprintf(buf, sizeof buf, "%dh", int(d / 3600));
  else
    snprintf(buf, sizeof buf, "%dm", int(d / 60));
  return buf;
}

std::string ago(clockTime t) { return agoAt(t, wallNow()); }

namespace {

// One conversion of a format text at f[i] ("%d", "%lld", "%s", "%02d"); its length, 0 if none.
size_t conversionAt(std::string_view f, size_t i) {
  // A conversion needs at least one character after the '%'.
  if (i + 1 >= f.size() || f[i] != '%') return 0;
  size_t j = i + 1;
  while (j < f.size() && std::string_view("0123456789l").find(f[j]) != std::string_view::npos) j++;
  if (j < f.size() && (f[j] == 'd' || f[j] == 's')) return j + 1 - i;
  return 0;
}

// The values a text holds where the format has its conversions, when the text is that format
// filled in; numbers for %d, any non-empty run for %s.
bool matchFormat(std::string_view f, std::string_view t, std::vector<std::string>& values) {
  size_t i = 0, k = 0;
  while (i < f.size()) {
    size_t n = conversionAt(f, i);
    if (n == 0) {
      // "%%" in the format matches a single '%' in the text.
      if (f[i] == '%' && i + 1 < f.size() && f[i + 1] == '%') i++;
      if (k >= t.size() || t[k] != f[i]) return false;
      i++;
      k++;
      continue;
    }
    bool number = f[i + n - 1] == 'd';
    i += n;
    // The value runs to where the rest of the format's literal part begins.
    size_t litEnd = i;
    while (litEnd < f.size() && conversionAt(f, litEnd) == 0) litEnd++;
    std::string_view lit = f.substr(i, litEnd - i);
    // A value must be non-empty, so the literal is searched from k + 1; a conversion at the end
    // takes the rest of the text, while two adjacent conversions have no literal between them and
    // fail.
    size_t end = lit.empty() ? (litEnd == f.size() ? t.size() : std::string_view::npos) : t.find(lit, k + 1);
    if (end == std::string_view::npos || end <= k) return false;
    std::string_view v = t.substr(k, end - k);
    if (number) {
      // A number is an optional minus followed by at least one digit.
      size_t d = v[0] == '-' ? 1 : 0;
      if (d == v.size()) return false;
      for (; d < v.size(); d++)
        if (v[d] < '0' || v[d] > '9') return false;
    }
    values.emplace_back(v);
    k = end;
  }
  // The whole text must be used up, so trailing extra text fails the match.
  return k == t.size();
}

// The English format with the values put in its conversions, in order.
std::string fillFormat(std::string_view f, const std::vector<std::string>& values) {
  std::string out;
  size_t v = 0;
  for (size_t i = 0; i < f.size();) {
    size_t n = conversionAt(f, i);
    if (n == 0) {
      if (f[i] == '%' && i + 1 < f.size() && f[i + 1] == '%') i++;
      out += f[i++];
      continue;
    }
    // A conversion with no value left is dropped from the output.
    if (v < values.size()) out += values[v++];
    i += n;
  }
  return out;
}

// The rows whose German text is a format, gathered once.
const std::vector<std::pair<std::string_view, std::string_view>>& formatRows() {
  // Built on first use and kept for the life of the process.
  static const auto rows = [] {
    std::vector<std::pair<std::string_view, std::string_view>> r;
    for (const auto& [de, en] : trEnglish) {
      bool conversion = false, letters = false;
      for (size_t i = 0; i < de.size(); i++) {
        if (size_t n = conversionAt(de, i)) {
          conversion = true;
          // Skips the conversion so its letters (d, s, l) do not count as letters.
          i += n - 1;
        } else if (std::isalpha((unsigned char)de[i])) {
          letters = true;
        }
      }
      // A format of conversions and signs alone would match any text.
      if (conversion && letters) r.emplace_back(de, en);
    }
    return r;
  }();
  return rows;
}

}  // namespace

std::string shownText(const std::string& de) {
  // With English off, the stored German text is shown unchanged.
  if (!uiEnglish.load()) return de;
  if (auto it = trEnglish.find(de); it != trEnglish.end()) return it->second;
  std::string_view s = de;
  size_t colon = s.find(": ");
  if (colon != std::string_view::npos && colon > 0) {
    // Only the verb is translated; the colon and the detail are kept as written.
    if (auto it = trEnglish.find(s.substr(0, colon)); it != trEnglish.end()) return it->second + de.substr(colon);
  }
  for (const auto& [f, en] : formatRows()) {
    std::vector<std::string> values;
    if (matchFormat(f, de, values)) return fillFormat(en, values);
  }
  // The longest leading piece that ends in a blank, and the longest trailing one that starts
  // with one, each a row of its own.
  size_t head = 0;
  std::string out;
  // Tries the longest prefix ending in a blank first, so the first hit is the longest head.
  for (size_t i = s.size(); i > 0; i--) {
    if (s[i - 1] != ' ') continue;
    if (auto it = trEnglish.find(s.substr(0, i)); it != trEnglish.end()) {
      head = i;
      out = it->second;
      break;
    }
  }
  // The first blank at or after the head gives the longest tail.
  for (size_t j = head; j < s.size(); j++) {
    if (s[j] != ' ') continue;
    // The text between head and tail, such as a value, is kept as it stands.
    if (auto it = trEnglish.find(s.substr(j)); it != trEnglish.end()) return out + de.substr(head, j - head) + it->second;
  }
  // Neither a head nor a tail found leaves the text unchanged.
  if (head == 0) return de;
  return out + de.substr(head);
}
