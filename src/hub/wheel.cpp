// The lucky wheel: fields, drawing, the spin's state machine and the odds card.
#include "hub/wheel.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "base/config.h"
#include "base/i18n.h"
#include "base/jsonin.h"
#include "win/sound.h"
#include "win/win32.h"
#include "play/funapi.h"
#include "pet/itemnames.h"
#include "play/itemsdb.h"
#include "play/play.h"
#include "hub/chest.h"
#include "hub/frame.h"
#include "hub/hub.h"
#include "hub/hubdraw.h"
#include "hub/rarity.h"
#include "hub/wheelseam.h"
#include "kit/paint.h"
#include "settings/settings.h"
#include "settings/tour.h"

using nlohmann::json;

// state 0 idle, 1 spinning freely while the reply is awaited, 2 landing, 3 landed with its prize
// readable.
wheelRecord luckyWheel;

namespace {
constexpr double pi = std::numbers::pi, twoPi = 2 * std::numbers::pi;
constexpr COLORREF hintYellow = 0x50C8FA;
// 5.2π × 2.8 / 3: the eased landing starts at least as fast as the free spin.
constexpr double minLanding = 15.247196345422463;
// Colours cycle by field index modulo 8; a jackpot field uses its own colour instead.
constexpr COLORREF wheelColours[8] = {0x6E6EF0, 0x50BEFA, 0x8CC878, 0xF0AA6E, 0xE682C8, 0xBE96FA, 0xC8C85A, 0x6EDCFA};

// phaseAt marks the start of the current phase, tickAt the last update for the frame step.
steadyTime phaseAt{}, tickAt{};
// The landing runs from landFrom over landDist radians.
double landFrom = 0, landDist = 0;
std::string prize, prizeItem;
bool jackpot = false;
// A landing that ended while the hub was away: its win shows when the hub is back.
bool winWaiting = false;

// Set through setWheelSeams; while empty the hub's own celebration and visibility are used.
std::function<void(const std::string&, const std::string&, const std::string&, bool)> celebrateFn;
std::function<bool()> visibleFn;

void celebrate() {
  hubWinSeam(jackpot ? "🎰 " + L(std::string("JACKPOT!")) : "🎡 " + L(std::string("Gewonnen!")), prize, prizeItem,
             jackpot);
}
bool onScreen() { return hubOnScreenSeam(); }

void refuse(const std::string& text) { worldMsg(text, hintYellow); }

// Used when the catalogue has no wheel or one with no fields.
const std::vector<catWheelField>& defaultWheel() {
  static const std::vector<catWheelField> d = {
      {0, "coins", 5, "", "", false, 0},  {1, "coins", 7, "", "", false, 0},  {2, "item", 0, "", "rare", false, 0},
      {3, "coins", 10, "", "", false, 0}, {4, "joker", 0, "", "", false, 0},  {5, "coins", 12, "", "", false, 0},
      {6, "coins", 25, "", "", false, 0}, {7, "coins", 50, "", "", true, 0}};
  return d;
}

// Clockwise from straight up with y pointing down, in [0, 2π): right (1,0) gives π/2, below (0,1)
// gives π.
double screenAngle(double dx, double dy) {
  double th = std::atan2(dx, -dy);
  return th < 0 ? th + twoPi : th;
}
}  // namespace

void setWheelSeams(std::function<void(const std::string&, const std::string&, const std::string&, bool)> celebrate,
                   std::function<bool()> visible) {
  celebrateFn = std::move(celebrate);
  visibleFn = std::move(visible);
}

void hubWinSeam(const std::string& title, const std::string& text, const std::string& item, bool gold) {
  if (celebrateFn)
    celebrateFn(title, text, item, gold);
  else
    hubCelebrate(title, text, item, gold);
}
bool hubOnScreenSeam() { return visibleFn ? visibleFn() : hubVisible(); }

std::vector<catWheelField> wheelFields() {
  hubCatalogExtra cat = hubCatalogNow();
  if (cat.wheel && !cat.wheel->fields.empty()) return cat.wheel->fields;
  return defaultWheel();
}

std::string wheelLabel(const catWheelField& f) {
  if (f.kind == "item") return "🎁";
  if (f.kind == "joker") return "❄";
  return itoa(f.coins) + (f.jackpot ? "★" : "");
}

std::string wheelFieldText(const catWheelField& f) {
  if (f.kind == "item")
    return f.item.empty() ? L(std::string("Item")) + " (" + rarityLabel(f.rarity.empty() ? "rare" : f.rarity) + "+)"
                          : itemDisplayName(f.item);
  if (f.kind == "joker") return L(std::string("Serien-Joker ❄️"));
  return itoa(f.coins) + " " + L(std::string("Münzen")) + (f.jackpot ? " – " + L(std::string("Jackpot!")) : "");
}

std::string wheelPct(double pct) {
  char buf[32];
  snprintf(buf, sizeof buf, "%.1f", pct);
  std::string s = buf;
  if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
  return s + " %";
}

// The wheel is drawn as f-sized squares; each square's centre decides its colour: an outer rim 2f
// wide, a hub under 2.6f, else the field under it after rotating by the wheel's angle.
void drawWheel(HDC dc, int cx, int cy, int r) {
  std::vector<catWheelField> fields = wheelFields();
  int n = int(fields.size());
  double seg = twoPi / n;
  int f = std::max(2, sc(4));
  int m = r / f;
  double t = dbT();
  int chase = int(4 * t);
  for (int i = -m; i <= m; i++) {
    for (int j = -m; j <= m; j++) {
      double dx = (j + 0.5) * f, dy = (i + 0.5) * f;
      double d = std::sqrt(dx * dx + dy * dy);
      if (d > r) continue;
      COLORREF col;
      double th = screenAngle(dx, dy);
      if (d > r - 2 * f) {
        // 24 rim segments: odd ones dark, even ones light, with every third of the even ones lit
        // as chase advances with dbT.
        int s = int(th / twoPi * 24);
        col = s % 2 ? 0x3296C8 : ((s / 2 + chase) % 3 == 0 ? 0xE6FFFF : 0x96EBFF);
      } else if (d < 2.6 * f) {
        col = d < 1.4 * f ? 0x505ADC : 0xDCF0FA;
      } else {
        // The angle relative to the wheel's rotation in field units: the whole part picks the
        // field, the fraction near either edge (6 %) draws the divider.
        double rel = std::fmod(th - luckyWheel.angle, twoPi);
        if (rel < 0) rel += twoPi;
        rel /= seg;
        int k = int(rel);
        int fi = k % n;
        col = fields[fi].jackpot ? 0x3CCDFF : wheelColours[fi % 8];
        double frac = rel - k;
        if (frac < 0.06 || frac > 0.94)
          col = 0xEBF5FA;
        else if (d > 0.75 * r)
          col = blend(col, 0xFFFFFF, 0.88);
      }
      fillRect(dc, RECT{cx + j * f, cy + i * f, cx + j * f + f, cy + (i + 1) * f}, col);
    }
  }
  for (int i = 0; i < n; i++) {
    // Labels sit at 0.6 r in the middle of each field, with the same clockwise-from-top angle as
    // screenAngle.
    double phi = (i + 0.5) * seg + luckyWheel.angle;
    int lx = cx + int(std::sin(phi) * r * 0.6), ly = cy - int(std::cos(phi) * r * 0.6);
    stext(dc, wheelLabel(fields[i]), fields[i].kind == "coins" ? setFontBold : setFontIcon, 0x161C28, lx - sc(22),
          ly - sc(11), lx + sc(22), ly + sc(11), tmCentred);
  }
  // Five rows narrowing downward form the pointer above the rim at angle 0.
  for (int k = 0; k < 5; k++) {
    int half = (5 - k) * f / 2;
    fillRect(dc, RECT{cx - half - f / 2, cy - r - f + k * f, cx + half + f / 2, cy - r + k * f}, 0x3C3CDC);
  }
}

bool wheelBusy() { return luckyWheel.state == 1 || luckyWheel.state == 2; }

void wheelUpdate() {
  steadyTime now = steadyNow();
  double dt = std::chrono::duration<double>(now - tickAt).count();
  tickAt = now;
  if (luckyWheel.state == 1) {
    // The step is capped at 0.2 s so a stalled frame does not jump the wheel; 5.2π rad/s is 2.6
    // turns a second.
    luckyWheel.angle += 5.2 * pi * std::min(dt, 0.2);
    // With no reply after 20 s the wheel goes back to idle.
    if (now - phaseAt > std::chrono::seconds(20)) luckyWheel.state = 0;
  } else if (luckyWheel.state == 2) {
    // Ease-out cubic over 2.8 s; its start speed is 3 × landDist / 2.8, e.g. 16.3 rad/s for
    // landDist 15.25, which equals the free spin's 5.2π.
    double g = std::chrono::duration<double>(now - phaseAt).count() / 2.8;
    if (g < 1) {
      luckyWheel.angle = landFrom + landDist * (1 - std::pow(1 - g, 3));
    } else {
      // The final angle is kept in [0, 2π) so later landings start from a small angle.
      luckyWheel.angle = std::fmod(landFrom + landDist, twoPi);
      luckyWheel.state = 3;
      winWaiting = true;
    }
  }
  // The win shows in this very update when the hub is visible, otherwise at the first update once
  // it is.
  if (winWaiting && onScreen()) {
    winWaiting = false;
    celebrate();
  }
}

void spinWheel() {
  if (wheelBusy()) return;
  Config c = getCfg();
  if (!c.playState->is_object() || !hubStateOf(c).wheel.ready) {
    refuse(L("Heute schon gedreht – morgen wieder!"));
    return;
  }
  // The free spin starts before the reply arrives, so the wheel turns at once.
  luckyWheel.state = 1;
  phaseAt = tickAt = steadyNow();
  playSoundOpt("throw", false);
  funOp("wheel", nullptr, wheelReply, [](int, const std::string& msg) { wheelFailed(msg); });
}

// Lands field idx's middle under the pointer at angle 0, at least minLanding ahead; e.g. n=8, idx
// 0, angle 0: −π/8 wraps to 5.89, then two full turns give 18.46.
double wheelLandDistance(int idx, int n, double angle) {
  double seg = twoPi / n;
  double D = std::fmod(-(idx + 0.5) * seg - angle, twoPi);
  if (D < 0) D += twoPi;
  while (D < minLanding) D += twoPi;
  return D;
}

void wheelReply(const std::string& body) {
  // Parsed without exceptions; a body that fails parsing is no object and so refused below.
  json j = json::parse(body, nullptr, false);
  int n = int(wheelFields().size());
  auto idxAt = j.is_object() ? j.find("idx") : j.end();
  auto prizeAt = j.is_object() ? j.find("prize") : j.end();
  // The prize is already stored with the play state: any whole, non-negative field lands (taken
  // modulo the fields the wheel has); only what names no field at all is refused.
  int idx = -1;
  // With 8 fields an idx of 9 lands on 1, 3.0 on 3, while −1 or 2.5 is refused.
  if (idxAt != j.end() && prizeAt != j.end() && prizeAt->is_object() && n > 0) {
    if (idxAt->is_number_unsigned()) {
      idx = int(idxAt->get<uint64_t>() % uint64_t(n));
    } else if (idxAt->is_number_integer()) {
      if (int64_t v = idxAt->get<int64_t>(); v >= 0) idx = int(v % n);
    } else if (idxAt->is_number_float()) {
      double v = idxAt->get<double>();
      if (std::isfinite(v) && v >= 0 && v == std::floor(v)) idx = int(std::fmod(v, n));
    }
  }
  if (idx < 0) {
    wheelFailed(L("Das hat nicht geklappt"));
    return;
  }
  const json& pz = *prizeAt;
  // The landing starts from the current angle, so the free spin flows into it.
  landFrom = luckyWheel.angle;
  landDist = wheelLandDistance(idx, n, luckyWheel.angle);
  phaseAt = tickAt = steadyNow();
  luckyWheel.state = 2;
  // The prize text is prepared now but readable only from state 3 through wheelPrizeText and the
  // celebration.
  jackpot = jsonBool(pz, "jackpot");
  prizeItem.clear();
  std::string kind = jsonText(pz, "kind");
  if (kind == "item") {
    prizeItem = jsonText(pz, "item");
    prize = L(std::string("Neu im Schrank:")) + " " + itemDisplayName(prizeItem);
  } else if (kind == "joker") {
    std::string f = L(std::string("Ein Serien-Joker ❄️ (du hast jetzt %d)"));
    if (size_t at = f.find("%d"); at != std::string::npos) f.replace(at, 2, itoa(jsonInt(pz, "jokers")));
    prize = f;
  } else if (int64_t coins = jsonInt(pz, "coins"); coins == 0) {
    prize = L(std::string("Heute sind keine Münzen mehr drin – morgen wieder!"));
  } else {
    prize = "+" + itoa(coins) + " " + L(std::string("Münzen"));
    if (jsonBool(pz, "dup")) prize += " " + L(std::string("(statt eines doppelten Items)"));
  }
}

void wheelFailed(const std::string& message) {
  luckyWheel.state = 0;
  refuse(message);
}

std::string wheelPrizeText() { return luckyWheel.state == 3 ? prize : ""; }

void resetWheel() {
  // Back to idle at angle 0 with the odds card closed and any pending win dropped.
  luckyWheel.state = 0;
  luckyWheel.angle = 0;
  luckyWheel.showOdds = false;
  winWaiting = false;
  prize.clear();
  prizeItem.clear();
  jackpot = false;
  phaseAt = tickAt = steadyNow();
}

void hubWheelBox(pagePainter& p, int l, int t, int r, int b, const Config& c) {
  // The box draws only on screen and outside index mode; its buttons register either way.
  bool onScreenBox = b > 0 && t < p.ctx->clientH;
  hubStateExtra st = hubStateOf(c);
  bool hasState = c.playState->is_object();
  HDC dc = p.hdc;
  bool draw = onScreenBox && !p.ctx->indexMode;
  int cx = (l + r) / 2, wt = t + sc(70), rad = std::min((r - l) / 2 - sc(30), sc(108));
  if (draw) {
    hubBox(dc, l, t, r, b, 0x50BEFA);
    stext(dc, "🎡 " + L(std::string("Glücksrad")), setFontTitle, setText, l + sc(16), t + sc(14), r - sc(100),
          t + sc(36), tmLine);
    hubCatalogExtra cat = hubCatalogNow();
    // One free spin is shown when the catalogue has no wheel.
    int64_t spins = cat.wheel ? cat.wheel->spins : 1;
    std::string sub = L(std::string("Gratis-Drehungen am Tag: %d"));
    if (size_t at = sub.find("%d"); at != std::string::npos) sub.replace(at, 2, itoa(spins));
    stext(dc, sub, setFontSmall, setDim, l + sc(16), t + sc(36), r - sc(16), t + sc(54), tmLine);
    drawWheel(dc, cx, wt + rad, rad);
    if (hasState && st.wheel.jokers > 0)
      stext(dc, "❄️ " + itoa(st.wheel.jokers), setFontSmall, setDim, l + sc(16), b - sc(50), l + sc(80), b - sc(14),
            tmMidLine);
  }
  button(p, RECT{r - sc(96), t + sc(12), r - sc(14), t + sc(38)}, "ⓘ " + L(std::string("Chancen")), btnNormal,
         [] { luckyWheel.showOdds = !luckyWheel.showOdds; });
  RECT btn{cx - sc(90), b - sc(50), cx + sc(90), b - sc(14)};
  // Busy gives an inert button; ready gives the spin button and makes the wheel itself clickable;
  // otherwise the button only flashes the hint.
  if (wheelBusy()) {
    button(p, btn, L("Dreht …"), btnNormal, [] {});
  } else if (hasState && st.wheel.ready) {
    std::string label = L(std::string("Drehen!"));
    // The count is shown only when more than one spin is left.
    if (st.wheel.spinsLeft > 1) label += " (" + itoa(st.wheel.spinsLeft) + "×)";
    button(p, btn, label, btnPrimary, spinWheel);
    p.hit(RECT{cx - rad, wt, cx + rad, wt + 2 * rad}, [](int, int) { spinWheel(); });
  } else {
    button(p, btn, L("Morgen wieder 🌙"), btnNormal, [] { settingsFlash(L("Heute schon gedreht – morgen wieder!"), hintYellow); });
  }
}

void hubWheelChest(pagePainter& p, const Config& c) {
  std::shared_ptr<const catalog> cat = getCatalog();
  // The wheel shows before the first catalogue arrives, afterwards only when the catalogue has
  // one.
  bool wheel = !cat || hubCatalogNow().wheel;
  bool chest = hubStateOf(c).week.on;
  if (!wheel && !chest) return;
  p.endCard();
  // Side by side only when both boxes show and the page is at least 560 scaled wide; else the
  // chest goes below the wheel.
  int cols = wheel && chest && p.w >= sc(560) ? 2 : 1;
  // Example: p.w 700 with two columns gives boxes (700 − 14) / 2 = 343 wide.
  int g = sc(14), bw = (p.w - (cols - 1) * g) / cols, h = sc(340);
  int x = p.x, y = p.y, bottom = y + h;
  if (wheel) {
    hubWheelBox(p, x, y, x + bw, y + h, c);
    // The tour points at the wheel only while its box is on screen.
    if (!p.ctx->indexMode && y + h > 0 && y < p.ctx->clientH) tourWheelBox(p.hdc, x, y, x + bw, y + h);
  }
  if (chest) {
    int cx = x, cy = y;
    if (wheel && cols == 2) cx = x + bw + g;
    if (wheel && cols == 1) cy = y + h + g;
    hubChestBox(p, cx, cy, cx + bw, cy + h, c);
    bottom = cy + h;
  }
  p.y = bottom + sc(16);
  // The odds card appears only while the "Chancen" button has it toggled on.
  if (!luckyWheel.showOdds) return;
  p.card("🎲", L("Chancen am Glücksrad"),
         L("So wahrscheinlich ist jedes Feld. Das Rad gibt es nur gratis – nie gegen Geld oder Münzen."));
  std::vector<catWheelField> fields = wheelFields();
  for (size_t i = 0; i < fields.size(); i++) {
    RECT cr = p.row("● " + wheelFieldText(fields[i]), "", sc(90));
    if (!p.ctx->indexMode && cr.bottom > 0 && cr.top < p.ctx->clientH) {
      // Each row's swatch uses the field's colour by index modulo 8.
      fillRect(p.hdc, RECT{cr.left - sc(4), cr.top + sc(10), cr.left + sc(8), cr.bottom - sc(10)}, wheelColours[i % 8]);
      stext(p.hdc, wheelPct(fields[i].pct), setFontBold, setText, cr.left, cr.top, cr.right, cr.bottom,
            DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    }
  }
}
