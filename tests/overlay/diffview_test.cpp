// Edit diffs and the live tool feed: what the cards are given, and how they draw it.
#include <gtest/gtest.h>

#include "win/tables.h"
#include "bridge/diff.h"
#include "bridge/live.h"
#include "bridge/state.h"
#include "overlay/extras.h"
#include "kit/paint.h"
#include "support/paintkit.h"

using namespace std::chrono;
using testsupport::Canvas;

namespace {

// Builds n lines "word0" to "word<n-1>" joined by newlines with none after the last, e.g.
// numbered("old", 3) is "old0\nold1\nold2".
std::string numbered(const char* word, int n) {
  std::string s;
  for (int i = 0; i < n; i++) s += std::string(word) + std::to_string(i) + (i + 1 < n ? "\n" : "");
  return s;
}

// Flattens a diff into "kind:text|" per line so a whole diff is checked as one string; kind 0 is
// context, 1 removed and 2 added, as the cases and the band colours below show.
std::string render(const std::vector<dline>& d) {
  std::string out;
  for (const auto& l : d) out += std::to_string(l.k) + ":" + l.t + "|";
  return out;
}

}  // namespace

TEST(LineDiff, Cases) {
  const struct {
    const char* name;
    std::string a, b;
    int budget;
    const char* want;
  } cases[] = {
      {"one line in the middle", "a\nb\nc\nd", "a\nb\nX\nd", 6, "0:b|1:c|2:X|"},
      {"empty old text", "", "x\ny", 6, "1:|2:x|2:y|"},
      {"crlf is lf", "a\r\nb", "a\nc", 6, "0:a|1:b|2:c|"},
      {"trailing newline", "a\n", "a\nb\n", 6, "0:a|2:b|"},
      {"no change", "same\ntext", "same\ntext", 6, "0:text|"},
      {"ten for ten at budget 6", numbered("old", 10), numbered("new", 10), 6,
       "1:old0|1:old1|1:old2|1:… 7 weitere|2:new0|2:new1|2:new2|2:… 7 weitere|"},
      {"budget 1 lists nothing", "a\nb", "c\nd", 1, "1:… 2 weitere|2:… 2 weitere|"},
      {"suffix does not overlap prefix", "x\nx", "x", 6, "0:x|1:x|"},
  };
  // Each side lists at most budget / 2 lines and folds the rest into one "… N weitere" line: ten
  // old lines at budget 6 give old0 to old2 and "… 7 weitere", while budget 1 lists none (1 / 2 =
  // 0). With one context line, budget 14 against 200 and 300 lines stays within 1 + 2 * 8 = 17
  // lines.
  for (const auto& c : cases) EXPECT_EQ(render(lineDiff(c.a, c.b, c.budget)), c.want) << c.name;
  // At most 1 + 2 * (budget / 2 + 1) lines, whatever the texts.
  for (int budget : {0, 1, 6, 14})
    EXPECT_LE(lineDiff(numbered("q", 200), numbered("r", 300), budget).size(), size_t(1 + 2 * (budget / 2 + 1)));
}

TEST(LineDiff, PendingByTool) {
  auto req = [](const char* tool, nlohmann::json in) {
    auto p = std::make_shared<Pending>();
    p->Tool = tool;
    p->ToolInput = in.dump();
    return p;
  };
  auto write20 = req("Write", {{"content", numbered("l", 20)}});
  // Twenty written lines at budget 14 show as 14 added lines and a kind-0 summary counting the 6
  // left over (20 - 14), 15 lines in all.
  auto d = pendingDiff(*write20, 14);
  ASSERT_EQ(d.size(), 15u);
  EXPECT_EQ(d[13].k, 2);
  EXPECT_EQ(d.back().t, "… 6 weitere Zeilen");
  EXPECT_EQ(d.back().k, 0);

  nlohmann::json edits = nlohmann::json::array();
  // Three edits of six old and six new lines each; a single "⋯" separator shows the walk stops
  // after the edit that reached the limit, and the summary counts what was not listed.
  for (int i = 0; i < 3; i++) edits.push_back({{"old_string", numbered("o", 6)}, {"new_string", numbered("n", 6)}});
  auto multi = pendingDiff(*req("MultiEdit", {{"edits", edits}}), 14);
  ASSERT_EQ(multi.size(), 15u) << render(multi);
  EXPECT_EQ(multi.back().t, "… 7 weitere Zeilen");
  int separators = 0;
  for (const auto& l : multi) separators += l.t == "⋯";
  EXPECT_EQ(separators, 1) << "stops after the edit that reached the maximum";

  // NotebookEdit gives one line from new_source, while a command tool such as Bash gives no diff
  // at all.
  EXPECT_EQ(pendingDiff(*req("NotebookEdit", {{"new_source", "x"}}), 6).size(), 1u);
  EXPECT_TRUE(pendingDiff(*req("Bash", {{"command", "ls"}}), 6).empty());
  // Tool input that is a JSON array or not JSON at all yields an empty diff instead of an error.
  Pending bad;
  bad.Tool = "Edit";
  bad.ToolInput = "[1,2]";
  EXPECT_TRUE(pendingDiff(bad, 6).empty());
  bad.ToolInput = "not json";
  EXPECT_TRUE(pendingDiff(bad, 6).empty());
  // A non-text old_string is read as empty, so the result matches the empty-old-text case: one
  // empty removed line, then the new one.
  auto oddTypes = pendingDiff(*req("Edit", {{"old_string", 5}, {"new_string", "x"}}), 6);
  EXPECT_EQ(render(oddTypes), "1:|2:x|") << "a value that is not a text counts as empty";
}

TEST(LiveFeed, Limits) {
  State st;
  // Forty-one appends to one session: the feed keeps 40 and drops from the front, leaving t1 as
  // the oldest.
  for (int i = 0; i < 41; i++) {
    liveEntry e;
    e.toolID = "t" + std::to_string(i);
    st.liveAppend("s", e);
  }
  ASSERT_EQ(st.liveFeed["s"].size(), 40u);
  EXPECT_EQ(st.liveFeed["s"].front().toolID, "t1") << "the oldest goes";

  const struct {
    const char* toolID;
    const char* attachedTo;  // nullptr: nothing attached
  } cases[] = {
      {"t40", "t40"}, {"t31", "t31"}, {"t30", nullptr}, {"", "t40"}, {"nosuch", nullptr},
  };
  // Output goes to the entry whose toolID matches; t31 matches but t30 does not, so only the ten
  // newest entries (t31 to t40) are searched, an empty id goes to the newest, and an unknown id
  // attaches nothing.
  for (const auto& c : cases) {
    for (auto& e : st.liveFeed["s"]) e.out.clear();
    st.liveOutput("s", c.toolID, R"({"stdout":"fertig"})", true);
    std::string got;
    for (const auto& e : st.liveFeed["s"])
      if (!e.out.empty()) got = e.toolID;
    EXPECT_EQ(got, c.attachedTo ? c.attachedTo : "") << "tool id " << c.toolID;
  }

  const struct {
    const char* raw;
    const char* want;
  } outputs[] = {
      {"", ""},
      {R"("nur Text")", "nur Text"},
      {R"({"stdout":"  ","stderr":"boom\nzweite\ndritte"})", "boom ⏎ zweite"},
      {R"({"output":"eins\r\n\r\nzwei\ndrei"})", "eins ⏎ zwei"},
      {R"({"file":{"numLines":42.7}})", "42 Zeilen"},
      {R"({"other":1})", ""},
      {R"([1,2])", ""},
  };
  // A bare JSON string is taken as it is; blank fields and blank lines are skipped, the first two
  // lines found are joined with " ⏎ ", file.numLines becomes a whole count (42.7 gives "42
  // Zeilen"), and unknown keys or an array give "".
  for (const auto& o : outputs) EXPECT_EQ(firstOutputLine(o.raw), o.want) << o.raw;
}

class CardsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    paintkit::useFixedClock();
    paintkit::clearTable();
  }
  void TearDown() override {
    paintkit::clearTable();
    setWallClock(nullptr);
  }
};

TEST_F(CardsTest, DiffBlockBandsAndHeight) {
  paintkit::useConfig(paintkit::baseConfig());
  std::vector<dline> lines = {{"kontext", 0}, {"weg\tdamit", 1}, {"neu", 2}};
  Canvas cv(300, 200);
  cv.clear(0);
  // One diff row is a mono line plus sc(2); the block adds sc(4) above, sc(4) below and sc(6)
  // after, and an empty diff takes no height.
  int L = sc(2) + lineMono;
  EXPECT_EQ(renderDiff(cv.measure(), 10, 10, 280, lines), sc(4) + 3 * L + sc(4) + sc(6));
  EXPECT_EQ(renderDiff(cv.measure(), 10, 10, 280, {}), 0);
  for (int y = 0; y < cv.h; y += 2) ASSERT_EQ(cv.at(150, y), 0u) << "measuring drew";
  renderDiff(cv.drawing(), 10, 10, 280, lines);
  int top = 10 + sc(4);
  // Sampled at x 285 in the middle of each row: changed rows get their colour blended into the
  // background at 0.25, the context row only the card-over-background tone.
  EXPECT_EQ(cv.at(285, top + L + L / 2), blend(0x3C3CC8, colBg, 0.25)) << "removed band";
  EXPECT_EQ(cv.at(285, top + 2 * L + L / 2), blend(0x50AA3C, colBg, 0.25)) << "added band";
  EXPECT_EQ(cv.at(285, top + L / 2), blend(colBg, colCard, 0.5)) << "context line has no band";
}

TEST_F(CardsTest, LiveCardFollowsTheSettingAndTheWorkingSession) {
  Session working = paintkit::session("w", "api", stTool, "Führt aus");
  Session done = paintkit::session("d", "web", stDone, "Fertig", "", 1);
  for (int i = 0; i < 10; i++) {
    liveEntry e;
    e.at = wallNow() - seconds(30 - i);
    e.icon = "»";
    e.label = "Du";
    e.detail = "Schritt " + std::to_string(i);
    e.out = "ausgabe";
    paintkit::addLive("w", e);
  }
  Canvas cv(380, 400);
  const struct {
    const char* view;
    int lines;
    bool outputs;
  } cases[] = {{"off", 0, false}, {"compact", 3, false}, {"detail", 8, true}, {"bogus", 0, false}};
  for (const auto& c : cases) {
    Config cfgv = paintkit::baseConfig();
    cfgv.liveView = c.view;
    paintkit::useConfig(cfgv);
    // The liveView setting picks the card: compact lists 3 entries, detail 8 with their output,
    // and "off" or an unknown value gives height 0.
    int h = renderLive(cv.measure(), 12, 0, 356, {done, working});
    if (c.lines == 0) {
      EXPECT_EQ(h, 0) << c.view;
      continue;
    }
    // Each entry is a small line plus sc(1), and in detail also a mono output line plus sc(2);
    // compact then totals sc(8) + lineBold + sc(4) + 3 * per + sc(6) + sc(6).
    int per = lineSmall + sc(1) + (c.outputs ? lineMono + sc(2) : 0);
    EXPECT_EQ(h, sc(8) + lineBold + sc(4) + c.lines * per + sc(6) + sc(6)) << c.view;
    // The drawing pass is checked to return the measured height, so both passes lay out the same
    // rows.
    EXPECT_EQ(renderLive(cv.drawing(), 12, 0, 356, {done, working}), h) << c.view;
  }
  Session cloud = working;
  cloud.Cloud = true;
  EXPECT_EQ(renderLive(cv.measure(), 12, 0, 356, {cloud}), 0) << "cloud sessions get no card";
}
