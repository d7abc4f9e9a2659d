/*
 * Checks the saved session file end to end: encodeSessions and decodeSessions against golden bytes
 * and malformed input, the rfc3339 time text, which sessions saveSessions keeps and how it
 * retries, and how loadSessions repairs restored sessions. The golden tests feed a fixed
 * two-session table and an offset function chosen per instant, so the encoder's bytes are fixed.
 * The saving and restoring tests run inside a claudeFolder fixture. They fill the shared table
 * with putSession or with a file written beforehand, then read results back through sessionsPath,
 * sessionOf and the log.
 */
#include <gtest/gtest.h>

#include "win/guard.h"
#include "bridge/discover.h"
#include "bridge/persist.h"
#include "discover_fixture.h"
#include "support/golden.h"

using namespace disktest;

namespace {

// Uses std::chrono civil-date arithmetic to turn calendar fields into a UTC instant in Time's
// duration; ns adds the sub-second part, so passing 1000 puts the instant one microsecond past the
// whole second.
Time utc(int y, unsigned mo, unsigned d, int h, int mi, int s, int64_t ns = 0) {
  // days from civil, as a test-side reference independent of the code under test
  auto days = std::chrono::sys_days(std::chrono::year(y) / std::chrono::month(mo) / std::chrono::day(d));
  // time_point_cast truncates if Time ticks more coarsely than nanoseconds; the Times test expects
  // nine-digit fractions to survive, so it depends on Time keeping them.
  return std::chrono::time_point_cast<Time::duration>(days + std::chrono::hours(h) + std::chrono::minutes(mi) +
                                                      std::chrono::seconds(s) + std::chrono::nanoseconds(ns));
}

void expectGolden(const std::string& name, const std::string& got) { golden::expectText(name, got); }

// Three instants that exercise fraction output: t1 has nine fraction digits, t2 half a second, t3
// one microsecond, and t2 and t3 differ only in their fraction.
const Time t1 = utc(2026, 12, 14, 13, 45, 30, 123456789);
const Time t2 = utc(2026, 6, 1, 8, 0, 0, 500000000);
const Time t3 = utc(2026, 6, 1, 8, 0, 0, 1000);

// Zone offsets of the golden file, by instant: +01:00, Z and -05:30.
int goldenOffset(Time t) {
  // Matching is by exact equality, so any other instant, such as the unset WorkStart of the first
  // session, is written with Z.
  if (t == t1) return 3600;
  if (t == t3) return -19800;
  return 0;
}

// Session a fills nearly every field with text that needs JSON escaping (angle brackets,
// ampersand, quotes, backslash, control bytes) and with multibyte UTF-8 up to a four-byte emoji;
// session b leaves most fields empty but sets WorkStart and two flags, so the golden file covers a
// full and a sparse record.
std::vector<Session> goldenSessions() {
  Session a;
  a.ID = "0b5e7c1a-2f3d-4e5f-8a9b-0c1d2e3f4a5b";
  a.Project = "shop";
  a.Title = "Fix <login> & \"quotes\" \\ back/slash";
  a.Status = stWorking;
  a.Label = "Arbeitet…";
  // Built as std::string so the control bytes stay raw; the round trip below expects this exact
  // Detail back after escaping.
  a.Detail = std::string("Zeile1\nZeile2\ttab\r\x01\x1f\b\f ä € 😀");
  a.Updated = t1;
  a.Subagents = 2;
  a.Mode = "acceptEdits";
  a.Tool = "Bash";
  a.ToolCmd = "ls && echo <x> > y";
  a.Base = "shop";
  a.Cwd = "D:\\Projects\\shop";
  a.BgTasks = 1;
  a.BgWait = true;
  a.Hooked = true;
  a.Summary = "Führt aus: Run the tests — npm test";
  Session b;
  b.ID = "default";
  b.Project = "Claude";
  b.Status = stDone;
  b.Label = "Fertig";
  b.Updated = t2;
  b.WorkStart = t3;
  b.Generic = true;
  b.Remote = true;
  return {a, b};
}

// Encodes, compares with the golden file, decodes, then re-encodes; the first session's WorkStart
// was never set and must come back as the zero Time.
TEST(SessionsFile, MatchesGoldenBytesAndRoundTrips) {
  std::string bytes = encodeSessions(goldenSessions(), goldenOffset);
  expectGolden("sessions.json", bytes);
  std::vector<Session> back;
  ASSERT_TRUE(decodeSessions(bytes, back));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].Updated, t1);
  EXPECT_EQ(back[0].WorkStart, Time{});
  EXPECT_EQ(back[0].Detail, goldenSessions()[0].Detail);
  EXPECT_EQ(back[0].Summary, goldenSessions()[0].Summary);
  EXPECT_EQ(back[1].WorkStart, t3);
  // Re-encoding the decoded table must give the same bytes, so any field the decoder drops or
  // alters shows up here even where no EXPECT names it.
  EXPECT_EQ(encodeSessions(back, goldenOffset), bytes);
}

// An empty table is written as the JSON literal null. back starts with one element and must be
// empty afterwards, which shows that decodeSessions replaces the vector's content rather than
// appending to it.
TEST(SessionsFile, EmptyTableIsNull) {
  std::string bytes = encodeSessions({}, goldenOffset);
  expectGolden("sessions-empty.json", bytes);
  std::vector<Session> back{Session{}};
  ASSERT_TRUE(decodeSessions(bytes, back));
  EXPECT_TRUE(back.empty());
}

TEST(SessionsFile, InvalidUtf8IsReplacedSoTheFileStaysJson) {
  Session s;
  s.ID = "x";
  // The literal is split so the hex escape after a does not swallow the following b as another hex
  // digit; the bytes are a, 0xff, b, a lone lead byte 0xc3, and an unfinished three-byte prefix
  // 0xe2 0x82 at the end.
  s.Detail = std::string("a\xff" "b\xc3") + "\xe2\x82";
  std::string bytes = encodeSessions({s}, goldenOffset);
  // The expected Detail holds one replacement character for each bad byte in this input: 0xff,
  // 0xc3, 0xe2 and 0x82 each become U+FFFD, while a and b pass through.
  EXPECT_NE(bytes.find(R"("Detail":"a�b���")"), std::string::npos) << bytes;
  std::vector<Session> back;
  EXPECT_TRUE(decodeSessions(bytes, back));
}

// Each case is formatted with its offset and parsed back, and must return the same UTC instant
// whatever the offset. For example, half past midnight UTC at -3600 prints as 23:30 of the
// previous day with -01:00. Trailing fraction zeros are dropped (.12, .5), and an instant before
// the epoch keeps .5 without rounding.
TEST(SessionsFile, Times) {
  struct {
    Time t;
    int offset;
    const char* text;
  } cases[] = {
      {Time{}, 0, "0001-01-01T00:00:00Z"},
      {utc(2026, 1, 2, 3, 4, 5), 0, "2026-01-02T03:04:05Z"},
      {utc(2026, 1, 2, 3, 4, 5, 120000000), 3600, "2026-01-02T04:04:05.12+01:00"},
      {utc(2026, 1, 1, 0, 30, 0), -3600, "2025-12-31T23:30:00-01:00"},
      {utc(2024, 2, 29, 23, 59, 59, 999999999), 19800, "2024-03-01T05:29:59.999999999+05:30"},
      {utc(1969, 12, 31, 23, 59, 59, 500000000), 0, "1969-12-31T23:59:59.5Z"},
  };
  for (auto& c : cases) {
    EXPECT_EQ(rfc3339(c.t, c.offset), c.text);
    auto back = parseRFC3339(c.text);
    ASSERT_TRUE(back) << c.text;
    EXPECT_EQ(*back, c.t) << c.text;
  }
  // Rejected: empty text, a date alone, no zone, month 13, an offset without a colon, a dot with
  // no digits, text after Z, and a non-digit in the year.
  for (const char* bad : {"", "2026-01-02", "2026-01-02T03:04:05", "2026-13-02T03:04:05Z", "2026-01-02T03:04:05+0100",
                          "2026-01-02T03:04:05.Z", "2026-01-02T03:04:05Zjunk", "x026-01-02T03:04:05Z"})
    EXPECT_FALSE(parseRFC3339(bad)) << bad;
}

// The cases expect unknown keys to be skipped and null to give the default, both for a field and
// for a whole record. A wrong JSON type, a fractional or too-large number, an unparsable time or
// truncated input fails the whole decode.
TEST(SessionsFile, Decoding) {
  struct {
    const char* text;
    bool ok;
    size_t n;
  } cases[] = {
      {"null", true, 0},
      {"[]", true, 0},
      {R"([{"ID":"a","Unbekannt":{"x":1},"Status":4}])", true, 1},
      {R"([{"ID":null,"Status":null}])", true, 1},
      {R"([null])", true, 1},
      {"", false, 0},
      {"{}", false, 0},
      {"[1]", false, 0},
      {R"([{"ID":"a","Status":"1"}])", false, 0},
      {R"([{"ID":"a","Status":1.5}])", false, 0},
      {R"([{"ID":"a","Updated":"gestern"}])", false, 0},
      {R"([{"ID":"a","Hooked":1}])", false, 0},
      {R"([{"ID":"a","Summary":["x"]}])", false, 0},
      {R"([{"ID":"a","BgTasks":99999999999}])", false, 0},
      {R"([{"ID":"a"},)", false, 0},
  };
  for (auto& c : cases) {
    std::vector<Session> out;
    EXPECT_EQ(decodeSessions(c.text, out), c.ok) << c.text;
    // The size is checked only on success; what out holds after a failed decode is not checked.
    if (c.ok) {
      EXPECT_EQ(out.size(), c.n) << c.text;
    }
  }
  std::vector<Session> out;
  ASSERT_TRUE(decodeSessions(R"([{"ID":"a","Status":4,"Label":"L"}])", out));  // a file from before "Summary"
  // Status 4 decodes to stInput, and fields absent from the record keep their defaults: a zero
  // Updated and an empty Summary.
  EXPECT_EQ(out[0].Status, stInput);
  EXPECT_EQ(out[0].Label, "L");
  EXPECT_EQ(out[0].Updated, Time{});
  EXPECT_EQ(out[0].Summary, "");
}

// ---------------------------------------------------------------- saving

std::vector<std::string> savedIds() {
  // Decodes the file saveSessions wrote and returns its ids sorted, so the comparison does not
  // depend on the table's order; a decode failure is recorded by EXPECT_TRUE and the ids found so
  // far are still returned.
  std::vector<Session> v;
  EXPECT_TRUE(decodeSessions(testsupport::readFile(sessionsPath()), v));
  std::vector<std::string> ids;
  for (auto& s : v) ids.push_back(s.ID);
  std::sort(ids.begin(), ids.end());
  return ids;
}

// The wall clock is pinned, so every age is exact. A session is expected to be saved while Updated
// is at most three hours old, inclusive (exactly3h kept, over3h dropped). An Updated in the future
// counts as fresh. Cloud and ended sessions are left out even at age zero.
TEST(SaveSessions, WritesRecentLocalSessionsOnly) {
  claudeFolder cf;
  auto now = Clock::now();
  setWallClock([now] { return now; });
  struct {
    const char* id;
    bool cloud;
    Status status;
    std::chrono::seconds age;
  } table[] = {
      {"fresh", false, stWorking, 0s},         {"almost3h", false, stDone, 2h + 59min},
      {"exactly3h", false, stReady, 3h},       {"over3h", false, stReady, 3h + 1min},
      {"cloud", true, stWorking, 0s},          {"ended", false, stEnded, 0s},
      {"future", false, stInput, -5min},
  };
  for (auto& r : table) {
    Session s;
    s.ID = r.id;
    s.Cloud = r.cloud;
    s.Status = r.status;
    s.Updated = now - r.age;
    putSession(s);
  }
  ASSERT_TRUE(saveSessions());
  EXPECT_EQ(savedIds(), (std::vector<std::string>{"almost3h", "exactly3h", "fresh", "future"}));
  // After a successful save, no temporary file may remain next to sessions.json.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::u8path(sessionsPath() + ".tmp")));
}

// When every session is filtered out, the file holds null, the same text as an empty table.
TEST(SaveSessions, OnlyCloudAndEndedWritesNull) {
  claudeFolder cf;
  Session c;
  c.ID = "c";
  c.Cloud = true;
  c.Updated = Clock::now();
  Session e = c;
  e.ID = "e";
  e.Cloud = false;
  e.Status = stEnded;
  putSession(c);
  putSession(e);
  ASSERT_TRUE(saveSessions());
  EXPECT_EQ(testsupport::readFile(sessionsPath()), "null");
}

// A directory at the .tmp path makes every write fail. saveSessionsAtExit then keeps sessionsDirty
// set and leaves the existing file alone, and saveSessions returns false. Once the directory is
// gone, the next call writes the file and clears the flag.
TEST(SaveSessions, FailedWriteIsRetriedUntilItSucceeds) {
  claudeFolder cf;
  Session s;
  s.ID = "keep";
  s.Updated = Clock::now();
  putSession(s);
  // A folder where the temporary file must go makes every write fail.
  auto blocker = std::filesystem::u8path(sessionsPath() + ".tmp");
  std::filesystem::create_directories(blocker);
  testsupport::writeFile(sessionsPath(), "[\"alt\"]");
  // Setting the flag by hand stands for a change that has not yet been written.
  sessionsDirty = true;
  saveSessionsAtExit();
  EXPECT_TRUE(sessionsDirty.load());
  EXPECT_EQ(testsupport::readFile(sessionsPath()), "[\"alt\"]");
  EXPECT_FALSE(saveSessions());

  std::filesystem::remove_all(blocker);
  saveSessionsAtExit();
  EXPECT_FALSE(sessionsDirty.load());
  EXPECT_EQ(savedIds(), std::vector<std::string>{"keep"});
  // Nothing changed since: the final save leaves the file alone.
  testsupport::writeFile(sessionsPath(), "null");
  saveSessionsAtExit();
  // With sessionsDirty false, the final save does not overwrite a file changed behind its back;
  // the flag alone decides.
  EXPECT_EQ(testsupport::readFile(sessionsPath()), "null");
}

// ---------------------------------------------------------------- restoring

std::string logText() { return testsupport::readFile(logPath()); }

// Uses encodeSessions without an offset function and puts the file in place before loadSessions
// reads it.
void writeSaved(const std::vector<Session>& list) {
  testsupport::writeFile(sessionsPath(), encodeSessions(list));
}

// Each case restores a session saved ten minutes ago, with or without a transcript of a given age.
// A held permission becomes stInput. Working and tool sessions keep their state only while the
// transcript shows an unfinished turn written 30 s or 100 s ago. They turn stReady with an empty
// Detail if the transcript has been quiet for 150 s, ends with end_turn, or is missing. Done and
// error are kept, and Hooked is cleared in every case.
TEST(LoadSessions, RepairsWhatARestartInvalidated) {
  struct {
    const char* name;
    Status status;
    std::string transcript;  // "" for none
    std::chrono::seconds transcriptAge;
    Status after;
    const char* label;
    const char* detail;
  } cases[] = {
      {"held request is gone", stPermission, "", 0s, stInput, "Wartet auf dich", "Bitte im Terminal antworten"},
      {"working, transcript still busy", stWorking, userLine(), 30s, stWorking, "vorher", "Detail"},
      {"tool, transcript busy with tool", stTool, assistantLine("tool_use"), 100s, stTool, "vorher", "Detail"},
      {"working, transcript quiet for 2.5 min", stWorking, userLine(), 150s, stReady, "Bereit", ""},
      {"working, turn ended 30 s ago", stWorking, assistantLine("end_turn"), 30s, stReady, "Bereit", ""},
      {"working, no transcript", stTool, "", 0s, stReady, "Bereit", ""},
      {"done stays done", stDone, userLine(), 10s, stDone, "vorher", "Detail"},
      {"error stays", stError, "", 0s, stError, "vorher", "Detail"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    claudeFolder cf;
    Session s;
    s.ID = "rest-1";
    s.Status = c.status;
    s.Label = "vorher";
    s.Detail = "Detail";
    s.Title = "T";
    s.Hooked = true;
    s.Updated = Clock::now() - 10min;
    writeSaved({s});
    // The last argument sets how old the transcript file looks.
    if (!c.transcript.empty()) cf.transcript("p", "rest-1", c.transcript, Clock::now() - c.transcriptAge);
    loadSessions();
    auto got = sessionOf("rest-1");
    ASSERT_TRUE(got);
    EXPECT_EQ(got->Status, c.after);
    EXPECT_EQ(got->Label, c.label);
    EXPECT_EQ(got->Detail, c.detail);
    EXPECT_FALSE(got->Hooked);
  }
}

// Sessions older than three hours are dropped on restore. A transcript whose user line has a cwd
// replaces the saved Cwd, takes Project from its last path component and sets Generic. A
// transcript without a cwd keeps the saved folder and project.
TEST(LoadSessions, AgeLimitAndWorkingFolderFromTranscript) {
  claudeFolder cf;
  auto now = Clock::now();
  Session a;
  a.ID = "young";
  a.Cwd = "C:\\alt";
  a.Project = "alt";
  a.Title = "schon da";
  a.Updated = now - (2h + 59min);
  Session b = a;
  b.ID = "old";
  b.Updated = now - (3h + 1min);
  Session c = a;
  c.ID = "nocwd";
  writeSaved({a, b, c});
  cf.transcript("p", "young", userLine("C:\\Users\\ann\\AppData\\Local\\Temp\\x1"), now - 1h);
  cf.transcript("p", "nocwd", userLine(), now - 1h);
  loadSessions();
  auto y = sessionOf("young");
  ASSERT_TRUE(y);
  EXPECT_EQ(y->Cwd, "C:\\Users\\ann\\AppData\\Local\\Temp\\x1");
  EXPECT_EQ(y->Project, "x1");
  EXPECT_TRUE(y->Generic);
  EXPECT_FALSE(sessionOf("old"));
  auto n = sessionOf("nocwd");
  ASSERT_TRUE(n);
  EXPECT_EQ(n->Cwd, "C:\\alt");
  EXPECT_EQ(n->Project, "alt");
}

// In the file, the first record of an id wins. A session already in the table is not replaced by a
// saved one with the same id. The log counts all three records read, including the duplicate and
// the one skipped.
TEST(LoadSessions, FirstOfTwoRecordsWinsAndTableKeepsItsOwn) {
  claudeFolder cf;
  Session a;
  a.ID = "dup";
  a.Label = "erster";
  a.Updated = Clock::now();
  Session b = a;
  b.Label = "zweiter";
  Session live = a;
  live.ID = "live";
  live.Label = "im Speicher";
  Session saved = live;
  saved.Label = "aus Datei";
  putSession(live);
  writeSaved({a, b, saved});
  loadSessions();
  EXPECT_EQ(sessionOf("dup")->Label, "erster");
  EXPECT_EQ(sessionOf("live")->Label, "im Speicher");
  EXPECT_NE(logText().find("Sessions wiederhergestellt: 3"), std::string::npos);
}

// A restored session without a Title gets one from the transcript's summary line in the
// background; waitFor polls until it appears.
TEST(LoadSessions, RestoredSessionWithoutTitleLooksItUp) {
  claudeFolder cf;
  Session s;
  s.ID = "notitle";
  s.Updated = Clock::now();
  writeSaved({s});
  cf.transcript("p", "notitle",
                userLine() + nlohmann::json({{"type", "summary"}, {"summary", "Gefunden"}}).dump() + "\n",
                Clock::now());
  loadSessions();
  EXPECT_TRUE(testsupport::waitFor([] { return sessionOf("notitle")->Title == "Gefunden"; }));
}

// loadSessions leaves the table empty in all four cases, but only a readable null file logs a
// restore count, of zero. With claudeOff nothing is logged, even for a session dated far ahead
// that would pass the age limit.
TEST(LoadSessions, NothingToRestore) {
  struct {
    const char* name;
    const char* content;  // nullptr: no file
    bool claudeOff;
    const char* logLine;  // nullptr: nothing logged
  } cases[] = {
      {"null file", "null", false, "Sessions wiederhergestellt: 0"},
      {"no file", nullptr, false, nullptr},
      {"broken file", "[{\"ID\":", false, nullptr},
      {"claude features off", "[{\"ID\":\"a\",\"Updated\":\"2099-01-01T00:00:00Z\"}]", true, nullptr},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    claudeFolder cf;
    if (c.claudeOff) updateCfg([](Config* cfg) { cfg->claudeOff = true; });
    if (c.content) testsupport::writeFile(sessionsPath(), c.content);
    loadSessions();
    std::lock_guard lk(sessionState.mu);
    EXPECT_TRUE(sessionState.sessions.empty());
    std::string log = testsupport::readFile(logPath());
    if (c.logLine)
      EXPECT_NE(log.find(c.logLine), std::string::npos);
    else
      EXPECT_EQ(log.find("Sessions wiederhergestellt"), std::string::npos);
  }
}

}  // namespace
