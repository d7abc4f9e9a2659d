// Site notices: which are shown (once per id, not expired, not blank), the seen id surviving a
// restart, the one plain line of the card and the three sign lines of pet mode.
#include <gtest/gtest.h>

#include <climits>

#include "base/config.h"
#include "base/text.h"
#include "mascot/speech.h"
#include "support/cfgscope.h"
#include "support/heldclock.h"
#include "support/support.h"
#include "web/news.h"
#include "web/release.h"
#include "web/sitepoll.h"

using namespace std::chrono_literals;

namespace {

// The expiry cases sit one second either side of this instant. The notice fixture's held clock
// shows it as wall time.
constexpr int64_t kNow = 1'765'000'000'000;  // ms since 1970

TEST(SiteNotice, WhichAreDue) {
  struct {
    const char* why;
    siteNotice n;
    std::string seen;
    bool due;
  } cases[] = {
      {"no expiry", {"n1", "Hallo", "", 0}, "", true},
      {"negative: no expiry", {"n1", "Hallo", "", -1}, "", true},
      {"far negative", {"n1", "Hallo", "", LLONG_MIN}, "", true},
      {"one second past", {"n1", "Hallo", "", kNow - 1000}, "", false},
      {"this very millisecond", {"n1", "Hallo", "", kNow}, "", true},
      {"one second ahead", {"n1", "Hallo", "", kNow + 1000}, "", true},
      {"absurdly far ahead", {"n1", "Hallo", "", LLONG_MAX}, "", true},
      {"no id", {"", "Hallo", "", 0}, "", false},
      {"blank text", {"n1", " \n\t\u3000", "", 0}, "", false},
      {"seen", {"n1", "Hallo", "", 0}, "n1", false},
      {"another was seen", {"n2", "Hallo", "", 0}, "n1", true},
      {"ids are exact", {"N1", "Hallo", "", 0}, "n1", true},
      // The seen id is stored cut to 200 bytes: a longer id is the same notice in that form.
      {"a long id seen in its stored form", {std::string(250, 'x'), "Hallo", "", 0}, std::string(200, 'x'), false},
      {"a long id differing past the cut", {std::string(200, 'x') + "b", "Hallo", "", 0}, std::string(200, 'x'), false},
      {"a long id differing before the cut", {"y" + std::string(249, 'x'), "Hallo", "", 0}, std::string(200, 'x'), true},
  };
  // An until of 0 or below means no expiry. Otherwise a notice is due while now is at or before
  // until, so kNow itself is still due and kNow − 1000 is not. An empty id or blank text,
  // including the ideographic space, is never due. Ids compare exactly, and a 250-byte id whose
  // first 200 bytes match the seen id counts as seen.
  for (const auto& c : cases) EXPECT_EQ(noticeDue(c.n, c.seen, kNow), c.due) << c.why;
  // Only the exact lower-case level "wichtig" gives the warning title. Any other level,
  // capitalised or empty, gives the default title.
  EXPECT_EQ(noticeTitle("wichtig"), "⚠️ Wichtig");
  EXPECT_EQ(noticeTitle("Wichtig"), "📣 Brelvo");
  EXPECT_EQ(noticeTitle(""), "📣 Brelvo");
}

TEST(SiteNotice, WrapsWordsAt38) {
  std::string w19(19, 'a'), w20(20, 'b'), w45(45, 'c'), u38;
  for (int i = 0; i < 38; i++) u38 += "ä";
  struct {
    std::string text;
    std::vector<std::string> want;
  } cases[] = {
      {"", {}},
      {"  \n ", {}},
      {"Hallo  Welt\n", {"Hallo Welt"}},
      {w19 + " " + w19, {w19 + " " + w19}},  // 38 letters: the blank is not counted
      {w19 + " " + w20, {w19, w20}},
      {"x " + w45 + " y", {"x", w45, "y"}},   // a long word stands alone, uncut
      {u38 + " z", {u38, "z"}},                // characters, not bytes
  };
  // Width 38 counts characters, not bytes, and blanks between words are not counted. Worked
  // numbers: two 19-letter words make 38 and share a line, while 19 + 20 = 39 splits them.
  // Whitespace runs collapse, and a 45-letter word gets a line of its own, unsplit.
  for (const auto& c : cases) EXPECT_EQ(wrapWords(c.text, 38), c.want) << c.text;
}

struct NoticeFixture : ::testing::Test {
  testsupport::TempAppData dir{true};
  testsupport::cfgScope keep{[](Config& c) {
    c.noticeSeen.clear();
    c.petMode = false;
  }};
  // Steady time and wall time are held, with wall time at kNow. noticeDue then sees kNow, and
  // advance moves time past the card's display span.
  testsupport::heldClock clock{steadyNow(), wallTime{std::chrono::milliseconds(kNow)}};
  ~NoticeFixture() override { hideNews(); }
};

TEST_F(NoticeFixture, ShownOnceEvenAfterARestart) {
  showSiteNotice(siteNotice{"n1", "Heute Abend\nkurze   Wartung", "", 0});
  // The id is stored as seen when the notice is handed on, before anything is displayed. The text
  // is queued with its newline and repeated blanks collapsed into single blanks.
  EXPECT_EQ(getCfg().noticeSeen, "n1");
  EXPECT_EQ(pendingNotice(), std::make_pair(std::string("📣 Brelvo"), std::string("Heute Abend kurze Wartung")));
  // With pet mode off, onSiteNotice turns the pending notice into the news card.
  onSiteNotice();
  newsItem n;
  ASSERT_TRUE(getNews(n));
  EXPECT_EQ(n.tag, "📣 Brelvo");
  EXPECT_EQ(n.lines, std::vector<std::string>{"Heute Abend kurze Wartung"});
  clock.advance(31s);
  EXPECT_FALSE(getNews(n)) << "the card shows for 30 s";

  // A new start reads the seen id from config.json.
  EXPECT_EQ(reloadCfg().noticeSeen, "n1");
  showSiteNotice(siteNotice{"n1", "Noch einmal", "wichtig", 0});
  EXPECT_EQ(pendingNotice().second, "Heute Abend kurze Wartung") << "a seen notice is not handed on";
  showSiteNotice(siteNotice{"n2", "Neu", "wichtig", kNow - 1000});
  EXPECT_EQ(pendingNotice().second, "Heute Abend kurze Wartung") << "an expired one neither";
  EXPECT_EQ(getCfg().noticeSeen, "n1");
  showSiteNotice(std::nullopt);
  // A notice with an hour left is due. It replaces both the pending notice and the stored id.
  showSiteNotice(siteNotice{"n3", "Neu", "wichtig", kNow + 3'600'000});
  EXPECT_EQ(pendingNotice(), std::make_pair(std::string("⚠️ Wichtig"), std::string("Neu")));
  EXPECT_EQ(reloadCfg().noticeSeen, "n3");

  // An id past the stored length: seen once, then not again with the next poll.
  std::string longId(300, 'z');
  // The 300-byte id is stored cut to 200 bytes. The next poll compares the full id against that
  // cut form and finds it already seen.
  showSiteNotice(siteNotice{longId, "Lang", "", 0});
  EXPECT_EQ(pendingNotice().second, "Lang");
  showSiteNotice(siteNotice{longId, "Lang nochmal", "", 0});
  EXPECT_EQ(pendingNotice().second, "Lang") << "the next poll brings the same id: not shown again";
}

TEST_F(NoticeFixture, OnePlainLineOfAtMost120Characters) {
  // Control characters such as \x01, CR, LF and ESC turn into blanks, and runs collapse. The
  // "[31m" after the escape stays as plain text, and "&" is kept. The 30 extra words push the text
  // past 120 code points, so it is cut.
  std::string text = "Zeile\x01" "eins\r\nZeile\x1b[31mzwei &Taste ";
  for (int i = 0; i < 30; i++) text += "Wort ";
  showSiteNotice(siteNotice{"n1", text, "", 0});
  std::string shown = pendingNotice().second;
  EXPECT_EQ(shown.find_first_of("\r\n\x01\x1b"), std::string::npos) << shown;
  EXPECT_LE(codePoints(shown), 120u);
  EXPECT_EQ(shown.rfind("Zeile eins Zeile [31mzwei &Taste Wort", 0), 0u) << shown;
}

TEST_F(NoticeFixture, PetModeShowsThreeSignLines) {
  // In pet mode the notice goes to the mascot's sign. The words "Neuigkeit0" to "Neuigkeit2" make
  // 30 letters, and a fourth would make 40, over 38, so each sign line holds three words.
  updateCfg([](Config* c) { c->petMode = true; });
  std::string text;
  for (int i = 0; i < 12; i++) text += "Neuigkeit" + std::to_string(i) + " ";  // cut to 120 characters
  showSiteNotice(siteNotice{"n1", text, "wichtig", 0});
  onSiteNotice();
  EXPECT_EQ(speech.signTitle, "⚠️ Wichtig");
  EXPECT_TRUE(speech.newsSign);
  std::vector<std::string> lines;
  // Splits signText at newlines, keeping an empty last piece. A trailing newline would therefore
  // show as a fourth line and fail the count.
  for (size_t i = 0, j; i <= speech.signText.size(); i = j + 1) {
    j = speech.signText.find('\n', i);
    if (j == std::string::npos) j = speech.signText.size();
    lines.push_back(speech.signText.substr(i, j - i));
  }
  ASSERT_EQ(lines.size(), 3u) << speech.signText;
  for (const auto& l : lines) EXPECT_LE(codePoints(l), 38u + 3u) << l;  // 38 letters and the blanks
  EXPECT_EQ(lines[0], "Neuigkeit0 Neuigkeit1 Neuigkeit2");
  EXPECT_EQ(speech.signText.find("Neuigkeit11"), std::string::npos) << "the rest is not shown";
  newsItem n;
  EXPECT_FALSE(getNews(n)) << "in pet mode the sign takes the card's place";
  // speech is global, so the sign is cleared before the next test.
  speech.signUntil = {};
  speech.newsSign = false;
}

}  // namespace
