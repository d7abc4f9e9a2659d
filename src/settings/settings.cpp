// The settings window: opening, the window procedure, the double-buffered paint with its layout
// passes, the sidebar and the section dispatch.
//
// Index
//   state and sections
//   the flash
//   search state
//   paint: content, sidebar, passes
//   window procedure
//   opening
#include "settings/settings.h"

#include <commctrl.h>
#include <dwmapi.h>
#include <windowsx.h>

#include <set>
#include <thread>

#include "base/config.h"
#include "win/guard.h"
#include "base/i18n.h"
#include "win/mailbox.h"
#include "win/tables.h"
#include "base/text.h"
#include "mascot/icon.h"
#include "win/services.h"
#include "win/win32.h"
#include "mascot/itemdraw.h"
#include "kit/windows.h"
#include "mascot/mascot.h"
#include "kit/paint.h"
#include "bridge/mood.h"
#include "kit/theme.h"
#include "overlay/ui.h"
#include "settings/pages.h"
#include "base/version.h"

// ============================================================== state and sections

namespace {
// Id of the 80 ms timer started in openSettingsSection and killed on WM_DESTROY.
constexpr UINT_PTR settingsTimer = 7;
constexpr int searchEditID = 1505;
// Last place the search edit was moved to; drawSearchBox compares against it so SetWindowPos runs
// only when the place changes.
RECT searchEditRect{};
// Last cue text sent to the edit; when L gives another string after a language change, the cue is
// sent again.
std::string searchCue;

// One context for the window's whole run, made on first use with section "general"; WM_DESTROY
// clears the search and fields but not the section, so reopening shows the last section.
panelCtx& ctx() {
  static panelCtx c = [] {
    panelCtx first;
    first.section = "general";
    return first;
  }();
  return c;
}
}  // namespace

panelCtx& settingsCtx() { return ctx(); }

const std::vector<section> settingsSections = {
    {"general", "⚙", "Allgemein", "Sprache, Position und Start"},
    {"account", "👤", "Konto", "Anmeldung, Profil und Geräte"},
    {"look", "🎨", "Aussehen", "Farben, Schrift und Form"},
    {"content", "📋", "Inhalte", "Was im Overlay angezeigt wird"},
    {"world", "🌟", "Pemmi-Hub", "Heute, Kleiderschrank, Zimmer, Tricks, Shop, Sammlung, Freunde"},
    {"mascot", "🐾", "Maskottchen", "Name, Spaziergang und Kleiderschrank"},
    {"behavior", "✨", "Verhalten", "Wie lebendig das Maskottchen ist"},
    {"sound", "🔔", "Töne & Hinweise", "Klänge und Erinnerungen"},
    {"media", "🎵", "Musik & Medien", "Eigene Karte für Musik und Lautstärke"},
    {"keys", "⌨", "Tasten", "Alle Tastenkürzel"},
    {"projects", "📁", "Projekte", "Spitznamen, Farben, Ausblenden"},
    {"pixel", "🖌", "Pixel-Editor", "Eigener Hut und eigenes Fellmuster"},
    {"achievements", "🏆", "Erfolge", "Abzeichen"},
    {"team", "👥", "Team", "Gemeinsam mit anderen"},
    {"changelog", "📰", "Neuigkeiten", "Was sich geändert hat"},
    {"advanced", "🛠", "Erweitert", "Hooks, Sichern, Zurücksetzen"},
};

const section* findSection(const std::string& key) {
  for (const auto& s : settingsSections)
    if (key == s.key) return &s;
  return nullptr;
}

// Scrolls to the top and destroys the edit fields so the next paint makes them again at the new
// page's places.
void switchSection(panelCtx& c, const std::string& key) {
  c.section = key;
  c.scroll = 0;
  destroyEdits(c);
}

// The team page's fields are only dropped while that page is open; the repaint request goes out
// either way.
void onTeamChanged() {
  if (settingsHwnd && ctx().section == "team") destroyEdits(ctx());
  invalidateSettings();
}

// ============================================================== the flash

namespace {
flashWaitFn flashWait;

// Waits 2.9 s on a worker thread and hands after back to the GUI thread through onGUI, so the
// toast repaint never runs off the GUI thread.
void realFlashWait(std::function<void()> after) {
  goSafe("flash", [after = std::move(after)] {
    std::this_thread::sleep_for(std::chrono::milliseconds(2900));
    onGUI(after);
  });
}
}  // namespace

void setFlashWait(flashWaitFn fn) { flashWait = std::move(fn); }

void settingsFlash(const std::string& text, uint32_t color) {
  if (!settingsHwnd) return;
  // flashStart returns the toast's sequence number; the lambda below compares it with toast.seq to
  // tell whether a newer toast came since.
  uint64_t n = flashStart(ctx().toast, text, color, ctx().now());
  invalidateSettings();
  // Repaints once after the toast ran out, unless a newer toast took its place.
  auto after = [n] {
    // The window may have closed during the wait, hence the settingsHwnd check.
    if (settingsHwnd && ctx().toast.seq == n) invalidateSettings();
  };
  if (flashWait)
    flashWait(after);
  else
    realFlashWait(after);
}

void drawSettingsFlash(HDC dc) { drawFlash(ctx(), ctx().toast, dc, ctx().now()); }

// ============================================================== search state

void clearSearch() {
  panelCtx& c = ctx();
  c.query.clear();
  c.searchIndex.reset();
  // The EN_CHANGE this causes arrives with empty text equal to the cleared query, so WM_COMMAND
  // returns early.
  if (c.searchEdit) SetWindowTextW(c.searchEdit, L"");
  invalidateSettings();
}

namespace {
void makeSearchBox(panelCtx& c) {
  // Made 10 x 10 at the origin; drawSearchBox moves it into the sidebar frame on each paint where
  // the place changed.
  c.searchEdit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 0, 0, 10, 10,
                                 settingsHwnd, (HMENU)(INT_PTR)searchEditID, hInstance, nullptr);
  if (!c.searchEdit) return;
  SendMessageW(c.searchEdit, WM_SETFONT, (WPARAM)setFontNormal, TRUE);
  SendMessageW(c.searchEdit, EM_LIMITTEXT, 60, 0);
  // Emptied so the first paint of a new edit always places it and sets its cue.
  searchEditRect = RECT{};
  searchCue.clear();
}

void drawSearchBox(pagePainter& p, const RECT& r) {
  HDC dc = p.hdc;
  HWND searchEdit = p.ctx->searchEdit;
  // The frame is highlighted with a 2-wide accent border while the edit has focus or a query is
  // typed.
  bool active = (searchEdit && GetFocus() == searchEdit) || !p.ctx->query.empty();
  COLORREF border = active ? colAccent : p.hovered(r) ? setMuted : setCtlLine;
  roundRect(dc, r.left, r.top, r.right, r.bottom, sc(12), setCtl, border, active ? sc(2) : sc(1));
  stext(dc, "🔍", setFontIconNav, setDim, r.left + sc(6), r.top, r.left + sc(32), r.bottom, tmCentred);
  // A click anywhere on the frame, such as the magnifier, gives the edit the focus.
  p.hit(r, [searchEdit](int, int) {
    if (searchEdit) SetFocus(searchEdit);
  });
  if (!p.ctx->query.empty()) {
    RECT x{r.right - sc(30), r.top + sc(5), r.right - sc(5), r.bottom - sc(5)};
    if (p.hovered(x)) roundRect(dc, x.left, x.top, x.right, x.bottom, sc(8), setCtlHi, noColor, 0);
    stext(dc, "✕", setFontBold, setText, x.left, x.top, x.right, x.bottom, tmCentred);
    // This region is added after the frame's, so it wins over the frame's focus region where they
    // overlap.
    p.hit(x, [](int, int) { clearSearch(); });
  }
  if (!searchEdit) return;
  int h = sc(20);
  int top = r.top + (r.bottom - r.top - h) / 2;
  // The edit sits between the 34-wide icon area and the 32-wide clear button, 20 high and centred
  // vertically.
  RECT place{r.left + sc(34), top, r.right - sc(32), top + h};
  if (!EqualRect(&place, &searchEditRect)) {
    searchEditRect = place;
    SetWindowPos(searchEdit, nullptr, place.left, place.top, place.right - place.left, h,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  std::string cue = L("Einstellung suchen …");
  if (cue != searchCue) {
    searchCue = cue;
    std::wstring w = u16(cue);
    SendMessageW(searchEdit, EM_SETCUEBANNER, TRUE, (LPARAM)w.c_str());
  }
}

}  // namespace

void jumpTo(const std::string& sec, const std::string& label) {
  panelCtx& c = ctx();
  switchSection(c, sec);
  c.jumpSection = sec;
  c.jumpLabel = label;
  // The highlight target and its 2.6 s end are kept in the context for the page to pick up on the
  // next paint; the timer keeps repainting 300 ms past jumpUntil.
  c.jumpUntil = c.now() + std::chrono::milliseconds(2600);
  c.jumpPending = true;
  clearSearch();
}

namespace {
// Restores the index run's marks however the pages end.
struct indexRun {
  panelCtx& c;
  size_t regions;
  // Counts hit regions at the start so the destructor can drop every region the invisible index
  // pages add, even when a page throws.
  explicit indexRun(panelCtx& ctx) : c(ctx), regions(ctx.hitRegions.size()) {
    c.indexMode = true;
    // Requires searchIndex to hold a value; buildSearchIndex emplaces it before making this
    // object.
    c.index = &*c.searchIndex;
  }
  ~indexRun() {
    c.indexMode = false;
    c.index = nullptr;
    if (c.hitRegions.size() > regions) c.hitRegions.resize(regions);
  }
};
}  // namespace

void buildSearchIndex(HDC dc, int contentX, int contentW) {
  panelCtx& c = ctx();
  // Starts a fresh index; it lives until the query changes, the search is cleared or the window
  // closes.
  c.searchIndex.emplace();
  indexRun run(c);
  Config cfgCopy = getCfg();
  for (const auto& s : settingsSections) {
    c.indexSection = s.key;
    // Cleared per section so a card name from the previous page is not attached to this page's
    // first entries.
    c.indexCard.clear();
    std::string title = L(s.title);
    // Each section contributes its own title entry with an empty card, so section names are found
    // too.
    if (!title.empty()) c.searchIndex->push_back({s.key, "", title, L(s.desc)});
    pagePainter p;
    p.ctx = &c;
    p.hdc = dc;
    p.x = contentX;
    p.w = contentW;
    // All drawing lands far outside the clip while the pages still report what they show.
    p.y = -200000;  // far above the window: everything drawn is clipped
    placedKeys placed;
    renderSection(p, s.key, placed, cfgCopy);
    // Closes the last open card of the page.
    p.endCard();
  }
}

std::vector<searchEntry> searchMatches() {
  std::vector<searchEntry> out;
  const panelCtx& c = ctx();
  if (!c.searchIndex) return out;
  std::string q = lowerText(trimSpace(c.query));
  std::vector<std::string> words;
  std::string cur;
  // Walks the query one UTF-8 character at a time and splits it at any Unicode space, so several
  // spaces give no empty words.
  for (size_t i = 0; i < q.size();) {
    std::string_view ch = std::string_view(q).substr(i, utf8Len(q, i));
    if (isUnicodeSpace(ch)) {
      if (!cur.empty()) words.push_back(cur);
      cur.clear();
    } else {
      cur.append(ch);
    }
    i += ch.size();
  }
  if (!cur.empty()) words.push_back(cur);
  if (words.empty()) return out;
  struct scored {
    const searchEntry* e;
    int rank;
  };
  std::vector<scored> hits;
  std::set<std::string> seen;
  for (const auto& e : *c.searchIndex) {
    std::string hay = lowerText(e.label + " " + e.desc + " " + e.card);
    bool all = true;
    // Every word must appear somewhere in label, description or card name, in any order.
    for (const auto& w : words)
      if (hay.find(w) == std::string::npos) all = false;
    if (!all) continue;
    // Only the first entry of each section and label is kept; the '\0' keeps "a"+"bc" apart from
    // "ab"+"c".
    if (!seen.insert(e.sec + '\0' + e.label).second) continue;
    std::string label = lowerText(e.label);
    size_t at = label.find(q);
    // Rank from the whole query in the label: query "ton" gives 0 for a label starting "Ton", 1
    // for "Klick-Ton", 2 when only the description or card holds it.
    hits.push_back({&e, at == std::string::npos ? 2 : at == 0 ? 0 : 1});
  }
  // The stable sort keeps index order within a rank, that is sidebar order and then page order.
  std::stable_sort(hits.begin(), hits.end(), [](const scored& a, const scored& b) { return a.rank < b.rank; });
  for (size_t i = 0; i < hits.size() && i < 80; i++) out.push_back(*hits[i].e);
  return out;
}

std::map<std::string, int> searchCounts() {
  std::map<std::string, int> counts;
  // Without a query no search runs, so the sidebar shows no badges.
  if (ctx().query.empty()) return counts;
  for (const auto& e : searchMatches()) counts[e.sec]++;
  return counts;
}

void resultRow(pagePainter& p, const std::string& sec, const std::string& card, const std::string& label,
               const std::string& desc) {
  HDC dc = p.hdc;
  // Rows are 44 high, or 58 with a description line under the label.
  int h = desc.empty() ? sc(44) : sc(58);
  int top = p.y;
  // p.rows counts rows drawn so far; the separator goes above every row but the first.
  if (p.rows > 0) fillRect(dc, RECT{p.x, top, p.x + p.w, top + sc(1)}, setLine);
  RECT hi{p.x - sc(8), top + sc(3), p.x + p.w + sc(8), top + h - sc(3)};
  if (p.hovered(hi)) roundRect(dc, hi.left, hi.top, hi.right, hi.bottom, sc(10), setHover, noColor, 0);
  int tw = p.w - sc(30);
  int lt = top + sc(11);
  stext(dc, label, setFontBold, setText, p.x, lt, p.x + tw, lt + sc(21), tmLine);
  int lw = textW(*p.ctx, dc, label, setFontBold);
  // The card name follows the label only when it differs and at least 40 units remain after the
  // label.
  if (!card.empty() && card != label && lw + sc(40) < tw)
    stext(dc, "·  " + card, setFontText, setMuted, p.x + lw + sc(10), lt + sc(1), p.x + tw, lt + sc(21), tmLine);
  if (!desc.empty()) stext(dc, desc, setFontText, setDim, p.x, lt + sc(23), p.x + tw, lt + sc(42), tmLine);
  stext(dc, "›", setFontTitle, setDim, p.x + p.w - sc(20), top, p.x + p.w, top + h, tmCentred);
  p.hit(hi, [sec, label](int, int) { jumpTo(sec, label); });
  p.y += h;
  p.rows++;
}

void secSearch(pagePainter& p) {
  auto matches = searchMatches();
  if (matches.empty()) {
    p.callout("🔍",
              L("Nichts gefunden. Versuch ein anderes Wort – z. B. „Farbe“, „Ton“, „Team“ oder „Taste“."),
              setMuted);
    return;
  }
  // Results are grouped in sidebar order; each section with matches gets a card with its count as
  // a badge, then its rows.
  for (const auto& s : settingsSections) {
    int n = 0;
    for (const auto& e : matches) n += e.sec == s.key;
    if (n == 0) continue;
    p.card(s.icon, L(s.title), "");
    p.cardBadge(itoa(n), colAccent);
    for (const auto& e : matches)
      if (e.sec == s.key) resultRow(p, e.sec, e.card, e.label, e.desc);
  }
}

// ============================================================== paint: content, sidebar, passes

// The hub puts its own page ("world") in at start-up (hub/wire.h).
std::map<std::string, pageFn>& sectionPages() {
  // Built once; "feedback" has a page but no sidebar row, and paintContent gives it its own
  // header.
  static std::map<std::string, pageFn> pages = {
      {"general", secGeneral},   {"account", secAccount},   {"look", secLook},
      {"content", secContent},   {"mascot", secMascot},
      {"behavior", secBehavior}, {"sound", secSound},       {"media", secMedia},
      {"keys", secKeys},         {"projects", secProjects}, {"pixel", secPixel},
      {"achievements", secAchievements}, {"team", secTeam}, {"changelog", secChangelog},
      {"advanced", secAdvanced}, {"feedback", secFeedback},
  };
  return pages;
}

hubHooks& hubCalls() {
  static hubHooks h;
  return h;
}

void renderSection(pagePainter& p, const std::string& key, placedKeys& placed, const Config& c) {
  auto& pages = sectionPages();
  auto it = pages.find(key);
  // A key without an entry or with a null page draws nothing.
  if (it != pages.end() && it->second) it->second(p, placed, c);
}

void paintContent(HDC dc, int sidebarW, int contentX, int contentW, placedKeys& placed) {
  panelCtx& c = ctx();
  fillRect(dc, RECT{sidebarW, 0, c.clientW, c.clientH}, setBg);
  pagePainter p;
  p.ctx = &c;
  p.hdc = dc;
  p.x = contentX;
  p.w = contentW;
  // The page starts 22 below the top and moves up by the scroll offset.
  p.y = sc(22) - c.scroll;
  Config cfgCopy = getCfg();
  if (!c.query.empty()) {
    std::string sub = "„" + c.query + "“  ·  " + itoa(int64_t(searchMatches().size())) + " " + L("Treffer");
    p.header("🔍", L("Suchergebnisse"), sub);
    secSearch(p);
  } else if (c.section == "feedback") {
    p.header("💬", L("Feedback & Fehler melden"), L("Sag uns, was nicht klappt oder was du dir wünschst"));
    renderSection(p, c.section, placed, cfgCopy);
  } else {
    const section* s = findSection(c.section);
    // An unknown section borrows the first row's header, while renderSection still looks up the
    // unknown key and draws nothing.
    if (!s) s = &settingsSections[0];
    p.header(s->icon, L(s->title), L(s->desc));
    renderSection(p, c.section, placed, cfgCopy);
  }
  p.endCard();
  // Adding the scroll back gives the page height whatever the scroll: with scroll 300 and p.y
  // ending at 900 the height is 1220 at a scale of 1.
  c.contentHeight = p.y + c.scroll + sc(20);
}

void paintSidebar(HDC dc, int sidebarW) {
  panelCtx& c = ctx();
  fillRect(dc, RECT{0, 0, sidebarW, c.clientH}, setSidebar);
  fillRect(dc, RECT{sidebarW - 1, 0, sidebarW, c.clientH}, setLine);
  drawMascot(dc, lookOf(getCfg()), sc(20), sc(18), sc(2), moodDone, 0, petFX{});
  stext(dc, "Brelvo", setFontBold, colAccent, sc(62), sc(12), sidebarW, sc(32), tmLine);
  stext(dc, "Desktop Overlay", setFontSmall, setText, sc(62), sc(31), sidebarW, sc(47), tmLine);
  stext(dc, versionLabel(), setFontSmall, setMuted, sc(62), sc(46), sidebarW, sc(62), tmLine);

  pagePainter p;
  p.ctx = &c;
  p.hdc = dc;
  drawSearchBox(p, RECT{sc(12), sc(70), sidebarW - sc(12), sc(106)});

  std::map<std::string, int> counts = searchCounts();
  bool query = !c.query.empty();
  int n = int(settingsSections.size());
  // Rows are at most 38 apart and shrink so all 16 fit below 116: with clientH 660 at a scale of
  // 1, (660 - 124) / 16 gives 33.
  int pitch = std::min(sc(38), (c.clientH - sc(116) - sc(8)) / n);
  int top = sc(116);
  for (const auto& s : settingsSections) {
    RECT row{sc(10), top, sidebarW - sc(10), top + pitch - sc(3)};
    // During a search no row is marked as the current one.
    bool active = c.section == s.key && !query;
    int hits = counts.count(s.key) ? counts[s.key] : 0;
    COLORREF iconCol = setDim, titleCol = setSoftText;
    HFONT titleFont = setFontNormal;
    if (active) {
      roundRect(dc, row.left, row.top, row.right, row.bottom, sc(10), blend(colAccent, setSidebar, 0.22), noColor, 0);
      roundRect(dc, row.left, row.top + sc(7), row.left + sc(4), row.bottom - sc(7), sc(4), colAccent, noColor, 0);
      iconCol = titleCol = setText;
      titleFont = setFontBold;
    } else {
      if (p.hovered(row)) roundRect(dc, row.left, row.top, row.right, row.bottom, sc(10), setCard, noColor, 0);
      // Sections without hits are dimmed while a query is typed.
      if (query && hits == 0) iconCol = titleCol = setMuted;
    }
    stext(dc, s.icon, setFontIconNav, iconCol, row.left + sc(10), row.top, row.left + sc(36), row.bottom, tmCentred);
    int titleRight = row.right - sc(6);
    if (hits > 0) {
      std::string num = itoa(hits);
      int bw = textW(c, dc, num, setFontSmall) + sc(14);
      int br = row.right - sc(6), bh = sc(20);
      int bt = row.top + (row.bottom - row.top - bh) / 2;
      roundRect(dc, br - bw, bt, br, bt + bh, bh, colAccent, noColor, 0);
      stext(dc, num, setFontSmall, setOnAccent, br - bw, bt, br, bt + bh, tmCentred);
      titleRight = br - bw - sc(4);
    }
    stext(dc, L(s.title), titleFont, titleCol, row.left + sc(42), row.top, titleRight, row.bottom, tmMidLine);
    std::string key = s.key;
    p.hit(row, [key, cp = &c](int, int) {
      // The hub remembers where it was opened from.
      if (key == "world") return windowCalls().openHub("");
      // With a query, clicking the current section only clears the search and shows that page
      // again.
      if (!cp->query.empty()) clearSearch();
      if (key == cp->section) return;
      switchSection(*cp, key);
    });
    top += pitch;
  }
}

namespace {
// The hub hides the search field; it comes back outside the hub.
void showSearchField(bool show) {
  HWND edit = ctx().searchEdit;
  if (!edit) return;
  bool shown = IsWindowVisible(edit);
  if (!show && shown) ShowWindow(edit, SW_HIDE);
  if (show && !shown) ShowWindow(edit, SW_SHOW);
}
}  // namespace

void paintSettingsTo(HDC dc, int w, int h) {
  panelCtx& c = ctx();
  c.clientW = w;
  c.clientH = h;
  SetBkMode(dc, TRANSPARENT);
  Config cfgCopy = getCfg();
  // Read on every paint so L follows a language change at the next paint.
  uiEnglish = cfgCopy.language == "en";
  bool hub = hubCalls().shown();
  // The hub gets a narrow 104 column in place of the 228 sidebar.
  int sidebarW = hub ? sc(104) : sc(228);
  int contentX = hub ? sidebarW + sc(20) : sidebarW + sc(28);
  int contentW = w - contentX - (hub ? sc(26) : sc(30));
  c.hubBand = hub;
  showSearchField(!hub);
  // The index is built on the first paint after the query changed, since WM_COMMAND drops it on
  // each edit.
  if (!c.query.empty() && !c.searchIndex) buildSearchIndex(dc, contentX, contentW);
  runPasses(c, [&](placedKeys& placed) {
    if (hub)
      hubCalls().paintContent(dc, sidebarW, contentX, contentW, placed);
    else
      paintContent(dc, sidebarW, contentX, contentW, placed);
  });
  // The sidebar's own regions come after the page's, so they win where both overlap.
  if (hub)
    hubCalls().paintNav(dc, sidebarW);
  else
    paintSidebar(dc, sidebarW);
  // The thumb's share of the 20-shorter track matches the viewport's share of the page: h 660,
  // contentHeight 1260 and scroll 315 give viewport 630, thumb 320 and thumbTop 170 at a scale of
  // 1.
  int viewport = h - sc(30);
  if (c.contentHeight > viewport) {
    int track = h - 2 * sc(10);
    int thumb = std::max(sc(30), int(int64_t(viewport) * track / c.contentHeight));
    // int64 keeps the products from overflowing; max(1, ...) keeps the divisor above zero.
    int thumbTop = sc(10) + int(int64_t(c.scroll) * (track - thumb) / std::max(1, c.contentHeight - viewport));
    roundRect(dc, w - sc(11), thumbTop, w - sc(5), thumbTop + thumb, sc(6), setCtlLine, noColor, 0);
  }
  // Drawn last so the toast lies over page, sidebar and thumb.
  drawSettingsFlash(dc);
}

namespace {
// Begin/end painting and the memory bitmap, released also when a page throws.
struct paintScope {
  HWND w;
  PAINTSTRUCT ps{};
  HDC dc = nullptr, mem = nullptr;
  HBITMAP bmp = nullptr;
  HGDIOBJ old = nullptr;
  int cw = 0, ch = 0;
  explicit paintScope(HWND h) : w(h) {
    dc = BeginPaint(w, &ps);
    RECT r{};
    GetClientRect(w, &r);
    cw = r.right - r.left;
    ch = r.bottom - r.top;
    mem = CreateCompatibleDC(dc);
    // At least 1 x 1 so a zero-sized client still gets a valid bitmap.
    bmp = CreateCompatibleBitmap(dc, std::max(1, cw), std::max(1, ch));
    old = SelectObject(mem, bmp);
  }
  // The finished back buffer reaches the screen in one copy, so half-drawn pages are never seen.
  void present() { BitBlt(dc, 0, 0, cw, ch, mem, 0, 0, SRCCOPY); }
  ~paintScope() {
    // The old bitmap is selected back first because a bitmap still selected into a DC cannot be
    // deleted.
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    EndPaint(w, &ps);
  }
};

void paintSettings(HWND w) {
  paintScope s(w);
  paintSettingsTo(s.mem, s.cw, s.ch);
  s.present();
}

// ============================================================== window procedure

inputEnv windowInput(HWND w) {
  // The callbacks the toolkit's mouse handling uses for capture, repaint and saving the config.
  inputEnv env;
  env.capture = [w] { SetCapture(w); };
  env.release = [] { ReleaseCapture(); };
  env.repaint = [w] { InvalidateRect(w, nullptr, FALSE); };
  env.save = [] { saveConfig(getCfg()); };
  return env;
}

LRESULT setDispatch(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  panelCtx& c = ctx();
  switch (m) {
    case WM_DESTROY:
      KillTimer(w, settingsTimer);
      // Edit fields, index and drag state die with the window; the section stays for the next
      // opening.
      settingsHwnd = nullptr;
      c.searchEdit = nullptr;
      c.query.clear();
      c.searchIndex.reset();
      // The children die with the window.
      c.editFields.clear();
      c.editCues.clear();
      c.dragRegion.reset();
      return 0;
    case WM_PAINT:
      paintSettings(w);
      return 0;
    case WM_ERASEBKGND:
      // Nothing is erased because each paint covers the whole client from the back buffer, which
      // avoids flicker.
      return 1;
    case WM_SETCURSOR:
      if (LOWORD(lp) == HTCLIENT) {
        POINT pt{};
        GetCursorPos(&pt);
        ScreenToClient(w, &pt);
        // The hand shows only in the client area over a clickable region; elsewhere DefWindowProc
        // sets the cursor.
        if (overRegion(c, pt.x, pt.y)) {
          SetCursor(LoadCursorW(nullptr, (LPCWSTR)IDC_HAND));
          return 1;
        }
      }
      break;
    case WM_COMMAND: {
      HWND from = (HWND)lp;
      if (HIWORD(wp) == EN_CHANGE && from) {
        std::string text = editText(from);
        if (from == c.searchEdit) {
          // Text equal to the query, as after clearSearch, changes nothing.
          if (text == c.query) return 0;
          c.query = text;
          // Dropping the index makes the next paint rebuild it for the new query, and results
          // start at the top.
          c.searchIndex.reset();
          c.scroll = 0;
          invalidateSettings();
        } else {
          editChanged(c, from, text);
        }
        return 0;
      }
      if (LOWORD(wp) == IDOK) {
        // Enter jumps to the best match, but only once the index for this query has been built.
        if (!c.query.empty() && c.searchIndex) {
          auto matches = searchMatches();
          if (!matches.empty()) jumpTo(matches[0].sec, matches[0].label);
        }
        return 0;
      }
      if (LOWORD(wp) == IDCANCEL) {
        // Escape clears a search first; with no query it closes the window.
        if (!c.query.empty())
          clearSearch();
        else
          DestroyWindow(w);
        return 0;
      }
      return 0;
    }
    case WM_TIMER:
      if (wp == settingsTimer) {
        // Repaints for the content page when nothing is dragged, while a jump highlight lasts plus
        // 300 ms, or when the hub asks.
        bool content = c.section == "content" && !c.dragRegion;
        bool jumpFading = c.now() < c.jumpUntil + std::chrono::milliseconds(300);
        bool hub = hubCalls().tick();  // every tick: the hub's motion follows the clock, not the paints
        if (content || jumpFading || hub) invalidateSettings();
      }
      return 0;
    case WM_CTLCOLOREDIT:
      SetTextColor((HDC)wp, setText);
      SetBkColor((HDC)wp, setCtl);
      // Edit fields draw with the theme's text and control colours on the brush returned here.
      return (LRESULT)setCtlBrush;
    case WM_MOUSEMOVE:
      moveTo(c, GET_X_LPARAM(lp), GET_Y_LPARAM(lp), windowInput(w));
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
      pressAt(c, GET_X_LPARAM(lp), GET_Y_LPARAM(lp), m == WM_RBUTTONDOWN, windowInput(w));
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      releaseAt(c, GET_X_LPARAM(lp), GET_Y_LPARAM(lp), m == WM_RBUTTONUP, windowInput(w));
      return 0;
    case WM_MOUSEWHEEL: {
      // Integer division: a 60 delta scrolls nothing, a full 120 notch moves 48 units.
      int notches = GET_WHEEL_DELTA_WPARAM(wp) / WHEEL_DELTA;  // half notches do not scroll
      c.scroll -= notches * sc(48);
      clampScroll(c);
      invalidateSettings();
      return 0;
    }
  }
  return DefWindowProcW(w, m, wp, lp);
}
}  // namespace

LRESULT CALLBACK setWndProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  LRESULT r = 0;
  // A fault in a page is logged and the window keeps working.
  guard("setWndProc", false, [&] { r = setDispatch(w, m, wp, lp); });
  return r;
}

// ============================================================== opening

SIZE settingsClientSize(int workAreaH) { return SIZE{sc(940), std::min(sc(660), workAreaH - sc(60))}; }

void openSettingsSection(const std::string& key) {
  panelCtx& c = ctx();
  // An empty key, or the section already shown, keeps the current page and scroll.
  if (!key.empty() && key != c.section) switchSection(c, key);
  if (settingsHwnd) {
    ShowWindow(settingsHwnd, SW_RESTORE);
    SetForegroundWindow(settingsHwnd);
    invalidateSettings();
    return;
  }
  static bool registered = false;
  static HICON icon = nullptr;
  // The class and icon are made only on the first opening and kept for later ones.
  if (!registered) {
    registerClass("OrviskSettings", setWndProc);
    icon = makeIcon();
    registered = true;
  }
  makeSettingsFonts();
  RECT wa = workAreaOf(overlayHwnd);
  SIZE client = settingsClientSize(wa.bottom - wa.top);
  const DWORD style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
  RECT outer{0, 0, client.cx, client.cy};
  AdjustWindowRectEx(&outer, style, FALSE, 0);
  int ow = outer.right - outer.left, oh = outer.bottom - outer.top;
  int x = wa.left + ((wa.right - wa.left) - ow) / 2;
  // Centred on the overlay's work area; a window taller than the area is pinned to its top, while
  // x is not clamped.
  int y = std::max(int(wa.top), int(wa.top + ((wa.bottom - wa.top) - oh) / 2));
  std::wstring title = u16("Brelvo Desktop Overlay – Einstellungen");
  settingsHwnd = CreateWindowExW(0, L"OrviskSettings", title.c_str(), style, x, y, ow, oh, nullptr, nullptr,
                                 hInstance, nullptr);
  if (!settingsHwnd) {
    // On failure the section switch above still stands for the next attempt.
    logf("settings window: CreateWindowEx failed (%lu)", GetLastError());
    return;
  }
  if (icon) {
    SendMessageW(settingsHwnd, WM_SETICON, ICON_BIG, (LPARAM)icon);
    SendMessageW(settingsHwnd, WM_SETICON, ICON_SMALL, (LPARAM)icon);
  }
  BOOL dark = TRUE;
  DwmSetWindowAttribute(settingsHwnd, 20, &dark, sizeof dark);
  // Edit fields and toasts of the toolkit go to this window from now on.
  c.edits = winEditBackend(settingsHwnd);
  c.flash = [](const std::string& text, COLORREF colour) { settingsFlash(text, colour); };
  ShowWindow(settingsHwnd, SW_SHOW);
  SetForegroundWindow(settingsHwnd);
  // The search edit is made only after the window exists, as its child.
  makeSearchBox(c);
  // Drives the repaints checked under WM_TIMER.
  SetTimer(settingsHwnd, settingsTimer, 80, nullptr);
}
