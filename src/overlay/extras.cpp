/*
 * Draws two panel cards: the recent entries of the live tool feed and a block of diff lines. Each
 * returns its height and draws only when the painter's draw flag is set. renderLive runs one
 * layout lambda twice, first with a measuring copy to learn the height, then after drawing the
 * background box. renderDiff can size its box from the line count alone, since every row has the
 * same height.
 */
#include "overlay/extras.h"

#include "base/config.h"
#include "base/i18n.h"
#include "win/tables.h"
#include "win/win32.h"
#include "bridge/diff.h"
#include "bridge/live.h"
#include "bridge/state.h"

namespace {

// Lines of the live card by the liveView setting; 0 shows nothing.
int liveLines(const std::string& view) {
  if (view == "compact") return 3;
  if (view == "detail") return 8;
  return 0;
}

// Each tab becomes exactly two spaces.
std::string tabsAsSpaces(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (char ch : s) {
    if (ch == '\t')
      out += "  ";
    else
      out += ch;
  }
  return out;
}

}  // namespace

int renderLive(const painter& p, int left, int top, int width, const std::vector<Session>& sessions) {
  std::string view = getCfg().liveView;
  int n = liveLines(view);
  if (n == 0) return 0;
  liveSnap snap = liveSnapshot(sessions);
  if (snap.entries.empty()) return 0;
  // Only the newest n entries show: 10 entries in compact view give first 7, so entries 7 to 9.
  size_t first = snap.entries.size() > size_t(n) ? snap.entries.size() - n : 0;
  bool detail = view == "detail";

  auto content = [&](const painter& q) {
    int x = left + sc(12), w = width - sc(24), y = top + sc(8);
    q.text(std::string(L("Live")) + " · " + snap.project, fontBold, colAccent, x, y, w);
    y += lineBold + sc(4);
    for (size_t i = first; i < snap.entries.size(); i++) {
      const liveEntry& e = snap.entries[i];
      std::string age = ago(e.at);
      int aw = q.measureW(age, fontSmall);
      std::string line = e.icon + " " + L(e.label);
      if (!e.detail.empty()) line += "  " + e.detail;
      // The label's width stops short by the age's width plus a gap, leaving room for the age
      // drawn in the same row.
      q.text(line, fontSmall, e.failed ? colErr : colText, x, y, w - aw - sc(6));
      q.text(age, fontSmall, colMuted, x, y, w, false, 0, true);
      // Tool output gets an extra mono row only in the detail view; compact rows keep one line
      // each.
      if (!e.out.empty() && detail) {
        q.text("  " + e.out, fontMono, colDim, x, y + lineSmall + sc(1), w);
        y += lineSmall + sc(1) + lineMono + sc(2);
      } else {
        y += lineSmall + sc(1);
      }
    }
    return y + sc(6) - top;
  };

  // A measuring copy: the first pass only yields the height the box needs.
  painter m = p;
  m.draw = false;
  int h = content(m);
  if (p.draw) {
    roundRect(p.dc, left, top, left + width, top + h, sc(14), colCard, 0xFFFFFFFF, 0);
    content(p);
  }
  return h + sc(6);
}

int renderDiff(const painter& p, int left, int top, int width, const std::vector<dline>& lines) {
  if (lines.empty()) return 0;
  int L1 = sc(2) + lineMono;
  int n = int(lines.size());
  if (p.draw)
    roundRect(p.dc, left, top, left + width, top + n * L1 + sc(8), sc(8), blend(colBg, colCard, 0.5), 0xFFFFFFFF, 0);
  int y = sc(4);
  for (const dline& d : lines) {
    // 0xFFFFFFFF marks "no band": lines of any kind other than 1 (removed) or 2 (added) are
    // context with a blank marker.
    COLORREF band = 0xFFFFFFFF, fg = colDim;
    const char* marker = "  ";
    if (d.k == 1) {
      band = blend(0x3C3CC8, colBg, 0.25);
      fg = 0x9696FF;
      marker = "- ";
    } else if (d.k == 2) {
      band = blend(0x50AA3C, colBg, 0.25);
      fg = 0xA0E696;
      marker = "+ ";
    }
    if (p.draw && band != 0xFFFFFFFF) {
      RECT r{left + sc(3), top + y, left + width - sc(3), top + y + L1};
      fillRect(p.dc, r, band);
    }
    // A line that stands for the lines left out ("… 12 weitere Zeilen") is ours, not the file's.
    bool note = d.t.rfind("\xE2\x80\xA6 ", 0) == 0;
    p.text(marker + tabsAsSpaces(note ? shownText(d.t) : d.t), fontMono, fg, left + sc(6), top + y + sc(1), width - sc(12));
    y += L1;
  }
  return y + sc(4) + sc(6);
}
