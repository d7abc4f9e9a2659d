// Outfit composition and item icons.
#include "itemart/compose.h"

#include <algorithm>
#include <set>
#include <string_view>
#include <utility>

#include "itemart/bodies.h"
#include "itemart/fx.h"
#include "itemart/room.h"

namespace itemart {

namespace {

// Slots in painting order; frame, title and room are drawn elsewhere.
constexpr std::string_view slotOrder[] = {"species", "fur", "aura", "trail", "back", "neck", "face", "head", "emote"};

// Looks a body up in the template table by key; an unknown key falls back to the "classic" body,
// which the table must hold, since at() throws when a key is absent.
const std::vector<std::string>& bodyOf(std::string_view key) {
  const auto& tbl = bodyTpls();
  auto f = tbl.find(key);
  return f != tbl.end() ? f->second : tbl.at("classic");
}

// Returns null both when the slot is not in the outfit and when it maps to a null pointer, so
// every caller skips either case with one test.
const Item* worn(const Outfit& o, std::string_view slot) {
  auto f = o.find(std::string(slot));
  return f == o.end() ? nullptr : f->second;
}

// Moves px by (dx, dy) and keeps what lands inside the icon, appending to out.
void place(std::vector<P>& out, const std::vector<P>& px, int64_t dx, int64_t dy) {
  // Pixels that land outside the 26 x 24 icon are dropped, not clamped, so an offset that is too
  // large clips the item rather than piling its pixels on the border.
  for (const auto& p : px) {
    const int64_t x = p.X + dx, y = p.Y + dy;
    if (x >= 0 && x < iconW && y >= 0 && y < iconH) out.push_back({x, y, p.C});
  }
}

}  // namespace

// Own rows count only at exactly twelve, one per body row; any other count falls through. A
// template "body_x" looks up key "x"; a template without that prefix, or one naming no body, ends
// at "classic".
const std::vector<std::string>& SpeciesRows(const Item& species) {
  if (species.Draw.Rows.size() == 12) return species.Draw.Rows;
  std::string_view tpl = species.Draw.Tpl;
  if (tpl.starts_with("body_")) {
    const auto& tbl = bodyTpls();
    auto f = tbl.find(tpl.substr(5));
    if (f != tbl.end()) return f->second;
  }
  return bodyOf("classic");
}

// Rows and colours are chosen separately. A species sets the rows, but its colours only when its
// palette is non-empty; a fur item then overrides the colours and leaves the rows. With neither,
// the "pemmi" body in the default colours is drawn.
std::vector<P> Compose(const Outfit& outfit, const Env& env) {
  const std::vector<std::string>* rows = &bodyOf("pemmi");
  bodyColors colors = defaultBody;
  const Item* furItem = nullptr;
  if (const Item* sp = worn(outfit, "species")) {
    rows = &SpeciesRows(*sp);
    if (!sp->pal.empty()) {
      colors = FurColors(sp);
      furItem = sp;
    }
  }
  if (const Item* fur = worn(outfit, "fur")) {
    colors = FurColors(fur);
    furItem = fur;
  }
  // The copy carries the chosen body rows to the effect renderers; the caller's env is left as it
  // is.
  Env e = env;
  e.Body = rows;
  std::vector<P> backs, fronts;
  for (std::string_view slot : slotOrder) {
    const Item* it = worn(outfit, slot);
    if (!it) continue;
    // Species and fur paint only their effects here through BodyFX, because the body itself is
    // drawn once below from the chosen rows and colours.
    fxLists l = slot == "species" || slot == "fur" ? BodyFX(it, e) : Render(it, e);
    backs.insert(backs.end(), l.back.begin(), l.back.end());
    fronts.insert(fronts.end(), l.front.begin(), l.front.end());
  }
  // Of env the body sees only T. Appending the body and then the fronts onto backs gives the
  // painting order, later pixels over earlier ones.
  std::vector<P> body = RenderBody(rows, colors, furItem, env.T);
  backs.reserve(backs.size() + body.size() + fronts.size());
  backs.insert(backs.end(), body.begin(), body.end());
  backs.insert(backs.end(), fronts.begin(), fronts.end());
  return backs;
}

// Samples k / 120 s for k = 0..600, which is five seconds, and returns the first sample passing
// both tests; if none does, the icon is taken at 0.
double IconTime(const Item& it) {
  auto shows = [&](double t) {
    Env env;
    env.T = t;
    // Trail effects are sampled as if the mascot were moving, which matches the env RenderIcon
    // uses.
    env.Moving = it.Slot == "trail";
    env.Burst = 0;
    fxLists l = Render(&it, env);
    return !l.back.empty() || !l.front.empty();
  };
  // Slots Render does not draw (species, fur, title, room) always show in their icons.
  static constexpr std::string_view drawn[] = {"head", "face", "neck", "back", "aura", "trail", "emote", "frame"};
  const bool rendered = std::find(std::begin(drawn), std::end(drawn), it.Slot) != std::end(drawn);
  // The first time the item shows, and with a pixel storm, the first at which it does not scatter it.
  for (int k = 0; k <= 600; ++k)
    if (stormAtRest(it, k / 120.0) && (!rendered || shows(k / 120.0))) return k / 120.0;
  return 0;
}

// Each slot has its own fixed layout inside the icon; every branch writes through place, so
// nothing falls outside it.
std::vector<P> RenderIcon(const Item& it, double t) {
  std::vector<P> out;
  const std::string& slot = it.Slot;
  if (slot == "room") {
    roomPiece r = RenderRoom(&it, 4, t);
    if (r.w > iconW || r.h > iconH) {
      // Halve once; of several pixels on one cell the first stays.
      std::set<std::pair<int64_t, int64_t>> seen;
      std::vector<P> half;
      half.reserve(r.px.size());
      for (const auto& p : r.px)
        if (seen.insert({p.X / 2, p.Y / 2}).second) half.push_back({p.X / 2, p.Y / 2, p.C});
      r.px = std::move(half);
      // Rounding up keeps odd sizes covered: a piece 31 wide becomes 16 and is centred at (26 -
      // 16) / 2 = 5.
      r.w = (r.w + 1) / 2;
      r.h = (r.h + 1) / 2;
    }
    place(out, r.px, (iconW - r.w) / 2, (iconH - r.h) / 2);
    return out;
  }
  if (slot == "emote") {
    place(out, RenderEmote(it, 0, 0, t), 8, 6);
    return out;
  }
  if (slot == "frame") {
    place(out, RenderBody(&bodyOf("pemmi"), defaultBody, nullptr, t), 5, 7);
    place(out, RenderFrame(it, 22, 22, t), 2, 1);
    return out;
  }
  if (slot == "title") {
    std::vector<P> px = RenderTitleIcon(it, t);
    if (px.empty()) return out;
    // Only the largest X and Y are used for centring: with maxX = 19 the offset is (25 - 19) / 2 =
    // 3, so the title spans columns 3 to 22.
    int64_t maxX = px[0].X, maxY = px[0].Y;
    for (const auto& p : px) maxX = std::max(maxX, p.X), maxY = std::max(maxY, p.Y);
    place(out, px, (25 - maxX) / 2, (23 - maxY) / 2);
    return out;
  }
  // Any other slot is drawn as a one-item outfit on the default body, so effect items appear with
  // the mascot. Trails are set 10 columns in, others 5.
  Outfit o{{slot, &it}};
  Env env;
  env.T = t;
  env.Moving = slot == "trail";
  env.Burst = 0;
  if (slot == "trail") place(out, Compose(o, env), 10, 9);
  else place(out, Compose(o, env), 5, 9);
  return out;
}

}  // namespace itemart
