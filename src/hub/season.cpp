// The season pass card and the today page's season card.
#include "hub/season.h"

#include <algorithm>
#include <cstdio>

#include "base/clock.h"
#include "base/config.h"
#include "base/i18n.h"
#include "base/jsonin.h"
#include "win/tables.h"
#include "win/win32.h"
#include "bridge/state.h"
#include "play/funapi.h"
#include "pet/itemnames.h"
#include "play/items.h"
#include "play/itemsdb.h"
#include "play/play.h"
#include "hub/hubdraw.h"
#include "hub/rarity.h"
#include "hub/world.h"
#include "kit/theme.h"
#include "settings/pages.h"

using nlohmann::json;

// A process-wide toggle, flipped by the banner's button, that decides whether the full tier list
// is drawn under the banner.
bool showAllTiers = false;

namespace {
constexpr COLORREF green = 0x8CD278;
// Catalogue texts are cut before they reach a line of the card.
constexpr int nameMax = 60;

// Returns a shared null value for a non-object or a missing key, so chained lookups such as
// member(member(x, "a"), "b") never fail.
const json& member(const json& o, const char* key) {
  static const json none;
  if (!o.is_object()) return none;
  auto it = o.find(key);
  return it == o.end() ? none : *it;
}

// The local date in the same "YYYY-MM-DD" form as the seasons' from and until, so plain string
// comparison orders the dates.
std::string today() {
  std::tm lt = localTm(wallNow());
  char buf[16];
  strftime(buf, sizeof buf, "%Y-%m-%d", &lt);
  return buf;
}

// The name is cut to nameMax characters and the end text to 20. Tier entries that are not objects
// are skipped.
catSeason readSeason(const json& s) {
  catSeason out{jsonText(s, "id"), oneLine(jsonText(s, "name"), nameMax), jsonText(s, "from"),
                oneLine(jsonText(s, "until"), 20), {}};
  const json& tiers = member(s, "tiers");
  if (tiers.is_array())
    for (const json& t : tiers)
      if (t.is_object())
        out.tiers.push_back({jsonInt(t, "tier"), readReward(member(t, "free")), readReward(member(t, "premium"))});
  return out;
}

void flipTiers() { showAllTiers = !showAllTiers; }
}  // namespace

catReward readReward(const json& j) { return {jsonInt(j, "coins"), jsonText(j, "item")}; }

// A season id stored in the player's pass wins. Only when none is stored does the date range,
// inclusive at both ends, choose; the first match in list order is returned.
std::optional<catSeason> currentSeason(const json& raw, const Config& c) {
  const json& seasons = member(raw, "seasons");
  if (!seasons.is_array()) return std::nullopt;
  std::string mine = jsonText(member(*c.playState, "pass"), "season");
  std::string now = today();
  for (const json& s : seasons) {
    if (!s.is_object()) continue;
    std::string id = jsonText(s, "id"), from = jsonText(s, "from"), until = jsonText(s, "until");
    if (id == mine || (mine.empty() && from <= now && now <= until)) return readSeason(s);
  }
  return std::nullopt;
}

// With no catalogue loaded yet, there is no season.
std::optional<catSeason> currentSeason() {
  std::shared_ptr<const catalog> cat = getCatalog();
  if (!cat) return std::nullopt;
  return currentSeason(cat->raw, getCfg());
}

std::string rewardText(int64_t coins, const std::string& item) {
  // An item takes precedence over coins; with no item and zero or negative coins, the reward shows
  // "–".
  if (!item.empty()) return itemDisplayName(item);
  if (coins <= 0) return "–";
  return itoa(coins) + " 🪙";
}

passState passOf(const Config& c) {
  passState out;
  const json& pass = member(*c.playState, "pass");
  // Clamped where read: the tier times 150 and the differences stay within 64 bits.
  out.xp = jsonAmount(pass, "xp");
  out.tier = jsonAmount(pass, "tier");
  const json& claimed = member(pass, "claimed");
  // claimed stays an empty optional when the list is not an array, so worldPass offers no claim
  // buttons; entries that are not integers are skipped.
  if (claimed.is_array()) {
    out.claimed.emplace();
    for (const json& n : claimed)
      if (n.is_number_integer()) out.claimed->push_back(n.get<int64_t>());
  }
  return out;
}

void worldPass(pagePainter& p, const Config& c) {
  std::optional<catSeason> s = currentSeason();
  if (!s) {
    p.card("🎟", L("Saison-Pass"),
           L("Pro Jahreszeit 30 Stufen mit Belohnungen – die erste Saison „Winterzauber 2026“ startet am 1. Dezember."));
    p.callout("⏳", L("Gerade läuft keine Saison (oder der Katalog ist noch nicht geladen)."), setMuted);
    return;
  }
  passState ps = passOf(c);
  p.card("🎟", s->name, L("Pass-XP sammelst du ganz normal beim Spielen. Alle 150 XP eine neue Stufe."));
  p.cardBadge(L(std::string("Stufe")) + " " + itoa(ps.tier) + " / " + itoa(int64_t(s->tiers.size())), colAccent);
  bool draw = !p.ctx->indexMode;
  // The bar shows the XP past the current tier's start over one tier's worth; with 150 per tier,
  // tier 3 and 500 XP give (500 - 450) / 150 ≈ 0.33.
  if (draw)
    progressBar(p.hdc, p.x, p.y, p.x + p.w, p.y + sc(10), colAccent,
                float(ps.xp - passXpPerTier * ps.tier) / float(passXpPerTier));
  p.y += sc(16);
  // The second count is the XP at which the next tier begins.
  p.info(fillName(fillCounts(L("%d / %d Pass-XP  ·  läuft bis %s"), {ps.xp, passXpPerTier * ps.tier + passXpPerTier}),
                  s->until),
         setDim);
  for (const catTier& t : s->tiers) {
    int x = p.x, w = p.w, y = p.y;
    // After the tier number (70) and the claim column (110), the remaining width is halved into
    // the free and premium reward columns.
    int J = (w - sc(70) - sc(110) - sc(16)) / 2;
    bool reached = ps.tier >= t.tier;
    if (draw) {
      // A separator is drawn above every row except the first one on the page.
      if (p.rows > 0) fillRect(p.hdc, RECT{x, y, x + w, y + sc(1)}, setLine);
      stext(p.hdc, itoa(t.tier), setFontBold, reached ? colAccent : setMuted, x, y, x + sc(60), y + sc(44), tmCentred);
      COLORREF tc = reached ? setText : setMuted;
      stext(p.hdc, "🆓 " + rewardText(t.free.coins, t.free.item), setFontNormal, tc, x + sc(70), y, x + sc(70) + J,
            y + sc(44), tmMidLine);
      stext(p.hdc, "👑 " + rewardText(t.premium.coins, t.premium.item), setFontNormal, tc, x + sc(78) + J, y,
            x + sc(78) + 2 * J, y + sc(44), tmMidLine);
    }
    RECT col{x + w - sc(110), y + sc(6), x + w, y + sc(38)};
    // Three cases: reached and not yet claimed shows a button, reached and claimed shows a tick,
    // and not reached shows a lock.
    if (reached && ps.claimed && std::find(ps.claimed->begin(), ps.claimed->end(), t.tier) == ps.claimed->end()) {
      // A second click while this claim runs sends nothing (the client refuses it with a message).
      std::string what = "pass:" + itoa(t.tier);
      button(p, col, L("Abholen"), btnPrimary, [what] { claimReward(what); });
    } else if (reached) {
      if (draw) stext(p.hdc, "✓", setFontBold, green, col.left, col.top, col.right, col.bottom, tmCentred);
    } else if (draw) {
      drawLockIcon(p.hdc, (col.left + col.right) / 2 - sc(7), y + sc(12), sc(2));
    }
    p.y += sc(44);
    p.rows++;
  }
}

void hubSeasonBanner(pagePainter& p, const Config& c) {
  std::optional<catSeason> s = currentSeason();
  // Without a current season, the today page shows no card at all.
  if (!s) return;
  passState ps = passOf(c);
  const json& next = member(member(*c.playState, "pass"), "next");
  int64_t nextTier = jsonAmount(next, "tier");
  std::string nextItem = jsonText(next, "item");
  std::string name = nextItem.empty() ? "" : oneLine(itemDisplayName(nextItem), nameMax);
  std::string sub =
      fillName(fillCounts(L("%d / %d Pass-XP  ·  läuft bis %s"), {ps.xp, ps.tier * passXpPerTier + passXpPerTier}),
               s->until);
  if (!nextItem.empty()) {
    // More than one tier away, the line counts tiers (tier 4 with the next reward at 7 reads 3);
    // otherwise it shows the XP that the "next" record reports as missing.
    if (nextTier - ps.tier > 1)
      sub = fillName(fillCounts(L("Noch %d Stufen bis „%s“"), {nextTier - ps.tier}), name);
    else
      sub = fillName(fillCounts(L("Noch %d XP bis „%s“!"), {jsonAmount(next, "xpMissing")}), name);
  }
  p.card("🎟", s->name, sub);
  p.cardBadge(L(std::string("Stufe")) + " " + itoa(ps.tier) + " / " + itoa(int64_t(s->tiers.size())), colAccent);
  int x = p.x, w = p.w;
  if (!p.ctx->indexMode)
    progressBar(p.hdc, x, p.y, x + w, p.y + sc(10), colAccent,
                float(ps.xp - ps.tier * passXpPerTier) / float(passXpPerTier));
  p.y += sc(18);
  if (!nextItem.empty()) {
    int y = p.y;
    auto [slot, key] = itemSlotKey(nextItem);
    const itemart::Item* it = dbItemKey(slot, key);
    // The icon and text are drawn only when the item resolves and the row is on screen, but the
    // button below is always registered.
    if (it && !p.ctx->indexMode && y + sc(60) > 0 && y < p.ctx->clientH) {
      hubIcon(p.hdc, it, x, y, sc(56), false);
      stext(p.hdc, L(std::string("Nächste Belohnung:")) + " " + name, setFontNormal, setText, x + sc(66), y + sc(8),
            x + w - sc(170), y + sc(30), tmLine);
      stext(p.hdc, L(std::string("Stufe")) + " " + itoa(nextTier) + "  ·  " + rarityName(itemRarity(nextItem)),
            setFontSmall, setDim, x + sc(66), y + sc(30), x + w - sc(170), y + sc(50), tmLine);
    }
    button(p, RECT{x + w - sc(160), y + sc(12), x + w, y + sc(46)},
           showAllTiers ? L("Stufen ausblenden") : L("Alle Stufen"), btnNormal, flipTiers);
    p.y += sc(62);
  } else {
    // Without a next reward, the toggle gets a row of its own.
    RECT r = p.row(L("Alle Stufen und Belohnungen"), "", sc(160));
    button(p, r, showAllTiers ? L("Ausblenden") : L("Anzeigen"), btnNormal, flipTiers);
  }
  // The full tier list is drawn directly under the banner when it is toggled on.
  if (showAllTiers) worldPass(p, c);
}
