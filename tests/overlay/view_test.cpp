// The panel layout: both passes agree, the request card and the session cards show the colours
// they must, helpers are grouped, projects are tracked, and one reference image per theme.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "app/menuwire.h"
#include "base/i18n.h"
#include "win/tables.h"
#include "overlay/menu.h"
#include "kit/paint.h"
#include "bridge/events.h"
#include "bridge/mood.h"
#include "bridge/persist.h"
#include "bridge/state.h"
#include "kit/theme.h"
#include "overlay/ui.h"
#include "overlay/view.h"
#include "support/paintkit.h"
#include "web/news.h"
#include "support/golden.h"
#include "support/pngio.h"
#include "support/support.h"

using namespace std::chrono;
using testsupport::Canvas;

namespace {

struct Fixture {
  const char* name;
  std::function<void(Config&)> setup;
};

// Builds the tool input of an Edit as JSON, with `lines` old lines and `lines` new ones. Every new
// line differs from its old one, so the whole block is changed. dump escapes the backslashes and
// line feeds.
std::string longEdit(int lines) {
  std::string a, b;
  for (int i = 0; i < lines; i++) {
    a += "alte Zeile " + std::to_string(i) + "\n";
    b += "neue Zeile " + std::to_string(i) + "\n";
  }
  nlohmann::json j = {{"file_path", "C:\\work\\shop\\src\\cart.ts"}, {"old_string", a}, {"new_string", b}};
  return j.dump();
}

// Clears the table and fills it for the named scenario. A name with no branch, such as "empty",
// leaves the table empty.
void fillFixture(const std::string& which) {
  using namespace paintkit;
  clearTable();
  if (which == "one of each status") {
    const Status all[] = {stReady, stWorking, stTool, stPermission, stInput, stDone, stError, stEnded};
    int i = 0;
    // The comma operator runs addSession and then i++ as the loop's single statement. Session i is
    // 5 + i seconds old, and each odd i gets a description long enough to wrap.
    for (Status st : all)
      addSession(session("s" + std::to_string(i), "proj" + std::to_string(i), st, "Label " + std::to_string(i),
                         i % 2 ? "eine etwas längere Beschreibung dessen, was gerade passiert, damit sie umbricht" : "",
                         5 + i)),
          i++;
  } else if (which == "many with helpers") {
    // Nine sessions are added: each third one is done, the rest are working, and every other one
    // has one subagent.
    for (int i = 0; i < 9; i++) {
      Session s = session("m" + std::to_string(i), "app" + std::to_string(i), i % 3 ? stWorking : stDone, "Arbeitet…",
                          "Liest src/x.cpp", i);
      s.Subagents = i % 2;
      addSession(s);
    }
    // The three helpers' working folders lie in the worktrees folder under the parent's folder, so
    // they group under "p1". The observer and cloud sessions cover the other kinds of card.
    Session parent = session("p1", "repo", stWorking, "Denkt nach…");
    parent.Cwd = "C:\\repo";
    addSession(parent);
    for (int i = 0; i < 3; i++) {
      Session h = session("h" + std::to_string(i), "feat-" + std::to_string(i), i < 2 ? stTool : stDone, "Liest");
      h.Cwd = "C:\\repo\\.claude\\worktrees\\feat-" + std::to_string(i);
      addSession(h);
    }
    Session obs = session("o1", "observer-sessions", stWorking, "Arbeitet…");
    obs.Cwd = "C:\\Users\\x\\.claude-mem\\observer-sessions";
    addSession(obs);
    Session cloud = session("c1", "web", stWorking, "Arbeitet…");
    cloud.Cloud = true;
    cloud.Remote = true;
    addSession(cloud);
  } else if (which == "request with long diff") {
    // One session holds two requests; the first carries a 40-line edit, so the request card has a
    // long diff to lay out.
    addSession(session("r1", "shop", stPermission, "Braucht deine Erlaubnis", "Bearbeitet src/cart.ts"));
    addRequest("r1", "shop", "Edit", "Bearbeitet src/cart.ts", longEdit(40));
    addRequest("r1", "shop", "Bash", "Führt aus npm test", "{\"command\":\"npm test\"}");
  } else if (which == "toasts and live feed") {
    addSession(session("l1", "api", stTool, "Führt aus", "npm run build"));
    // There are twelve live entries, 60 down to 49 seconds old. Every third one has no output, and
    // only the last one failed.
    for (int i = 0; i < 12; i++) {
      liveEntry e;
      e.at = wallNow() - seconds(60 - i);
      e.icon = "⚙";
      e.label = "Führt aus";
      e.detail = "npm run step " + std::to_string(i);
      e.out = i % 3 ? "ok ⏎ 12 files" : "";
      e.failed = i == 11;
      addLive("l1", e);
    }
    addToast("Hooks installiert – gilt für neu gestartete Claude-Sessions", colOk);
    addToast("Dritter Hinweis, der lang genug ist, um über zwei Zeilen zu laufen, wenn das Panel schmal ist", colWarn);
  }
}

// Renders in both passes and returns {measured, drawn}.
std::pair<int, int> bothPasses(int width) {
  // The canvas is 2000 pixels tall so nothing is clipped, and render returns the layout's height
  // in each pass.
  Canvas cv(width, 2000);
  int measured = render(cv.measure());
  int drawn = render(cv.drawing());
  return {measured, drawn};
}

}  // namespace

// The fixture pins the clock and the state that the header reads. hooksOK true keeps the hooks
// warning off, blinkPhase false fixes blinking colours, and tickCount 100 fixes tick-based
// choices. TearDown clears the global table and clock.
class PanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    paintkit::useFixedClock();
    panelState.hooksOK = true;
    panelState.blinkPhase = false;
    panelState.tickCount = 100;
  }
  void TearDown() override {
    paintkit::clearTable();
    setWallClock(nullptr);
  }
};

// 2 scales × 5 variants × 5 fixtures gives 50 layouts, and each must measure exactly as tall as it
// draws. maxSessions 4 makes the many-sessions fixtures overflow the list.
TEST_F(PanelTest, MeasuredHeightEqualsDrawnHeight) {
  const char* fixtures[] = {"empty", "one of each status", "many with helpers", "request with long diff",
                            "toasts and live feed"};
  struct variant {
    const char* name;
    std::function<void(Config&)> set;
  };
  const variant variants[] = {
      {"full", [](Config&) {}},
      {"compact", [](Config& c) { c.displayMode = "compact"; }},
      {"live detail, mascot right", [](Config& c) {
         c.liveView = "detail";
         c.mascotPos = "right";
       }},
      {"collapsed", [](Config& c) { c.collapsed = true; }},
      {"no mascot, offline", [](Config& c) {
         c.mascotPos = "off";
         c.offline = true;
       }},
  };
  for (double scale : {1.0, 1.5}) {
    for (const auto& v : variants) {
      for (const char* f : fixtures) {
        Config c = paintkit::baseConfig();
        c.maxSessions = 4;
        v.set(c);
        paintkit::useConfig(c, scale);
        fillFixture(f);
        // The width is passed through sc so the canvas follows the scale: 380 at 1.0 and sc(380)
        // at 1.5.
        auto [measured, drawn] = bothPasses(sc(380));
        EXPECT_EQ(measured, drawn) << f << " / " << v.name << " at " << scale;
        EXPECT_GT(measured, sc(40)) << f << " / " << v.name;
      }
    }
  }
}

// At scale 1.0, the mascot rectangle starts at (12, 24) and is 15 × scale wide and 12 × scale
// tall. For example, scale 3 gives 45 × 36. The scale is clamped to the range 2 to 4. "right"
// aligns the right edge at 380 − 12 = 368, so scale 3 starts at 323. An unknown position falls
// back to the left.
TEST_F(PanelTest, HeaderGeometryAndScaleClamp) {
  const struct {
    int64_t scale;
    const char* pos;
    RECT want;
  } cases[] = {
      {3, "left", {12, 24, 57, 60}},
      {7, "left", {12, 24, 72, 72}},   // clamped to 4
      {1, "left", {12, 24, 42, 48}},   // clamped to 2
      {3, "right", {323, 24, 368, 60}},
      {3, "nowhere", {12, 24, 57, 60}},
  };
  for (const auto& k : cases) {
    Config c = paintkit::baseConfig();
    c.mascotScale = k.scale;
    c.mascotPos = k.pos;
    paintkit::useConfig(c, 1.0);
    paintkit::clearTable();
    Canvas cv(380, 600);
    render(cv.measure());
    EXPECT_EQ(mascotRect.left, k.want.left) << k.scale << k.pos;
    EXPECT_EQ(mascotRect.top, k.want.top);
    EXPECT_EQ(mascotRect.right, k.want.right);
    EXPECT_EQ(mascotRect.bottom, k.want.bottom);
  }
  Config c = paintkit::baseConfig();
  c.mascotPos = "off";
  paintkit::useConfig(c, 1.0);
  Canvas cv(380, 600);
  render(cv.measure());
  EXPECT_EQ(mascotRect.left, mascotRect.right) << "no mascot column";
}

// The border is sampled on the card's top and bottom rows. The blinking phase blends yellow 45 %
// toward the fill colour; blink off ignores the phase; "red" gives its own border; an unknown
// colour falls back to yellow.
TEST_F(PanelTest, RequestCardFillBorderAndBlinkPhase) {
  const struct {
    const char* blinkColor;
    bool blink;
    bool phase;
    COLORREF border;
  } cases[] = {
      {"yellow", true, false, 0x5CCDF7},
      {"yellow", true, true, blend(0x5CCDF7, 0x1C2E38, 0.45)},
      {"yellow", false, true, 0x5CCDF7},
      {"red", true, false, 0x5A5AF0},
      {"nosuch", true, false, 0x5CCDF7},
  };
  for (const auto& k : cases) {
    Config c = paintkit::baseConfig();
    c.blinkColor = k.blinkColor;
    c.blink = k.blink;
    paintkit::useConfig(c, 1.0);
    paintkit::clearTable();
    auto r = paintkit::addRequest("x", "shop", "Bash", "Führt aus ls", "{\"command\":\"ls\"}");
    panelState.blinkPhase = k.phase;
    Canvas cv(380, 300);
    cv.clear(0x000000);
    int top = 40;
    // The 1 and 45 are passed as shown. The wedge checks below place the mascot column's middle at
    // 12 + 45 / 2.
    int h = renderRequestCard(cv.drawing(), c, *r, 1, top, 45);
    ASSERT_GT(h, 40);
    EXPECT_EQ(cv.at(200, top + h / 2 + 3), 0x1C2E38u) << "card fill is the same in every theme";
    EXPECT_EQ(cv.at(200, top), k.border) << k.blinkColor << " phase " << k.phase;
    EXPECT_EQ(cv.at(200, top + h - 1), k.border);
    // The pointer wedge starts six pixels above the card, under the mascot column's middle.
    int cx = 12 + 45 / 2;
    // Six pixels above the card, the wedge already covers the pixel just left of cx, but not the
    // pixel 10 pixels left of it, where the black canvas shows.
    EXPECT_EQ(cv.at(cx - 1, top - 6), 0x1C2E38u);
    EXPECT_EQ(cv.at(cx - 10, top - 6), 0u);
  }
}

// The stripe is sampled at x = 18, six pixels into a card starting at 12, halfway between y = 10
// and the card's bottom at y − 6. Working and tool share blue, and the blinking phase blends
// working halfway to 0x20232A. Permission stays yellow and done stays green in that phase.
TEST_F(PanelTest, SessionStripeColoursPerStatus) {
  Config c = paintkit::baseConfig();
  paintkit::useConfig(c, 1.0);
  const struct {
    Status st;
    bool phase;
    COLORREF stripe;  // noColor: the card fill shows through
  } cases[] = {
      {stWorking, false, 0x5E80E2},
      {stWorking, true, blend(0x5E80E2, 0x20232A, 0.5)},
      {stTool, false, 0x5E80E2},
      {stPermission, true, 0x5CCDF7},
      {stInput, false, 0x8CD682},
      {stDone, true, 0x8CD682},
      {stError, false, 0x6E6EF0},
  };
  for (const auto& k : cases) {
    paintkit::clearTable();
    paintkit::addSession(paintkit::session("a", "shop", k.st, "Label"));
    panelState.blinkPhase = k.phase;
    Canvas cv(380, 300);
    cv.clear(0x000000);
    auto snap = sessionState.snapshot();
    int y = renderSessionList(cv.drawing(), snap.sessions, c, 10);
    ASSERT_GT(y, 40) << "status " << k.st;
    EXPECT_EQ(cv.at(12 + 6, (10 + y - 6) / 2), k.stripe) << "status " << k.st << " phase " << k.phase;
    // Three pixels in from the card's right edge (12 + 356) only the card fill shows, whatever the
    // status.
    EXPECT_EQ(cv.at(12 + 356 - 3, (10 + y - 6) / 2), colCard) << "card fill";
  }
  // A project colour wins over the status.
  Config pc = c;
  pc.projects.edit()["shop"].color = "green";
  paintkit::clearTable();
  paintkit::addSession(paintkit::session("a", "shop", stError, "Fehler"));
  Canvas cv(380, 300);
  auto snap = sessionState.snapshot();
  int y = renderSessionList(cv.drawing(), snap.sessions, pc, 10);
  // The "green" project colour replaces the error stripe colour on the same card.
  EXPECT_EQ(cv.at(18, (10 + y - 6) / 2), 0x82C86Eu);
}

// There are eight sessions, and at most two may get cards. One card's measured height is the unit,
// so the total must be exactly two cards, one small line and sc(6).
TEST_F(PanelTest, SessionListShowsAtMostMaxSessions) {
  Config c = paintkit::baseConfig();
  c.maxSessions = 2;
  paintkit::useConfig(c, 1.0);
  paintkit::clearTable();
  for (int i = 0; i < 5; i++) paintkit::addSession(paintkit::session("w" + std::to_string(i), "p" + std::to_string(i), stWorking, "Arbeitet…"));
  paintkit::addSession(paintkit::session("r0", "q0", stReady, "Bereit"));
  paintkit::addSession(paintkit::session("r1", "q1", stReady, "Bereit"));
  paintkit::addSession(paintkit::session("e0", "q2", stEnded, "Beendet", "", 1));
  auto snap = sessionState.snapshot();
  ASSERT_EQ(snap.sessions.size(), 8u);
  Canvas cv(380, 600);
  int one = renderSessionList(cv.measure(), {snap.sessions[0]}, c, 0);
  int all = renderSessionList(cv.measure(), snap.sessions, c, 0);
  EXPECT_EQ(all, 2 * one + lineSmall + sc(6)) << "two cards and the line about the other six";
  // Ready and ended sessions and a hidden project's sessions get no card.
  Config hid = c;
  hid.projects.edit()["p0"].hidden = true;
  // The test takes the snapshot's last two sessions as quiet ones: ready and ended sessions,
  // sorted last. For these, renderSessionList returns its start y unchanged, 7.
  std::vector<Session> quiet = {snap.sessions.back(), snap.sessions[snap.sessions.size() - 2]};
  EXPECT_EQ(renderSessionList(cv.measure(), quiet, c, 7), 7);
  Session hidden = paintkit::session("h", "p0", stWorking, "Arbeitet…");
  EXPECT_EQ(renderSessionList(cv.measure(), {hidden}, hid, 7), 7);
  paintkit::useConfig(hid, 1.0);
  // The hidden project is also left out of the collapsed activity lines, which then take no
  // height.
  EXPECT_EQ(renderActivityLines(cv.measure(), 0, 0, 300, {hidden}), 0);
}

// Of five working sessions, three lines are drawn, each lineSmall + sc(3), plus sc(4) in total.
// The done session at the front takes none of them.
TEST_F(PanelTest, CollapsedPanelShowsThreeActivityLines) {
  Config c = paintkit::baseConfig();
  paintkit::useConfig(c, 1.0);
  std::vector<Session> list;
  for (int i = 0; i < 5; i++) list.push_back(paintkit::session("b" + std::to_string(i), "p" + std::to_string(i), stWorking, "Arbeitet…"));
  list.insert(list.begin(), paintkit::session("d", "done", stDone, "Fertig"));
  Canvas cv(380, 200);
  EXPECT_EQ(renderActivityLines(cv.measure(), 0, 0, 356, list), 3 * (lineSmall + sc(3)) + sc(4));
  EXPECT_EQ(renderActivityLines(cv.measure(), 0, 0, 356, {list[0]}), 0) << "a finished session has no line";
}

// A working folder that contains the worktrees segment, matched regardless of case and not at
// index 0, is a "worktree". Its folder is the part before that segment, with forward slashes.
// Folders named observer-sessions or under the .claude-mem folder are "observer" with no folder.
// Everything else, including "", has no kind.
TEST(Helpers, KindFromFolder) {
  const struct {
    const char* cwd;
    const char* kind;
    const char* folder;
  } cases[] = {
      {"C:\\repo\\.claude\\worktrees\\feat-x", "worktree", "C:/repo"},
      {"C:\\Repo\\.Claude\\Worktrees\\x", "worktree", "C:/Repo"},
      {"/.claude/worktrees/x", "", ""},  // at index 0: not a worktree
      {"C:\\Users\\me\\observer-sessions", "observer", ""},
      {"C:\\Users\\me\\.claude-mem\\abc", "observer", ""},
      {"C:\\work\\app", "", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    Session s;
    s.Cwd = c.cwd;
    auto k = helperKind(s);
    EXPECT_EQ(k.kind, c.kind) << c.cwd;
    EXPECT_EQ(k.folder, c.folder) << c.cwd;
  }
}

TEST(Helpers, GroupedUnderTheirParent) {
  paintkit::useConfig(paintkit::baseConfig());
  auto mk = [](const char* id, const char* cwd, Status st, int ago) {
    Session s;
    s.ID = id;
    s.Cwd = cwd;
    s.Base = projectName(cwd);
    s.Project = s.Base;
    s.Status = st;
    s.Updated = paintkit::fixedNow() - seconds(ago);
    return s;
  };
  // Ages give the update order. "lonely" has no session in C:\nowhere to attach to, and "gone" has
  // ended.
  std::vector<Session> list = {
      mk("repo", "C:\\repo", stWorking, 5),
      mk("other", "C:\\other", stWorking, 1),
      mk("agent", "C:\\repo\\.claude\\worktrees\\feat-x", stTool, 2),
      mk("lonely", "C:\\nowhere\\.claude\\worktrees\\y", stTool, 2),
      mk("mem", "C:\\x\\.claude-mem\\z", stWorking, 2),
      mk("gone", "C:\\repo\\.claude\\worktrees\\old", stEnded, 2),
  };
  auto all = [](const Session&) { return true; };
  // groupHelpers maps each parent's ID to its helpers and also fills the global helperParent.
  // Observers get "-" as parent, and helpers without a listable parent get no entry at all.
  auto g = groupHelpers(list, all);
  ASSERT_EQ(g.count("repo"), 1u);
  ASSERT_EQ(g["repo"].size(), 1u);
  EXPECT_EQ(g["repo"][0].ID, "agent");
  EXPECT_EQ(helperName(g["repo"][0]), "Agent · feat-x");
  EXPECT_EQ(helperParent["agent"], "repo");
  EXPECT_EQ(helperParent["mem"], "-");
  EXPECT_EQ(helperParent.count("lonely"), 0u) << "no listable parent: shown as its own card";
  EXPECT_EQ(helperParent.count("gone"), 0u);
  EXPECT_EQ(helperParent.count("repo"), 0u);
  // A parent that the filter drops cannot take helpers.
  auto g2 = groupHelpers(list, [](const Session& s) { return s.ID != "repo"; });
  EXPECT_EQ(g2.count("repo"), 0u);
  EXPECT_EQ(helperParent.count("agent"), 0u);
}

// trackProjectsInto returns true only when it changed the project table. Sessions with an empty
// base or the base "Claude" are skipped, so two entries remain. lastSeen stores the session's
// Updated time in whole seconds.
TEST(Projects, TrackedOncePerHour) {
  Config c = paintkit::baseConfig();
  c.projects.edit()["shop"] = ProjectCfg{"Laden", "green", true, false, 0};
  Time now = paintkit::fixedNow();
  int64_t nowS = duration_cast<seconds>(now.time_since_epoch()).count();
  auto mk = [&](const char* base, bool cloud, int ago) {
    Session s;
    s.Base = base;
    s.Cloud = cloud;
    s.Updated = now - seconds(ago);
    return s;
  };
  EXPECT_TRUE(trackProjectsInto(c, {mk("shop", true, 0), mk("api", false, 10), mk("", false, 0), mk("Claude", false, 0)}));
  const auto& p = *c.projects;
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p.at("shop").alias, "Laden") << "alias, colour and hidden are kept";
  EXPECT_EQ(p.at("shop").color, "green");
  EXPECT_TRUE(p.at("shop").hidden);
  EXPECT_TRUE(p.at("shop").cloud);
  EXPECT_EQ(p.at("shop").lastSeen, nowS);
  EXPECT_EQ(p.at("api").lastSeen, nowS - 10);
  // Seen again within the hour: nothing changes.
  Time later = now + seconds(3600);
  Session again;
  again.Base = "shop";
  again.Updated = later;
  // Exactly 3600 s after lastSeen counts as within the hour, and 3601 s updates it again.
  EXPECT_FALSE(trackProjectsInto(c, {again}));
  again.Updated = later + seconds(1);
  EXPECT_TRUE(trackProjectsInto(c, {again}));
}

// Renders one reference image per theme. The height comes from a measure pass on a 10-pixel probe
// canvas, and the image is then drawn at exactly that height over the backdrop. In update mode,
// the PNG is written and the comparison is skipped; otherwise every RGBA byte must match, and on
// any difference the actual image is saved next to the build output.
TEST_F(PanelTest, GoldenImagePerTheme) {
  bool update = golden::updating();
  for (const auto& t : themeTable) {
    Config c = paintkit::baseConfig();
    c.theme = t.key;
    c.accent = "orange";
    c.mascotName = "Pemmi";
    paintkit::useConfig(c, 1.0);
    paintkit::clearTable();
    paintkit::addSession(paintkit::session("a1", "shop", stPermission, "Braucht deine Erlaubnis", "Bearbeitet src/cart.ts", 12));
    paintkit::addSession(paintkit::session("a2", "api", stTool, "Führt aus", "npm test", 3));
    paintkit::addSession(paintkit::session("a3", "docs", stDone, "Fertig", "", 40));
    paintkit::addRequest("a1", "shop", "Edit", "Bearbeitet src/cart.ts",
                         R"({"file_path":"src/cart.ts","old_string":"a\nb\nc","new_string":"a\nB\nc"})");
    paintkit::addToast("Hooks installiert – gilt für neu gestartete Claude-Sessions", colOk);
    int w = 380;
    Canvas probe(w, 10);
    int h = render(probe.measure());
    Canvas cv(w, h);
    // loadColors runs before drawBackdrop, so the backdrop is painted with this theme's colours.
    loadColors(c);
    drawBackdrop(cv.dc, w, h);
    render(cv.drawing());
    std::string file = golden::path(std::string("panel_") + t.key + ".png");
    if (update) {
      ASSERT_TRUE(pngio::write(file, w, h, cv.rgba())) << file;
      continue;
    }
    int gw = 0, gh = 0;
    std::vector<uint8_t> want;
    ASSERT_TRUE(pngio::read(file, gw, gh, want)) << file << " missing: run ORVISK_UPDATE_GOLDEN=1 scripts/test";
    ASSERT_EQ(gw, w) << t.key;
    ASSERT_EQ(gh, h) << t.key;
    auto got = cv.rgba();
    size_t differ = 0;
    for (size_t i = 0; i < got.size(); i++)
      if (got[i] != want[i]) differ++;
    if (differ) pngio::write(testsupport::buildPath(std::string("panel_") + t.key + ".actual.png"), w, h, got);
    EXPECT_EQ(differ, 0u) << t.key << ": differs from the reference; actual image written to the build folder";
  }
}

// The panel in English with a held edit, a session waiting in its terminal and more sessions
// than fit: no German text of ours is left on it. Kept as "panel_english.png" in the build folder.
// The news card shows above the sessions, but gives way to a waiting request: that card stays in
// its place, and the news waits.
TEST_F(PanelTest, NewsCardGivesWayToAWaitingRequest) {
  paintkit::useConfig(paintkit::baseConfig(), 1.0);
  const struct {
    const char* why;
    bool news, request;
    bool newsShown;
  } cases[] = {
      {"news alone", true, false, true},
      {"news and a request", true, true, false},
      {"a request alone", false, true, false},
  };
  int requestOnly = 0;
  std::vector<int> heights;
  // hideNews at the start of each case clears the news left by the one before. p.shown collects
  // every text that the drawing pass paints, so the test can tell whether the news title appeared.
  for (const auto& t : cases) {
    paintkit::clearTable();
    hideNews();
    if (t.news) showNews("Neu in v9.9.9", {"Eine Zeile"}, std::chrono::seconds(30));
    if (t.request) paintkit::addRequest("r1", "shop", "Bash", "Führt aus ls", "{\"command\":\"ls\"}");
    Canvas cv(380, 1200);
    std::vector<std::string> shown;
    painter p = cv.drawing();
    p.shown = &shown;
    int h = render(p);
    bool seen = std::find(shown.begin(), shown.end(), "Neu in v9.9.9") != shown.end();
    EXPECT_EQ(seen, t.newsShown) << t.why;
    if (t.request && !t.news) requestOnly = h;
    heights.push_back(h);
  }
  // With a request waiting, the news adds no height: the panel is exactly as tall as with the
  // request alone.
  EXPECT_EQ(heights[1], requestOnly) << "the request card is not pushed down";
  hideNews();
}

// The sessions and the toast are given German texts, as the table stores them. In English mode,
// the panel must translate or replace each one. The image is written to the build folder only for
// inspection.
TEST_F(PanelTest, EnglishPanelLeavesNoGermanText) {
  Config c = paintkit::baseConfig();
  c.language = "en";
  c.maxSessions = 3;
  paintkit::useConfig(c, 1.0);
  setUiLanguage(c.language);
  paintkit::clearTable();
  const std::string edit = R"({"file_path":"C:\\work\\shop\\src\\cart.js","old_string":"a","new_string":"b"})";
  paintkit::addSession(paintkit::session("r1", "shop", stPermission, "Braucht deine Erlaubnis", "Bearbeitet: src/cart.js"));
  paintkit::addRequest("r1", "shop", "Edit", "Bearbeitet: src/cart.js", edit);
  paintkit::addSession(paintkit::session("w1", "api", stInput, "Wartet auf dich", "Bitte im Terminal antworten", 40));
  paintkit::addSession(paintkit::session("b1", "docs", stWorking, "Wartet auf 2 Hintergrund-Agenten", "", 50));
  for (int i = 0; i < 5; i++)
    paintkit::addSession(paintkit::session("x" + std::to_string(i), "more" + std::to_string(i), stTool, "Liest",
                                           "src/file" + std::to_string(i) + ".js", 60 + i));
  paintkit::addToast("5-Stunden-Limit bei 80 %", colWarn);

  Canvas probe(380, 2000);
  int h = render(probe.measure());
  Canvas cv(380, h);
  cv.clear(colBg);
  std::vector<std::string> shown;
  painter p = cv.drawing();
  p.shown = &shown;
  render(p);
  pngio::write(testsupport::buildPath("panel_english.png"), cv.w, cv.h, cv.rgba());

  // Every German row text (of some length, and not the same in English) is a leftover.
  std::set<std::string> left;
  std::string all;
  for (const auto& t : shown) all += t + "\n";
  for (const auto& [de, en] : trEnglish) {
    // Pairs that read the same in both languages, pairs shorter than 5 bytes, and templates with a
    // '%' are skipped. A template appears on the panel filled in rather than literally.
    if (de == en || de.size() < 5 || de.find('%') != std::string::npos) continue;
    for (const auto& t : shown)
      if (t.find(de) != std::string::npos) left.insert(de);
  }
  EXPECT_TRUE(left.empty()) << "German left: " << ::testing::PrintToString(left) << "\nshown:\n" << all;
  // Texts the panel builds from parts (file names, counts, limits), in English.
  for (const char* want : {"Edits: src/cart.js", "Please answer in the terminal", "more sessions",
                           "Waiting for 2 background agents", "5-hour limit at 80 %"})
    EXPECT_NE(all.find(want), std::string::npos) << want << "\nshown:\n" << all;

  // The UI language is global, so it is set back to German for the tests that follow.
  setUiLanguage("de");
  paintkit::clearTable();
}

// A request's summary stays in English after its answer, as long as the row shows it; a prompt
// the user typed stays as typed, even when it reads like one of ours.
TEST_F(PanelTest, AnAnsweredRequestsSummaryStaysEnglish) {
  Config c = paintkit::baseConfig();
  c.language = "en";
  paintkit::useConfig(c, 1.0);
  setUiLanguage(c.language);
  paintkit::clearTable();
  auto event = [](const std::string& body) {
    auto in = decodeHook(body);
    EXPECT_TRUE(in.has_value()) << body;
    return in.value_or(hookIn{});
  };
  auto shownText = [&] {
    Canvas cv(380, 1200);
    std::vector<std::string> shown;
    painter p = cv.drawing();
    p.shown = &shown;
    render(p);
    std::string all;
    for (const auto& t : shown) all += t + "\n";
    return all;
  };
  // A permission event for npm test, with a description, is held for up to 60 s, and the request
  // card's summary is built in English.
  auto p = sessionState.handlePermission(
      event(R"({"session_id":"r1","cwd":"C:\\work\\shop","hook_event_name":"PermissionRequest","tool_name":"Bash",)"
            R"("tool_input":{"command":"npm test","description":"Run the tests"}})"),
      std::chrono::seconds(60));
  ASSERT_TRUE(p);
  const std::string english = "Runs: Run the tests — npm test";
  EXPECT_NE(shownText().find(english), std::string::npos) << "while held:\n" << shownText();
  // After Allow, the row keeps the English summary rather than falling back to the German "Führt
  // aus".
  sessionState.Allow(p, false);
  std::string after = shownText();
  EXPECT_NE(after.find(english), std::string::npos) << "after the answer:\n" << after;
  EXPECT_EQ(after.find("Führt aus"), std::string::npos) << after;
  // A restart: the table comes back from its file.
  std::vector<Session> saved, restored;
  for (const auto& s : sessionState.snapshot().sessions) saved.push_back(s);
  // The table goes through encodeSessions and decodeSessions as it would across a restart, and the
  // English summary must survive the round trip.
  ASSERT_TRUE(decodeSessions(encodeSessions(saved), restored));
  paintkit::clearTable();
  for (const auto& s : restored) paintkit::addSession(s);
  after = shownText();
  EXPECT_NE(after.find(english), std::string::npos) << "after a restart:\n" << after;
  EXPECT_EQ(after.find("Führt aus"), std::string::npos) << after;
  // A prompt the user typed is shown as typed, even though it starts like one of the panel's own
  // German labels.
  sessionState.handleEvent(event(R"({"session_id":"r1","cwd":"C:\\work\\shop","hook_event_name":"UserPromptSubmit",)"
                                 R"("prompt":"Führt aus: mein eigener Text"})"));
  EXPECT_NE(shownText().find("Führt aus: mein eigener Text"), std::string::npos) << shownText();
  setUiLanguage("de");
  paintkit::clearTable();
}

// The header's status line: each rule over the one before it, the last one winning.
TEST_F(PanelTest, StatusLineRules) {
  // Each case calls statusFor with a config, a mood, an hour, a mascot state and a network pair,
  // whose empty text means no network warning. Hours 23 and 5 count as late, while 6 and 12 do
  // not. Working ignores the hour, and a mood of 9, out of range, reads as idle.
  Config base = paintkit::baseConfig();
  paintkit::useConfig(base, 1.0);
  setUiLanguage("de");
  Config off = base, petOnly = base;
  off.offline = true;
  petOnly.claudeOff = true;
  const std::pair<std::string, COLORREF> noNet{"", 0}, slow{"📶 Ping hoch: 300 ms", colWarn};
  mascotState home, walking, flying, visiting, speaking, all;
  walking.walking = true;
  flying.flying = true;
  visiting.awayAt = "Kim";
  speaking.speaking = true;
  speaking.speech = "Hallo!";
  all = walking;
  all.flying = true;
  all.awayAt = "Kim";
  all.speaking = true;
  all.speech = "Hallo!";
  const struct {
    const char* why;
    const Config* c;
    int mood, hour;
    mascotState m;
    std::pair<std::string, COLORREF> net;
    std::string text;
    COLORREF color;
  } cases[] = {
      {"idle by day", &base, moodIdle, 12, home, noNet, "döst gerade … zZ", colDim},
      {"idle late", &base, moodIdle, 23, home, noNet, "schlummert … es ist spät", colDim},
      {"idle early", &base, moodIdle, 5, home, noNet, "schlummert … es ist spät", colDim},
      {"idle at six", &base, moodIdle, 6, home, noNet, "döst gerade … zZ", colDim},
      {"working late stays working", &base, moodWorking, 2, home, noNet, "arbeitet fleißig", colAccent},
      {"needs you", &base, moodNeedsYou, 12, home, noNet, "braucht dich!", colWarn},
      {"done", &base, moodDone, 12, home, noNet, "fertig – yay!", colOk},
      {"network over mood", &base, moodWorking, 12, home, slow, slow.first, colWarn},
      {"pet only when idle", &petOnly, moodIdle, 12, home, slow, "Haustier-Modus 🐾", 0x00AA96FF},
      {"pet only, working", &petOnly, moodWorking, 12, home, noNet, "arbeitet fleißig", colAccent},
      {"team sleep over pet only", &off, moodIdle, 12, home, noNet, "Schlafmodus – fürs Team offline", colSleep},
      {"walking", &off, moodIdle, 12, walking, noNet, "macht einen Spaziergang …", colInfo},
      {"flying", &base, moodNeedsYou, 12, flying, noNet, "fliiiegt!", colInfo},
      {"visiting", &base, moodWorking, 12, visiting, slow, "ist zu Besuch bei Kim", colInfo},
      {"speech over everything", &off, moodIdle, 23, all, slow, "„Hallo!“", 0x00AA96FF},
      {"a mood out of range reads as idle", &base, 9, 12, home, noNet, "döst gerade … zZ", colDim},
  };
  for (const auto& k : cases) {
    statusLine st = statusFor(*k.c, k.mood, k.m, k.hour, k.net);
    EXPECT_EQ(st.text, k.text) << k.why;
    EXPECT_EQ(st.color, k.color) << k.why;
  }
}

// A play state of the wrong types (a damaged or foreign config.json) still draws the pet menu.
TEST_F(PanelTest, PetMenuDrawsWithWrongTypedPlayState) {
  // wireMenuRows runs first, so the pet menu's rows exist and read the play state.
  wireMenuRows();  // the pet's and the hub's rows read the play state
  // The states include a string for a number, a value too large for any integer, null, an array or
  // object in place of a number, 2^64 − 1, a negative streak and a top-level string.
  const char* states[] = {R"({"coins":"lots"})", R"({"coins":1e300,"streak":[1]})", R"({"coins":null,"streak":{}})",
                          R"({"coins":18446744073709551615,"streak":-3})", R"("lots")"};
  for (const char* st : states) {
    Config c = paintkit::baseConfig();
    c.petMode = true;
    c.playState = rawJson(nlohmann::json::parse(st));
    paintkit::useConfig(c, 1.0);
    menuState.open = true;
    // SCOPED_TRACE puts the play state being tested in every failure message from this pass of the
    // loop.
    SCOPED_TRACE(st);
    auto [measured, drawn] = bothPasses(380);  // a throw here fails the test
    EXPECT_EQ(measured, drawn);
    EXPECT_GT(measured, 0);
  }
  menuState.open = false;
}

// A toast of any length or any bytes takes two lines at most and never breaks the panel.
TEST_F(PanelTest, HugeAndBrokenToastsStayWithinTwoLines) {
  paintkit::useConfig(paintkit::baseConfig(), 1.0);
  // An empty text adds no toast, so heightWith("") gives the panel's height without toasts. Each
  // call also checks that the measure and drawing passes agree.
  auto heightWith = [](const std::string& toast) {
    paintkit::clearTable();
    if (!toast.empty()) paintkit::addToast(toast, colWarn);
    Canvas cv(380, 2000);
    int measured = render(cv.measure());
    EXPECT_EQ(render(cv.drawing()), measured);
    return measured;
  };
  int none = heightWith(""), one = heightWith("Kurz");
  EXPECT_GT(one, none);
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"10,000 characters", std::string(10000, 'x')},
      {"10,000 words", [] {
         std::string s;
         for (int i = 0; i < 2000; i++) s += "Wort ";
         return s;
       }()},
      {"invalid UTF-8", std::string("\xff\xfe\xc3(\xe2\x82 kaputt \xf0\x9f")},
      {"line feeds", std::string("eins\nzwei\ndrei\nvier")},
  };
  // Each text must take at least one line and at most two, so it can be at most lineSmall taller
  // than the one-line toast "Kurz".
  for (const auto& c : cases) {
    int h = heightWith(c.text);
    EXPECT_GE(h, one) << c.what;
    EXPECT_LE(h, one + lineSmall) << c.what << ": more than two lines";
  }
  paintkit::clearTable();
}
