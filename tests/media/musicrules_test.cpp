// The media helper's protocol: the script with its placeholders, lines cut at the cap, one line
// decoded, app names, the shown timeline, and when and how the mascot dances.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "mascot/state.h"
#include "media/musicrules.h"

std::string_view mediaHelperScript();

namespace {

using namespace std::chrono_literals;

TEST(MediaLine, DecodesByNameAndSkipsWhatIsNoObject) {
  auto m = decodeMediaLine(R"({"playing":true,"title":"Song","artist":"Band","status":"Playing",)"
                           R"("app":"Spotify.exe","pos":12.5,"end":200,"upd":1700000000000,"art":3,)"
                           R"("hasArt":true,"artErr":"ok 1234 Bytes","extra":{"x":1}})");
  ASSERT_TRUE(m);
  EXPECT_TRUE(m->playing);
  EXPECT_EQ(m->title, "Song");
  EXPECT_EQ(m->artist, "Band");
  EXPECT_EQ(m->app, "Spotify.exe");
  EXPECT_DOUBLE_EQ(m->pos, 12.5);
  EXPECT_DOUBLE_EQ(m->end, 200);
  EXPECT_EQ(m->upd, 1700000000000);
  EXPECT_EQ(m->art, 3);
  EXPECT_TRUE(m->hasArt);
  EXPECT_EQ(m->artErr, "ok 1234 Bytes");

  const struct {
    const char* line;
    bool decodes;
  } cases[] = {
      {"", false},
      {"WARNING: something", false},      // PowerShell chatter on stdout
      {"[1,2]", false},                   // JSON, but no line
      {R"({"playing":"yes"})", true},     // wrong types read as defaults
      {R"({})", true},                    // the "no session" line
  };
  for (const auto& c : cases) EXPECT_EQ(decodeMediaLine(c.line).has_value(), c.decodes) << c.line;

  auto wrong = decodeMediaLine(R"({"playing":1,"title":5,"pos":"3","art":1.5})");
  ASSERT_TRUE(wrong);
  EXPECT_EQ(wrong->title, "");
  EXPECT_EQ(wrong->pos, 0);

  // A title near the line's cap is cut to a few KiB.
  std::string big(60000, 'a');
  auto cut = decodeMediaLine("{\"title\":\"" + big + "\"}");
  ASSERT_TRUE(cut);
  EXPECT_LE(cut->title.size(), 4096u);
}

TEST(MediaLine, PrettyAppNames) {
  const struct {
    const char* app;
    const char* shown;
  } cases[] = {
      {"Spotify.exe", "Spotify"},
      {"C:\\Program Files\\VideoLAN\\vlc.exe", "Vlc"},
      {"Vendor.Player_id!Vendor.Music", "Music"},
      {"chrome.exe", "Chrome"},
      {"Vendor.Player", "Player"},
      {"APP.EXE", "APP"},
      {"trailing.", "Trailing."},  // a final dot keeps the whole name
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(prettyApp(c.app), c.shown) << c.app;
}

TEST(HelperScript, PlaceholdersFilledAndNoPathClosesTheString) {
  std::string s = helperScriptFor("$p = __PID__\n$a = '__ART__'\n$b = '__ART__'\n", 4242,
                                  "C:\\Users\xE2\x80\x99O'Neil \xE2\x80\x98x\xE2\x80\x9A\xE2\x80\x9B\\media-art.img");
  EXPECT_EQ(s.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_EQ(s.substr(3), "$p = 4242\r\n"
                         "$a = 'C:\\Users\xE2\x80\x99\xE2\x80\x99O''Neil \xE2\x80\x98\xE2\x80\x98x"
                         "\xE2\x80\x9A\xE2\x80\x9A\xE2\x80\x9B\xE2\x80\x9B\\media-art.img'\r\n"
                         "$b = 'C:\\Users\xE2\x80\x99\xE2\x80\x99O''Neil \xE2\x80\x98\xE2\x80\x98x"
                         "\xE2\x80\x9A\xE2\x80\x9A\xE2\x80\x9B\xE2\x80\x9B\\media-art.img'\r\n");
  // A path that spells a placeholder is not filled a second time.
  std::string again = helperScriptFor("'__ART__'", 1, "C:\\__PID__");
  EXPECT_EQ(again.substr(3), "'C:\\__PID__'");

  const struct {
    const char* in;
    const char* out;
  } quotes[] = {
      {"plain", "plain"},
      {"'", "''"},
      {"a''b", "a''''b"},
      {"\xE2\x80\x99", "\xE2\x80\x99\xE2\x80\x99"},
      {"\xE2\x80\x9C", "\xE2\x80\x9C"},  // a double quote means nothing inside single quotes
  };
  for (const auto& q : quotes) EXPECT_EQ(psSingleQuoted(q.in), q.out) << q.in;
}

// The embedded script is the file people edit: it keeps the placeholders and the protocol.
TEST(HelperScript, EmbeddedScriptKeepsItsProtocol) {
  std::string_view s = mediaHelperScript();
  ASSERT_GT(s.size(), 1000u);
  EXPECT_EQ(s.find('\r'), std::string_view::npos) << "stored with LF line ends";
  EXPECT_EQ(s.substr(0, 3) == "\xEF\xBB\xBF", false) << "the mark is added when written";
  EXPECT_NE(s.find("'__ART__'"), std::string_view::npos) << "the art path sits in single quotes";
  EXPECT_NE(s.find("= __PID__"), std::string_view::npos);
  for (const char* key : {"playing", "title", "artist", "status", "app", "pos", "end", "upd", "art", "hasArt",
                          "artErr", "media-fast", "ConvertTo-Json -Compress"})
    EXPECT_NE(s.find(key), std::string_view::npos) << key;
  std::string filled = helperScriptFor(s, 7, "C:\\x\\media-art.img");
  EXPECT_EQ(filled.find("__PID__"), std::string::npos);
  EXPECT_EQ(filled.find("__ART__"), std::string::npos);
}

TEST(HelperOutput, LinesEndAtLfAndALongLineStopsTheReading) {
  lineReader r;
  r.cap = 8;
  EXPECT_EQ(r.feed("ab"), std::vector<std::string>{});
  EXPECT_EQ(r.feed("c\r\nde\nf"), (std::vector<std::string>{"abc", "de"}));
  EXPECT_EQ(r.feed("1234567\r\n"), std::vector<std::string>{"f1234567"});  // exactly the cap, CR LF beyond it
  EXPECT_FALSE(r.overflow);
  EXPECT_EQ(r.feed("123456789\nnext\n"), std::vector<std::string>{});
  EXPECT_TRUE(r.overflow);
  EXPECT_EQ(r.feed("more\n"), std::vector<std::string>{}) << "nothing is read after an overflow";
}

TEST(Timeline, ShownPositionMovesOnOnlyWhilePlayingWithAKnownLength) {
  wallTime now = wallTime(std::chrono::hours(480000));
  const struct {
    bool playing;
    double pos, end;
    std::optional<wallTime> base;
    double shown;
  } cases[] = {
      {true, 100, 105, now - 10s, 105},   // never beyond the length: 1:45 / 1:45
      {true, 100, 300, now - 10s, 110},
      {false, 100, 300, now - 10s, 100},  // paused stands still
      {true, 100, 0, now - 10s, 100},     // unknown length
      {true, 100, 300, std::nullopt, 100},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(shownPosition(c.playing, c.pos, c.end, c.base, now), c.shown) << c.pos << " " << c.end;
}

TEST(Dance, WhenTheMascotDances) {
  steadyTime now = steadyTime{} + 1000h;
  const struct {
    const char* what;
    void (*set)(mascotRecord&);
    bool noDance;
    steadyStamp start;
    bool dances;
  } cases[] = {
      {"playing 3 s, at home", [](mascotRecord&) {}, false, now - 3s, true},
      {"the first 2 s", [](mascotRecord&) {}, false, now - 1900ms, false},
      {"nothing plays", [](mascotRecord&) {}, false, std::nullopt, false},
      {"switched off", [](mascotRecord&) {}, true, now - 3s, false},
      {"walking", [](mascotRecord& m) { m.activity = mascotActivity::walking; }, false, now - 3s, false},
      {"held", [](mascotRecord& m) { m.activity = mascotActivity::grabbed; }, false, now - 3s, false},
      {"flying", [](mascotRecord& m) { m.activity = mascotActivity::flying; }, false, now - 3s, false},
      {"at a mate's", [](mascotRecord& m) { m.awayAt = "Kim"; }, false, now - 3s, false},
      {"perching", [](mascotRecord& m) { m.winPlay = winPlayKind::perch; }, false, now - 3s, false},
      {"UFO phase 3",
       [](mascotRecord& m) {
         m.adventure = adventureKind::ufo;
         m.adventurePhase = 3;
       },
       false, now - 3s, false},
      {"UFO phase 6",
       [](mascotRecord& m) {
         m.adventure = adventureKind::ufo;
         m.adventurePhase = 6;
       },
       false, now - 3s, true},
      {"post adventure phase 3",  // the phase matters only on the UFO trip
       [](mascotRecord& m) {
         m.adventure = adventureKind::post;
         m.adventurePhase = 3;
       },
       false, now - 3s, true},
  };
  for (const auto& c : cases) {
    mascotRecord m;
    c.set(m);
    EXPECT_EQ(danceAllowed(m, c.noDance, c.start, now), c.dances) << c.what;
  }
}

TEST(Dance, HopArmsAndEyesOnTheBeat) {
  const struct {
    double since;
    int64_t beats;
    double scale;
    danceStep step;
  } cases[] = {
      {0, 1, 1, {0, 2, false}},
      {0.1, 1, 1, {-5, 2, false}},      // the peak, 0.1 s after the beat
      {0.05, 2, 1, {-3, 1, true}},      // every fourth beat the eyes close
      {0.2, 3, 1, {0, 2, false}},       // the hop is over
      {0.1, 4, 1.5, {-8, 1, false}},    // 5 design px at 150 %
      {-0.1, 5, 1, {0, 2, false}},      // a beat stamped ahead of this clock does not hop
  };
  for (const auto& c : cases) {
    danceStep s = danceStepAt(c.since, c.beats, c.scale);
    EXPECT_EQ(s.dy, c.step.dy) << c.since << " " << c.beats;
    EXPECT_EQ(s.arm, c.step.arm) << c.beats;
    EXPECT_EQ(s.eyesShut, c.step.eyesShut) << c.beats;
  }
}

}  // namespace
