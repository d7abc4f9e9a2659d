// What the courier shows outside the settings window: the load the mascot carries, the note sign
// of a guest, the accept, upload and download cards of the panel, the texts the menu and the Post
// section share, the dropped file, and the courier's menu rows. GUI thread; everything is drawn
// from copies taken under courierMu.
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <map>

#include "base/config.h"
#include "base/i18n.h"
#include "base/text.h"
#include "base/wide.h"
#include "bridge/toast.h"
#include "mascot/mascot.h"
#include "kit/menu.h"
#include "kit/paint.h"
#include "team/courier.h"
#include "team/prank.h"
#include "team/teamboard.h"
#include "team/team.h"
#include "web/update.h"
#include "win/tables.h"
#include "win/win32.h"
#include "kit/windows.h"

using namespace std::chrono_literals;

namespace {

// Each string is one row of a sprite, and each letter picks its colour from loadColors; the parcel
// and the envelope both fill six columns by four rows.
const std::vector<std::string> parcelRows{".BBBB.", "BBYBBB", "BBYBBB", "BBYBBB"};
const std::vector<std::string> envelopeRows{"WWWWWW", "WKWWKW", "WWKKWW", "WWWWWW"};
const std::vector<std::string> rocketRows{".Y.", "RRR", "RWR", "RRR", "K.K"};
// COLORREF values are read by GDI as 0x00BBGGRR, so these constants are stored in blue-green-red
// byte order.
const std::map<char, COLORREF> loadColors{{'W', 0xF0F8FA}, {'K', 0x8C96A0}, {'B', 0x5082B4}, {'Y', 0x5AC8F0}};
const std::map<char, COLORREF> rocketColors{{'Y', 0x50D2FA}, {'R', 0x3C3CDC}, {'W', 0xF0F5FA}, {'K', 0x3296FA}};
constexpr COLORREF signPost = 0x2D5078, signPaw = 0x5777D9, signBoard = 0x4678AA, signPaper = 0xE1F8FF,
                   signText = 0x1E283C;
constexpr COLORREF colSecondary = 0xB2BBC8;  // the settings window's secondary text
constexpr uint32_t colTeamSwitch = 0xAA96FF, colFirework = 0x5AB4FA;

// Clamps to [0, 1] first, then truncates: 0.999 gives 99, 1.2 gives 100 and -0.1 gives 0, so a bar
// label never shows more than 100 %.
int percent(double v) { return int(std::clamp(v, 0.0, 1.0) * 100); }

// The card of a parcel on its way: sprite, one line of text and, with progress, a bar.
int statusCard(const painter& p, int x, int y, int w, int h, const std::string& text, COLORREF colour, bool file,
               std::optional<double> progress, COLORREF barColour) {
  // Without p.draw only the text below runs, so a measuring pass still gets the text's effect and
  // the same returned height.
  if (p.draw) {
    roundRect(p.dc, x, y, x + w, y + h, sc(10), colCard, 0xFFFFFFFF, 0);
    // The sprite's rows 8 to 11 of the body hold the load: its top-left goes to (x + 6, mid).
    int s = sc(2);
    // Exactly one of file and !file is true, so the card shows either the parcel or the envelope,
    // never both.
    drawCarry(p.dc, x + sc(6) - 4 * s, y + (h - sc(8)) / 2 - 8 * s, s, file, !file);
  }
  p.text(text, fontSmall, colour, x + sc(22), y + sc(5), w - sc(30));
  // The bar is not clamped here, so a progress above 1 would draw past the track.
  if (progress && p.draw) {
    int bw = w - sc(30), top = y + h - sc(8);
    roundRect(p.dc, x + sc(22), top, x + sc(22) + bw, y + h - sc(4), sc(4), colBorder, 0xFFFFFFFF, 0);
    int part = int(*progress * bw);
    // The fill starts only once it is wider than sc(3); with bw = 200 and progress 0.01, part is 2
    // and only the empty track shows.
    if (part > sc(3)) roundRect(p.dc, x + sc(22), top, x + sc(22) + part, y + h - sc(4), sc(4), barColour, 0xFFFFFFFF, 0);
  }
  // The whole percent is mixed, not the raw fraction, so only a change of at least one percent
  // changes what the painter collects.
  if (progress) p.mix(uint64_t(percent(*progress)));
  return h + sc(6);
}

// Returns "" for an id that is not among the online mates; callers take an empty name to mean no
// recipient is shown.
std::string mateName(const std::vector<teamMember>& online, const std::string& id) {
  for (const auto& m : online)
    if (m.id == id) return m.name;
  return "";
}

}  // namespace

// Only the first dropped file is queried and any others are ignored; DragFinish frees the drop
// right after the copy, whatever the result.
void onDropFiles(HDROP drop) {
  if (!drop) return;
  wchar_t buf[1024];
  UINT n = DragQueryFileW(drop, 0, buf, 1024);
  DragFinish(drop);
  // n is 0 when the query fails, and the name is passed on only when it is between 1 and 1023
  // characters long.
  if (n > 0 && n < 1024) attachFile(u8(std::wstring(buf, n)));
}

// A file wins over a note; with neither set, nothing is drawn.
void drawCarry(HDC dc, int x, int y, int scale, bool file, bool note) {
  if (file)
    sprite(dc, x, y, scale, 4, 8, parcelRows, loadColors);
  else if (note)
    sprite(dc, x, y, scale, 4, 8, envelopeRows, loadColors);
}

void drawMyCarry(HDC dc, POINT body, int px) {
  auto a = getAttach();
  if (!a) return;
  drawCarry(dc, body.x, body.y, px, !a->name.empty(), !a->note.empty());
  // The rocket uses the same body origin with its own offset of 13 and 2, so it shows beside the
  // parcel or envelope.
  if (a->firework) sprite(dc, body.x, body.y, px, 13, 2, rocketRows, rocketColors);
}

void drawNoteSign(HDC dc, const painter& p, int areaW, int top, int bodyX, int bodyY, int c, const std::string& text) {
  // std::max is applied last, so sc(90) wins even when areaW - sc(16) is narrower than that.
  int w = std::max(sc(90), std::min(p.measureW(text, fontSmall) + sc(28), areaW - sc(16)));
  // The board is high enough for three small lines plus sc(12) of margin, which matches the
  // three-line cap of the p.text call below.
  int bottom = top + 3 * lineSmall + sc(26) - sc(14);
  int left = (areaW - w) / 2;
  // There are two posts, at the body's columns 1 and 13, running from under the board to body row
  // 8; each gets a paw across rows 7 to 9.
  for (int px : {bodyX + c, bodyX + 13 * c}) {
    fillRect(dc, RECT{px, bottom - sc(2), px + c, bodyY + 8 * c}, signPost);
    fillRect(dc, RECT{px - c / 2, bodyY + 7 * c, px + c + c / 2, bodyY + 9 * c}, signPaw);
  }
  roundRect(dc, left, top, left + w, bottom, sc(6), signBoard, signPost, sc(2));
  roundRect(dc, left + sc(5), top + sc(5), left + w - sc(5), bottom - sc(5), sc(4), signPaper, 0xFFFFFFFF, 0);
  p.text(text, fontSmall, signText, left + sc(12), top + sc(8), w - sc(24), true, 3);
}

std::pair<std::string, uint32_t> attachStatusText(const std::optional<attachment>& a) {
  // Uploading is checked first, then an error, then the ready text, so an error is shown only once
  // the upload has stopped.
  if (!a) return {L("Das Maskottchen trägt gerade nichts."), colSecondary};
  if (a->uploading)
    return {fillArgs(L("Packe %s ein … %d %%"), {a->name, std::to_string(percent(a->progress))}), colWarn};
  if (!a->err.empty()) return {a->err, colErr};
  std::vector<std::string> parts;
  if (!a->name.empty()) parts.push_back(L("Datei") + std::string(" ") + a->name + " (" + humanSize(a->size) + ")");
  if (!a->note.empty()) parts.push_back(L("Notiz"));
  if (a->firework) parts.push_back(L("Feuerwerk"));
  std::string text = L("Bereit zum Werfen:") + std::string(" ");
  // With a file, a note and a firework, the text reads "Bereit zum Werfen: Datei a.txt (<size>) +
  // Notiz + Feuerwerk"; an empty parcel keeps only the prefix.
  for (size_t i = 0; i < parts.size(); i++) text += (i ? " + " : "") + parts[i];
  return {text, colOk};
}

std::string inboxTitle(const inboxItem& it) {
  // A parcel whose details have not come yet has no name, so only the sender can be shown.
  if (!it.loaded) return L("Post von") + std::string(" ") + it.from + " – " + L("wird geladen …");
  if (!it.name.empty())
    return L("Datei von") + std::string(" ") + it.from + ": " + it.name + " (" + humanSize(it.size) + ")";
  return L("Notiz von") + std::string(" ") + it.from;
}

int renderInboxPrompt(const painter& p, int x, int y, int w) {
  auto e = promptItem();
  if (!e) return 0;
  std::string hot = trimSpace(getCfg().hotkey);
  bool file = !e->name.empty();
  // The card is laid out twice with the same code: once to measure its height, and once to draw
  // text over the background that height allows.
  auto layout = [&](const painter& q) {
    int t = y + sc(10);
    std::string title = file ? L("Datei von") + std::string(" ") + e->from + ": " + e->name + " (" + humanSize(e->size) + ")"
                             : L("Notiz von") + std::string(" ") + e->from;
    t += q.text(title, fontBold, colAccent, x + sc(12), t, w - sc(24), true, 2) + sc(3);
    if (!e->note.empty()) t += q.text(e->note, fontSmall, colText, x + sc(12), t, w - sc(24), true, 4) + sc(3);
    std::string hint = std::string(file ? L("Annehmen?") : L("Kopieren?")) + " " + L("Menü öffnen") + " (" + hot + ") " +
                       L("und auswählen") + " – " + L("sonst nach 15 s abgelehnt");
    // The card names a program file as such before the user accepts it.
    if (file && isRiskyFile(e->name))
      t += q.text(L("Achtung: Programmdatei – nur bei vertrauenswürdigem Absender öffnen"), fontSmall, colErr,
                  x + sc(12), t, w - sc(24), true, 2) + sc(3);
    int hh = q.text(hint, fontSmall, colDim, x + sc(12), t, w - sc(24), true, 2);
    return t + hh + sc(14) - y;
  };
  // The measuring copy neither draws nor records what is shown, and while drawing it also drops
  // sig, so the real pass is the only one that counts.
  painter measure = p;
  measure.draw = false;
  measure.shown = nullptr;
  if (p.draw) measure.sig = nullptr;
  int h = layout(measure);
  if (p.draw) roundRect(p.dc, x, y, x + w, y + h, sc(14), colCard, colAccent, sc(1));
  if (p.draw) layout(p);
  // arrived is reset by expireInbox while the user is idle, so the countdown bar fills again.
  double age = std::chrono::duration<double>(steadyNow() - e->arrived).count();
  // At age 6 s with w - sc(24) = 300, bar = 0.6 * 300 = 180; after 15 s it is 0 and is no longer
  // drawn.
  int bar = int(std::max(0.0, 1 - age / 15.0) * (w - sc(24)));
  if (p.draw && bar > 0) fillRect(p.dc, RECT{x + sc(12), y + h - sc(7), x + sc(12) + bar, y + h - sc(4)}, colAccent);
  p.mix(uint64_t(bar));
  return h + sc(8);
}

int renderUploadStatus(const painter& p, int x, int y, int w) {
  auto a = getAttach();
  // A parcel holding no note, file or firework takes no card and no height.
  if (!a || (a->name.empty() && a->note.empty() && !a->firework)) return 0;
  std::string text;
  COLORREF colour;
  std::optional<double> bar;
  if (a->uploading) {
    text = fillArgs(L("Packe %s ein … %d %%"), {a->name, std::to_string(percent(a->progress))});
    colour = colWarn;
    bar = a->progress;
  } else if (!a->err.empty()) {
    text = a->err;
    colour = colErr;
  } else {
    text = attachStatusText(a).first;
    colour = colOk;
    auto online = onlineOthers();
    std::string to = mateName(online, a->target);
    // The recipient is named only when more than one mate is online, which matches the menu, where
    // the target row also appears only then.
    if (online.size() > 1 && !to.empty()) text += " → " + to;
  }
  // The extra sc(6) makes room for the progress bar during an upload.
  int h = lineSmall + sc(10) + (bar ? sc(6) : 0);
  return statusCard(p, x, y, w, h, text, colour, !a->name.empty(), bar, colWarn);
}

int renderDownloadStatus(const painter& p, int x, int y, int w) {
  int sum = 0;
  // Cards are stacked by using the running sum as the y offset; with no downloads the result is 0.
  for (const auto& e : inboxSaving()) {
    std::string text = fillArgs(L("Lade %s von %s … %d %%"), {e.name, e.from, std::to_string(percent(e.prog))});
    sum += statusCard(p, x, y + sum, w, lineSmall + sc(16), text, colInfo, true, e.prog, colInfo);
  }
  return sum;
}

std::vector<mItem> courierMenuItems() {
  std::vector<mItem> rows;
  auto textRow = [&](const std::string& text, uint32_t colour) {
    mItem r;
    r.kind = rowText;
    r.text = text;
    r.color = colour;
    rows.push_back(r);
  };
  // A parcel's rows are known by its file id and their action, so the highlight stays on them
  // while the label counts the download up, and never slips to another parcel's row of that text.
  auto add = [&](const std::string& id, mItem r) {
    r.id = id;
    rows.push_back(std::move(r));
  };
  // Each entry gets a header, then its note and error as text rows, then its actions.
  for (const auto& e : inboxCopy()) {
    mItem h;
    h.kind = rowHeader;
    h.text = inboxTitle(e);
    h.color = colAccent;
    rows.push_back(h);
    if (!e.note.empty()) textRow(e.note, 0);
    if (!e.err.empty()) textRow(e.err, colErr);
    std::string id = e.fileID;
    // Only a loaded file without error can be saved; a note, an entry still loading or a failed
    // one lands in the else branch.
    if (e.loaded && !e.name.empty() && e.err.empty()) {
      // While saving, the row shows the percent; choosing it again does nothing, because saveInbox
      // returns early for an entry already saving.
      std::string label = e.saving ? fillArgs(L("Lade … %d %%"), {std::to_string(percent(e.prog))}) : L("Datei speichern");
      std::string sub = isRiskyFile(e.name) ? L("Achtung: Programmdatei – nur bei vertrauenswürdigem Absender öffnen")
                                            : L("nach Downloads\\Brelvo Desktop Overlay");
      add(id + "/save", selRow(label, colOk, [id] { saveInbox(id); }, sub));
      add(id + "/decline", selRow(L("Ablehnen"), colDim, [id] { declineInbox(id); }));
    } else {
      if (!e.note.empty()) {
        // The note is captured by value, so the row's action still has it if the entry is removed
        // meanwhile.
        std::string note = e.note;
        add(id + "/copy", selRow(L("Notiz kopieren"), colOk, [note] {
          courierServices().clipboard(note);
          updToast(L("Notiz kopiert."), colOk);
        }));
      }
      // "Erledigt" declines through declineInbox, which sends "filedone" and removes the entry.
      add(id + "/decline", selRow(L("Erledigt"), colDim, [id] { declineInbox(id); }));
    }
  }
  Config c = getCfg();
  // With more than one team, the row and the right arrow move forward and the left arrow moves
  // back.
  if (myTeams(c).size() > 1) {
    mItem r = selRow(L("Team: ") + c.teamName + "  ‹ ›", colTeamSwitch, [] { cycleTeam(1); }, L("aktives Team wechseln"));
    r.right = [] { cycleTeam(1); };
    r.left = [] { cycleTeam(-1); };
    add("team", r);
  }
  // Everything below needs an active team; outside one, only the inbox and team rows are shown.
  if (!inTeam(c)) return rows;
  if (auto board = boardMenuEntry()) add("board", *board);
  auto a = getAttach();
  // Closes the menu and opens the team section of the settings window, where the parcel is edited.
  auto toPost = [] {
    panelCalls().closeMenu();
    windowCalls().openSection("team");
  };
  if (!a)
    add("attach", selRow(L("Notiz/Datei mitgeben …"), colDim, toPost, L("dann Maskottchen zu jemandem werfen")));
  else
    add("attach", selRow(L("Anhang bearbeiten …"), colDim, toPost, attachStatusText(a).first));
  // A firework alone needs no recipient row; with exactly one mate online no choice is offered.
  if (a && (!a->note.empty() || !a->name.empty())) {
    auto online = onlineOthers();
    if (online.empty()) {
      textRow(L("Niemand online – Post kann gerade nicht verschickt werden"), colWarn);
    } else if (online.size() > 1) {
      std::string to = mateName(online, a->target);
      mItem r = selRow(to.empty() ? L("An: bitte wählen") + std::string("  ‹ ›")
                                  : L("An:") + std::string(" ") + to + "  ‹ ›",
                       to.empty() ? colWarn : colOk, [] { cycleAttachTarget(1); },
                       L("Empfänger für Notiz/Datei – dann werfen"));
      r.right = [] { cycleAttachTarget(1); };
      r.left = [] { cycleAttachTarget(-1); };
      add("target", r);
    }
  }
  if (!c.pranksOff) {
    int left = prankLeft();
    auto open = [] { menuState.page = "prank"; };
    // The quota text passes 2 as the monthly total next to the count left.
    mItem r = left > 0 ? selRow(L("Black-Screen-Streich  ›"), 0xFF8CA0, open,
                                fillCounts(L("noch %d von %d diesen Monat"), {left, 2}))
                       : selRow(L("Black-Screen-Streich  ›"), 0xFF8CA0, open,
                                std::string(L("verbraucht – neue in")) + " " + prankTimer());
    // Once the quota is used up, the row stays open but is greyed out.
    if (left <= 0) r.color = colDim;
    r.right = open;
    add("prank", r);
  }
  // One row both adds and removes the firework; the label shows which of the two will happen.
  add("firework", selRow(a && a->firework ? L("Feuerwerk dabei ✓ (entfernen)") : L("Feuerwerk mitgeben"), colFirework,
                         [] { toggleFirework(); }, L("zündet beim Empfänger")));
  return rows;
}
