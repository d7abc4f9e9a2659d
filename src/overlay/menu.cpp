// The in-panel menu: the main page with what is going on and the overlay's own switches, the
// mascot page, the pages made of providers' rows, their drawing and the menu keys.
#include "overlay/menu.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>

#include "base/config.h"
#include "base/version.h"
#include "win/guard.h"
#include "base/i18n.h"
#include "win/mailbox.h"
#include "win/tables.h"
#include "win/win32.h"
#include "bridge/oauth.h"
#include "bridge/state.h"
#include "play/achieve.h"
#include "kit/windows.h"
#include "play/items.h"
#include "mascot/feelings.h"
#include "mascot/mascot.h"
#include "mascot/pet.h"
#include "mascot/state.h"
#include "mascot/walker.h"
#include "media/mediaosd.h"
#include "media/music.h"
#include "overlay/extras.h"
#include "overlay/requests.h"
#include "overlay/shield.h"
#include "kit/paint.h"
#include "kit/theme.h"
#include "overlay/ui.h"
#include "overlay/viewpage.h"
#include "pet/ball.h"
#include "pet/interact.h"
#include "team/team.h"
#include "web/feedback.h"
#include "web/news.h"
#include "web/update.h"

using std::chrono::system_clock;

namespace {

// When the current identity was first built (the page appeared), and the runs of held keys.
system_clock::time_point& pageShownAt = menuState.pageShownAt;
// These references alias members of the global menuState. resetMenu assigns into the same object,
// so they stay valid.
std::map<int, system_clock::time_point>& keyLast = menuState.keyLast;
std::map<int, system_clock::time_point>& keyRunStart = menuState.keyRunStart;
std::map<int, std::string>& keyRunRow = menuState.keyRunRow;

struct navKey {
  int id;
  UINT vk;
  UINT mods;
};
// The arrows, Enter and Esc repeat while held, and markKeyRun groups those repeats into runs.
// Space carries MOD_NOREPEAT and fires once per press.
const navKey menuNavKeys[] = {
    {hotkeyUp, VK_UP, 0},       {hotkeyDown, VK_DOWN, 0},  {hotkeyLeft, VK_LEFT, 0},
    {hotkeyRight, VK_RIGHT, 0}, {hotkeyEnter, VK_RETURN, 0}, {hotkeyEsc, VK_ESCAPE, 0},
    {hotkeySpace, VK_SPACE, MOD_NOREPEAT},
};

// Compares the UTF-8 bytes of "›" at the end of the text. Rows ending in it are page links, which
// get no ‹ › marker.
bool endsWithArrow(const std::string& s) {
  static const std::string arrow = "›";
  return s.size() >= arrow.size() && s.compare(s.size() - arrow.size(), arrow.size(), arrow) == 0;
}

// A row shows the ‹ › marker when left or right does something and it is not a page link.
bool showsMarker(const mItem& m) { return (m.left || m.right) && !endsWithArrow(m.text); }


void append(std::vector<mItem>& to, std::vector<mItem> rows) {
  for (auto& r : rows) to.push_back(std::move(r));
}

// Cycles value through list by step; a value outside the list gives the first one.
std::string cycle(const std::vector<std::string>& list, const std::string& value, int step) {
  // With the list {off, compact, detail}, value off and step -1: i = 0, so ((0 - 1) % 3 + 3) % 3 =
  // 2, which gives detail. The added n keeps negative steps in range.
  auto it = std::find(list.begin(), list.end(), value);
  if (it == list.end()) return list.front();
  int n = (int)list.size();
  int i = (int)(it - list.begin());
  return list[((i + step) % n + n) % n];
}

const std::vector<std::pair<std::string, std::string>> displayLabels = {
    {"full", "Voll"}, {"compact", "Kompakt"}, {"attention", "Nur bei Bedarf"}};
const std::vector<std::pair<std::string, std::string>> liveLabels = {
    {"off", "Aus"}, {"compact", "Kompakt (3 Schritte)"}, {"detail", "Ausführlich (8 Schritte)"}};

// An unknown value gives an empty label, so the row shows only its prefix.
std::string labelOf(const std::vector<std::pair<std::string, std::string>>& t, const std::string& v) {
  for (auto& [k, l] : t)
    if (k == v) return L(l.c_str());
  return "";
}
std::vector<std::string> keysOf(const std::vector<std::pair<std::string, std::string>>& t) {
  std::vector<std::string> out;
  for (auto& kv : t) out.push_back(kv.first);
  return out;
}

void stepDisplay(int step) {
  updateCfg([step](Config* c) { c->displayMode = cycle(keysOf(displayLabels), c->displayMode, step); });
  makeFonts();
}

void stepLive(int step) {
  applyCfg([step](Config& c) { c.liveView = cycle(keysOf(liveLabels), c.liveView, step); });
}

// Counts a press into its key's run of presses; true when it begins a new run: a click, a first
// press, one after a pause, or one after another key (a held key stops repeating when another
// goes down, so Enter, Down, Enter in quick succession are two presses, not a repeat).
bool markKeyRun(int id, system_clock::time_point now, bool click) {
  // A new run starts on a click, a different key than the last one, a first press, a gap of at
  // least keyRunGap, or a clock that went backwards. Auto-repeats of a held key fall within the
  // gap and continue their run, so keyRunStart keeps the time of the first press.
  auto it = keyLast.find(id);
  bool starts = click || menuState.lastKey != id || it == keyLast.end() || now - it->second >= keyRunGap ||
                now < it->second;
  menuState.lastKey = id;
  if (starts) keyRunStart[id] = now;
  keyLast[id] = now;
  return starts;
}

// These are system-wide hotkeys. openMenu turns them on and closeMenu turns them off, so the
// arrows and digits belong to the menu only while it is open.
void registerNavKeys(bool on) {
  HWND w = msgHwnd;
  if (!w) return;
  for (auto& k : menuNavKeys) {
    if (on)
      RegisterHotKey(w, k.id, k.mods, k.vk);  // a key held by another program just fails
    else
      UnregisterHotKey(w, k.id);
  }
  // The digits 1 to 9 map to ids hotkeyDigit1 to hotkeyDigit1 + 8 and to the virtual keys '1' to
  // '9' (0x31 to 0x39).
  for (int d = 1; d <= 9; d++) {
    if (on)
      RegisterHotKey(w, hotkeyDigit1 - 1 + d, MOD_NOREPEAT, 0x30 + d);
    else
      UnregisterHotKey(w, hotkeyDigit1 - 1 + d);
  }
}

}  // namespace

// Assigning a fresh record keeps the same object, so the reference aliases above keep pointing at
// it.
void resetMenu() { menuState = menuRecord{}; }

// Request page keys are "p" followed by a digit, such as "p12". Menu page keys begin with "menu-"
// and never match, and neither does a text like "pet".
bool isRequestKey(const std::string& key) { return key.size() >= 2 && key[0] == 'p' && key[1] >= '0' && key[1] <= '9'; }

// The run of presses must begin at least answerDelay after the page first appeared. An Enter held
// down before a request page showed stays blocked for all its repeats, because its runStart does
// not move.
bool answerAllowed(system_clock::time_point shown, system_clock::time_point runStart) {
  return runStart - shown >= answerDelay;
}

// ---- pages

// The first "%s" of a translated text filled with a tag.
static std::string withTag(std::string text, const std::string& tag) {
  // Only the first "%s" is replaced. A translation without one comes back unchanged.
  if (size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, tag);
  return text;
}

// Rows are pushed in display order: provider rows first, then the session rows, the overlay's own
// switches, and finally the mascot, settings and update rows.
std::vector<mItem> mainMenuItems(const std::vector<Session>& sessions) {
  Config c = getCfg();
  std::vector<mItem> rows;
  append(rows, providedRows(menuRows::newsSign));
  append(rows, providedRows(menuRows::shopSign));
  append(rows, providedRows(menuRows::guest));
  append(rows, providedRows(menuRows::away));
  append(rows, providedRows(menuRows::adventure));
  if (c.petMode) append(rows, providedRows(menuRows::pet));
  bool finished = std::any_of(sessions.begin(), sessions.end(), [](const Session& s) {
    return s.Status == stInput || s.Status == stDone || s.Status == stError;
  });
  // The row appears only while some session is waiting for input, done or failed.
  if (finished)
    rows.push_back(named("finished", selRow(std::string("✓ ") + L("Erledigte ausblenden"), colOk,
                                            [] {
                                              sessionState.clearFinished();
                                              closeMenu();
                                            },
                                            L("Fertige Projekte wegräumen"))));
  for (const auto& s : sessions) {
    // Each cloud session waiting for permission or failed gets an open row. The URL drops the
    // "cloud:" prefix, while the row id keeps the full session id, so every row stays unique.
    if (!s.Cloud || (s.Status != stPermission && s.Status != stError)) continue;
    std::string id = s.ID.rfind("cloud:", 0) == 0 ? s.ID.substr(6) : s.ID;
    mItem open = selRow(std::string(L("Öffnen: ")) + s.Project, colWarn,
                        [id] {
                          openURL(claudeWebBase() + "/code/" + id);
                          closeMenu();
                        },
                        s.Label);
    open.id = "open:" + s.ID;
    rows.push_back(std::move(open));
  }
  append(rows, providedRows(menuRows::courier));
  std::string ready = pendingUpdateTag();
  // The install row and the update-check row at the end are exclusive: one depends on a ready
  // update tag and the other on its absence.
  if (!ready.empty())
    rows.push_back(named("install", selRow(withTag(L("Update %s jetzt installieren"), ready), colOk,
                                           [] {
                                             closeMenu();
                                             tryApplyUpdate();
                                           },
                                           L("Overlay startet kurz neu"))));
  if (!c.petMode) {
    // Enter and Right both step forward through the display modes, and Left steps back. The row is
    // hidden in pet mode.
    mItem r = selRow(std::string(L("Ansicht: ")) + labelOf(displayLabels, c.displayMode), 0, [] { stepDisplay(1); });
    r.right = [] { stepDisplay(1); };
    r.left = [] { stepDisplay(-1); };
    r.id = "display";
    rows.push_back(std::move(r));
  }
  rows.push_back(named("sleep", selRow(c.offline ? L("Schlafmodus: an (offline)") : L("Schlafmodus: aus"), colSleep,
                                      [] {
                                        applyCfg([](Config& k) { k.offline = !k.offline; });
                                        goSafe("team", [] { teamSync(); });
                                      },
                                      L("Team sieht dich offline, keine Post"))));
  if (!c.petMode) {
    // The label names the screenshot mode, so it reads "an" while the overlay is kept out of
    // captures (showInCapture false).
    rows.push_back(named("capture", selRow(std::string(L("Screenshot-Modus: ")) + (c.showInCapture ? L("aus") : L("an")),
                                           0, [] { toggleCaptureMode(); }, L("Overlay auf Screenshots ausblenden"))));
    mItem v = selRow(L("Darstellung  ›"), 0, [] { menuState.page = "view"; }, L("einklappen, Größe, Bereiche"));
    // Right does the same as Enter, so → opens the page. The label ends in "›", so no marker is
    // drawn.
    v.right = v.enter;
    v.id = "view";
    rows.push_back(std::move(v));
  }
  if (c.mediaOverlay) {
    std::string title;
    {
      // The title is copied under musicMu, and the lock is held only for that copy.
      std::lock_guard lk(musicMu);
      title = music.title;
    }
    if (!title.empty()) {
      // 0xB3, 0xB0 and 0xB1 are the Windows media virtual keys for play/pause, next track and
      // previous track.
      mItem m = selRow("⏯  " + oneLine(title, 40), colAccent, [] { sendMediaKey(0xB3); }, L("◀ ▶ = Titel wechseln"));
      m.right = [] { sendMediaKey(0xB0); };
      m.left = [] { sendMediaKey(0xB1); };
      m.id = "media";
      rows.push_back(std::move(m));
    }
  }
  if (!c.petMode) append(rows, providedRows(menuRows::hub));
  mItem mascot = selRow(L("Maskottchen  ›"), 0, [] { menuState.page = "mascot"; });
  mascot.right = mascot.enter;
  mascot.id = "mascot";
  rows.push_back(std::move(mascot));
  rows.push_back(named("settings", selRow(L("Einstellungen …"), colDim, [] {
    closeMenu();
    windowCalls().openSection("");
  })));
  if (ready.empty())
    rows.push_back(named("update", selRow(updateCheckRunning() ? L("Suche nach Updates …") : L("Nach Updates suchen"),
                                          colDim,
                                          [] {
                                            closeMenu();
                                            goSafe("update", [] { checkUpdate(true); });
                                          },
                                          std::string(L("installiert: ")) + versionLabel())));
  return rows;
}

// Entering pet mode saves the display mode and turns "full" into "attention". Leaving restores the
// saved mode only when one was saved, then clears it. So full → pet (attention) → off gives full
// again.
void togglePetMode(Config& c) {
  c.petMode = !c.petMode;
  if (c.petMode) {
    c.displayBeforePet = c.displayMode;
    if (c.displayMode == "full") c.displayMode = "attention";
  } else if (!c.displayBeforePet.empty()) {
    c.displayMode = c.displayBeforePet;
    c.displayBeforePet.clear();
  }
}

std::vector<mItem> mascotMenuItems() {
  Config c = getCfg();
  std::vector<mItem> rows;
  rows.push_back(pageHeader(L("Maskottchen")));
  if (!c.petMode)
    rows.push_back(named("stroke", selRow(L("Streicheln"), 0, [] {
      pet();
      pet();
      spawnHearts(3);
    })));
  rows.push_back(named("wave", selRow(L("Winken"), 0, [] { emote("wave"); })));
  // Switching pet mode takes rows above this one away or brings them back: its id keeps it lit.
  rows.push_back(named("petmode", selRow(std::string(L("Desktop-Haustier: ")) + (c.petMode ? L("An") : L("Aus")), 0,
                                         [] { applyCfg([](Config& k) { togglePetMode(k); }); })));
  mItem live = selRow(std::string(L("Live-Mitschau: ")) + labelOf(liveLabels, c.liveView), 0, [] { stepLive(1); });
  live.right = [] { stepLive(1); };
  live.left = [] { stepLive(-1); };
  live.id = "live";
  rows.push_back(std::move(live));
  rows.push_back(named("heart", selRow(L("Herz schicken"), 0, [] { emote("heart"); })));
  if (!c.petMode)
    rows.push_back(named("walk", selRow(L("Spazieren gehen"), 0, [] {
      closeMenu();
      startWalk(true);
    })));
  rows.push_back(named("news", selRow(L("Was ist neu?"), 0, [] {
    closeMenu();
    goSafe("news", [] { fetchNews("", true); });
  })));
  append(rows, providedRows(menuRows::feedback));
  rows.push_back(named("look", selRow(L("Aussehen ändern …"), 0xFAD28C,
                                      [] {
                                        closeMenu();
                                        windowCalls().openHub("wardrobe");
                                      },
                                      L("Kleiderschrank im Pemmi-Hub"))));
  if (!c.petMode)
    rows.push_back(named("ufo", selRow(L("UFO rufen 👽"), 0x8CDCA0,
                                       [] {
                                         closeMenu();
                                         // The menu closes either way, but the trip starts only
                                         // while no other adventure runs.
                                         if (mascot.adventure == adventureKind::none) menuProviders().ufoTrip();
                                       },
                                       L("kurzer Ausflug zu den Aliens"))));
  // Shows unlocked achievements against the size of the whole table.
  rows.push_back(named("achievements",
                       selRow(std::string(L("Erfolge: ")) + std::to_string(achCount(c)) + "/" +
                                  std::to_string(achTable.size()),
                              0x50D2FA,
                              [] {
                                closeMenu();
                                windowCalls().openSection("achievements");
                              },
                              L("Übersicht im Einstellungsfenster"))));
  // A text row is not selectable, so navigation and digit numbering skip it.
  mItem stats;
  stats.kind = rowText;
  stats.color = colDim;
  stats.text = statsLine(c) + "\n" + L("Fell:") + " " + L(furName(c.fur)) + " · " + L("Glücksmünzen:") + " " +
               std::to_string(c.coins) + "\n" + L("Sammelalbum:") + " " + albumText(c);
  rows.push_back(std::move(stats));
  return rows;
}

// ---- building

void buildMenu(const std::vector<Session>& sessions, const std::vector<std::shared_ptr<Pending>>& requests) {
  std::string key;
  std::vector<mItem> rows;
  // An open request takes over the menu, whatever page was chosen. Its page is built from the
  // first request, and the count of the others is passed on.
  if (!requests.empty() && requests.front()) {
    requestPage pg = buildRequestPage(requests.front(), (int)requests.size() - 1);
    key = pg.key;
    rows = std::move(pg.rows);
  } else {
    // A page other than view or mascot goes to the providers first. An unknown page falls back to
    // the main rows, while its key keeps the unknown name.
    key = "menu-" + menuState.page;
    if (menuState.page == "view")
      rows = viewMenuItems();
    else if (menuState.page == "mascot")
      rows = mascotMenuItems();
    else if (!providedPage(menuState.page, rows))
      rows = mainMenuItems(sessions);
  }
  // A new page key clears the selection and restarts pageShownAt, which answerAllowed uses to hold
  // back answers on a page just shown.
  if (key != menuState.key) {
    menuState.key = key;
    menuState.sel = -1;
    pageShownAt = wallNow();
  }
  // The same page again: the highlight stays on the row it was on, known by its id or else its
  // text, though rows came or went above it (a title starts to play, a note above a request's
  // answers goes) or its text changed ("Lade … 0 %"): Enter must never act on a row the user did
  // not pick. Of rows of the same identity the nearest wins; only a row that is gone leaves the
  // highlight at its place.
  int was = menuState.sel;
  std::string selected;
  // The identity of the selected row is taken before the rows are replaced, because it is read
  // from the old list.
  if (was >= 0 && was < (int)menuState.items.size()) selected = rowIdentity(menuState.items[was]);
  menuState.items = std::move(rows);
  if (!selected.empty()) {
    int best = -1;
    // Ties are broken by <=, so the later row wins. With was = 3 and matches at 2 and 4, best
    // becomes 2, then 4.
    for (int i = 0; i < (int)menuState.items.size(); i++)
      if (menuState.items[i].selectable() && rowIdentity(menuState.items[i]) == selected &&
          (best < 0 || std::abs(i - was) <= std::abs(best - was)))
        best = i;
    if (best >= 0) menuState.sel = best;
  }
  // The selection is kept if it still points at a selectable row. Otherwise it falls to the first
  // selectable row, or -1 when there is none.
  if (menuState.sel >= 0 && menuState.sel < (int)menuState.items.size() && menuState.items[menuState.sel].selectable()) return;
  menuState.sel = -1;
  for (size_t i = 0; i < menuState.items.size(); i++)
    if (menuState.items[i].selectable()) {
      menuState.sel = (int)i;
      break;
    }
}

// ---- drawing

std::string menuFooter() {
  // The ←→ hint appears only when the selected row shows the ‹ › marker. Esc reads "close" on the
  // main page and "back" elsewhere.
  std::string s = L("↑↓ oder Maus · Enter/Klick OK");
  if (menuState.sel >= 0 && menuState.sel < (int)menuState.items.size() && showsMarker(menuState.items[menuState.sel])) s += L(" · ←→ ändern");
  s += menuState.page == "main" ? L(" · Esc schließen") : L(" · Esc zurück");
  return s;
}

// The same pass measures or draws depending on p.draw and returns the y below the footer. When
// drawing, rects gets one entry per row, and rows that are not selectable keep an empty rectangle.
int renderMenu(const painter& p, int x, int y, int w) {
  int R = x + w;
  if (p.draw) menuState.rects.assign(menuState.items.size(), RECT{0, 0, 0, 0});
  // Only selectable rows are numbered, in the same order onMenuKey counts digit targets. Numbers
  // above 9 are not drawn.
  int number = 0;
  for (size_t i = 0; i < menuState.items.size(); i++) {
    const mItem& m = menuState.items[i];
    switch (m.kind) {
      case rowHeader: {
        y += sc(2);
        int h = p.text(m.text, fontBold, readableOn(m.color ? m.color : colAccent, colBg), x, y, w);
        if (!m.sub.empty())
          p.text(m.sub, fontSmall, colDim, x, y + h - lineBold + (lineBold - lineSmall) / 2, w, false, 0, true);
        y += h + sc(4);
        break;
      }
      case rowSelectable: {
        number++;
        int h = lineNormal + sc(8);
        if (!m.sub.empty()) {
          // A copy that neither draws nor signs measures the subtitle, at up to 2 lines, so the
          // row's height is known before its highlight is painted behind the text.
          painter mp = p;
          mp.draw = false;
          mp.sig = nullptr;
          h += mp.text(m.sub, fontSmall, colDim, 0, 0, w - sc(42), true, 2);
        }
        int bottom = y + h;
        if (p.draw && (int)i == menuState.sel) {
          roundRect(p.dc, x, y, R, bottom, sc(14), colCardHi, noColor, 0);
          roundRect(p.dc, x + sc(4), y + sc(6), x + sc(8), bottom - sc(6), sc(4), colAccent, noColor, 0);
          // The tests' list of shown texts names the selected row, so they can steer by it.
          if (p.shown) p.shown->push_back("▸ " + m.text);
        }
        if (p.sig) p.mix((int)i == menuState.sel ? 1 : 0);
        if (number <= 9)
          p.text(std::to_string(number), fontSmall, colDim, x + sc(10), y + (lineNormal - lineSmall) / 2 + sc(4), sc(16));
        p.text(m.text, fontNormal, readableOn(m.color ? m.color : colText, colBg), x + sc(32), y + sc(4), w - sc(42));
        if (showsMarker(m)) p.text("‹ ›", fontNormal, colDim, x + sc(10), y + sc(4), w - sc(20), false, 0, true);
        if (!m.sub.empty()) p.text(m.sub, fontSmall, colDim, x + sc(32), y + sc(4) + lineNormal, w - sc(42), true, 2);
        if (p.draw) menuState.rects[i] = RECT{x, y, R, bottom};
        y = bottom + sc(2);
        break;
      }
      case rowText: {
        int h = p.text(m.text, fontNormal, m.color ? m.color : colText, x, y, w, true, 6);
        y += h + sc(6);
        break;
      }
      case rowDiff: y += renderDiff(p, x, y, w, m.diff); break;
      default: break;
    }
  }
  y += sc(6);
  std::string foot = menuFooter();
  // Pet mode draws no cookie or ball and clears both rectangles, so the footer takes the full
  // width.
  if (getCfg().petMode) {
    menuState.cookieRect = RECT{};
    menuState.ballRect = RECT{};
    return y + p.text(foot, fontSmall, colMuted, x, y, w) + sc(4);
  }
  // c is the scaled pixel size. The cookie is a 6c square at the right edge, and the ball is a 5c
  // square sc(10) to its left. The footer ends sc(6) before the ball.
  int c = sc(3), f = 6 * c;
  menuState.cookieRect = RECT{R - f, y - sc(2), R, y - sc(2) + f};
  menuState.ballRect = RECT{R - f - sc(10) - 5 * c, y, R - f - sc(10), y + 5 * c};
  if (p.draw) {
    if (cookieAvailable() && !cookieState.dragging)
      sprite(p.dc, menuState.cookieRect.left, menuState.cookieRect.top, c, 0, 0, menuCookieRows, menuCookieColors);
    if (mascot.ball == ballPhase::inPanel && mascot.activity == mascotActivity::home)
      sprite(p.dc, menuState.ballRect.left, menuState.ballRect.top, c, 0, 0, menuBallRows, menuBallColors);
  }
  return y + p.text(foot, fontSmall, colMuted, x, y, menuState.ballRect.left - x - sc(6)) + sc(6);
}

// ---- keys, opening, closing

void onMenuKey(int id, bool click) {
  // The menu is rebuilt first, so the key acts on the rows as they are now, not as they were last
  // drawn.
  system_clock::time_point now = wallNow();
  menuState.lastInput = now;
  bool runStarts = markKeyRun(id, now, click);
  Snapshot snap = sessionState.snapshot();
  buildMenu(snap.sessions, snap.pending);
  std::string builtKey = menuState.key;
  int n = (int)menuState.items.size();
  mItem* cur = (menuState.sel >= 0 && menuState.sel < n) ? &menuState.items[menuState.sel] : nullptr;
  // Answers on a request page need a page the user has seen and a fresh press.
  bool mayRun = !isRequestKey(builtKey) || answerAllowed(pageShownAt, keyRunStart[id]);
  // The row the key acts on; a digit's is its numbered row.
  int target = menuState.sel;
  // A digit targets the nth selectable row, counting from 1. A digit beyond the count leaves
  // target at -1 and does nothing.
  if (id >= hotkeyDigit1 && id <= hotkeyDigit9) {
    target = -1;
    for (int i = 0, count = 0; i < n && target < 0; i++)
      if (menuState.items[i].selectable() && ++count == id - hotkeyDigit1 + 1) target = i;
  }
  // A run of presses (a held key) acts only on the row it began on, known by page and identity:
  // when that row's parcel is saved and gone, the repeats must not save the next one.
  auto rowName = [&](int i) -> std::string {
    if (i < 0 || i >= n) return "";
    return builtKey + "\n" + rowIdentity(menuState.items[i]);
  };
  // A target of -1 gives an empty name, so startRow is false and nothing runs. When Enter held on
  // a parcel row saves it, the page rebuilds and the selection lands on another row, whose name
  // differs from the one stored at the start of the run.
  if (runStarts) keyRunRow[id] = rowName(target);
  bool startRow = !rowName(target).empty() && keyRunRow[id] == rowName(target);
  auto step = [&](int dir) {
    if (n == 0) return;
    int i = menuState.sel;
    for (int k = 0; k < n; k++) {
      // Steps wrap around. From no selection, Down starts at row 0 and Up at the last row. At most
      // n tries are made, so a list with no selectable row leaves the selection as it was.
      i = i < 0 ? (dir > 0 ? 0 : n - 1) : ((i + dir) % n + n) % n;
      if (menuState.items[i].selectable()) {
        menuState.sel = i;
        return;
      }
    }
  };
  // Rows are copied before running: an action may rebuild menuState.items.
  auto run = [](std::function<void()> fn) {
    if (fn) fn();
  };
  switch (id) {
    case hotkeyUp: step(-1); break;
    case hotkeyDown: step(1); break;
    // Left on a row without a left action goes back to the main page, while Right on such a row
    // does nothing.
    case hotkeyLeft:
      if (cur && cur->left) {
        if (startRow) run(cur->left);
      } else if (menuState.page != "main") {
        menuState.page = "main";
      }
      break;
    case hotkeyRight:
      if (cur && cur->right && startRow) run(cur->right);
      break;
    case hotkeyEnter:
    case hotkeySpace:
      // Enter and Space fall back to the right action when a row has no enter action.
      if (cur && mayRun && startRow) run(cur->enter ? cur->enter : cur->right);
      break;
    // Esc returns before the close check below. On a sub-page it refreshes itself after going back
    // to main.
    case hotkeyEsc:
      if (menuState.page == "main") {
        closeMenu();
      } else {
        menuState.page = "main";
        refresh();
      }
      return;
    default:
      // A digit moves the selection to its row even when the answer is held back or the run began
      // elsewhere.
      if (target >= 0 && id >= hotkeyDigit1 && id <= hotkeyDigit9) {
        menuState.sel = target;
        if (mayRun && startRow) run(menuState.items[target].enter);
      }
      break;
  }
  // The menu closes once the last request the user saw is answered. Judged by the requests of the
  // key press: one that arrives while the answer is being written shows in the panel, and must not
  // keep a menu open the user did not open for it.
  Snapshot after = sessionState.snapshot();
  // The request is compared by pointer. Only the case of exactly one request that is gone
  // afterwards counts as the last one answered.
  bool lastAnswered = snap.pending.size() == 1 &&
                      std::find(after.pending.begin(), after.pending.end(), snap.pending.front()) == after.pending.end();
  if (isRequestKey(builtKey) && (lastAnswered || after.pending.empty()))
    closeMenu();
  else
    refresh();
}

void openMenu() {
  // Opening twice does nothing. The cleared key makes the next build treat the page as new, which
  // resets the selection and pageShownAt.
  if (menuState.open) return;
  if (!getCfg().petMode) hideNews();
  // The cursor position at opening is stored as the menu's anchor.
  GetCursorPos(&menuState.anchor);
  menuState.dragged = false;
  petPanel.moved = false;
  menuState.open = true;
  menuState.key.clear();
  menuState.page = "main";
  menuState.lastInput = wallNow();
  registerNavKeys(true);
  applyClickThrough();
  grabMouse();
  refresh();
}

void closeMenu() {
  // Closing twice does nothing. Row rectangles are cleared along with the nav keys.
  if (!menuState.open) return;
  menuState.open = false;
  registerNavKeys(false);
  menuState.rects.clear();
  applyClickThrough();
  releaseMouse();
  refresh();
}
