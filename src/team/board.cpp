// The team's leaderboard: read from each sync reply as the server ranked it (the client never
// sorts or scores), shown as a menu row, the menu page "board" and a card on the Team page.
#include <algorithm>
#include <limits>

#include "base/config.h"
#include "base/i18n.h"
#include "base/text.h"
#include "bridge/state.h"
#include "kit/paint.h"
#include "kit/theme.h"
#include "kit/widgets.h"
#include "team/teamboard.h"
#include "team/teamstate.h"
#include "win/tables.h"
#include "win/win32.h"
#include "kit/windows.h"

using json = nlohmann::json;

namespace {

// A reply is bounded already; the board still never grows past what a page can show.
constexpr size_t kBoardMax = 200;
// Counts beyond this are nonsense from a server; kept apart so that their sum cannot overflow.
constexpr int64_t kCountMax = int64_t(1) << 48;

// A field that is present must have its type; null counts as absent.
bool readText(const json& o, const char* key, std::string& out, size_t maxLen) {
  // Returns true when the key is absent or null, leaving out unchanged, and false only when the
  // key holds something other than a string. A string is repaired to valid UTF-8, made one line
  // and cut to maxLen before it is stored.
  auto it = o.find(key);
  if (it == o.end() || it->is_null()) return true;
  if (!it->is_string()) return false;
  out = oneLine(fixUTF8(it->get_ref<const std::string&>()), int(maxLen));
  return true;
}

// Only JSON integers are accepted, so 3.5 or "3" fails the whole entry. Values are clamped to
// ±kCountMax: an unsigned 2^60 becomes 2^48. present is set only when a value was actually read,
// which is how hasScore tells a missing score from a score of 0.
bool readCount(const json& o, const char* key, int64_t& out, bool* present = nullptr) {
  auto it = o.find(key);
  if (it == o.end() || it->is_null()) return true;
  if (!it->is_number_integer()) return false;
  if (it->is_number_unsigned())
    out = int64_t(std::min<uint64_t>(it->get<uint64_t>(), uint64_t(kCountMax)));
  else
    out = std::clamp(it->get<int64_t>(), -kCountMax, kCountMax);
  if (present) *present = true;
  return true;
}

// Appends the localised "du" in brackets to the viewer's own entry. An empty me never matches, so
// an entry without a memberId is not marked as the viewer's.
std::string memberName(const boardEntry& e, const std::string& me) {
  std::string name = e.name;
  if (!me.empty() && e.memberId == me) name += std::string(" (") + L("du") + ")";
  return name;
}

}  // namespace

// Uses the server's score when the reply carried one, else the plain sum of the five counts.
// Because each count is clamped to 2^48, the sum stays far below the int64 limit.
int64_t boardEntry::points() const { return hasScore ? score : pets + throws + feeds + dances + done; }

// Any malformed element rejects the whole reply ({}, false) rather than showing a partial board.
// An empty array gives an empty board with true, meaning "known but no numbers". The server's
// order is kept as its ranking.
std::pair<std::vector<boardEntry>, bool> parseBoard(const json& reply) {
  if (!reply.is_object()) return {};
  auto it = reply.find("board");
  if (it == reply.end() || it->is_null() || !it->is_array()) return {};
  std::vector<boardEntry> out;
  for (const json& o : *it) {
    if (!o.is_object()) return {};
    boardEntry e;
    if (!readText(o, "memberId", e.memberId, 128) || !readText(o, "name", e.name, kTeamTextMax) ||
        !readCount(o, "pets", e.pets) || !readCount(o, "throws", e.throws) || !readCount(o, "feeds", e.feeds) ||
        !readCount(o, "dances", e.dances) || !readCount(o, "done", e.done) ||
        !readCount(o, "score", e.score, &e.hasScore))
      return {};
    // Entries past kBoardMax are still validated, so a bad element late in the array still rejects
    // the reply, but they are not stored.
    if (out.size() < kBoardMax) out.push_back(std::move(e));
  }
  return {std::move(out), true};
}

// Copies the board under teamMu so callers can build rows or paint without holding the lock.
std::pair<std::vector<boardEntry>, bool> boardCopy() {
  std::lock_guard lk(teamMu);
  return {teamState.board, teamState.boardKnown};
}

// index is zero-based: medals for the first three, then "4.", "5." and so on.
std::string boardMedal(int index) {
  switch (index) {
    case 0: return "🥇";
    case 1: return "🥈";
    case 2: return "🥉";
    default: return std::to_string(index + 1) + ".";
  }
}

std::string boardStatsLine(const boardEntry& e) {
  auto part = [](int64_t n, const char* word) { return std::to_string(n) + " " + L(word); };
  return "♥ " + part(e.pets, "gestreichelt") + " · " + part(e.throws, LCTX("team board", "Würfe")) + " · " +
         part(e.feeds, "Kekse") + " · " + part(e.dances, "Tänze") + " · " + part(e.done, "Aufgaben");
}

// place is the one-based position of the first entry with the viewer's id, and 0 when absent or
// when me is empty. count is the whole board: me at index 6 of 10 entries gives {7, 10}.
std::pair<int, int> myBoardRank(const std::vector<boardEntry>& entries, const std::string& me) {
  int place = 0;
  if (!me.empty())
    for (size_t i = 0; i < entries.size(); i++)
      if (entries[i].memberId == me) {
        place = int(i) + 1;
        break;
      }
  return {place, int(entries.size())};
}

// No menu row appears until a board has arrived and holds at least one entry.
std::optional<mItem> boardMenuEntry() {
  auto [entries, known] = boardCopy();
  if (!known || entries.empty()) return std::nullopt;
  auto [place, count] = myBoardRank(entries, cfgValue(&Config::teamMemberId));
  std::string sub = place > 0 ? fillCounts(L("du bist Platz %d von %d"), {place, count})
                              : fillCounts(L("%d im Team"), {count});
  // Both the row itself and its right-arrow action open the board page.
  auto open = [] { menuState.page = "board"; };
  mItem row = selRow("🏆 " + std::string(L("Rangliste")) + "  ›", 0x50D2FA, open, sub);
  row.right = open;
  row.id = "board";
  return row;
}

std::vector<mItem> boardMenuItems() {
  std::vector<mItem> rows;
  mItem head = pageHeader("🏆 " + std::string(L("Rangliste")));
  head.color = 0x50D2FA;
  rows.push_back(head);
  auto [entries, known] = boardCopy();
  if (!known || entries.empty()) {
    mItem none;
    none.kind = rowText;
    none.color = colDim;
    none.text = L("Noch keine Rangliste – der Team-Server kennt sie noch nicht oder es gibt noch keine Zahlen.");
    rows.push_back(none);
    return rows;
  }
  std::string me = cfgValue(&Config::teamMemberId);
  auto entryRow = [&](int i) {
    const boardEntry& e = entries[size_t(i)];
    mItem r;
    r.kind = rowText;
    r.text = boardMedal(i) + " " + memberName(e, me) + " – " + std::to_string(e.points()) + " " + L("Punkte") + "\n" +
             boardStatsLine(e);
    r.color = !me.empty() && e.memberId == me ? colAccent : 0;
    rows.push_back(r);
  };
  // Shows the top five, then the viewer's own row below them when it ranks lower. For example, at
  // place 9 entries[8] is added with the label "9.".
  for (int i = 0; i < std::min<int>(5, int(entries.size())); i++) entryRow(i);
  if (auto [place, count] = myBoardRank(entries, me); place > 5) entryRow(place - 1);
  // The last row closes the menu and opens the Team section, where secBoard lists every place.
  rows.push_back(named("all", selRow(L("Alle Plätze in den Einstellungen …"), colDim, [] {
    panelCalls().closeMenu();
    windowCalls().openSection("team");
  })));
  return rows;
}

// Draws nothing until a board is known; a known but empty board still gets the card and an info
// line.
void secBoard(pagePainter& p, const Config& c) {
  auto [entries, known] = boardCopy();
  if (!known) return;
  p.card("🏆", L("Rangliste"),
         L("Wer am meisten streichelt, wirft, füttert, tanzt und Aufgaben schafft. Gezählt wird seit der "
           "Installation."));
  // Shown when this member's own sharing is off, whatever the board holds.
  if (!c.teamShareAchievements)
    p.callout("🔒",
              L("Deine Zahlen werden gerade nicht geteilt – schalte unten „Erfolge & Punkte“ ein, um mitzumachen."),
              colWarn);
  if (entries.empty()) {
    p.info(L("Noch keine Zahlen – sobald jemand streichelt oder wirft, geht es los."), 0x8A929E);
    return;
  }
  HDC dc = p.hdc;
  for (size_t i = 0; i < entries.size(); i++) {
    const boardEntry& e = entries[i];
    // Each row is 56 scaled pixels plus an 8-pixel gap. p.y advances before any skip, so the page
    // height stays correct even for rows that are not drawn.
    int x = p.x, w = p.w, y = p.y, H = sc(56);
    p.y += H + sc(8);
    // In index mode, or for a row wholly above or below the client area, only the space is
    // reserved and nothing is painted.
    if (p.ctx->indexMode || y + H < 0 || y > p.ctx->clientH) continue;
    bool mine = !c.teamMemberId.empty() && e.memberId == c.teamMemberId;
    // The viewer's row gets an accent-tinted fill and a border about one device pixel per DPI step
    // wide.
    if (mine)
      roundRect(dc, x, y, x + w, y + H, sc(12), blend(colAccent, 0x17191D, 0.16), colAccent,
                std::max(1, int(dpiScale + 0.5)));
    else
      roundRect(dc, x, y, x + w, y + H, sc(12), 0x17191D, noColor, 0);
    // Centres the 36-pixel medal or number badge vertically in the 56-pixel row.
    int mt = y + (H - sc(36)) / 2;
    if (i < 3) {
      stext(dc, boardMedal(int(i)), setFontIcon, 0xE4ECF6, x + sc(10), mt, x + sc(46), mt + sc(36), tmCentred);
    } else {
      roundRect(dc, x + sc(10), mt, x + sc(46), mt + sc(36), sc(10), blend(0x32363E, 0x17191D, 0.5), noColor, 0);
      stext(dc, std::to_string(i + 1), setFontBold, 0xB2BBC8, x + sc(10), mt, x + sc(46), mt + sc(36), tmCentred);
    }
    std::string pts = std::to_string(e.points()), unit = L("Punkte");
    int R = x + w - sc(14);
    // The right column is as wide as the wider of the points (plus 8 padding) and the unit word.
    // The name and stats take the space from the badge to 12 pixels left of that column.
    int Lx = R - std::max(textW(*p.ctx, dc, pts, setFontTitle) + sc(8), textW(*p.ctx, dc, unit, setFontText));
    stext(dc, pts, setFontTitle, i == 0 ? readable(0x50D2FA) : 0xE4ECF6, Lx, y + sc(7), R, y + sc(31), tmRight);
    stext(dc, unit, setFontText, 0x8A929E, Lx, y + sc(31), R, y + sc(50), tmRight);
    int nl = x + sc(46) + sc(12), nr = Lx - sc(12);
    stext(dc, memberName(e, c.teamMemberId), setFontBold, mine ? readable(colAccent) : 0xE4ECF6, nl, y + sc(8), nr,
          y + sc(29), tmMidLine);
    stext(dc, boardStatsLine(e), setFontText, 0xB2BBC8, nl, y + sc(30), nr, y + sc(50), tmMidLine);
  }
}
