/*
 * Checks how hook bodies are decoded and how decoded events change the session table: which JSON
 * shapes `decodeHook` takes, that raw parts keep their exact bytes, and how Stop, Notification,
 * tool, subagent and session-end events set status, label, counters, cues and toasts. The
 * fixture's `get`, `put` and `takeCues` read and write the shared `sessionState`, and each case
 * drains cues first so that only the event under test is compared. A last test ties the text check
 * on transcript paths to whether the folder named inside an existing `.jsonl` file replaces the
 * hook's own folder.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "bridge/discover.h"
#include "bridge/events.h"
#include "bridge/state.h"
#include "bridge_fixture.h"

using namespace std::chrono_literals;

namespace {
// Decodes a body that the test expects to be valid and reports the body if it is not; on failure
// it hands back an empty `hookIn`, so the case goes on and shows its own failures as well.
hookIn ev(const std::string& json) {
  auto in = decodeHook(json);
  EXPECT_TRUE(in.has_value()) << json;
  return in.value_or(hookIn{});
}
}  // namespace

// The decoder takes any JSON object: null counts as absent for optional fields, and null entries
// inside `background_tasks` are allowed. Bodies that are not objects, fields of the wrong type (a
// numeric `session_id`, an object for `background_tasks`, a numeric task `type`) and cut-off text
// are all refused.
TEST(decodeHook, shapes) {
  static const struct {
    const char* body;
    bool ok;
  } cases[] = {
      {R"({})", true},
      {R"({"session_id":"s","tool_input":{"a":1}})", true},
      {R"({"session_id":null,"background_tasks":null})", true},
      {R"({"background_tasks":[{"type":"subagent"},null]})", true},
      {"", false},
      {"[]", false},
      {"null", false},
      {R"({"session_id":5})", false},
      {R"({"background_tasks":{}})", false},
      {R"({"background_tasks":[{"type":1}]})", false},
      {R"({"session_id":"s")", false},
  };
  for (auto& c : cases) EXPECT_EQ(decodeHook(c.body).has_value(), c.ok) << c.body;
}

TEST(decodeHook, rawPartsKeepTheirBytes) {
  std::string body =
      "{ \"tool_input\" : {\"b\": [1, 2.50, \"x\\u00e9\"],\n \"a\":{}} ,\"permission_suggestions\":null,"
      "\"tool_response\":\"line\\n\",\"session_id\":\"abc\"}";
  auto in = decodeHook(body);
  ASSERT_TRUE(in);
  EXPECT_EQ(in->ToolInput, "{\"b\": [1, 2.50, \"x\\u00e9\"],\n \"a\":{}}");
  EXPECT_EQ(in->PermissionSuggestion, "null");
  EXPECT_EQ(in->ToolResponse, "\"line\\n\"");
  EXPECT_EQ(in->SessionID, "abc");
}

class eventsTest : public tableTest {};

// Each case first submits a prompt and starts one subagent, then sends Stop with the given task
// list. `subagent` and `teammate` entries count as agents and other types count as tasks, so two
// subagents and a shell give "Wartet auf 2 Hintergrund-Agenten" and `Subagents` 2. The count comes
// from the list and not from the earlier start, as the shell-only cases show with 0. A last
// message together with a running task turns into an input request with the `permission` cue, and
// an empty list ends in `stDone` with `done`.
TEST_F(eventsTest, stopWithBackgroundTasks) {
  static const struct {
    const char* tasks;
    const char* last;
    Status st;
    const char* label;
    int subagents;
    const char* cue;
  } cases[] = {
      {R"([{"type":"subagent"},{"type":"subagent"},{"type":"shell"}])", "", stWorking,
       "Wartet auf 2 Hintergrund-Agenten", 2, ""},
      {R"([{"type":"teammate"}])", "", stWorking, "Wartet auf 1 Hintergrund-Agent", 1, ""},
      {R"([{"type":"shell"}])", "", stWorking, "1 Hintergrund-Aufgabe läuft", 0, ""},
      {R"([{"type":"shell"},{"type":"bash"}])", "", stWorking, "2 Hintergrund-Aufgaben laufen", 0, ""},
      {R"([{"type":"shell"}])", "Soll ich warten?", stInput, "Frage an dich · 1 im Hintergrund", 0, "permission"},
      {R"([])", "Erledigt.", stDone, "Fertig", 0, "done"},
  };
  for (auto& c : cases) {
    sessionState.handleEvent(ev(R"({"session_id":"s1","hook_event_name":"UserPromptSubmit","prompt":"los"})"));
    sessionState.handleEvent(ev(R"({"session_id":"s1","hook_event_name":"SubagentStart"})"));
    // Drops the cues raised by the prompt and the subagent start, so that only the Stop's cue is
    // compared.
    takeCues();
    nlohmann::json stop = {{"session_id", "s1"}, {"hook_event_name", "Stop"}, {"last_assistant_message", c.last},
                           {"background_tasks", nlohmann::json::parse(c.tasks)}};
    sessionState.handleEvent(ev(stop.dump()));
    Session s = get("s1");
    EXPECT_EQ(s.Status, c.st) << c.tasks;
    EXPECT_EQ(s.Label, c.label) << c.tasks;
    EXPECT_EQ(s.Subagents, c.subagents) << c.tasks;
    auto got = takeCues();
    // An empty `cue` in the table means the Stop must raise no cue at all.
    EXPECT_EQ(got, c.cue[0] ? std::vector<std::string>{c.cue} : std::vector<std::string>{}) << c.tasks;
    // With tasks running the work goes on: the start of work is kept.
    EXPECT_EQ(s.WorkStart == Time{}, c.st == stDone) << c.tasks;
  }
}

// The wall clock is frozen at `now` and read by reference, so `now += …` stands for work time
// passing. 300 seconds still give `done` and 301 give `done_long`, so only more than 300 seconds
// count as long. With -1 no prompt comes after the reset, which leaves no work start and gives
// `done`.
TEST_F(eventsTest, doneOrDoneLongByWorkTime) {
  Time now = wallNow();
  setWallClock([&] { return now; });
  static const struct {
    int worked;  // -1: no prompt since the last stop
    const char* cue;
  } cases[] = {{300, "done"}, {301, "done_long"}, {5, "done"}, {-1, "done"}};
  for (auto& c : cases) {
    // The first Stop clears any work start left by the previous case.
    sessionState.handleEvent(ev(R"({"session_id":"w","hook_event_name":"Stop"})"));  // resets the work start
    if (c.worked >= 0) {
      sessionState.handleEvent(ev(R"({"session_id":"w","hook_event_name":"UserPromptSubmit","prompt":"x"})"));
      now += std::chrono::seconds(c.worked);
    }
    takeCues();
    sessionState.handleEvent(ev(R"({"session_id":"w","hook_event_name":"Stop"})"));
    EXPECT_EQ(takeCues(), std::vector<std::string>{c.cue}) << c.worked;
  }
}

// Each case stores a session with a given status and the label "before", sometimes with a request
// already held for it, then sends one Notification. `idle_prompt` only relabels a done session.
// `permission_prompt` moves to `stPermission` unless a request is held. The elicitation types move
// to `stInput`. A message without a type becomes a toast prefixed with the project, and an unknown
// type changes nothing.
TEST_F(eventsTest, notifications) {
  static const struct {
    Status before;
    bool held;
    const char* type;
    const char* message;
    Status after;
    const char* label;
    const char* cue;
    bool toast;
  } cases[] = {
      {stWorking, false, "idle_prompt", "", stWorking, "before", "", false},
      {stTool, false, "idle_prompt", "", stTool, "before", "", false},
      {stPermission, true, "idle_prompt", "", stPermission, "before", "", false},
      {stDone, false, "idle_prompt", "", stDone, "Bereit für deine nächste Nachricht", "", false},
      {stWorking, false, "agent_needs_input", "Welche Datei?", stInput, "Braucht deine Eingabe", "permission", false},
      {stWorking, false, "permission_prompt", "Bash?", stPermission, "Braucht Erlaubnis (im Terminal)", "permission", false},
      {stPermission, true, "permission_prompt", "Bash?", stPermission, "before", "", false},
      {stWorking, false, "elicitation_dialog", "Token", stInput, "Braucht eine Eingabe", "permission", false},
      {stWorking, false, "elicitation_url_dialog", "URL", stInput, "Braucht eine Eingabe", "permission", false},
      {stWorking, false, "", "Hallo", stWorking, "before", "", true},
      {stWorking, false, "whatever", "", stWorking, "before", "", false},
  };
  for (auto& c : cases) {
    // Runs the fixture setup again so that each case starts from an empty table.
    SetUp();
    Session s;
    s.ID = "n";
    s.Project = "proj";
    s.Status = c.before;
    s.Label = "before";
    s.Updated = wallNow();
    put(s);
    if (c.held) {
      auto p = std::make_shared<Pending>();
      p->SessionID = "n";
      // `pending` is shared with the handlers, so it is changed only while `mu` is held.
      std::lock_guard<std::mutex> lk(sessionState.mu);
      sessionState.pending.push_back(p);
    }
    nlohmann::json j = {{"session_id", "n"}, {"hook_event_name", "Notification"}, {"notification_type", c.type},
                        {"message", c.message}};
    sessionState.handleEvent(ev(j.dump()));
    Session got = get("n");
    EXPECT_EQ(got.Status, c.after) << c.type;
    EXPECT_EQ(got.Label, c.label) << c.type;
    EXPECT_EQ(takeCues(), c.cue[0] ? std::vector<std::string>{c.cue} : std::vector<std::string>{}) << c.type;
    auto snap = sessionState.snapshot();
    // `ASSERT` stops the case on a wrong count, so `toasts[0]` is never read from an empty list.
    ASSERT_EQ(snap.toasts.size(), c.toast ? 1u : 0u) << c.type;
    if (c.toast) {
      EXPECT_EQ(snap.toasts[0].Text, "proj: Hallo");
      EXPECT_EQ(snap.toasts[0].Color, 0xB4AAAAu);
    }
  }
}

// While a request for the session is held, a tool run must not replace the permission status or
// label. The run still reaches `liveFeed` as one entry for the shared `tool_use_id` `t1`, with
// `out` taken from the response's `stdout`.
TEST_F(eventsTest, heldRequestKeepsStatusThroughToolEvents) {
  auto p = std::make_shared<Pending>();
  p->SessionID = "h";
  Session s;
  s.ID = "h";
  s.Status = stPermission;
  s.Label = "Braucht deine Erlaubnis";
  s.Updated = wallNow();
  put(s);
  {
    std::lock_guard<std::mutex> lk(sessionState.mu);
    sessionState.pending.push_back(p);
  }
  sessionState.handleEvent(
      ev(R"({"session_id":"h","hook_event_name":"PreToolUse","tool_name":"Bash","tool_input":{"command":"make"},"tool_use_id":"t1"})"));
  sessionState.handleEvent(ev(R"({"session_id":"h","hook_event_name":"PostToolUse","tool_use_id":"t1","tool_response":{"stdout":"ok"}})"));
  EXPECT_EQ(get("h").Status, stPermission);
  EXPECT_EQ(get("h").Label, "Braucht deine Erlaubnis");
  // The lock is held to the end of the test; `operator[]` would also insert an empty feed for a
  // missing id, so the size check comes first.
  std::lock_guard<std::mutex> lk(sessionState.mu);
  ASSERT_EQ(sessionState.liveFeed["h"].size(), 1u);
  EXPECT_EQ(sessionState.liveFeed["h"][0].out, "ok");
}

// A stop with no agent running leaves the count at 0 instead of -1. Two starts and one stop leave
// 1. `SessionEnd` marks the session `stEnded` and records its id in `endedSessions`.
TEST_F(eventsTest, subagentsNeverBelowZeroAndEndMarksSession) {
  sessionState.handleEvent(ev(R"({"session_id":"z","hook_event_name":"SubagentStop"})"));
  EXPECT_EQ(get("z").Subagents, 0);
  sessionState.handleEvent(ev(R"({"session_id":"z","hook_event_name":"SubagentStart"})"));
  sessionState.handleEvent(ev(R"({"session_id":"z","hook_event_name":"SubagentStart"})"));
  sessionState.handleEvent(ev(R"({"session_id":"z","hook_event_name":"SubagentStop"})"));
  EXPECT_EQ(get("z").Subagents, 1);
  sessionState.handleEvent(ev(R"({"session_id":"z","hook_event_name":"SessionEnd"})"));
  EXPECT_EQ(get("z").Status, stEnded);
  EXPECT_EQ(sessionState.endedSessions.count("z"), 1u);
}

// With `claudeOff` set, the event creates no session, so `get` returns a blank one with an empty
// ID, and no cue is raised. A permission request gets `nullptr` and is not held.
TEST_F(eventsTest, claudeOffDropsEvents) {
  updateCfg([](Config* c) { c->claudeOff = true; });
  sessionState.handleEvent(ev(R"({"session_id":"off","hook_event_name":"UserPromptSubmit","prompt":"x"})"));
  EXPECT_EQ(get("off").ID, "");
  EXPECT_TRUE(takeCues().empty());
  auto p = sessionState.handlePermission(ev(R"({"session_id":"off","tool_name":"Bash"})"), 10s);
  EXPECT_EQ(p, nullptr);
  EXPECT_TRUE(sessionState.snapshot().pending.empty());
}

// A body without `session_id` goes to the session "default". The project is the last folder of
// `cwd`, with a trailing backslash ignored, so `C:\code\shop\` gives "shop". The second event
// shows that once the project is set, a different `cwd` does not change it.
TEST_F(eventsTest, commonFieldsAndDefaultSession) {
  sessionState.handleEvent(ev(R"({"hook_event_name":"Whatever","cwd":"C:\\code\\shop\\","permission_mode":"plan","session_title":"Titel"})"));
  Session s = get("default");
  EXPECT_EQ(s.ID, "default");
  EXPECT_EQ(s.Project, "shop");
  EXPECT_EQ(s.Cwd, "C:\\code\\shop\\");
  EXPECT_EQ(s.Mode, "plan");
  EXPECT_EQ(s.Title, "Titel");
  EXPECT_TRUE(s.Hooked);
  EXPECT_EQ(s.Status, stReady);
  EXPECT_EQ(s.Label, "Bereit");
  // A later folder does not move the session.
  sessionState.handleEvent(ev(R"({"hook_event_name":"Whatever","cwd":"D:\\other"})"));
  EXPECT_EQ(get("default").Project, "shop");
}

// The file's first line names `C:\real\proj` as its folder. Only when the transcript path passes
// `hookTranscriptOK` and names an existing `.jsonl` file does the project become "proj"; otherwise
// it stays "hook", taken from the hook's own `cwd`. Forward slashes and other letter case pass the
// check. Folders outside `projects`, `..` steps out of it, network and `\\?\` or `\\.\` prefixes,
// a stream suffix and bare names all fail it.
TEST_F(eventsTest, transcriptPathMustBeAJsonlFileInTheProjectsFolder) {
  std::string projects = claude.path + "\\projects";
  std::filesystem::create_directories(std::filesystem::u8path(projects + "\\p"));
  const std::string cwdLine = "{\"cwd\":\"C:\\\\real\\\\proj\"}\n";
  std::string jsonl = projects + "\\p\\abc.jsonl";
  testsupport::writeFile(jsonl, cwdLine);
  std::string notJsonl = projects + "\\p\\x.txt";
  testsupport::writeFile(notJsonl, cwdLine);
  // The same content outside the projects folder, reached directly and through "..".
  testsupport::TempDir d;
  std::string outside = d.file("abc.jsonl");
  testsupport::writeFile(outside, cwdLine);
  // Lies one level above `projects`, so the cases that climb out with `..` reach a real file with
  // the same content.
  testsupport::writeFile(claude.path + "\\up.jsonl", cwdLine);
  std::string slashed = jsonl;
  std::replace(slashed.begin(), slashed.end(), '\\', '/');
  std::string upper = jsonl;
  for (auto& c : upper) c = (char)toupper((unsigned char)c);
  // textOK: the path passes the text check; only a ".jsonl" file that also exists gives the folder.
  const struct {
    std::string path;
    bool textOK;
    const char* project;
  } cases[] = {
      {jsonl, true, "proj"},
      {slashed, true, "proj"},
      {upper, true, "proj"},  // Windows paths ignore case
      {notJsonl, true, "hook"},
      {projects + "\\p\\none.jsonl", true, "hook"},
      {projects, false, "hook"},
      {outside, false, "hook"},
      {projects + "\\..\\up.jsonl", false, "hook"},
      {projects + "\\p\\..\\..\\up.jsonl", false, "hook"},
      {"\\\\127.0.0.1\\share\\projects\\p\\abc.jsonl", false, "hook"},  // a network path can stall every reader
      {"\\\\?\\" + jsonl, false, "hook"},
      {"\\\\.\\" + jsonl, false, "hook"},
      {jsonl + ":stream", false, "hook"},
      {"abc.jsonl", false, "hook"},
  };
  // Every case uses a fresh session id, because a session keeps the project it got first and would
  // hide the result of later cases.
  int i = 0;
  for (auto& c : cases) {
    EXPECT_EQ(hookTranscriptOK(c.path), c.textOK) << c.path;
    std::string id = "t" + std::to_string(i++);
    nlohmann::json j = {{"session_id", id}, {"hook_event_name", "X"}, {"cwd", "C:\\hook"}, {"transcript_path", c.path}};
    sessionState.handleEvent(ev(j.dump()));
    EXPECT_EQ(get(id).Project, c.project) << c.path;
  }
}
