// The read-only pages: the release notes and the achievements.
#include "base/config.h"
#include "base/i18n.h"
#include "base/text.h"
#include "win/tables.h"
#include "kit/theme.h"
#include "win/win32.h"
#include "play/achieve.h"
#include "pet/stats.h"
#include "settings/pages.h"
#include "web/changelog.h"
#include "base/version.h"

namespace {
// A COLORREF holds its bytes as 0x00BBGGRR, so this is red FA, green D2, blue 50.
constexpr COLORREF gold = 0x50D2FA;
}  // namespace

// Draws one card per changelog entry, each with a bullet list of its items. The entry whose
// version string equals appVersion exactly gets the star icon and the "installed" badge.
void secChangelog(pagePainter& p, placedKeys&, const Config&) {
  for (const auto& e : changelog()) {
    bool installed = e.version == appVersion;
    p.card(installed ? "⭐" : "📦", e.version, "");
    if (installed) p.cardBadge(L("installiert"), colAccent);
    for (const auto& item : e.items) {
      // The item's measured wrapped height sets both the bullet box and the text box, and the
      // advance is that height plus 6 scaled pixels.
      int h = p.ctx->measure(p.hdc, item, setFontText, p.w - sc(20)).cy;
      stext(p.hdc, "•", setFontText, colAccent, p.x + sc(2), p.y, p.x + sc(16), p.y + h, tmLine);
      stext(p.hdc, item, setFontText, setSoftText, p.x + sc(18), p.y, p.x + p.w, p.y + h, tmWrapped);
      p.y += h + sc(6);
    }
  }
}

// Draws a progress card and bar, then up to two lists: unlocked achievements first, open ones
// second.
void secAchievements(pagePainter& p, placedKeys&, const Config& c) {
  int total = int(achTable.size()), done = achCount(c);
  p.card("🏆", fillCounts(L("%d von %d Erfolgen geschafft"), {done, total}),
         fillCounts(L("%d Punkte · Jeder Erfolg bringt 5 Punkte."), {score(c)}));
  roundRect(p.hdc, p.x, p.y, p.x + p.w, p.y + sc(10), sc(10), setInset, noColor, 0);
  // The filled part is p.w * done / total, multiplied first to keep integer precision. For
  // example, w 400, done 3, total 12 gives 100. The guard keeps total from being zero and skips an
  // empty bar.
  if (done > 0 && total > 0)
    roundRect(p.hdc, p.x, p.y, p.x + p.w * done / total, p.y + sc(10), sc(10), gold, noColor, 0);
  p.y += sc(22);
  // Group 0 lists unlocked achievements and group 1 open ones. Each group is counted first, so a
  // group with no entries gets no card.
  for (int group = 0; group < 2; group++) {
    bool unlocked = group == 0;
    int n = 0;
    // The bool comparison adds 1 for each achievement whose state matches the group.
    for (const auto& a : achTable) n += hasAch(a.id, c) == unlocked;
    if (n == 0) continue;
    if (unlocked)
      p.card("⭐", L("Geschafft"), "");
    else
      p.card("🎯", L("Noch offen"), L("So holst du dir die nächsten Abzeichen."));
    p.cardBadge(itoa(n), unlocked ? gold : setSoftText);
    for (const auto& a : achTable) {
      if (hasAch(a.id, c) != unlocked) continue;
      int top = p.y;
      // A one-pixel separator goes above a row only once p.rows is positive. Each drawn row
      // increments p.rows.
      if (p.rows > 0) fillRect(p.hdc, RECT{p.x, top, p.x + p.w, top + 1}, setLine);
      int mt = top + sc(9);
      stext(p.hdc, unlocked ? "★" : "○", setFontTitle, unlocked ? gold : setMuted, p.x, mt, p.x + sc(26), mt + sc(22),
            tmCentred);
      stext(p.hdc, a.title, setFontBold, unlocked ? setText : setSoftText, p.x + sc(34), mt, p.x + p.w, mt + sc(22),
            tmLine);
      int dh = p.ctx->measure(p.hdc, a.desc, setFontText, p.w - sc(34)).cy;
      stext(p.hdc, a.desc, setFontText, setDim, p.x + sc(34), mt + sc(24), p.x + p.w, mt + sc(24) + dh, tmWrapped);
      // The next row starts after the title (22), a 2 gap, the description and 18 of padding. With
      // sc as identity and dh 30, it starts at top+72, while the description ends at top+63.
      p.y = top + sc(22) + sc(2) + dh + sc(18);
      p.rows++;
    }
  }
}
