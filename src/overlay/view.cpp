/*
 * Renders the panel's content through a painter. It draws a header with the mascot, title and
 * status line, then cards for the inbox, usage, team, news, requests, sessions, chats and toasts,
 * each returning the height it used. The same render runs without drawing, to measure and
 * fingerprint, and again to draw. Every visible choice therefore goes through the painter's text
 * or mix so that both passes stay in step. Cards with a box first measure themselves with a
 * non-drawing copy of the painter, then draw the box and the same content. Session rows gather
 * helper sessions under the project session they belong to and record the pairing in helperParent.
 */
#include "overlay/view.h"

#include <algorithm>
#include <ctime>

#include "base/clock.h"
#include "base/config.h"
#include "base/i18n.h"
#include "base/jsonin.h"
#include "overlay/netwatch.h"
#include "win/tables.h"
#include "win/win32.h"
#include "bridge/chats.h"
#include "kit/accountrows.h"
#include "overlay/attention.h"
#include "bridge/diff.h"
#include "bridge/mood.h"
#include "bridge/state.h"
#include "bridge/usage.h"
#include "game/adventure.h"
#include "mascot/itemdraw.h"
#include "play/items.h"
#include "play/itemsdb.h"
#include "play/play.h"
#include "mascot/itemdrawdb.h"
#include "itemart/db.h"
#include "kit/windows.h"
#include "mascot/wardrobe.h"
#include "mascot/feelings.h"
#include "mascot/mascot.h"
#include "mascot/state.h"
#include "mascot/walker.h"
#include "media/music.h"
#include "overlay/extras.h"
#include "overlay/grabkey.h"
#include "overlay/headlook.h"
#include "overlay/menu.h"
#include "overlay/shield.h"
#include "kit/theme.h"
#include "overlay/ui.h"
#include "overlay/viewpage.h"
#include "pet/interact.h"
#include "pet/petbubble.h"
#include "pet/sleep.h"
#include "pet/trashbin.h"
#include "pet/tricks.h"
#include "team/courier.h"
#include "team/teamboard.h"
#include "team/teamthrow.h"
#include "web/news.h"

// Holds the rectangles that render records for the collapse button and the helper minis.
viewRecord viewState;
// Maps a session ID to its parent ID, or to "-" for observer helpers. Each groupHelpers call
// rebuilds it, and renderSessionList skips every session listed here.
std::map<std::string, std::string> helperParent;

namespace {

// The request card and its pointer are filled with this colour, and the blinking border is blended
// toward it.
constexpr COLORREF requestFill = 0x001C2E38;

// The nightcap of a sleeping mascot.
const std::vector<std::string> nightcapRows = {
    "...........WW..", "..........BWW..", "........BBB....",
    "......BBBBB....", "....BBBBBBB....", "..LLLLLLLLLLL..",
};

// The monitor icon of a cloud session running on another computer.
const char* const monitorIcon[7] = {"#########", "#.......#", "#.......#", "#.......#",
                                    "#########", "....#....", "..#####.."};

// The pattern must take exactly one long long argument; output longer than 127 characters is cut.
std::string fmtInt(const char* fmt, long long v) {
  char buf[128];
  snprintf(buf, sizeof buf, fmt, v);
  return buf;
}

// A session's detail as shown: a request's summary by its pieces, while it waits and after its
// answer; any other detail (a prompt, a path, a command) is the user's own text and only a whole
// row of ours is translated.
std::string shownDetail(const Session& s) {
  if (s.Status == stPermission || (!s.Summary.empty() && s.Detail == s.Summary)) return shownText(s.Detail);
  return L(s.Detail);
}

// Fills in the single "%d" or "%s" of a translated pattern.
std::string fillD(const std::string& pattern, long long v) {
  // Only the first "%d" is replaced, and a pattern without one comes back unchanged: "%d arbeiten"
  // with 3 gives "3 arbeiten".
  std::string out = pattern;
  size_t at = out.find("%d");
  if (at != std::string::npos) out.replace(at, 2, std::to_string(v));
  return out;
}

// Looked up by the session's Base; a project missing from the config counts as shown.
bool hiddenProject(const Config& c, const Session& s) {
  auto it = c.projects->find(s.Base);
  return it != c.projects->end() && it->second.hidden;
}

// Turns backslashes into slashes so the path matching below works on a single form.
std::string slashes(std::string s) {
  std::replace(s.begin(), s.end(), '\\', '/');
  return s;
}

void fill(HDC dc, int l, int t, int r, int b, COLORREF c) {
  RECT rc{l, t, r, b};
  fillRect(dc, rc, c);
}

// Local hour from 0 to 23; statusFor uses it for the late-night idle text.
int localHour() { return localTm(wallNow()).tm_hour; }

}  // namespace

// ---------------------------------------------------------------- colours and names

COLORREF statusColor(int status) {
  // Status values not listed here fall through to colDim.
  switch (status) {
    case stWorking:
    case stTool:
      return colAccent;
    case stPermission:
      return colWarn;
    case stInput:
    case stDone:
      return colOk;
    case stError:
      return colErr;
    case stEnded:
      return colMuted;
    default:
      return colDim;
  }
}

// 0 means no colour: the project is unknown, names no colour, or names a key that accentTable
// lacks.
COLORREF projectColor(const Config& c, const Session& s) {
  auto it = c.projects->find(s.Base);
  if (it == c.projects->end() || it->second.color.empty()) return 0;
  for (const auto& r : accentTable)
    if (it->second.color == r.key) return r.color;
  return 0;
}

// Matches on the lower-cased working directory but returns the folder in its original case. A path
// containing /.claude/worktrees/ after at least one character is a worktree whose folder is
// everything before that part. A path ending in /observer-sessions or containing /.claude-mem is
// an observer. C:\Code\App\.claude\worktrees\x gives a worktree with folder C:/Code/App.
helperInfo helperKind(const Session& s) {
  std::string p = slashes(s.Cwd);
  std::string q = asciiLower(p);
  size_t at = q.find("/.claude/worktrees/");
  if (at != std::string::npos && at > 0) return {"worktree", p.substr(0, at)};
  const std::string obs = "/observer-sessions";
  if ((q.size() >= obs.size() && q.compare(q.size() - obs.size(), obs.size(), obs) == 0) ||
      q.find("/.claude-mem") != std::string::npos)
    return {"observer", ""};
  return {};
}

std::string helperName(const Session& s) {
  helperInfo k = helperKind(s);
  if (k.kind == "observer") return L("Gedächtnis-Helfer");
  if (k.kind == "worktree") return std::string(L("Agent")) + " · " + projectName(s.Cwd);
  return s.Project;
}

// Parent candidates are local non-helper sessions that pass f, ordered working first and then most
// recently updated. A worktree joins the first candidate whose directory equals its root or whose
// Base equals the root's project name. A worktree with no match keeps no parent and lists as an
// ordinary row, and ended helpers are skipped. Observers get the parent "-", which hides them
// without placing them in any group.
std::map<std::string, std::vector<Session>> groupHelpers(const std::vector<Session>& sessions,
                                                         const std::function<bool(const Session&)>& f) {
  std::map<std::string, std::vector<Session>> result;
  helperParent.clear();
  std::vector<const Session*> candidates;
  for (const Session& s : sessions)
    if (helperKind(s).kind.empty() && !s.Cloud && f(s)) candidates.push_back(&s);
  // stable_sort keeps the snapshot order among sessions that tie.
  std::stable_sort(candidates.begin(), candidates.end(), [](const Session* a, const Session* b) {
    if (sessionWorking(*a) != sessionWorking(*b)) return sessionWorking(*a);
    return a->Updated > b->Updated;
  });
  for (const Session& h : sessions) {
    helperInfo k = helperKind(h);
    if (k.kind.empty() || h.Status == stEnded) continue;
    std::string parent;
    if (k.kind == "worktree") {
      std::string root = asciiLower(k.folder);
      std::string rootName = projectName(k.folder);
      for (const Session* c : candidates) {
        if (asciiLower(slashes(c->Cwd)) == root || c->Base == rootName) {
          parent = c->ID;
          break;
        }
      }
      if (parent.empty()) continue;
    } else {
      parent = "-";
    }
    helperParent[h.ID] = parent;
    if (k.kind == "worktree") result[parent].push_back(h);
  }
  return result;
}

// ---------------------------------------------------------------- session rows

void drawSessionIcon(HDC dc, int x, int cy, bool remote) {
  // A local cloud session gets the cloud icon. A remote one gets the 9 by 7 monitor grid, drawn at
  // two scaled pixels per cell and centred vertically on cy.
  if (!remote) {
    drawCloudIcon(dc, x, cy);
    return;
  }
  int u = int(2 * dpiScale + 0.5);
  int t = cy - u * 7 / 2;
  for (int r = 0; r < 7; r++)
    for (int k = 0; k < 9; k++)
      if (monitorIcon[r][k] == '#') fill(dc, x + u * k, t + u * r, x + u * (k + 1), t + u * (r + 1), 0x00F5C8AA);
}

// Draws one connector and one card for a whole helper group. A single helper shows its name and a
// larger group shows its count. The state reads ready when no helper works, otherwise the working
// count, and the age is the group's newest update. The connector uses the project colour, or else
// the status colour blended 35% toward the card.
int renderHelperRows(const painter& p, int x, int y, int width, const std::vector<Session>& list, COLORREF pc,
                     COLORREF stc) {
  COLORREF lc = pc ? pc : blend(stc, colCard, 0.35);
  int working = 0;
  clockTime newest{};
  for (const Session& s : list) {
    if (sessionWorking(s)) working++;
    if (s.Updated > newest) newest = s.Updated;
  }
  int h = sc(10) + lineSmall;
  int y1 = y + sc(3), mid = y1 + h / 2, bx = x + sc(26);
  if (p.draw) {
    // The vertical connector starts six scaled pixels above the row and so reaches into the gap
    // below the parent card.
    fill(p.dc, x + sc(14), y - sc(6), x + sc(14) + sc(2), mid + sc(1), lc);
    fill(p.dc, x + sc(14), mid - sc(1), bx - sc(4), mid + sc(1), lc);
    roundRect(p.dc, bx, y1, x + width, y1 + h, sc(10), colCard, noColor, 0);
  }
  p.mix(lc);
  // The texts go through the painter in both passes (nothing appears while measuring), so the
  // measuring pass sees the same row.
  std::string name = list.size() == 1 ? helperName(list[0]) : fillD(L("%d Agenten in Arbeitskopien"), list.size());
  int ty = y1 + (h - lineSmall) / 2;
  // The name gets at most two thirds of the width left after 40 scaled pixels, which leaves room
  // for the state and the age.
  int nw = std::min(p.measureW(name, fontSmall), (width - sc(40)) * 2 / 3);
  p.text(name, fontSmall, colText, bx + sc(10), ty, nw);
  std::string state;
  COLORREF stateColor = colDim;
  if (working == 0) {
    state = L("Bereit");
  } else {
    stateColor = colAccent;
    state = list.size() == 1 ? std::string(L("Arbeitet")) : fillD(L("%d arbeiten"), working);
  }
  int xs = bx + nw + sc(18);
  p.text(state, fontSmall, stateColor, xs, ty, x + width - xs - sc(40));
  p.text(ago(newest), fontSmall, colMuted, bx, ty, width - sc(26) - sc(10), false, 0, true);
  // The height depends on no text: the card plus six scaled pixels, because every text in it is a
  // single line.
  return sc(10) + lineSmall + sc(6);
}

// Shows at most three lines, taken in snapshot order from shown sessions that are working or
// waiting on the user. It returns 0 when none qualify, otherwise the lines plus four scaled
// pixels.
int renderActivityLines(const painter& p, int x, int y, int width, const std::vector<Session>& sessions) {
  Config c = getCfg();
  int sum = 0, lines = 0;
  for (const Session& s : sessions) {
    if (lines >= 3) break;
    if (hiddenProject(c, s)) continue;
    if (!(s.Status == stWorking || s.Status == stTool || s.Status == stPermission || s.Status == stInput ||
          s.Status == stError))
      continue;
    std::string t = sessionName(c, s) + " · " + shownText(s.Label);
    if (!s.Detail.empty()) t += " · " + shownDetail(s);
    t = oneLine(t, 200);
    COLORREF col = statusColor(s.Status);
    if (p.draw) {
      int top = y + sum + (lineSmall - sc(7)) / 2;
      roundRect(p.dc, x + sc(2), top, x + sc(2) + sc(7), top + sc(7), sc(7), col, noColor, 0);
    }
    p.text(t, fontSmall, col, x + sc(14), y + sum, width - sc(14));
    sum += lineSmall + sc(3);
    lines++;
  }
  return lines == 0 ? 0 : sum + sc(4);
}

// Each listed session gets a card that is measured with a non-drawing copy of the painter, then
// drawn with its stripe and content, with its helper group directly beneath. Ready and ended
// sessions, hidden projects and helpers are skipped. After maxSessions cards, one "more" line ends
// the list, and the loop stops once y passes the clip bottom.
int renderSessionList(const painter& p, const std::vector<Session>& sessions, const Config& c, int y) {
  int lm = sc(12), w = p.width - 2 * lm, R = lm + w;
  auto listable = [&](const Session& s) {
    return !hiddenProject(c, s) && s.Status != stReady && s.Status != stEnded;
  };
  auto helpers = groupHelpers(sessions, listable);
  int i = 0;
  for (const Session& s : sessions) {
    if (y >= p.clip.bottom) break;  // a redraw of the places above this card needs nothing more
    if (hiddenProject(c, s) || helperParent.count(s.ID) || s.Status == stReady || s.Status == stEnded) continue;
    if (i >= c.maxSessions) {
      y += p.text(fmtInt(L("+%lld weitere Sessions"), (long long)sessions.size() - i), fontSmall, colDim, lm, y, w) +
           sc(6);
      break;
    }
    std::string name = sessionName(c, s);
    COLORREF pc = projectColor(c, s);
    COLORREF nc = pc ? pc : colText;
    COLORREF stc = statusColor(s.Status);
    std::string label = shownText(s.Label);
    if (s.Subagents > 0) label += fmtInt(L(" · %lld Helfer"), s.Subagents);
    bool compact = c.displayMode == "compact";
    int top0 = y;

    // Lays out the card from top0 and returns its height. It runs for both measuring and drawing,
    // so the two cannot disagree. Compact mode puts the name, label pill and age on one line;
    // otherwise the name and age come first, then the pill, then up to two wrapped lines of
    // detail.
    auto content = [&](const painter& q) {
      int x1 = lm + sc(12), d = w - sc(24), top = top0 + sc(8);
      std::string age = ago(s.Updated);
      // The age's width is reserved so the name stops short of the right-aligned age.
      int aw = q.measureW(age, fontSmall) + sc(6);
      int end;
      if (compact) {
        int a = 0;
        if (s.Cloud) {
          if (q.draw) drawSessionIcon(q.dc, x1, top + lineBold / 2, s.Remote);
          a = sc(23);
        }
        int nw = std::min(q.measureW(name, fontBold), d / 2);
        q.text(name, fontBold, nc, x1 + a, top, nw);
        q.pill(label, stc, x1 + a + nw + sc(8), top + (lineBold - sc(4) - lineSmall) / 2, d - a - nw - sc(8) - aw);
        q.text(age, fontSmall, colMuted, x1, top + (lineBold - lineSmall) / 2, d, false, 0, true);
        end = top + lineBold;
      } else {
        int xn = x1;
        if (s.Cloud) {
          if (q.draw) drawSessionIcon(q.dc, x1, top + lineBold / 2, s.Remote);
          xn = x1 + sc(23);
        }
        q.text(name, fontBold, nc, xn, top, d + x1 - aw - xn);
        q.text(age, fontSmall, colMuted, x1, top + (lineBold - lineSmall) / 2, d, false, 0, true);
        int o = top + lineBold + sc(4);
        q.pill(label, stc, x1, o, d);
        if (!s.Detail.empty()) {
          o += lineSmall + 2 * sc(4);
          o += q.text(shownDetail(s), fontSmall, colDim, x1, o, d, true, 2);
        } else {
          o += lineSmall + sc(4);
        }
        end = o;
      }
      return end + sc(8) - top0;
    };

    painter m = p;
    m.draw = false;
    int height = content(m);
    COLORREF stripe = noColor;
    // Precedence: the project colour, else a status colour that alternates toward the card on
    // blink ticks while the session works, else the status colour. It is mixed in because the
    // blink changes the frame.
    if (pc)
      stripe = pc;
    else if (sessionWorking(s))
      stripe = panelState.blinkPhase ? blend(stc, colCard, 0.5) : stc;
    else if (s.Status != stReady && s.Status != stEnded)
      stripe = stc;
    p.mix(stripe);
    if (p.draw) {
      // The copy m shares the signature pointer and has already fed the texts into it, so content
      // runs on p here only to draw.
      drawCardBox(p.dc, lm, y, R, y + height, sc(14), noColor);
      if (stripe != noColor)
        roundRect(p.dc, lm + sc(4), y + sc(10), lm + sc(8), y + height - sc(10), sc(4), stripe, noColor, 0);
      content(p);
    }
    y += height;
    auto hl = helpers.find(s.ID);
    if (hl != helpers.end()) y += renderHelperRows(p, lm, y, w, hl->second, pc, stc);
    y += sc(6);
    i++;
  }
  return y;
}

bool dismissAt(int, int) { return false; }

// Records each project's cloud flag and last-seen second. A known project is rewritten only when
// seen more than 3600 s after its stored time, and empty or "Claude" bases are skipped. The return
// value tells updateCfgIf whether anything changed.
bool trackProjectsInto(Config& c, const std::vector<Session>& sessions) {
  bool changed = false;
  for (const Session& s : sessions) {
    if (s.Base.empty() || s.Base == "Claude") continue;
    int64_t seen = std::chrono::duration_cast<std::chrono::seconds>(s.Updated.time_since_epoch()).count();
    auto it = c.projects->find(s.Base);
    if (it != c.projects->end() && seen - it->second.lastSeen <= 3600) continue;
    // operator[] creates the entry for a project not yet known.
    ProjectCfg& e = c.projects.edit()[s.Base];
    e.cloud = s.Cloud;
    e.lastSeen = seen;
    changed = true;
  }
  return changed;
}

void trackProjects(const std::vector<Session>& sessions) {
  updateCfgIf([&](Config* c) { return trackProjectsInto(*c, sessions); });
}

// ---------------------------------------------------------------- request card

int renderRequestCard(const painter& p, const Config& c, const Pending& r, size_t openCount, int y, int mc) {
  // The card is measured with a non-drawing copy, then drawn with a border that blinks toward the
  // fill and a small pointer above it placed by the mascot column mc. Both the border colour and
  // mc are mixed into the fingerprint.
  int lm = sc(12), w = p.width - 2 * lm, R = lm + w;
  int x0 = lm + sc(12), wi = w - sc(24);
  // The title is chosen by tool (plan finished, question, otherwise permission) and translated
  // when drawn.
  const char* title = "Darf ich das?";
  if (r.Tool == "ExitPlanMode") title = "Mein Plan ist fertig!";
  if (r.Tool == "AskUserQuestion") title = "Ich hab eine Frage!";
  COLORREF cc = blinkByKey(c.blinkColor);
  std::string where = r.Project;
  // Three open requests show the project followed by "  +2".
  if (openCount > 1) where += fmtInt("  +%lld", (long long)openCount - 1);
  std::string summary = shownText(r.Summary);
  // For a question, its first question's text replaces the summary.
  if (r.Tool == "AskUserQuestion" && !r.Questions.empty()) summary = r.Questions.front().Text;
  std::vector<dline> diff;
  if (c.showDiff) diff = pendingDiff(r, 6);
  std::string hint = std::string(L("Drück ")) + c.hotkey + L(" zum Antworten");

  auto content = [&](const painter& q) {
    q.text(L(title), fontBold, cc, x0, y + sc(9), wi);
    q.text(where, fontSmall, colDim, x0, y + sc(9) + (lineBold - lineSmall) / 2, wi, false, 0, true);
    int y1 = y + sc(9) + lineBold + sc(3);
    int hs = q.text(summary, fontNormal, colText, x0, y1, wi, true, 3);
    int y2 = y1 + hs + sc(6);
    if (c.showDiff) y2 += renderDiff(q, x0, y2, wi, diff);
    int hh = q.text(hint, fontSmall, colDim, x0, y2, wi);
    return y2 + hh + sc(9) - y;
  };

  painter m = p;
  m.draw = false;
  int height = content(m);
  COLORREF bc = cc;
  if (panelState.blinkPhase && c.blink) bc = blend(cc, requestFill, 0.45);
  p.mix(bc);
  p.mix(mc);
  if (p.draw) {
    roundRect(p.dc, lm, y, R, y + height, sc(16), requestFill, bc, sc(2));
    // The pointer's rows start six scaled pixels above the card, near the middle of the mascot
    // column at lm + mc / 2, and each row narrows from both sides.
    int c7 = sc(7), cx = lm + mc / 2;
    for (int i = 0; i < c7; i++)
      fill(p.dc, cx + i - c7, y - sc(6) + i, cx + c7 - i - i / 2, y - sc(6) + i + 1, requestFill);
    content(p);
  }
  return height;
}

// ---------------------------------------------------------------- the panel

namespace {

// The newest toasts, newest first; adds their heights to y.
int drawToasts(const painter& p, const std::vector<Toast>& toasts, size_t count, int lm, int w, int y) {
  // Each toast wraps to at most two lines with four scaled pixels after it; a count beyond the
  // list's size is ignored.
  for (size_t i = 0; i < count && i < toasts.size(); i++) {
    const Toast& t = toasts[toasts.size() - 1 - i];
    y += p.text("♥ " + shownText(t.Text), fontSmall, t.Color, lm + sc(4), y, w - sc(4), true, 2) + sc(4);
  }
  return y;
}

// With pet mode and the menu open, the panel shows only a title line, the menu, and on the right
// either "needs you" or, with the game on, the coin and streak counts.
int petMenuPanel(const painter& p, const Config& c, const Snapshot& snap, int lm, int w) {
  int y = sc(12);
  std::string title = "🩵 " + (c.mascotName.empty() ? std::string("Pemmi") : c.mascotName);
  bool game = gameOn(c);
  if (game) title += "  ·  " + std::string(L("Level")) + " " + std::to_string(playLevel());
  p.text(title, fontBold, colAccent, lm, y, w);
  int ry = y + (lineBold - lineSmall) / 2;
  if (!snap.pending.empty() || needsAttention(snap.sessions, snap.pending)) {
    p.text(L("braucht dich"), fontSmall, colWarn, lm, ry, w, false, 0, true);
  } else if (game) {
    const nlohmann::json& ps = *c.playState;
    int64_t coins = jsonInt(ps, "coins"), streak = jsonInt(ps, "streak");
    p.text("🪙 " + std::to_string(coins) + "  🔥 " + std::to_string(streak), fontSmall, 0x0050D2FA, lm, ry, w, false,
           0, true);
  }
  y += sc(8) + lineBold;
  // buildMenu runs before renderMenu so the menu reflects this snapshot.
  buildMenu(snap.sessions, snap.pending);
  y = renderMenu(p, lm, y, w);
  return y + sc(2);
}

}  // namespace

// Walking and flying come from the activity, with grabbed counting as flying.
mascotState mascotNow() {
  mascotState m;
  m.walking = mascot.activity == mascotActivity::walking;
  m.flying = (mascot.activity == mascotActivity::grabbed || mascot.activity == mascotActivity::flying);
  m.awayAt = mascot.awayAt;
  if (steadyNow() < speech.until) m.speech = speech.text;
  m.speaking = steadyNow() < speech.until;
  return m;
}

statusLine statusFor(const Config& c, int mood, const mascotState& m, int hour,
                     const std::pair<std::string, COLORREF>& net) {
  // Later rules win.
  static const COLORREF* moodColors[4] = {&colDim, &colAccent, &colWarn, &colOk};
  // Out-of-range moods read as idle, which keeps both table lookups in bounds. Overrides apply in
  // this order: mood text, late-night idle text (23:00 to 05:59), network status, pet mode and
  // offline (both only when idle), walking, flying, visiting, and finally speech.
  if (mood < moodIdle || mood > moodDone) mood = moodIdle;
  statusLine st{L(moodTextTable[mood]), *moodColors[mood]};
  if (mood == moodIdle && (hour >= 23 || hour < 6)) st.text = L("schlummert … es ist spät");
  if (!net.first.empty()) st = {net.first, net.second};
  if (c.claudeOff && mood == moodIdle) st = {L("Haustier-Modus 🐾"), 0x00AA96FF};
  if (c.offline && mood == moodIdle) st = {L("Schlafmodus – fürs Team offline"), colSleep};
  if (m.walking) st = {L("macht einen Spaziergang …"), colInfo};
  if (m.flying) st = {L("fliiiegt!"), colInfo};
  if (!m.awayAt.empty()) st = {std::string(L("ist zu Besuch bei")) + " " + m.awayAt, colInfo};
  if (m.speaking) st = {"„" + m.speech + "“", 0x00AA96FF};
  return st;
}

// The header: the mascot area, the title line with its hint and the status line. Returns the
// y below it; *mascotCol is the width of the mascot column (0 when the mascot is off).
static int renderHeader(const painter& p, const Config& c, const Snapshot& snap, int y, int* mascotCol) {
  const auto& sessions = snap.sessions;
  const auto& requests = snap.pending;
  int lm = sc(12), w = p.width - 2 * lm;
  // A worn frame also counts as an outfit that moves.
  const itemart::Item* frame = wornDB("frame", c);
  headIn in;
  in.sessionMood = currentMood(sessions, requests);
  in.offline = c.offline;
  in.menuOpen = menuState.open;
  in.capturing = hotkeyState.capturing;
  in.petMode = c.petMode;
  in.mascotPos = c.mascotPos;
  in.mascotFree = mascotFree();
  in.hat = headItem(c);
  in.trick = trickActive();
  in.feelings = emotionFactsAt(c.animFeelings, sessions, requests, isTired(sessions), wallNow());
  in.tool = toolAccessory(sessions);
  in.outfitMoves = frame || dressedMotionOf(c).moves;
  const headLook look = headLookAt(in);
  int m = look.mood;

  // Mascot area.
  int k = int(std::clamp<int64_t>(c.mascotScale, 2, 4));
  // The mascot scale is clamped to 2..4 and then DPI-scaled: scale 3 at 1.25 gives a unit of 4 and
  // a 60 by 48 area.
  int u = int(k * dpiScale + 0.5);
  int mw = 15 * u, mh = 12 * u;
  bool right = look.where == headLook::seat::right, off = look.where == headLook::seat::off;
  int mx = right ? lm + w - mw : lm;
  int mc = mw;
  // With the mascot off, the area keeps the height of the title and status lines, and the mascot
  // column is zero wide.
  if (off) {
    mh = lineTitle + lineSmall + sc(6);
    mc = 0;
  }
  mascotRect = off ? RECT{lm, y, lm, y} : RECT{mx, y + sc(4), mx + mc, y + sc(4) + mh};
  // What the drawing pass shows of the mascot area; tick-driven poses repaint on every tick,
  // the dozing letters only when they move.
  p.mix((uint64_t(off) << 1) | uint64_t(look.away));
  // The fingerprint takes seat, away state, mood and unit. The moving signature takes the tick for
  // animated poses, or for dozing only the letters' three-step position: ticks 0 to 5 give 0, 0,
  // 1, 1, 2, 2.
  p.mix((uint64_t(m) << 32) | uint32_t(u));
  const painter mv = p.moving();
  if (look.home) {
    for (char ch : look.hat + "|" + look.emotion + "|" + look.tool) p.mix(uint8_t(ch));
    mv.mix(look.still ? uint64_t(look.dozing ? (panelState.tickCount / 2) % 3 : 0) : uint64_t(panelState.tickCount));
  }
  if (p.draw && !off) {
    if (look.away) {
      // Away: three small blocks at alternating heights stand in for the mascot.
      int b = y + sc(4) + mh;
      for (int i = 0; i < 3; i++)
        fill(p.dc, mx + sc(6) + i * sc(14), b - sc(6) - (i % 2) * sc(4), mx + sc(12) + i * sc(14),
             b - sc(2) - (i % 2) * sc(4), colBorder);
    } else {
      if (frame) drawDBFrame(p.dc, frame, mx - u, y + sc(4) - 2 * u, 17, 15, u, dbT());
      if (look.trick) {
        drawTrickFrame(p.dc, mx, y + sc(4), u);
      } else {
        // Effects are applied in order: idle, reaction, emote, then dance.
        petFX fx = mascotFx();
        int dm = m;
        idleFx(fx, dm);
        reactionFx(fx);
        emoteFx(fx);
        danceFx(fx, dm, int(panelState.tickCount));
        dressing d;
        d.head = look.hat;
        d.accessory = look.tool;
        d.overOutfit = [&](POINT b) {
          drawMyCarry(p.dc, b, u);
          drawNotes(p.dc, b.x + mw, b.y + 3 * u, std::max(1, u / 2));
          drawFaceExtras(p.dc, b, u, isTired(sessions), look.tool);
        };
        POINT b = drawDressed(p.dc, mx, y + sc(4), u, dm, int(panelState.tickCount), fx, d);
        if (look.nightcap) {
          sprite(p.dc, b.x, b.y, u, 0, -5, nightcapRows, sleepCapColors);
          drawZzz(p.dc, right ? mx - sc(30) : mx + mw - sc(4), y + sc(22), sc(2));
        }
        if (!look.emotion.empty())
          drawEmotion(p.dc, right ? mx + sc(6) - 9 * sc(2) : mx + mw - sc(6), y + sc(10), sc(2), look.emotion,
                      int(panelState.tickCount));
        if (look.dozing) {
          // The letters rise one to three scaled steps with the tick and are drawn through mv, so
          // only the moving signature sees them.
          int zy = y - sc(2) * int((panelState.tickCount / 2) % 3 + 1);
          int zx = right ? mx - sc(22) : mx + mw;
          mv.text(L("z"), fontSmall, colDim, zx, zy + sc(8), sc(12));
          mv.text(L("Z"), fontBold, colDim, zx + sc(8), zy, sc(14));
        }
      }
    }
  }

  // Title line.
  int tx = lm, tw = w;
  // With the mascot shown, the title column sits beside it on the side the mascot leaves free.
  if (!off) {
    tw = w - mw - sc(14);
    if (!right) tx = lm + mw + sc(14);
  }
  int ty = y + sc(4) + (mh - lineTitle - lineSmall) / 2;
  p.text(c.mascotName.empty() ? std::string("Pemmi") : c.mascotName, fontTitle, colAccent, tx, ty, tw);
  std::string hint = c.hotkey;
  if (menuState.open) hint = L("Menü offen");
  if (hotkeyState.taken) hint = L("Hotkey belegt!");
  std::string badge = windowCalls().titleText(c);
  if (!badge.empty()) hint = "„" + badge + "“  ·  " + hint;
  // Offline swaps the hint for a sleep badge unless the menu is open or the hotkey is taken.
  if (!c.offline || menuState.open || hotkeyState.taken) {
    p.text(hint, fontSmall, colMuted, tx, ty + (lineTitle - lineSmall) / 2, tw, false, 0, true);
  } else {
    std::string sleepText = L("Offline · schläft");
    sleepBadge(p, tx + tw - p.measureW(sleepText, fontSmall) - sc(26), ty + (lineTitle - lineSmall) / 2 - sc(2),
               sleepText);
  }

  statusLine st = statusFor(c, m, mascotNow(), localHour(), netStatus());
  std::string status = st.text;
  COLORREF stc = st.color;

  // Helper minis.
  long long n = 0;
  // Up to four mini mascots stand for the total subagent count, right-aligned in the title column;
  // more than four adds a count, so 6 subagents show four minis and "+2". viewState.minis holds
  // their rectangle and stays empty when there are none.
  for (const Session& s : sessions) n += s.Subagents;
  int mr = 0;
  viewState.minis = RECT{};
  if (n >= 1) {
    int v = sc(2), step = 15 * v + sc(4);
    int kk = int(std::min<long long>(n, 4));
    mr = kk * step;
    p.mix(uint64_t(kk) << 40);
    mv.mix(uint64_t(panelState.tickCount));
    viewState.minis = RECT{tx + tw - mr, y + sc(4) + mh - 12 * v, tx + tw, y + sc(4) + mh};
    if (p.draw) {
      const mascotLook look = lookOf(c);
      for (int i = 0; i < kk; i++)
        drawMascot(p.dc, look, tx + tw + i * step - mr, y + sc(4) + mh - 12 * v, v, moodWorking,
                   int(panelState.tickCount) + i, petFX{});
    }
    if (n > 4)
      p.text(fmtInt("+%lld", n - 4), fontSmall, colDim, tx, y + sc(4) + mh - lineSmall, tw - mr - sc(4), false, 0,
             true);
  }
  // The status line stops short of the minis.
  p.text(status, fontSmall, stc, tx, ty + lineTitle, tw - mr - sc(6));
  *mascotCol = mc;
  return y + mh + sc(12);

}

int render(const painter& p) {
  // Returns the content height. The mini variant renders only the header and the inbox prompt. y
  // is checked against the clip bottom at several points, so a partial redraw stops once it is
  // below the clip.
  Config c = getCfg();
  Snapshot snap = sessionState.snapshot();
  const auto& sessions = snap.sessions;
  const auto& requests = snap.pending;
  int lm = sc(12), w = p.width - 2 * lm, R = lm + w;
  // Mouse mode or an open menu leaves extra top room for the collapse button drawn at the top.
  int y = ((panelState.mouseMode || menuState.open) && !p.mini) ? sc(44) : sc(20);

  if (c.petMode && menuState.open && !hotkeyState.capturing && !p.mini) return petMenuPanel(p, c, snap, lm, w);

  int mc = 0;
  y = renderHeader(p, c, snap, y, &mc);

  // Cards under the header.
  const painter& q = p;
  y += renderInboxPrompt(q, lm, y, w);
  if (!p.mini && !menuState.open) {
    y += renderAwaySummary(q, lm, y, w);
    y += renderUploadStatus(q, lm, y, w);
    y += renderDownloadStatus(q, lm, y, w);
  }
  if (p.mini) return y;

  // Collapse button.
  bool collapsed = c.collapsed && !menuState.open && !hotkeyState.capturing;
  // An open menu or a capture always shows the panel expanded, while the button's label follows
  // the saved setting.
  std::string label = c.collapsed ? L("Ausklappen") : L("Einklappen");
  int bw = p.measureW(label, fontSmall) + sc(26);
  viewState.collapse = RECT{R - bw, sc(10), R, sc(10) + lineSmall + sc(6)};
  // fresh stays true for 400 ms after a toggle and highlights the button; mixing it in makes the
  // end of the highlight repaint.
  bool fresh = !longerAgo(viewState.collapseToggledAt, steadyNow(), std::chrono::milliseconds(400));
  p.mix((uint64_t(collapsed) << 3) | (uint64_t(c.collapsed) << 2) | (uint64_t(fresh) << 1) | uint64_t(panelState.mouseMode));
  if (p.draw && (collapsed || panelState.mouseMode || menuState.open)) {
    std::string arrow = c.collapsed ? "▾" : "▴";
    if (panelState.mouseMode || menuState.open) {
      roundRect(p.dc, viewState.collapse.left, viewState.collapse.top, viewState.collapse.right, viewState.collapse.bottom, lineSmall,
                fresh ? colAccent : colCard, colBorder, sc(1));
      p.text(arrow + " " + label, fontSmall, colText, viewState.collapse.left + sc(10), viewState.collapse.top + sc(3),
             bw - sc(14));
    } else {
      p.text(arrow, fontBold, colDim, R - sc(14), sc(2), sc(14));
    }
  }
  if (y >= p.clip.bottom) return y;
  y += renderUsage(q, lm, y, w);
  if (!collapsed) y += renderTeamBar(q, lm, y, w);
  // The news card gives way to the menu and to a waiting request, whose card stays where it is.
  if (!menuState.open && requests.empty() && !hotkeyState.capturing && !panelState.mouseMode && !collapsed) y += renderNews(q, lm, y, w);

  // The body.
  if (y >= p.clip.bottom) return y;
  // Capture, menu and mouse card each end the body, checked in that order.
  if (hotkeyState.capturing) return y + renderCaptureCard(p, lm, y, w) + lm;
  if (menuState.open) {
    buildMenu(sessions, requests);
    y = renderMenu(p, lm, y, w);
    return y + sc(4);
  }
  if (panelState.mouseMode && !collapsed) return y + renderMouseCard(p, lm, y, w) + lm;

  // The first request's card comes before the sessions and gets mc so its pointer lines up with
  // the mascot.
  if (!requests.empty()) {
    y += sc(6);
    y += renderRequestCard(p, c, *requests.front(), requests.size(), y, mc) + sc(10);
  }
  if (!panelState.hooksOK) {
    y += p.text(L("Noch nicht mit Claude Code verbunden → Tray-Icon › Einstellungen › „Hooks neu installieren“"),
                fontSmall, colErr, lm, y, w, true, 2) +
         sc(8);
  }
  if (collapsed) {
    y += renderActivityLines(p, lm, y, w, sessions);
    y += renderChats(q, lm, y, w, true);
  }
  // When collapsed or with sessions hidden, only the newest toast follows.
  if (collapsed || c.hideSessions) {
    y = drawToasts(p, snap.toasts, 1, lm, w, y);
    return y + sc(4);
  }
  y = renderSessionList(p, sessions, c, y);
  if (y >= p.clip.bottom) return y;
  y += renderChats(q, lm, y, w, false);
  // Compact mode leaves out the live section, and up to two toasts close the panel.
  if (c.displayMode != "compact") y += renderLive(p, lm, y, w, sessions);
  y = drawToasts(p, snap.toasts, 2, lm, w, y);
  return y + sc(6);
}
