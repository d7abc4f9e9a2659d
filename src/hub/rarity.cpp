/*
 * Gives each rarity tier its colours, animation and drawn forms in the hub. Everything indexes by
 * rarityRank(key): inks holds a fixed base and text colour per rank, ranks 3 to 5 get live colours
 * that move with dbT, and rank 6, the secret tier, keeps its own fixed pair. rarityBadge and
 * rarityTile are built from rarityCol, rarityText and rarityFx. hubRarityCard lays six tiles out
 * in a grid and centres the secret tile below them, and hubRarityButton toggles showRarity, which
 * the shop and wardrobe read.
 */
#include "hub/rarity.h"

#include <cmath>

#include "base/config.h"
#include "base/i18n.h"
#include "play/itemsdb.h"
#include "play/play.h"
#include "hub/hubdraw.h"
#include "win/win32.h"
#include "itemart/color.h"
#include "itemart/db.h"
#include "mascot/walkdrive.h"
#include "kit/paint.h"
#include "kit/widgets.h"

namespace {
// Fixed colour and text colour of each tier, in rank order (play/rarity.h). Live colours of legend,
// mythic and unique are computed; the others are fixed.
struct tierInk {
  // A text of 0 for ranks 3 to 5 is never used: rarityText gives those ranks their live colour.
  COLORREF base, text;
};
const tierInk inks[] = {
    {0xA6A09A, setText}, {0xF6823B, 0xFAAA78}, {0xF755A8, 0xFA96C8}, {0x01B3F5, 0},
    {0x8F5DFF, 0},       {0xBE96FF, 0},        {0x33241F, 0xDCA0AA},
};
// Index of the secret tier, the last of the seven rows of inks.
constexpr int kSecret = 6;
constexpr COLORREF kSecretLive = 0x82605A, kSecretInk = 0xFFD7DC;

// A swing between 0 and 1 at that speed.
double swing(double speed) { return 0.5 * std::sin(speed * dbT()) + 0.5; }
}  // namespace

// Starts off; only hubRarityButton changes it here.
bool showRarity = false;

COLORREF rarityBase(const std::string& key) { return inks[rarityRank(key)].base; }

COLORREF rarityCol(const std::string& key) {
  switch (rarityRank(key)) {
    // Rank 3 moves at most 40% of the way toward the second colour; rank 5 sweeps fully between
    // its two.
    case 3: return blend(0x78E1FF, 0x01B3F5, swing(3) * 0.4);
    // The hue turns a full circle every 1 / 0.35 ≈ 2.86 units of dbT, at 0.65 saturation and full
    // value.
    case 4: return rgbOfRef(itemart::HSV(360 * std::fmod(0.35 * dbT(), 1.0), 0.65, 1));
    case 5: return blend(0xBE78FF, 0x3CCDFF, swing(2.4));
    case kSecret: return kSecretLive;
    default: return rarityBase(key);
  }
}

COLORREF rarityText(const std::string& key) {
  int r = rarityRank(key);
  // Ranks 3 to 5 write in their live colour; the others, the secret tier included, in their fixed
  // text colour.
  return r >= 3 && r < kSecret ? rarityCol(key) : inks[r].text;
}

void rarityFx(HDC dc, int l, int t, int r, int b, const std::string& key) {
  double now = dbT();
  int w = r - l;
  auto dot = [&](int x, int y, COLORREF c) { fillRect(dc, RECT{x, y, x + 2, y + 2}, c); };
  switch (rarityRank(key)) {
    case 3:  // two falling sparkles, each seen half of its cycle
      for (int i = 0; i < 2; i++) {
        // The two phases differ by 0.5, so m < 0.5 holds for exactly one of them at a time: the
        // sparkles take turns, at 0.2 and 0.81 of the width, each falling sc(20) from t + 4.
        double m = std::fmod(0.8 * now + 0.5 * i, 1.0);
        if (m < 0.5) dot(l + int(std::fmod(0.61 * i + 0.2, 1.0) * w), t + 4 + int(m * sc(20)), 0xB4F0FF);
      }
      break;
    case 4:  // a dot running along the top
      // One pass along the top takes 1 / 0.6 units of dbT, then wraps to the left.
      dot(l + int(std::fmod(0.6 * now, 1.0) * w), t + 2, 0xFFFFFF);
      break;
    case 5: {  // a sparkle cross near the top right
      COLORREF c = blend(0x78E6FF, 0xC896FF, swing(3));
      int u = sc(1);
      // Five dots in a plus shape, u apart, offset by fixed pixel counts from the bottom right
      // corner.
      for (auto [dx, dy] : {std::pair{2, 0}, {0, 2}, {2, 2}, {4, 2}, {2, 4}}) dot(r - 18 + u * dx, b - 66 + u * dy, c);
      break;
    }
    case kSecret: {  // five twinkles
      int u = std::max(1, sc(1));
      // columns + 1 below keeps the modulo from being zero when the tile is narrower than sc(16).
      int columns = std::max(0, (w - sc(16)) / u);
      for (int i = 0; i < 5; i++)
        if (int64_t(1.7 * i + 3 * now) % 3 == 0)
          dot(l + 8 + u * ((37 * i) % (columns + 1)), t + 8 + u * ((23 * i) % 60), 0xFFDCDC);
      break;
    }
    default: break;
  }
}

int rarityBadge(HDC dc, int left, int top, int maxW, const std::string& key, bool starsOnly) {
  std::string text = starsOnly ? rarityStars(key) : rarityLabel(key);
  // Text width plus sc(12) of padding, capped at maxW; the text is cut to fit when capped.
  int w = std::min(int(smeasure(dc, text, setFontSmall, 4000).cx) + sc(12), maxW);
  bool secret = rarityRank(key) == kSecret;
  int bottom = top + sc(17);
  // The secret tier fills with its fixed dark base; the others with their base blended with a
  // near-black at 0.35.
  COLORREF fill = secret ? inks[kSecret].base : blend(rarityBase(key), 0x101214, 0.35);
  roundRect(dc, left, top, left + w, bottom, sc(16), fill, rarityCol(key), sc(1));
  stext(dc, text, setFontSmall, secret ? kSecretInk : rarityText(key), left, top, left + w, bottom, tmCentredCut);
  return w;
}

namespace {
void rarityTile(HDC dc, int l, int t, int r, int b, const std::string& key) {
  // The secret tier is matched by its key string, not by rank.
  bool secret = key == "secret";
  COLORREF live = rarityCol(key), ink = rarityText(key);
  roundRect(dc, l, t, r, b, sc(12), secret ? inks[kSecret].base : setInset, live, sc(2));
  rarityFx(dc, l, t, r, b, key);
  // A square swatch from sc(12) to sc(36) inside the corner, with the name and stars to its right.
  int s = sc(12), e = sc(36);
  roundRect(dc, l + s, t + s, l + e, t + e, sc(8), rarityBase(key), live, sc(1));
  if (secret) stext(dc, "?", setFontBold, kSecretInk, l + s, t + s, l + e, t + e, tmCentred);
  int textL = l + e + sc(10), textR = r - sc(8);
  stext(dc, rarityName(key), setFontBold, ink, textL, t + sc(10), textR, t + sc(28), tmLine);
  stext(dc, rarityStars(key), setFontSmall, ink, textL, t + sc(28), textR, t + sc(44), DT_SINGLELINE);
  stext(dc, rarityInfo(key), setFontSmall, setDim, l + sc(12), t + sc(46), r - sc(10), b - sc(6),
        tmWrapped | DT_END_ELLIPSIS);
}
}  // namespace

void hubRarityCard(pagePainter& p) {
  p.card("💎", L("Seltenheitsstufen"),
         L("Jedes Item hat eine Seltenheit: farbiger Rahmen, Sterne und Name zeigen sie überall an."));
  // One column below sc(420) of width, else three: at p.w = 600 and scale 1, each tile is (600 -
  // 20) / 3 = 193 wide.
  int cols = p.w < sc(420) ? 1 : 3;
  int gap = sc(10), th = sc(96);
  int tw = (p.w - (cols - 1) * gap) / cols;
  auto tile = [&](int l, int t, const char* key) {
    // Tiles off screen or during indexMode are not drawn; their place in the layout still counts.
    if (p.ctx->indexMode || t + th <= 0 || t >= p.ctx->clientH) return;
    rarityTile(p.hdc, l, t, l + tw, t + th, key);
  };
  // Ranks 0 to 5 fill the grid row by row: two rows with three columns, six with one.
  for (int i = 0; i < kSecret; i++) tile(p.x + (i % cols) * (tw + gap), p.y + (i / cols) * (th + gap), rarityKey(i));
  // The row after the six tiles: (3 + 5) / 3 = 2 with three columns, (1 + 5) / 1 = 6 with one.
  int secretTop = p.y + ((cols + 5) / cols) * (th + gap);
  tile(p.x + (p.w - tw) / 2, secretTop, "secret");
  // The card's height ends after the secret tile and its gap.
  p.y = secretTop + th + gap;
  p.endCard();
}

void hubRarityButton(pagePainter& p, int l, int t, int r, int b) {
  button(p, RECT{l, t, r, b}, "ⓘ " + L(std::string("Seltenheit")), btnNormal, [] { showRarity = !showRarity; });
}
