// The in-panel menu without windows: pages built from the session table, keys, answers reaching
// the waiting request, the media and mascot rows, and the drawing pass agreeing with the measuring
// pass.
#include <gtest/gtest.h>

#include <algorithm>

#include <mutex>

#include "app/menuwire.h"
#include "base/config.h"
#include "base/i18n.h"
#include "win/tables.h"
#include "win/win32.h"
#include "bridge/state.h"
#include "play/achieve.h"
#include "hub/frame.h"
#include "hub/wire.h"
#include "media/mediaosd.h"
#include "media/music.h"
#include "overlay/menu.h"
#include "overlay/requests.h"
#include "kit/theme.h"
#include "settings/settings.h"
#include "win/mailbox.h"
#include "support/paintkit.h"
#include "team/teamwin.h"

using namespace std::chrono_literals;
using std::chrono::system_clock;

namespace {

// A menu that is open on the main page, with the program clock at a time tests move by hand.
struct MenuFixture : ::testing::Test {
  system_clock::time_point now = system_clock::time_point{} + std::chrono::hours(24 * 365 * 50);
  void SetUp() override {
    paintkit::useConfig(paintkit::baseConfig());
    paintkit::useFixedClock();
    paintkit::clearTable();
    setWallClock([this] { return now; });
    wireMenuRows();  // the providers' rows and pages as in the program
    resetMenu();
    menuState.open = true;  // no message window here: nothing to register
  }
  void TearDown() override {
    resetMenu();
    paintkit::useFixedClock();
    paintkit::clearTable();
  }
  void build() {
    Snapshot s = sessionState.snapshot();
    buildMenu(s.sessions, s.pending);
  }
  // Shows the page, lets the user look at it, then presses the key.
  void press(int id) {
    build();
    now += 1s;
    onMenuKey(id);
  }
  std::vector<std::string> selectableTexts() const {
    std::vector<std::string> out;
    for (auto& m : menuState.items)
      if (m.selectable()) out.push_back(m.text);
    return out;
  }
  std::string selText() const {
    return menuState.sel >= 0 && menuState.sel < (int)menuState.items.size() ? menuState.items[menuState.sel].text : "<none>";
  }
  static std::optional<std::string> reply(const std::shared_ptr<Pending>& p) {
    auto r = p->resp.peek();
    if (!r) return std::string("<not answered>");
    return *r;
  }
};

const std::string kAllow =
    R"({"hookSpecificOutput":{"decision":{"behavior":"allow"},"hookEventName":"PermissionRequest"}})";

std::shared_ptr<Pending> permission(const std::string& suggestions = "") {
  auto p = paintkit::addRequest("s1", "shop", "Bash", "Befehl: npm test", R"({"command":"npm test"})");
  p->Suggestions = suggestions;
  return p;
}

}  // namespace

TEST(RequestPage, SuggestionText) {
  const struct {
    const char* raw;
    const char* want;
  } cases[] = {
      {"", ""},
      {"null", ""},
      {"[]", ""},
      {"{not json", ""},
      {R"({"type":"setMode","mode":"x"})", ""},  // not a list
      {R"([{"type":"addRules","rules":[{"toolName":"Bash","ruleContent":"npm test"}]},{"type":"setMode","mode":"acceptEdits"},{"type":"addDirectories","directories":["C:\\work\\shop\\src"]}])",
       "Bash(npm test), Modus → acceptEdits, Ordner shop/src"},
      {R"([{"type":"addRules","rules":[{"toolName":"Read"},{"toolName":7,"ruleContent":"x"},{"toolName":"Edit","ruleContent":""}]}])",
       "Read, (x), Edit"},
      {R"([{"type":"unknown"},{"type":"addRules","rules":[{"toolName":"WebFetch","ruleContent":"domain:a.b"}]}])",
       "WebFetch(domain:a.b)"},
  };
  for (auto& c : cases) EXPECT_EQ(suggestionText(c.raw), c.want) << c.raw;
}

TEST(RequestPage, Countdown) {
  auto t0 = system_clock::time_point{} + std::chrono::hours(1000);
  const struct {
    std::chrono::milliseconds left;
    const char* want;
  } cases[] = {{127900ms, "2:07"}, {0ms, "0:00"}, {-5000ms, "0:00"}, {59999ms, "0:59"}, {3600000ms, "60:00"}};
  for (auto& c : cases) EXPECT_EQ(countdownAt(t0 + c.left, t0), c.want) << c.left.count();
}

TEST_F(MenuFixture, PermissionPageRowsBySuggestions) {
  const struct {
    const char* suggestions;
    std::vector<std::string> rows;
  } cases[] = {
      {"", {"Erlauben", "Ablehnen", "Im Terminal antworten"}},
      {"null", {"Erlauben", "Ablehnen", "Im Terminal antworten"}},
      {"[]", {"Erlauben", "Ablehnen", "Im Terminal antworten"}},
      {R"([{"type":"setMode","mode":"acceptEdits"}])", {"Erlauben", "Immer erlauben", "Ablehnen", "Im Terminal antworten"}},
  };
  for (auto& c : cases) {
    paintkit::clearTable();
    permission(c.suggestions);
    build();
    EXPECT_EQ(selectableTexts(), c.rows) << c.suggestions;
    EXPECT_EQ(selText(), "Erlauben");
    ASSERT_GE(menuState.items.size(), 2u);
    EXPECT_EQ(menuState.items[0].kind, 0);
    EXPECT_EQ(menuState.items[0].text, "Darf Claude das?");
    EXPECT_EQ(menuState.items[0].sub, "shop · 5:00");
    EXPECT_EQ(menuState.items[1].text, "Befehl: npm test");
  }
}

TEST_F(MenuFixture, ThreeRequestsTheOldestFirstAndTheNextAfterAnswering) {
  auto a = permission();
  auto b = paintkit::addRequest("s2", "web", "ExitPlanMode", "", "{}");
  permission();
  build();
  EXPECT_EQ(menuState.key, "p" + std::to_string(a->ID));
  EXPECT_EQ(menuState.items[0].text, "Darf Claude das?  (+2 weitere)");
  press(102);  // Down: Ablehnen
  EXPECT_EQ(selText(), "Ablehnen");
  press(105);
  EXPECT_NE(reply(a)->find("\"behavior\":\"deny\""), std::string::npos);
  build();
  EXPECT_EQ(menuState.key, "p" + std::to_string(b->ID));
  EXPECT_EQ(menuState.items[0].text, "Plan freigeben?  (+1 weitere)");
  EXPECT_EQ(menuState.items[1].text, "(Plan im Terminal ansehen)");
  EXPECT_EQ(selText(), "Plan annehmen");  // a new identity starts on its first row
  EXPECT_TRUE(menuState.open);
}

// The stand-in for a plan that did not come along and the count of requests waiting behind are
// shown untranslated; the rest is English.
TEST_F(MenuFixture, TheMissingPlanLineStaysGermanInEnglish) {
  setUiLanguage("en");
  paintkit::addRequest("s1", "shop", "ExitPlanMode", "", "{}");
  permission();
  build();
  setUiLanguage("de");
  ASSERT_GE(menuState.items.size(), 3u);
  EXPECT_EQ(menuState.items[0].text, "Approve the plan?  (+1 weitere)");
  EXPECT_EQ(menuState.items[1].text, "(Plan im Terminal ansehen)");
  EXPECT_EQ(selText(), "Accept plan");
}

TEST_F(MenuFixture, NewRequestKeepsTheSelectionOnTheSameRow) {
  auto a = permission();
  press(102);
  EXPECT_EQ(selText(), "Ablehnen");
  int sel = menuState.sel;
  permission();  // arrives later: only the waiting note changes
  build();
  EXPECT_EQ(menuState.sel, sel);
  EXPECT_EQ(menuState.items[0].text, "Darf Claude das?  (+1 weitere)");
  EXPECT_EQ(reply(a), "<not answered>");
}

TEST_F(MenuFixture, EnterAllowsAndTheLastAnswerClosesTheMenu) {
  auto a = permission();
  press(105);
  EXPECT_EQ(reply(a), kAllow);
  EXPECT_FALSE(menuState.open);
}

// Writing the answer's counters takes a moment; a request that arrives in it shows in the panel.
TEST_F(MenuFixture, ARequestArrivingDuringTheLastAnswerLeavesTheMenuClosed) {
  auto a = permission();
  std::shared_ptr<Pending> late;
  sessionState.onCue = [&](const std::string& cue) {
    if (cue == "thanks" && !late) late = permission();
  };
  press(105);
  sessionState.onCue = nullptr;
  EXPECT_EQ(reply(a), kAllow);
  ASSERT_TRUE(late);
  EXPECT_EQ(reply(late), "<not answered>");
  EXPECT_FALSE(menuState.open);
}

TEST_F(MenuFixture, RowsAnswerAsTheyNameIt) {
  const std::string sug = R"([{"type":"addRules","rules":[{"toolName":"Bash","ruleContent":"npm test"}]}])";
  const struct {
    int digit;  // hotkey id of the digit
    std::string want;
  } cases[] = {
      {111, kAllow},
      {112, R"({"hookSpecificOutput":{"decision":{"behavior":"allow","updatedPermissions":)" + sug +
                R"(},"hookEventName":"PermissionRequest"}})"},
      {113, R"({"hookSpecificOutput":{"decision":{"behavior":"deny","message":"Der Nutzer hat diese Aktion über das Overlay abgelehnt."},"hookEventName":"PermissionRequest"}})"},
  };
  for (auto& c : cases) {
    paintkit::clearTable();
    menuState.open = true;
    auto p = permission(sug);
    press(c.digit);
    EXPECT_EQ(reply(p), c.want) << c.digit;
  }
  paintkit::clearTable();
  menuState.open = true;
  auto p = permission(sug);
  press(114);  // Im Terminal antworten: no decision
  ASSERT_TRUE(p->resp.peek().has_value());
  EXPECT_FALSE(p->resp.peek()->has_value());
}

TEST_F(MenuFixture, PlanAcceptCarriesThePlanInput) {
  auto p = paintkit::addRequest("s1", "shop", "ExitPlanMode", "", R"({"plan":"Schritt 1"})");
  p->Plan = "Schritt 1";
  build();
  EXPECT_EQ(menuState.items[1].text, "Schritt 1");
  EXPECT_EQ((std::vector<std::string>{"Plan annehmen", "Ablehnen – weiter planen", "Im Terminal entscheiden"}),
            selectableTexts());
  press(105);
  EXPECT_EQ(reply(p),
            R"({"hookSpecificOutput":{"decision":{"behavior":"allow","updatedInput":{"plan":"Schritt 1"}},"hookEventName":"PermissionRequest"}})");
}

// Key repeat never answers a page the user has not seen.
TEST_F(MenuFixture, HeldOrEarlyKeysDoNotAnswer) {
  EXPECT_TRUE(answerAllowed(now, now + 400ms));
  EXPECT_FALSE(answerAllowed(now, now + 399ms));
  EXPECT_FALSE(answerAllowed(now, now - 1ms));

  // Page just appeared: Enter is too early, and so is every repeat of that press.
  auto a = permission();
  build();
  now += 100ms;
  onMenuKey(105);
  EXPECT_EQ(reply(a), "<not answered>");
  // Enter held down (repeats every 30 ms): its run began too early, however long it lasts.
  for (int i = 0; i < 40; i++) {
    now += 30ms;
    onMenuKey(105);
  }
  EXPECT_EQ(reply(a), "<not answered>");
  // Released and pressed again: answers.
  now += 700ms;
  onMenuKey(105);
  EXPECT_EQ(reply(a), kAllow);

  // A request that arrives while Enter is held is not answered by the held key.
  paintkit::clearTable();
  menuState.open = true;
  menuState.page = "mascot";
  for (int i = 0; i < 5; i++) {
    now += 30ms;
    onMenuKey(105);  // runs rows of the mascot page (none opens anything here)
  }
  menuState.page = "main";
  auto b = permission();
  for (int i = 0; i < 40; i++) {
    now += 30ms;
    onMenuKey(105);
  }
  EXPECT_EQ(reply(b), "<not answered>");
  // Digits select on an unseen page but do not run the row.
  now += 700ms;
  paintkit::clearTable();
  menuState.open = true;
  auto c = permission();
  build();
  now += 50ms;
  onMenuKey(113);
  EXPECT_EQ(reply(c), "<not answered>");
  EXPECT_EQ(selText(), "Im Terminal antworten");
}

TEST_F(MenuFixture, QuestionsSingleThenMultiSelect) {
  auto p = paintkit::addRequest("s1", "shop", "AskUserQuestion", "", R"({"questions":[]})");
  p->Questions = {
      {"Welche Sprache?", "Sprache", false, {{"Go", "schnell"}, {"Rust", ""}}},
      {"Welche Tests?", "", true, {{"Unit", ""}, {"E2E", ""}, {"Bench", ""}}},
  };
  build();
  EXPECT_EQ(menuState.key, "p" + std::to_string(p->ID) + "-q0");
  EXPECT_EQ(menuState.items[0].text, "Frage 1/2 · Sprache");
  EXPECT_EQ((std::vector<std::string>{"Go", "Rust", "Eigene Antwort im Terminal"}), selectableTexts());
  EXPECT_EQ(menuState.items[2].sub, "schnell");
  press(112);  // Rust
  build();
  EXPECT_EQ(menuState.key, "p" + std::to_string(p->ID) + "-q1");
  EXPECT_EQ(menuState.items[0].text, "Frage 2/2");
  EXPECT_EQ((std::vector<std::string>{"[  ] Unit", "[  ] E2E", "[  ] Bench", "Auswahl bestätigen",
                                      "Eigene Antwort im Terminal"}),
            selectableTexts());
  EXPECT_EQ(selText(), "[  ] Unit");
  press(102);
  press(105);  // E2E marked
  build();
  EXPECT_EQ(selText(), "[x] E2E");  // the selection stays on the toggled option
  press(102);
  press(105);  // Bench marked
  press(105);  // and unmarked again
  press(111);  // Unit
  EXPECT_EQ(reply(p), "<not answered>");
  press(114);  // confirm
  EXPECT_EQ(reply(p),
            R"({"hookSpecificOutput":{"decision":{"behavior":"allow","updatedInput":{"answers":{"Welche Sprache?":"Rust","Welche Tests?":"Unit, E2E"},"questions":[]}},"hookEventName":"PermissionRequest"}})");
  EXPECT_FALSE(menuState.open);
}

TEST_F(MenuFixture, QuestionEdgeCases) {
  // Confirming nothing sends the empty text; a single question has no numbers.
  auto p = paintkit::addRequest("s1", "shop", "AskUserQuestion", "", "{}");
  p->Questions = {{"Was noch?", "", true, {{"A", ""}}}};
  build();
  EXPECT_EQ(menuState.items[0].text, "Frage");
  press(112);
  EXPECT_NE(reply(p)->find(R"("answers":{"Was noch?":""})"), std::string::npos);
  // No readable question: the empty general page, the footer line only.
  menuState.open = true;
  auto q = paintkit::addRequest("s1", "shop", "AskUserQuestion", "", "{}");
  build();
  EXPECT_EQ(menuState.key, "general");
  EXPECT_TRUE(menuState.items.empty());
  EXPECT_EQ(menuState.sel, -1);
  press(105);
  EXPECT_EQ(reply(q), "<not answered>");
  // Half-answered sets survive a closed and reopened menu (the state lives in the request).
  paintkit::clearTable();
  auto r = paintkit::addRequest("s1", "shop", "AskUserQuestion", "", "{}");
  r->Questions = {{"Eins?", "", false, {{"Ja", ""}}}, {"Zwei?", "", false, {{"Nein", ""}}}};
  press(111);
  menuState.key.clear();
  build();
  EXPECT_EQ(menuState.items[0].text, "Frage 2/2");
}

TEST_F(MenuFixture, NavigationWrapsAndSkipsNonSelectable) {
  menuState.page = "mascot";
  build();
  ASSERT_EQ(menuState.items[0].kind, 0);
  int first = menuState.sel;
  EXPECT_EQ(first, 1);
  press(101);  // Up from the first row wraps to the last selectable row
  EXPECT_EQ(selText(), selectableTexts().back());
  EXPECT_EQ(menuState.items.back().kind, 2);  // the stats text is skipped
  press(102);
  EXPECT_EQ(menuState.sel, first);
  // Left on a row without left action returns to the main page.
  press(103);
  EXPECT_EQ(menuState.page, "main");
  build();
  EXPECT_EQ(menuState.key, "menu-main");
  // Left on the main page changes nothing; Esc closes.
  press(103);
  EXPECT_EQ(menuState.page, "main");
  EXPECT_TRUE(menuState.open);
  press(106);
  EXPECT_FALSE(menuState.open);
}

TEST_F(MenuFixture, EscOnARequestPage) {
  permission();
  menuState.page = "mascot";
  press(106);
  EXPECT_EQ(menuState.page, "main");
  EXPECT_TRUE(menuState.open);
  press(106);
  EXPECT_FALSE(menuState.open);
}

TEST_F(MenuFixture, DigitsBeyondTheRowsDoNothing) {
  auto p = permission();
  build();
  int sel = menuState.sel;
  press(119);
  EXPECT_EQ(menuState.sel, sel);
  EXPECT_EQ(reply(p), "<not answered>");
}

TEST_F(MenuFixture, MainPageRowsBySessionsAndMode) {
  Config c = paintkit::baseConfig();
  paintkit::useConfig(c);
  build();
  auto texts = selectableTexts();
  auto has = [&](const std::string& t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
  EXPECT_FALSE(has("✓ Erledigte ausblenden"));
  EXPECT_TRUE(has("Ansicht: Voll"));
  EXPECT_TRUE(has("Darstellung  ›"));
  // The settings, then the update check while no update waits.
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(texts[texts.size() - 2], "Einstellungen …");
  EXPECT_EQ(texts.back(), "Nach Updates suchen");

  Session in = paintkit::session("a", "shop", stInput, "");
  paintkit::addSession(in);
  Session cloud = paintkit::session("cloud:xyz", "web", stPermission, "wartet");
  cloud.Cloud = true;
  paintkit::addSession(cloud);
  Session local = paintkit::session("loc", "api", stPermission, "wartet");
  paintkit::addSession(local);
  std::string opened;
  setOpenURLHook([&](const std::string& u) { opened = u; });
  press(111);  // the first row: clear finished
  build();
  texts = selectableTexts();
  EXPECT_TRUE(has("Öffnen: web"));
  EXPECT_FALSE(has("Öffnen: api"));
  menuState.open = true;
  for (size_t i = 0; i < menuState.items.size(); i++)
    if (menuState.items[i].text == "Öffnen: web") menuState.items[i].enter();
  EXPECT_EQ(opened.substr(opened.size() - 9), "/code/xyz");
  setOpenURLHook({});

  c.petMode = true;
  paintkit::useConfig(c);
  paintkit::clearTable();
  build();
  texts = selectableTexts();
  EXPECT_FALSE(has("Ansicht: Voll"));
  EXPECT_FALSE(has("Darstellung  ›"));
  EXPECT_FALSE(has("Screenshot-Modus: an"));
}

TEST_F(MenuFixture, DisplayModeAndLiveViewCycle) {
  const struct {
    const char* from;
    int key;
    const char* want;
  } cases[] = {
      {"full", 103, "attention"}, {"attention", 104, "full"}, {"full", 105, "compact"},
      {"weird", 103, "full"},     {"weird", 104, "full"},     {"weird", 105, "full"},
  };
  for (auto& t : cases) {
    Config c = paintkit::baseConfig();
    c.displayMode = t.from;
    paintkit::useConfig(c);
    build();
    for (size_t i = 0; i < menuState.items.size(); i++)
      if (menuState.items[i].text.rfind("Ansicht: ", 0) == 0) menuState.sel = (int)i;
    now += 1s;
    onMenuKey(t.key);
    EXPECT_EQ(getCfg().displayMode, t.want) << t.from << " " << t.key;
  }
}

TEST_F(MenuFixture, PetModeSwitchRemembersTheDisplayMode) {
  const struct {
    bool pet;
    const char* mode;
    const char* before;
    const char* wantMode;
    const char* wantBefore;
  } cases[] = {
      {false, "full", "", "attention", "full"},
      {false, "compact", "", "compact", "compact"},
      {true, "attention", "full", "full", ""},
      {true, "attention", "", "attention", ""},
  };
  for (auto& t : cases) {
    Config c = paintkit::baseConfig();
    c.petMode = t.pet;
    c.displayMode = t.mode;
    c.displayBeforePet = t.before;
    togglePetMode(c);
    EXPECT_EQ(c.petMode, !t.pet);
    EXPECT_EQ(c.displayMode, t.wantMode);
    EXPECT_EQ(c.displayBeforePet, t.wantBefore);
  }
}

TEST_F(MenuFixture, FooterHint) {
  build();
  EXPECT_EQ(selText(), "Ansicht: Voll");
  EXPECT_EQ(menuFooter(), "↑↓ oder Maus · Enter/Klick OK · ←→ ändern · Esc schließen");
  for (size_t i = 0; i < menuState.items.size(); i++)
    if (menuState.items[i].text == "Maskottchen  ›") menuState.sel = (int)i;  // has Right, but ends with the arrow
  EXPECT_EQ(menuFooter(), "↑↓ oder Maus · Enter/Klick OK · Esc schließen");
  menuState.page = "board";  // a page without selectable rows (its provider has none here)
  build();
  EXPECT_EQ(menuState.sel, -1);
  EXPECT_EQ(menuFooter(), "↑↓ oder Maus · Enter/Klick OK · Esc zurück");
  press(102);
  press(105);
  EXPECT_EQ(menuState.sel, -1);
  press(103);  // Left still leads back
  EXPECT_EQ(menuState.page, "main");
}

// A sub-page is shown by the name its provider registered; a name nobody provides shows the main page.
TEST_F(MenuFixture, ProvidedPagesByName) {
  menuProviders().pages["probe"] = [] {
    return std::vector<mItem>{pageHeader("Probe"), selRow("Eins", 0, [] {}), selRow("Zwei", 0, [] {})};
  };
  menuState.page = "probe";
  build();
  EXPECT_EQ(menuState.key, "menu-probe");
  EXPECT_EQ(selectableTexts(), (std::vector<std::string>{"Eins", "Zwei"}));
  menuProviders().pages.erase("probe");
  build();
  EXPECT_EQ(menuState.key, "menu-probe");
  auto rows = selectableTexts();
  EXPECT_NE(std::find(rows.begin(), rows.end(), "Maskottchen  ›"), rows.end()) << "the main page instead";
}

// A probe page of rows {id, text}; each row's Enter notes its text in `ran`.
struct probePage {
  std::vector<mItem> rows;
  std::vector<std::string> ran;
  probePage() { menuProviders().pages["probe"] = [this] { return rows; }; }
  ~probePage() { menuProviders().pages.erase("probe"); }
  void show(const std::vector<std::pair<std::string, std::string>>& idText) {
    rows = {pageHeader("Probe")};
    for (auto& [id, text] : idText) {
      mItem r = selRow(text, 0, [this, text = text] { ran.push_back(text); });
      r.id = id;
      rows.push_back(r);
    }
  }
};

// A rebuild keeps the highlight on the row of the same id, whatever came or went above it and
// whatever its text says now; a row without an id by its text; only a row that is gone keeps the place.
TEST_F(MenuFixture, RebuildsKeepTheHighlightOnItsRow) {
  probePage probe;
  menuState.page = "probe";
  probe.show({{"a", "Eins"}, {"b", "Zwei"}, {"c", "Drei"}});
  build();
  EXPECT_EQ(selText(), "Eins");
  press(hotkeyDown);
  press(hotkeyDown);
  ASSERT_EQ(selText(), "Drei");
  struct step {
    const char* why;
    std::vector<std::pair<std::string, std::string>> rows;
    int sel;
    const char* text;
  } steps[] = {
      {"a row comes above", {{"m", "Musik"}, {"a", "Eins"}, {"b", "Zwei"}, {"c", "Drei"}}, 4, "Drei"},
      {"rows go above", {{"a", "Eins"}, {"c", "Drei"}}, 2, "Drei"},
      {"its text changes", {{"a", "Eins"}, {"c", "Lade … 0 %"}}, 2, "Lade … 0 %"},
      {"another row of that text comes above", {{"x", "Lade … 0 %"}, {"a", "Eins"}, {"c", "Lade … 5 %"}}, 3,
       "Lade … 5 %"},
      {"its row is gone: the place", {{"a", "Eins"}, {"d", "Vier"}, {"e", "Fünf"}}, 3, "Fünf"},
      {"rows without ids: the place", {{"", "Eins"}, {"", "Zwei"}, {"", "Drei"}}, 3, "Drei"},
      {"a row comes above one without id: its text", {{"", "Neu"}, {"", "Eins"}, {"", "Zwei"}, {"", "Drei"}}, 4,
       "Drei"},
      {"a row goes above one without id", {{"", "Eins"}, {"", "Zwei"}, {"", "Drei"}}, 3, "Drei"},
      {"the same text twice: the nearer one", {{"", "Drei"}, {"", "Eins"}, {"", "Zwei"}, {"", "Drei"}}, 4, "Drei"},
      {"an id of that text is another row", {{"", "Eins"}, {"Drei", "Zwei"}, {"", "Vier"}, {"", "Fünf"}}, 4, "Fünf"},
      {"its place is gone: the first row", {{"", "Eins"}}, 1, "Eins"},
  };
  for (const step& s : steps) {
    probe.show(s.rows);
    build();
    EXPECT_EQ(menuState.sel, s.sel) << s.why;
    EXPECT_EQ(selText(), s.text) << s.why;
  }
}

// A row above an answer that goes by itself never moves the highlight onto another answer: the
// diff of a request when "show diff" is switched off, the owner's note on the guest page when its
// time is up.
TEST_F(MenuFixture, ARowGoingAboveAnAnswerLeavesTheHighlightOnIt) {
  auto p = paintkit::addRequest("s1", "shop", "Edit", "Bearbeitet src/cart.ts",
                                R"({"file_path":"C:\\work\\shop\\cart.ts","old_string":"a\n","new_string":"b\n"})");
  p->Suggestions = R"([{"type":"setMode","mode":"acceptEdits"}])";
  applyCfg([](Config& c) { c.showDiff = true; });
  build();
  ASSERT_TRUE(std::any_of(menuState.items.begin(), menuState.items.end(), [](const mItem& m) { return m.kind == rowDiff; }))
      << "the fixture shows a diff above the answers";
  ASSERT_EQ(selText(), "Erlauben");
  applyCfg([](Config& c) { c.showDiff = false; });
  press(hotkeyEnter);
  EXPECT_EQ(reply(p), kAllow) << "Enter answered another row than the lit one";

  visitState.guest = visit{};
  visitState.guest->name = "Bo";
  visitState.guest->ownerID = "m-bo";
  visitState.ownerCmdUntil = steadyNow() + 90s;
  menuState.page = "guest";
  build();
  ASSERT_EQ(menuState.items[1].text.rfind("👑 ", 0), 0u) << "the owner's note above the commands";
  while (selText() != "🤗 Streicheln" && menuState.sel < (int)menuState.items.size() - 1) press(hotkeyDown);
  ASSERT_EQ(selText(), "🤗 Streicheln");
  visitState.ownerCmdUntil = steadyNow() - 1s;
  build();
  EXPECT_EQ(selText(), "🤗 Streicheln");
  visitState.guest.reset();
  visitState.ownerCmdUntil = {};
}

// A held key (repeats every 30 ms) runs only the row its run began on: when that row goes and the
// highlight falls on the next one, the repeats do nothing there; a fresh press or a click does.
TEST_F(MenuFixture, AHeldKeyRunsOnlyTheRowItBeganOn) {
  probePage probe;
  menuState.page = "probe";
  probe.show({{"a", "Eins"}, {"b", "Zwei"}, {"c", "Drei"}});
  press(hotkeyDown);
  ASSERT_EQ(selText(), "Zwei");
  auto hold = [&](int key, int repeats) {
    for (int i = 0; i < repeats; i++) {
      now += 30ms;
      onMenuKey(key);
    }
  };
  hold(hotkeyEnter, 5);
  EXPECT_EQ(probe.ran, std::vector<std::string>(5, "Zwei"));
  probe.ran.clear();
  probe.show({{"a", "Eins"}, {"c", "Drei"}});  // its row is done and gone while the key is down
  hold(hotkeyEnter, 20);
  EXPECT_EQ(selText(), "Drei");
  EXPECT_TRUE(probe.ran.empty()) << probe.ran.size() << " runs of a row the key did not start on";
  hold(hotkeySpace, 3);  // a key of its own: a run of its own
  EXPECT_EQ(probe.ran, std::vector<std::string>(3, "Drei"));
  probe.ran.clear();
  now += 30ms;
  menuState.sel = 1;
  onMenuKey(hotkeyEnter, true);  // a click on a row in the middle of a run
  EXPECT_EQ(probe.ran, std::vector<std::string>{"Eins"});
  probe.ran.clear();
  now += 700ms;  // released, pressed again on what it shows
  menuState.sel = 2;
  onMenuKey(hotkeyEnter);
  EXPECT_EQ(probe.ran, std::vector<std::string>{"Drei"});
  // Quick presses with another key between are presses of their own, each on its row.
  probe.ran.clear();
  now += 700ms;
  menuState.sel = 1;
  for (int key : {hotkeyEnter, hotkeyDown, hotkeyEnter}) {
    now += 30ms;
    onMenuKey(key);
  }
  EXPECT_EQ(probe.ran, (std::vector<std::string>{"Eins", "Drei"}));

  // Left held on a sub-page leads back to the main page, and its repeats change nothing there.
  Config before = getCfg();
  hold(hotkeyLeft, 10);
  EXPECT_EQ(menuState.page, "main");
  EXPECT_EQ(selText().rfind("Ansicht: ", 0), 0u) << "the row there has a Left of its own";
  EXPECT_EQ(getCfg().displayMode, before.displayMode);
  EXPECT_EQ(getCfg().liveView, before.liveView);
}

TEST_F(MenuFixture, DrawnHeightMatchesMeasuredAndRowsAreHit) {
  Config c = paintkit::baseConfig();
  for (bool pet : {false, true}) {
    c.petMode = pet;
    paintkit::useConfig(c, 1.25);
    paintkit::clearTable();
    auto p = permission(R"([{"type":"setMode","mode":"acceptEdits"}])");
    build();
    testsupport::Canvas cv(340, 900);
    cv.clear(colBg);
    int measured = renderMenu(cv.measure(), 10, 20, 300);
    EXPECT_TRUE(menuState.rects.empty() || menuState.rects.size() == menuState.items.size());
    int drawn = renderMenu(cv.drawing(), 10, 20, 300);
    EXPECT_EQ(measured, drawn);
    ASSERT_EQ(menuState.rects.size(), menuState.items.size());
    for (size_t i = 0; i < menuState.items.size(); i++) {
      bool zero = menuState.rects[i].right == 0 && menuState.rects[i].bottom == 0;
      EXPECT_EQ(zero, !menuState.items[i].selectable()) << i;
    }
    const RECT& r = menuState.rects[menuState.sel];
    EXPECT_EQ(cv.at(r.right - 30, (r.top + r.bottom) / 2), colCardHi);
    EXPECT_EQ(cv.at(r.left + sc(6), (r.top + r.bottom) / 2), colAccent);
    if (pet) {
      EXPECT_EQ(menuState.cookieRect.right, 0);
      EXPECT_EQ(menuState.ballRect.right, 0);
    } else {
      EXPECT_EQ(menuState.cookieRect.right, 310);
    }
  }
}

namespace {

// What the now-playing state holds, for one test.
struct playingScope {
  explicit playingScope(const std::string& title) { set(title); }
  ~playingScope() { set(""); }
  static void set(const std::string& title) {
    std::lock_guard lk(musicMu);
    music.playing = !title.empty();
    music.title = title;
  }
};

int indexOf(const std::vector<std::string>& texts, const std::string& t) {
  auto it = std::find(texts.begin(), texts.end(), t);
  return it == texts.end() ? -1 : int(it - texts.begin());
}

}  // namespace

TEST_F(MenuFixture, MediaRowWhileATitlePlays) {
  const std::string longTitle = "Ein sehr langer Titel\nmit Zeilenumbruch, der nicht passt";
  const struct {
    const char* why;
    bool overlay, pet;
    std::string title;
    std::string row;   // "" when no media row shows
    const char* after;  // the selectable row before it
  } cases[] = {
      {"a title plays", true, false, "Nachtfahrt", "⏯  Nachtfahrt", "Darstellung  ›"},
      {"in pet mode after the sleep row", true, true, "Nachtfahrt", "⏯  Nachtfahrt", "Schlafmodus: aus"},
      {"one line of at most 40 characters", true, false, longTitle,
       "⏯  Ein sehr langer Titel mit Zeilenumbruch…", "Darstellung  ›"},
      {"nothing plays", true, false, "", "", ""},
      {"the media card is off", false, false, "Nachtfahrt", "", ""},
  };
  for (const auto& t : cases) {
    Config c = paintkit::baseConfig();
    c.mediaOverlay = t.overlay;
    c.petMode = t.pet;
    paintkit::useConfig(c);
    playingScope playing(t.title);
    build();
    auto texts = selectableTexts();
    int media = -1;
    for (size_t i = 0; i < texts.size(); i++)
      if (texts[i].rfind("⏯", 0) == 0) media = int(i);
    if (t.row.empty()) {
      EXPECT_EQ(media, -1) << t.why;
      continue;
    }
    ASSERT_GE(media, 1) << t.why;
    EXPECT_EQ(texts[media], t.row) << t.why;
    EXPECT_EQ(texts[media - 1], t.after) << t.why;
    EXPECT_LT(media, indexOf(texts, "Maskottchen  ›")) << t.why;
    for (const auto& m : menuState.items)
      if (m.text == t.row) {
        EXPECT_EQ(m.sub, "◀ ▶ = Titel wechseln") << t.why;
        EXPECT_EQ(m.color, colAccent) << t.why;
      }
  }
}

// A title that starts to play shows its row above the highlighted one, which stays lit.
TEST_F(MenuFixture, ATitleStartingAboveLeavesTheHighlightOnItsRow) {
  Config c = paintkit::baseConfig();
  c.mediaOverlay = true;
  paintkit::useConfig(c);
  build();
  for (size_t i = 0; i < menuState.items.size(); i++)
    if (menuState.items[i].text == "Maskottchen  ›") menuState.sel = int(i);
  ASSERT_EQ(selText(), "Maskottchen  ›");
  int before = menuState.sel;
  playingScope playing("Nachtfahrt");
  build();
  EXPECT_EQ(selText(), "Maskottchen  ›");
  EXPECT_EQ(menuState.sel, before + 1) << "the title's row came above it";
  press(hotkeyEnter);
  EXPECT_EQ(menuState.page, "mascot");
}

TEST_F(MenuFixture, MediaRowKeysSendTheMediaKeys) {
  Config c = paintkit::baseConfig();
  c.mediaOverlay = true;
  paintkit::useConfig(c);
  playingScope playing("Nachtfahrt");
  static std::vector<int> downs;
  downs.clear();
  auto keep = mediaKeySender;
  mediaKeySender = [](int vk, bool up) {
    if (!up) downs.push_back(vk);
  };
  const struct {
    int key;
    int vk;
  } cases[] = {{105, 0xB3}, {104, 0xB0}, {103, 0xB1}};  // Enter: play or pause, Right: next, Left: previous
  for (const auto& t : cases) {
    build();
    for (size_t i = 0; i < menuState.items.size(); i++)
      if (menuState.items[i].text == "⏯  Nachtfahrt") menuState.sel = int(i);
    ASSERT_EQ(selText(), "⏯  Nachtfahrt");
    downs.clear();
    now += 1s;
    onMenuKey(t.key);
    EXPECT_EQ(downs, std::vector<int>{t.vk}) << t.key;
    EXPECT_EQ(menuState.page, "main") << "Left on the row changes the title, it does not leave the page";
  }
  mediaKeySender = keep;
}

TEST_F(MenuFixture, MascotPageRowsInTheirOrder) {
  const struct {
    bool pet;
    std::vector<std::string> rows;
  } cases[] = {
      {false,
       {"Streicheln", "Winken", "Desktop-Haustier: Aus", "Live-Mitschau: Aus", "Herz schicken", "Spazieren gehen",
        "Was ist neu?", "💬 Feedback senden", "Aussehen ändern …", "UFO rufen 👽", "Erfolge: "}},
      {true,
       {"Winken", "Desktop-Haustier: An", "Live-Mitschau: Aus", "Herz schicken", "Was ist neu?", "💬 Feedback senden",
        "Aussehen ändern …", "Erfolge: "}},
  };
  for (const auto& t : cases) {
    Config c = paintkit::baseConfig();
    c.petMode = t.pet;
    c.liveView = "off";
    c.achievements = "";
    paintkit::useConfig(c);
    menuState.page = "mascot";
    build();
    auto want = t.rows;
    want.back() += "0/" + std::to_string(achTable.size());
    EXPECT_EQ(selectableTexts(), want) << "pet mode " << t.pet;
    EXPECT_EQ(menuState.items.front().text, "Maskottchen");
    EXPECT_EQ(menuState.items.back().kind, 2) << "the stats text ends the page";
  }
}

// The look row leads into the hub's wardrobe, the menu closed first.
TEST_F(MenuFixture, LookRowOpensTheWardrobe) {
  static HWND stand = CreateWindowExW(0, L"STATIC", L"settings", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                                      nullptr, nullptr, nullptr);
  ASSERT_NE(stand, nullptr);
  settingsHwnd = stand;  // the settings window, without building one
  wireWindowHooks();  // the row opens the hub as in the program
  int syncs = 0;
  setHubSync([&] { syncs++; });
  hubGo("today");
  menuState.page = "mascot";
  build();
  const mItem* look = nullptr;
  for (size_t i = 0; i < menuState.items.size(); i++)
    if (menuState.items[i].text == "Aussehen ändern …") {
      menuState.sel = int(i);
      look = &menuState.items[i];
    }
  ASSERT_NE(look, nullptr);
  EXPECT_EQ(look->sub, "Kleiderschrank im Pemmi-Hub");
  EXPECT_EQ(look->color, 0xFAD28Cu);
  now += 1s;
  onMenuKey(105);
  EXPECT_FALSE(menuState.open);
  EXPECT_EQ(settingsCtx().section, "world");
  EXPECT_EQ(hubPage(), "wardrobe");
  EXPECT_EQ(syncs, 1);
  hubGo("today");
  setHubSync({});
  settingsHwnd = nullptr;
  settingsCtx().section = "general";
}
