// The Team page and its two forms (create a team, join one). Team actions run through teamAsync;
// the page reads the team client's state once per paint and draws from that copy.
#include <algorithm>
#include <map>

#include "base/config.h"
#include "base/i18n.h"
#include "win/clipboard.h"
#include "win/tables.h"
#include "base/text.h"
#include "win/win32.h"
#include "mascot/wardrobe.h"
#include "mascot/mascot.h"
#include "kit/paint.h"
#include "bridge/mood.h"
#include "kit/theme.h"
#include "pet/interact.h"
#include "pet/sleep.h"
#include "settings/pages.h"
#include "team/team.h"
#include "team/teamboard.h"

// Picks the name the name field starts with: the team display name, else the mascot name, else the
// default name. Only the default is swapped for windowsUser, and only when that is not empty.
std::string teamNameFirst(const Config& c, const std::string& windowsUser) {
  std::string name = !c.teamDisplayName.empty() ? c.teamDisplayName : !c.mascotName.empty() ? c.mascotName : "Pemmi";
  // A team of mascots all called Pemmi tells nobody apart: the user's own name is the better start.
  // It is sent only when the user creates or joins a team.
  if (name == "Pemmi" && !windowsUser.empty()) return windowsUser;
  return name;
}

// If either field is empty, a message is set and the page repainted without any server call.
// Otherwise create runs through teamAsync with a busy text and a success text.
void teamCreateClicked(const panelCtx& ctx) {
  std::string name = editTextOf(ctx, "tname"), team = editTextOf(ctx, "tteam");
  if (name.empty() || team.empty()) {
    teamMsg = L("Bitte deinen Namen und einen Teamnamen eintragen.");
    invalidateSettings();
    return;
  }
  // team and name are captured by value because the call runs later, after this handler has
  // returned.
  teamAsync(L("Erstelle Team …"), [team, name] { return teamServices().create(team, name); },
            L("Team erstellt! Gib den Beitrittscode an dein Team weiter."));
}

// Same checks as creating a team, but for the join code; on success the join call runs through
// teamAsync.
void teamJoinClicked(const panelCtx& ctx) {
  std::string name = editTextOf(ctx, "tname"), code = editTextOf(ctx, "tcode");
  if (name.empty() || code.empty()) {
    teamMsg = L("Bitte deinen Namen und den Beitrittscode eintragen.");
    invalidateSettings();
    return;
  }
  teamAsync(L("Trete bei …"), [code, name] { return teamServices().join(code, name); }, L("Willkommen im Team!"));
}

// The buttons capture ctx as a pointer, so the panel context must still exist when they are
// clicked. Each edit key goes into placed once its field is placed.
void teamForms(pagePainter& p, placedKeys& placed) {
  panelCtx* ctx = p.ctx;
  p.heading(L("Neues Team erstellen"));
  RECT r = p.row(L("Teamname"), L("Du bekommst einen Beitrittscode für die anderen."), sc(260));
  editBox(p, r);
  editAtOpt(*ctx, "tteam", "", 30, false, false, nullptr, r);
  placed.insert("tteam");
  r = p.row("", "", sc(200));
  button(p, r, "Team erstellen", btnPrimary, [ctx] { teamCreateClicked(*ctx); });

  p.heading(L("Einem Team beitreten"));
  r = p.row(L("Beitrittscode"), L("Zum Beispiel WOLF-REGEN-7305"), sc(260));
  editBox(p, r);
  editAtOpt(*ctx, "tcode", "", 30, true, false, nullptr, r);
  placed.insert("tcode");
  r = p.row("", "", sc(200));
  button(p, r, "Beitreten", btnPrimary, [ctx] { teamJoinClicked(*ctx); });
}

namespace {

// The page shown when not in a team: an explanation, the name field, then both forms. Any pending
// teamMsg is shown last as a warning.
void notInTeam(pagePainter& p, placedKeys& placed, const Config& c) {
  p.callout("👥",
            L("Mit einem Team seht ihr gegenseitig eure Maskottchen: Ist Claude bei jemandem fertig, kommt sein "
              "Maskottchen kurz zu Besuch. Inhalte, Befehle oder Erlaubnisse werden nie geteilt."),
            colAccent);
  p.card("👤", L("Du"), L("So sehen dich die anderen im Team."));
  RECT r = p.row(L("Dein Name im Team"), "", sc(260));
  editBox(p, r);
  // The Windows user name comes from the USERNAME environment variable and is used only when the
  // default name would be shown.
  editAtOpt(*p.ctx, "tname", teamNameFirst(c, envVar(L"USERNAME")), 20, false, false, nullptr, r);
  placed.insert("tname");
  teamForms(p, placed);
  if (!teamMsg.empty()) p.callout("💬", teamMsg, colWarn);
}

// True only when the user answers Yes in the warning box.
bool confirmed(const std::string& question) {
  return messageBox(question, "Brelvo Desktop Overlay", MB_YESNO | MB_ICONWARNING) == IDYES;
}

// A row with a switch bound to a key (bool Config::*, or negated for a key that names the negative).
template <class Field>
void switchRow(pagePainter& p, const std::string& label, const std::string& desc, const Config& c, Field key) {
  // An empty description stays empty instead of being passed through L.
  RECT r = p.row(L(label), desc.empty() ? std::string() : L(desc), sc(60));
  toggle(p, r, c, key);
}

// The nightcap of a sleeping member, drawn five units above its body's origin.
const std::vector<std::string> nightcap{"...........WW..", "..........BWW..", "........BBB....",
                                        "......BBBBB....", "....BBBBBBB....", "..LLLLLLLLLLL.."};
const std::map<char, COLORREF> nightcapColors{{'B', 0xC85A46}, {'L', 0xFAEBEB}, {'W', 0xFFFAFA}};

// Advances p.y by the row height first, so the layout moves on even when drawing is skipped. Rows
// in index mode, or entirely above or below the client area, are not drawn.
void memberRow(pagePainter& p, const Config& c, const teamView& v, const teamMember& m, int rank) {
  HDC dc = p.hdc;
  panelCtx* ctx = p.ctx;
  int T = p.y, L0 = p.x, R = p.x + p.w, H = sc(58);
  p.y += H + sc(8);
  if (ctx->indexMode || T + H < 0 || T > ctx->clientH) return;
  memberRowText row = memberRowOf(m, rank, c, v, memberUsage(m, c));
  roundRect(dc, L0, T, R, T + H, sc(12), setInset, noColor, 0);
  // The sprite's pixel unit is three times the DPI scale, rounded, and at least 1. For example,
  // dpiScale 1.5 gives int(5.0) = 5.
  int u = std::max(1, int(3 * dpiScale + 0.5));
  // The figure is treated as 12 units tall and centred vertically in the row.
  int x = L0 + sc(12), y = T + (H - 12 * u) / 2;
  const mascotLook look = mateLook(m.look);
  // The returned point is the body origin that the outfit, extras and nightcap are drawn from. The
  // cape is drawn through the callback, at the point drawMascot passes to it.
  POINT b = drawMascot(dc, look, x, y, u, row.mood, 0, petFX{},
                       [&](POINT at) { drawCape(dc, look, at, u, m.look.back); });
  drawOutfit(dc, look, b, u, m.look.neck, m.look.back, "");
  // A sleeping member gets the nightcap and Zzz instead of head extras and the online animation.
  if (row.asleep) {
    sprite(dc, b.x, b.y, u, 0, -5, nightcap, nightcapColors);
    drawZzz(dc, x + 14 * u, y + 2 * u, sc(2));
  } else {
    drawExtras(dc, look, b, u, m.look.head, "", 0);
    // When Claude is switched off locally, the member's status is not passed to the animation.
    if (row.online) drawOnlineAnim(dc, x + 15 * u, y + 2 * u, sc(2), c.claudeOff ? "" : m.status);
  }
  // Text starts right of the 15-unit figure. With the remove button shown, the text stops 124
  // short of the edge: room for the 100-wide button and its margins.
  int tl = x + 15 * u + sc(16), tr = row.removable ? R - sc(124) : R - sc(12);
  stext(dc, row.first, setFontBold, setText, tl, T + sc(9), tr, T + sc(30), tmLine);
  stext(dc, row.second, setFontText, readable(teamStatusColor(v.serverMs, m)), tl, T + sc(31), tr, T + sc(51), tmLine);
  if (row.removable) {
    // id and name are copied because the member lives in a copy local to this paint, and the
    // handler runs later.
    std::string id = m.id, name = m.name;
    button(p, RECT{R - sc(112), T + sc(13), R - sc(12), T + sc(45)}, "Entfernen", btnDanger, [id, name] {
      if (!confirmed(name + " aus dem Team entfernen?")) return;
      teamAsync(L("Entferne …"),
                [id]() -> std::optional<std::string> {
                  // Syncs only when the kick returned no error, so the list refreshes. Any error
                  // string is handed back to teamAsync.
                  auto err = teamServices().admin("kick", id);
                  if (!err) teamServices().sync();
                  return err;
                },
                name + " wurde entfernt.");
    });
  }
}

}  // namespace

// Turns one member into the row's flags and two text lines, using only its arguments and
// translations.
memberRowText memberRowOf(const teamMember& m, int rank, const Config& c, const teamView& v,
                          const std::optional<memberShare>& usage) {
  memberRowText r;
  // Online means the status is not offline and the member was seen within 120000 ms (two minutes)
  // by the server's clock. For example, serverMs 1000000 and lastSeen 900000 give 100000, so the
  // member is online.
  r.online = m.status != "offline" && v.serverMs - m.lastSeen < 120000;
  r.asleep = memberSleeping(m.status, m.lastSeen, v.serverMs);
  // Offline gives idle; error or waiting gives needs-you; working gives working; any other status
  // gives done.
  r.mood = !r.online ? moodIdle
           : (m.status == "error" || m.status == "waiting") ? moodNeedsYou
           : m.status == "working"                          ? moodWorking
                                                            : moodDone;
  bool me = m.id == c.teamMemberId;
  // Only the team owner can remove members, and never themselves.
  r.removable = v.owner && !me;
  r.first = std::to_string(rank) + ". " + m.name;
  if (me) r.first += std::string(" (") + L("du") + ")";
  if (!v.ownerId.empty() && m.id == v.ownerId) r.first += "  ★";
  r.second = teamStatusText(v.serverMs, m);
  // Appends each part after a " · " separator, with no separator when the status text is still
  // empty.
  auto add = [&](const std::string& part) { r.second += (r.second.empty() ? "" : " · ") + part; };
  // The project shows only while the member is online and Claude is not switched off locally.
  if (!m.project.empty() && r.online && !c.claudeOff) add(m.project);
  if (usage)
    add(std::string(L("Limit")) + " " + std::to_string(usage->fiveHour) + " % / " + L("Woche") + " " +
        std::to_string(usage->week) + " %");
  // The score part appears when either the score or the achievement count is above zero.
  if (m.score > 0 || m.ach > 0)
    add(std::to_string(m.score) + " " + L("Punkte") + " · " + std::to_string(m.ach) + " " + L("Erfolge"));
  return r;
}

// Folds the two config fields into one choice key: "push", or the poll interval in ms as text,
// e.g. 5000 becomes "5000".
std::string teamRealtimeKey(const Config& c) { return c.noTeamPush ? std::to_string(c.teamPollMs) : "push"; }

// The reverse of teamRealtimeKey. "push" clears noTeamPush and leaves teamPollMs alone; any other
// key turns push off and parses the interval, e.g. "2000" becomes 2000.
void teamRealtimePick(Config& k, const std::string& key) {
  if (key == "push") {
    k.noTeamPush = false;
    return;
  }
  k.noTeamPush = true;
  k.teamPollMs = atoiSafe(key);
}

void secTeamIn(pagePainter& p, placedKeys& placed, const Config& c, const teamView& v) {
  if (!teamMsg.empty()) p.callout("💬", teamMsg, colWarn);
  p.card("👥", L("Dein Team"), L("Name, Beitrittscode und wie du im Team heißt."));
  std::vector<TeamEntry> teams = myTeams(c);
  // The team selector appears only with more than one team; a pick calls switchTeam instead of
  // storing a config field.
  if (teams.size() > 1) {
    RECT r = p.row(L("Aktives Team"), L("Du bist in mehreren Teams – hier wählst du, welches gerade aktiv ist."),
                   sc(330));
    std::vector<std::string> ids;
    labelMap names;
    for (const auto& t : teams) {
      ids.push_back(t.id);
      names[t.id] = t.name;
    }
    choiceKeys(p, r, ids, names, c.teamId, [](const std::string& id) { teamServices().switchTeam(id); });
  }
  RECT r = p.row(L("Team"), "", sc(300));
  stext(p.hdc, c.teamName, setFontTitle, setText, r.left, r.top, r.right, r.bottom, tmRight | DT_END_ELLIPSIS);
  // The invite code row shows only for the owner, and only when the view holds a code.
  if (v.owner && !v.inviteCode.empty()) {
    r = p.row(L("Beitrittscode"), L("Gib ihn an alle weiter, die mitmachen sollen."), sc(330));
    // The row is split into three equal parts with two gaps: the code box, copy and new code. With
    // a width of 330 and gaps of 6, part = (330 − 12) / 3 = 106.
    int gap = sc(6), part = (r.right - r.left - 2 * gap) / 3;
    RECT box{r.left, r.top, r.left + part, r.bottom};
    roundRect(p.hdc, box.left, box.top, box.right, box.bottom, sc(10), setInset, colAccent, sc(1));
    stext(p.hdc, v.inviteCode, setFontBold, setText, box.left, box.top, box.right, box.bottom, tmCentredCut);
    // The code is copied into the handler because v is a per-paint copy.
    std::string code = v.inviteCode;
    button(p, RECT{box.right + gap, r.top, box.right + gap + part, r.bottom}, "Kopieren", btnNormal, [code] {
      setClipboard(code);
      teamMsg = std::string(L("Code kopiert: ")) + code;
      invalidateSettings();
    });
    button(p, RECT{r.right - part, r.top, r.right, r.bottom}, "Neuer Code", btnNormal, [] {
      teamAsync(L("Erzeuge neuen Code …"), [] { return teamServices().admin("newcode", ""); },
                L("Neuer Code erzeugt. Der alte gilt nicht mehr."));
    });
  }
  r = p.row(L("Dein Name im Team"), "", sc(260));
  editBox(p, r);
  // The same fallback as teamNameFirst, but without swapping in the Windows user name.
  std::string first = !c.teamDisplayName.empty() ? c.teamDisplayName : !c.mascotName.empty() ? c.mascotName : "Pemmi";
  editAtOpt(*p.ctx, "tname", first, 20, false, false,
            [](const std::string& text) {
              // Clearing the field keeps the last stored name.
              if (text.empty()) return;
              updateCfg([&](Config* k) { k->teamDisplayName = text; });
            },
            r);
  placed.insert("tname");

  // Sorts a copy. stable_sort keeps the view's order among equal scores, so ranks stay put from
  // one paint to the next.
  std::vector<teamMember> members = v.members;
  std::stable_sort(members.begin(), members.end(), [](const auto& a, const auto& b) { return a.score > b.score; });
  std::string title = L("Mitglieder (%d)");
  // Replaces the first %d in the translated title with the member count; a translation without %d
  // is shown as it is.
  if (size_t at = title.find("%d"); at != std::string::npos) title.replace(at, 2, std::to_string(members.size()));
  p.card("🏅", title, L("Nach Punkten sortiert."));
  // Ranks start at 1 in score order.
  for (size_t i = 0; i < members.size(); i++) memberRow(p, c, v, members[i], int(i) + 1);
  if (!v.lastError.empty()) p.callout("⚠", v.lastError, colErr);
  secBoard(p, c);
  secPost(p, placed);

  p.card("🔒", L("Was geteilt wird"), L("Inhalte, Befehle oder Erlaubnisse werden nie geteilt."));
  switchRow(p, "Status live", "Ob du gerade arbeitest oder Claude auf dich wartet.", c, &Config::teamShareStatus);
  switchRow(p, "Projektname", "Der Ordnername deines Projekts bei „fertig“.", c, &Config::teamShareProject);
  switchRow(p, "Erfolge & Punkte", "Für die Rangliste und Team-Feiern.", c, &Config::teamShareAchievements);
  // negated flips the key, so this switch is on while teamHideUsage is false.
  switchRow(p, "Nutzungslimits", "Dein 5-Stunden- und Wochenlimit in Prozent – keine Inhalte.", c,
            negated{&Config::teamHideUsage});

  p.card("🖥", L("Anzeige"), L("Wie das Team bei dir auftaucht."));
  switchRow(p, "Besuche über den Bildschirm", "Team-Maskottchen laufen winkend vorbei.", c, &Config::teamVisits);
  switchRow(p, "Teamleiste im Overlay", "", c, &Config::teamShowBar);
  switchRow(p, "Rüberwerfen",
            "Maskottchen aus dem Bildschirmrand werfen – es fliegt bei jemand anderem im Team (zufällig) auf derselben "
            "Höhe mit demselben Schwung wieder herein. Mit Notiz oder Datei wählst du den Empfänger. Gäste kannst du "
            "anfassen und weiterwerfen.",
            c, &Config::teamThrow);
  r = p.row(L("Team-Echtzeit"),
            L("Sofort (Push): Der Server meldet Würfe, Post und Status in dem Moment, in dem sie passieren (meist unter "
              "0,2 s) – und braucht dabei weniger Anfragen als Live. Die anderen Stufen fragen regelmäßig nach."),
            sc(250));
  // The selected choice comes from teamRealtimeKey, so a poll interval not in this list matches
  // none of these keys.
  choiceKeys(p, r, {"push", "1000", "2000", "5000", "20000"},
             {{"push", "Sofort (Push)"}, {"1000", "Live (1 s)"}, {"2000", "Echtzeit (2 s)"}, {"5000", "Schnell (5 s)"},
              {"20000", "Sparsam (20 s)"}},
             teamRealtimeKey(c), [](const std::string& key) { applyCfg([key](Config& k) { teamRealtimePick(k, key); }); });

  p.divider(L("Weiteres Team"), L("Du kannst in mehreren Teams sein. Ein neues Team wird nach dem Beitreten aktiv, "
                                  "umschalten geht oben oder im Schnellmenü."));
  teamForms(p, placed);

  p.card("🚪", L("Team verlassen"), L("Dein Maskottchen verschwindet bei den anderen."));
  r = p.row(c.teamName, "", sc(200));
  // The name is copied into the handler, so the confirmation text uses the team name as it was at
  // paint time.
  std::string name = c.teamName;
  button(p, r, "Verlassen", btnDanger, [name] {
    if (!confirmed("Team „" + name + "“ wirklich verlassen?")) return;
    teamAsync(L("Verlasse Team …"),
              [] { return teamServices().leave(); },
              L("Du hast das Team verlassen."));
  });
}

// Reads the team view once, as a copy, and draws the whole in-team page from it; otherwise the
// not-in-team page is drawn.
void secTeam(pagePainter& p, placedKeys& placed, const Config& c) {
  if (!inTeam()) return notInTeam(p, placed, c);
  secTeamIn(p, placed, c, teamViewCopy());
}
