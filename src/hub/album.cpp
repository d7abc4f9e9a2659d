// The achievements, moments and extras cards at the end of the collection's album.
#include "base/config.h"
#include "base/i18n.h"
#include "base/jsonin.h"
#include "win/tables.h"
#include "win/win32.h"
#include "play/achieve.h"
#include "play/play.h"
#include "hub/collection.h"
#include "hub/preview.h"
#include "kit/paint.h"
#include "kit/theme.h"

using nlohmann::json;

// The ten moments in card order. momentHave decides "advent" from the play state and six ids from
// counters; any other id, here "ufo", "bin" and "site", counts as had only when it appears in the
// configuration's comma-separated moments list.
const std::vector<momentDef> momentDefs = {
    {"ufo", "👽", "Von Aliens entführt"},          {"bin", "🗑", "Im Papierkorb gelandet"},
    {"site", "🌐", "Die Pemmi-Webseite besucht"}, {"throw100", "🎯", "100× geworfen"},
    {"pet500", "🤗", "500× gestreichelt"},         {"feed25", "🍪", "25 Kekse gefuttert"},
    {"dance10", "💃", "10× getanzt"},              {"level10", "⭐", "Level 10 erreicht"},
    {"streak7", "🔥", "7 Tage am Stück"},          {"advent", "🎄", "Ein Adventstürchen geöffnet"}};

namespace {
// Lays chips out in rows across the card's content width; a chip never starts a row empty-handed.
struct albumChips {
  pagePainter& p;
  // cx is the left edge of the next chip and top the top of the current row; both start at the
  // painter's running position.
  int cx, top;
  explicit albumChips(pagePainter& pp) : p(pp), cx(pp.x), top(pp.y) {}
  // A chip is its text width plus sc(22) wide and sc(30) tall. It wraps only when the row already
  // holds a chip, so a chip wider than the card still gets a row of its own. Example: p.x 0, p.w
  // 300, cx 250, w 80 gives 330 > 300, so the chip wraps to cx 0 and top grows by 36.
  void chip(const std::string& text, bool on) {
    int w = textW(*p.ctx, p.hdc, text, setFontSmall) + sc(22), h = sc(30);
    if (cx > p.x && cx + w > p.x + p.w) {
      cx = p.x;
      top += h + sc(6);
    }
    // The chip is painted only when its row overlaps the client height, but cx and top advance
    // either way, so the layout does not depend on scrolling.
    if (top + h > 0 && top < p.ctx->clientH) {
      roundRect(p.hdc, cx, top, cx + w, top + h, sc(30), on ? blend(colAccent, setInset, 0.22) : setInset, noColor,
                0);
      stext(p.hdc, text, setFontSmall, on ? setText : setMuted, cx, top, cx + w, top + h, tmCentred);
    }
    cx += w + sc(6);
  }
  // Must run once after the last chip: it moves the painter below the last row plus a gap, so the
  // next card does not overlap the chips.
  void end() { p.y = top + sc(30) + sc(10); }
};

// Returns a static null json when o is not an object or lacks the key, so chained lookups such as
// member(member(st, "advent"), "opened") need no checks in between and never throw.
const json& member(const json& o, const char* key) {
  static const json none;
  if (!o.is_object()) return none;
  auto it = o.find(key);
  return it == o.end() ? none : *it;
}
}  // namespace

// The advent moment counts once the play state's advent.opened is a non-empty array. A missing or
// wrong-typed part on that path reads as not had.
bool momentHave(const std::string& id, const Config& c) {
  const json& st = *c.playState;
  if (id == "advent") {
    const json& opened = member(member(st, "advent"), "opened");
    return opened.is_array() && !opened.empty();
  }
  if (id == "feed25") return c.totalFed >= 25;
  if (id == "pet500") return c.pets >= 500;
  if (id == "dance10") return c.dances >= 10;
  // A missing level reads as 1 and is raised to at least 1 before the comparison.
  if (id == "level10") return st.is_object() && std::max<int64_t>(1, jsonInt(st, "level", 1)) >= 10;
  if (id == "streak7") return st.is_object() && jsonInt(st, "best") >= 7;
  if (id == "throw100") return c.throws >= 100;
  const std::string& m = c.moments;
  // Walks the comma-separated fields, and the field must equal the id exactly. Example: with
  // "ufo,site" and id "site", the first field "ufo" fails, then at becomes 4, no comma is found so
  // comma becomes 8, and "site" matches. An empty list yields one empty field, which no id equals.
  for (size_t at = 0; at <= m.size();) {
    size_t comma = m.find(',', at);
    if (comma == std::string::npos) comma = m.size();
    if (m.compare(at, comma - at, id) == 0 && comma - at == id.size()) return true;
    at = comma + 1;
  }
  return false;
}

// Keeps the first row of each id in table order by scanning what has been collected so far; each
// chip's on flag comes from hasAch.
std::vector<achChip> achChips(const Config& c) {
  std::vector<achChip> out;
  for (const achievement& a : achTable) {
    bool seen = false;
    for (const achChip& x : out) seen = seen || x.id == a.id;
    if (!seen) out.push_back({a.id, a.title, hasAch(a.id, c)});
  }
  return out;
}

// No catalogue gives no extras. An id is split at its first colon into slot and key, so "a:b"
// gives slot "a" and key "b". Ids without a colon or starting with one are skipped, as are unnamed
// items and any that slotDrawable accepts.
std::vector<extraChip> albumExtras() {
  std::vector<extraChip> out;
  auto cat = getCatalog();
  if (!cat) return out;
  for (const catItem& it : cat->items) {
    size_t colon = it.id.find(':');
    if (colon == std::string::npos || colon == 0 || it.name.empty()) continue;
    if (slotDrawable(it.id.substr(0, colon), it.id.substr(colon + 1))) continue;
    out.push_back({it.id, it.name});
  }
  return out;
}

void worldAchievements(pagePainter& p, const Config& c) {
  // The badge counts table rows like the menu and the unlock toast ("dancer" stands on two rows and
  // counts twice there); the chips show each achievement once.
  std::vector<achChip> achs = achChips(c);
  p.card("🏆", L(std::string("Erfolge")), "");
  p.cardBadge(std::to_string(achCount(c)) + " / " + std::to_string(achTable.size()), colAccent);
  albumChips chips(p);
  // The first pass draws the unlocked achievements and the second the locked ones, each pass in
  // table order.
  for (bool pass : {true, false})
    for (const achChip& a : achs)
      if (a.on == pass) chips.chip((pass ? "🏆 " : "🔒 ") + L(a.title), pass);
  chips.end();

  int had = 0;
  for (const momentDef& m : momentDefs) had += momentHave(m.id, c) ? 1 : 0;
  p.card("✨", L(std::string("Momente")), L(std::string("Kleine Erlebnisse mit Pemmi.")));
  p.cardBadge(std::to_string(had) + " / " + std::to_string(momentDefs.size()), colAccent);
  albumChips moments(p);
  for (bool pass : {true, false})
    for (const momentDef& m : momentDefs)
      if (momentHave(m.id, c) == pass) moments.chip(std::string(pass ? m.icon : "🔒") + " " + L(m.title), pass);
  moments.end();

  std::vector<extraChip> extras = albumExtras();
  // The extras card is left out entirely when the catalogue gives no extras.
  if (extras.empty()) return;
  p.card("🎨", L(std::string("Extras")), L(std::string("Schilder, Musik, Rahmen und mehr.")));
  albumChips ex(p);
  for (const extraChip& e : extras) {
    bool own = ownedSignedC(e.id, c);
    ex.chip((own ? "✓ " : "🔒 ") + e.name, own);
  }
  ex.end();
}
