// The roster: a mate's status as a colour and a word, its mini mascot, and the team bar of the
// panel (mini mascots, or one row per mate with its usage bars). GUI thread; reads copies only.
#include "team/teamboard.h"

#include <algorithm>
#include <cmath>

#include "base/config.h"
#include "base/i18n.h"
#include "mascot/wardrobe.h"
#include "mascot/mascot.h"
#include "kit/accountrows.h"
#include "kit/paint.h"
#include "bridge/mood.h"
#include "kit/panel.h"
#include "pet/sleep.h"
#include "team/team.h"
#include "team/teamstate.h"
#include "win/tables.h"

namespace {

// The local wall clock in Unix ms, used for the sleep check and for reset times, while staleness
// is judged by the server's now from the last sync.
int64_t localMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(wallNow().time_since_epoch()).count();
}

// Rounds to the nearest pixel: at dpiScale 1.5, scaled(2) is 3.
int scaled(double n) { return int(std::lround(n * dpiScale)); }

// With now 1,000,000, a lastSeen of 900,000 (100 s) is awake and one of 880,000 (exactly 120 s) is
// not.
bool awake(int64_t now, const teamMember& m) { return m.status != "offline" && now - m.lastSeen < 120000; }

// A reset of 0 or below means unknown and becomes the empty Time.
Time wallOfMs(int64_t ms) { return ms < 1 ? Time{} : Time{std::chrono::milliseconds(ms)}; }

}  // namespace

namespace {
enum class statusRule { claudeOff, sleeping, stale, working, online };

// The order of the checks sets precedence: sleeping beats the claudeOff switch, claudeOff beats
// staleness, and staleness beats "working". With claudeOff on, a mate seen 10 s ago with "working"
// gets claudeOff.
statusRule statusOf(int64_t now, const teamMember& m) {
  bool sleeping = memberSleeping(m.status, m.lastSeen, localMs());
  if (cfgValue(&Config::claudeOff) && !sleeping) return statusRule::claudeOff;
  if (sleeping) return statusRule::sleeping;
  if (now - m.lastSeen >= 120000) return statusRule::stale;
  if (m.status == "working") return statusRule::working;
  return statusRule::online;
}
}  // namespace

// Online and any rule without a case fall to colDim.
uint32_t teamStatusColor(int64_t now, const teamMember& m) {
  switch (statusOf(now, m)) {
    case statusRule::claudeOff: return 0x8CD682;
    case statusRule::sleeping: return colSleep;
    case statusRule::stale: return colMuted;
    case statusRule::working: return colAccent;
    default: return colDim;
  }
}

// claudeOff has no case, so it reads "online".
std::string teamStatusText(int64_t now, const teamMember& m) {
  switch (statusOf(now, m)) {
    case statusRule::sleeping: return L("schläft · offline");
    case statusRule::stale: return L("offline");
    case statusRule::working: return "arbeitet";
    default: return L("online");
  }
}

// A mate that is not awake idles whatever claudeOff says; with claudeOff every awake mate shows
// done; "waiting" and "error" both need you.
int teamMiniMood(int64_t now, const teamMember& m, bool claudeOff) {
  if (!awake(now, m)) return moodIdle;
  if (claudeOff) return moodDone;
  if (m.status == "working") return moodWorking;
  if (m.status == "waiting" || m.status == "error") return moodNeedsYou;
  if (m.status == "done") return moodDone;
  return moodIdle;
}

void drawTeamMini(const painter& p, int64_t now, int x, int y, int s, int index, const teamMember& m) {
  // The minis move with the tick: their repaint follows the clock, not the content.
  p.moving().mix(uint64_t(panelState.tickCount + index));
  // The mix comes before this return, so a pass that does not draw still records the tick.
  if (!p.draw || !p.dc) return;
  bool claudeOff = cfgValue(&Config::claudeOff);
  bool sleeping = memberSleeping(m.status, m.lastSeen, localMs());
  // Offsetting by index keeps the minis out of step with each other.
  int frame = index + int(panelState.tickCount);
  dressing d;
  d.look = &m.look;
  // A sleeping mate drops its head item; the nightcap is drawn instead at the origin drawDressed
  // returns.
  if (sleeping) d.head = "";
  POINT b = drawDressed(p.dc, x, y, s, teamMiniMood(now, m, claudeOff), frame, petFX{}, d);
  if (sleeping) {
    sprite(p.dc, b.x, b.y, s, 0, -5, nightcapSprite, sleepCapColors);
    drawZzz(p.dc, b.x + 14 * s, b.y + 2 * s, s / 2 + 1);
  } else if (awake(now, m)) {
    drawOnlineAnim(p.dc, b.x + 15 * s, b.y + 2 * s, s / 2 + 1, claudeOff ? "" : m.status);
  }
}

// Returns the height used. At dpiScale 1 (s 2) with a widest name of 140 px: wn = 100 + 8 = 108
// and the usage column starts at t = 108 + 6 + 30 = 144.
int renderTeamList(const painter& p, int x, int y, int width, const std::vector<teamMember>& mates, int64_t now) {
  Config c = getCfg();
  int s = std::max(1, scaled(2));
  int widest = 0;
  for (const auto& m : mates) widest = std::max(widest, p.measureW(m.name, fontSmall));
  int wn = std::min(widest, scaled(100)) + scaled(8);
  int h = std::max(2 * (scaled(3) + lineSmall), 12 * s) + scaled(4);
  int t = wn + scaled(6) + 15 * s;
  int64_t local = localMs();
  size_t rows = std::min<size_t>(mates.size(), 6);
  for (size_t i = 0; i < rows; i++) {
    const teamMember& m = mates[i];
    int yi = y + int(i) * h;
    drawTeamMini(p, now, x, yi + (h - 12 * s) / 2, s, int(i), m);
    int xn = x + 15 * s + scaled(6);
    COLORREF col = teamStatusColor(now, m);
    // With a title the name sits just above the row's middle and the title just below it.
    if (!m.look.title.empty()) {
      p.text(m.name, fontSmall, col, xn, yi + h / 2 - lineSmall, wn);
      p.text("„" + m.look.title + "“", fontSmall, colDim, xn, yi + h / 2, wn);
    } else {
      p.text(m.name, fontSmall, col, xn, yi + (h - lineSmall) / 2, wn);
    }
    int wi = width - t;
    auto use = memberUsageAt(m, c, local);
    // A sleeping mate gets the badge even when it shares usage; only a mate with no usage share
    // shows its status word.
    if (memberSleeping(m.status, m.lastSeen, local)) {
      sleepBadge(p, x + t, yi + (h - lineSmall - scaled(4)) / 2, L("Offline · schläft"));
    } else if (use) {
      int ry = yi + (h - 2 * (scaled(3) + lineSmall)) / 2;
      // Reset times are shown only when the column is wider than scaled(230).
      bool showReset = scaled(230) < wi;
      // The week row goes below the 5-hour row only when both are shared; otherwise it takes the
      // first position.
      if (use->u5 >= 0) ry += drawLimitRow(p, "5 Std.", use->u5, wallOfMs(m.r5), x + t, ry, wi, false, showReset);
      if (use->u7 >= 0) drawLimitRow(p, "Woche", use->u7, wallOfMs(m.r7), x + t, ry, wi, false, showReset);
    } else {
      p.text(teamStatusText(now, m), fontSmall, colDim, x + t, yi + (h - lineSmall) / 2, wi);
    }
  }
  // With 8 mates, 6 rows are drawn and "+2" below them, which adds a line to the height.
  if (mates.size() > 6) {
    p.text("+" + std::to_string(mates.size() - 6), fontSmall, colDim, x, y + 6 * h, width);
    return 6 * h + lineSmall + scaled(4) + scaled(8);
  }
  return int(rows) * h + scaled(8);
}

// Returns 0 when nothing is drawn. One mate sharing usage switches the whole bar to the list;
// otherwise minis fill the width: at dpiScale 1, cell = 30 + 30 = 60, so w 250 fits 4 and the
// other mates are not drawn.
int renderTeamBar(const painter& p, int x, int y, int w) {
  Config c = getCfg();
  if (!inTeam(c) || !c.teamShowBar) return 0;
  auto [mates, now] = teamSnapshot();
  if (mates.empty()) return 0;
  if (c.showUsage) {
    int64_t local = localMs();
    for (const auto& m : mates)
      if (memberUsageAt(m, c, local)) return renderTeamList(p, x, y, w, mates, now);
  }
  int s = std::max(1, scaled(2));
  int g = scaled(30), cell = 15 * s + g;
  size_t count = std::min<size_t>(mates.size(), size_t(std::max(0, w / cell)));
  for (size_t i = 0; i < count; i++) {
    const teamMember& m = mates[i];
    drawTeamMini(p, now, x + cell * int(i) + g / 2, y, s, int(i), m);
    p.text(m.name, fontSmall, teamStatusColor(now, m), x + cell * int(i), y + 12 * s + scaled(2), cell - scaled(4));
  }
  return 12 * s + lineSmall + scaled(12);
}

