// The hook decoder, the event handling and the reply builders over bodies as Claude Code sends
// them, and over a few thousand mutations of those bodies. Needs nothing of Windows, so the
// host build runs it under the address and undefined-behaviour sanitizers as well.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bridge/events.h"
#include "bridge/state.h"

namespace {

// Real hook bodies (ids and paths shortened), one per kind of event the server sees.
const char* const corpus[] = {
    R"j({"session_id":"5f0c2a1e","transcript_path":"C:\\Users\\dev\\.claude\\projects\\C--work-shop\\5f0c2a1e.jsonl","cwd":"C:\\work\\shop","hook_event_name":"SessionStart","source":"startup"})j",
    R"j({"session_id":"5f0c2a1e","transcript_path":"C:\\Users\\dev\\.claude\\projects\\C--work-shop\\5f0c2a1e.jsonl","cwd":"C:\\work\\shop","permission_mode":"default","hook_event_name":"UserPromptSubmit","prompt":"Bitte den Login reparieren – er wirft \"401\" nach dem Update.\nDanke!"})j",
    R"j({"session_id":"5f0c2a1e","transcript_path":"C:\\Users\\dev\\.claude\\projects\\C--work-shop\\5f0c2a1e.jsonl","cwd":"C:\\work\\shop","permission_mode":"default","hook_event_name":"PreToolUse","tool_name":"Bash","tool_input":{"command":"npm test -- --grep login","description":"Run the login tests","timeout":120000},"tool_use_id":"toolu_01AbCdEf"})j",
    R"j({"session_id":"5f0c2a1e","cwd":"C:\\work\\shop","hook_event_name":"PostToolUse","tool_name":"Bash","tool_input":{"command":"npm test"},"tool_response":{"stdout":"  12 passing (2s)\n  1 failing\n","stderr":"","interrupted":false,"isImage":false},"tool_use_id":"toolu_01AbCdEf"})j",
    R"j({"session_id":"5f0c2a1e","cwd":"C:\\work\\shop","hook_event_name":"PreToolUse","tool_name":"Edit","tool_input":{"file_path":"C:\\work\\shop\\src\\login.ts","old_string":"if (token)","new_string":"if (token && !expired(token))","replace_all":false},"tool_use_id":"toolu_02"})j",
    R"j({"session_id":"5f0c2a1e","cwd":"C:\\work\\shop","hook_event_name":"PostToolUseFailure","tool_name":"Read","tool_input":{"file_path":"C:\\work\\shop\\missing.ts"},"tool_use_id":"toolu_03","error":"File does not exist."})j",
    R"j({"session_id":"5f0c2a1e","cwd":"C:\\work\\shop","hook_event_name":"PreToolUse","tool_name":"mcp__github__create_issue","tool_input":{"title":"Login","body":"Ä ö ü \u00df \ud83d\ude00"},"tool_use_id":"toolu_04"})j",
    R"j({"session_id":"5f0c2a1e","transcript_path":"C:\\Users\\dev\\.claude\\projects\\C--work-shop\\5f0c2a1e.jsonl","cwd":"C:\\work\\shop","permission_mode":"default","hook_event_name":"PermissionRequest","tool_name":"Bash","tool_input":{"command":"git push --force","description":"Push the fix"},"permission_suggestions":[{"type":"addRules","rules":[{"toolName":"Bash","ruleContent":"git push:*"}],"behavior":"allow","destination":"localSettings"}]})j",
    R"j({"session_id":"5f0c2a1e","cwd":"C:\\work\\shop","permission_mode":"plan","hook_event_name":"PermissionRequest","tool_name":"ExitPlanMode","tool_input":{"plan":"## Plan\n1. Token prüfen\n2. Tests <b>ergänzen</b> & laufen lassen"}})j",
    R"j({"session_id":"5f0c2a1e","cwd":"C:\\work\\shop","hook_event_name":"PermissionRequest","tool_name":"AskUserQuestion","tool_input":{"questions":[{"question":"Welche Sprache?","header":"Sprache","multiSelect":false,"options":[{"label":"Go","description":"schnell"},{"label":"C++","description":"nativ"}]},{"question":"Welche Tests?","header":"Tests","multiSelect":true,"options":[{"label":"Unit","description":""},{"label":"E2E","description":""}]}]}})j",
    R"j({"session_id":"5f0c2a1e","cwd":"C:\\work\\shop","hook_event_name":"Notification","message":"Claude needs your permission to use Bash","notification_type":"permission_prompt"})j",
    R"j({"session_id":"5f0c2a1e","cwd":"C:\\work\\shop","hook_event_name":"Notification","message":"Claude is waiting for your input","notification_type":"idle_prompt"})j",
    R"j({"session_id":"5f0c2a1e","cwd":"C:\\work\\shop","hook_event_name":"SubagentStart","agent_type":"Explore"})j",
    R"j({"session_id":"5f0c2a1e","cwd":"C:\\work\\shop","hook_event_name":"SubagentStop","agent_type":"Explore","stop_hook_active":false})j",
    R"j({"session_id":"5f0c2a1e","cwd":"C:\\work\\shop","hook_event_name":"Stop","stop_hook_active":false,"last_assistant_message":"Soll ich die Änderung auch pushen?","background_tasks":[{"type":"shell","status":"running","description":"npm run dev"},{"type":"subagent","status":"running","description":"Explore"}]})j",
    R"j({"session_id":"5f0c2a1e","cwd":"C:\\work\\shop","hook_event_name":"Stop","stop_hook_active":false,"last_assistant_message":"Fertig: der Login prüft jetzt das Ablaufdatum."})j",
    R"j({"session_id":"5f0c2a1e","cwd":"C:\\work\\shop","hook_event_name":"StopFailure","error":"rate_limit","message":"API Error: 429"})j",
    R"j({"session_id":"5f0c2a1e","cwd":"C:\\work\\shop","hook_event_name":"SessionEnd","reason":"prompt_input_exit"})j",
};

// A clean session table around each test, with no callbacks.
class hookCorpus : public ::testing::Test {
 protected:
  // Every test starts on an empty table.
  void SetUp() override { clear(); }
  // `releaseAll` runs before `clear` so that it still sees the requests that `clear` is about to
  // drop from `pending`.
  void TearDown() override {
    sessionState.releaseAll();
    clear();
  }
  // Empties every shared container under `mu` and removes both callbacks, so nothing left over
  // from an earlier test or run can fire.
  static void clear() {
    std::lock_guard<std::mutex> lk(sessionState.mu);
    sessionState.sessions.clear();
    sessionState.pending.clear();
    sessionState.toasts.clear();
    sessionState.liveFeed.clear();
    sessionState.endedSessions.clear();
    sessionState.dismissedAt.clear();
    sessionState.onChange = nullptr;
    sessionState.onCue = nullptr;
  }
};

// Runs one decoded event through the table as the server would, and answers a held request
// every way the user can. Every reply must be one JSON document.
void drive(const hookIn& in, int choice) {
  // Only permission requests are held; every other event goes straight to `handleEvent`.
  if (in.Event != "PermissionRequest") {
    sessionState.handleEvent(in);
    return;
  }
  // A decoded permission request must always give a held request, whatever the body contained.
  PendingRef p = sessionState.handlePermission(in, std::chrono::seconds(60));
  ASSERT_TRUE(p);
  // All three reply builders run on every request, whichever way it is settled later, so every
  // body passes through each of them.
  for (const std::string& reply : {allowReply(*p, false), allowReply(*p, true), denyReply(*p)})
    EXPECT_TRUE(nlohmann::json::accept(reply)) << reply;
  std::map<std::string, std::string> answers;
  // Answers every question with its first option, or with an empty text when there are none.
  // Questions that share a text end up as one map entry.
  for (auto& q : p->Questions) answers[q.Text] = q.Options.empty() ? "" : q.Options.front().Label;
  std::string answered = answerReply(p->ToolInput, answers);
  EXPECT_TRUE(nlohmann::json::accept(answered)) << answered;
  // `choice % 4` picks how the request is settled: allow, with the flag set when `choice` is a
  // multiple of 8, deny, answer the questions, or respond with no decision. Whichever is picked, a
  // reply must be waiting afterwards.
  switch (choice % 4) {
    case 0: sessionState.Allow(p, choice % 8 == 0); break;
    case 1: sessionState.Deny(p); break;
    case 2: sessionState.AnswerQuestions(p); break;
    default: sessionState.respond(p, std::nullopt, ""); break;
  }
  EXPECT_TRUE(p->resp.peek().has_value()) << "the held request got no reply";
}

// What a decoded body must satisfy beyond not crashing.
void checkDecoded(std::string_view body, const hookIn& in) {
  // Parses with exceptions off, so a body that fails to parse yields a discarded value, which
  // fails the object check just as an array does.
  auto j = nlohmann::json::parse(body.begin(), body.end(), nullptr, false);
  ASSERT_TRUE(j.is_object()) << "decoded a body that is no JSON object";
  // Each raw part that is present must itself be one valid JSON document.
  for (const std::string* raw : {&in.ToolInput, &in.PermissionSuggestion, &in.ToolResponse})
    if (!raw->empty()) {
      EXPECT_TRUE(nlohmann::json::accept(*raw)) << *raw;
    }
  auto ev = j.find("hook_event_name");
  // `Event` must equal `hook_event_name` when that field is a string, and be empty otherwise.
  EXPECT_EQ(in.Event, ev != j.end() && ev->is_string() ? ev->get<std::string>() : "");
}

// Byte-level changes of the kinds that break parsers: cut strings and escapes, stray bytes,
// doubled or dropped structure, wrong types in known fields.
std::string mutate(std::mt19937& rng, std::string s) {
  // Fragments inserted whole: extreme numbers, escaped zero and lone-surrogate strings, cut
  // escapes, bytes that are not valid UTF-8, bare structure characters, and known fields given
  // wrong types or empty values.
  static const char* const tokens[] = {
      "null", "true", "0", "-1e999", "1.5", "\"\"", "{}", "[]", "[null]", "\"\\u0000\"", "\"\\ud800\"", "\\",
      "\"\\u00", "\xC3", "\xFF", "\xE2\x80", ",", ":", "{", "}", "[", "]", "\"tool_input\":",
      "\"hook_event_name\":\"PermissionRequest\",", "\"background_tasks\":[{\"type\":5}],",
      "\"questions\":[{\"options\":[{}]}],", "\"permission_suggestions\":null,", "\"session_id\":\"\",",
  };
  // `pick(n)` is uniform over `0..n-1`. For `n == 0` it returns 0, because `n - 1` would wrap
  // around for `size_t`.
  auto pick = [&](size_t n) { return n == 0 ? size_t(0) : std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  // Each body gets from one to four changes.
  int rounds = 1 + (int)pick(4);
  for (int r = 0; r < rounds; r++) {
    // `at` may equal the length, so inserts and cuts can also happen at the very end.
    size_t at = pick(s.size() + 1);
    switch (pick(7)) {
      case 0:
        // Flips one bit of one byte.
        if (!s.empty()) s[pick(s.size())] ^= char(1 << pick(8));
        break;
      case 1: s.insert(at, tokens[pick(std::size(tokens))]); break;
      // Erases up to 15 bytes; `erase` clips the count at the end of the string.
      case 2: s.erase(at, pick(16)); break;
      case 3: {
        size_t len = pick(64);
        // Doubles up to 63 bytes in place; at the end `substr` yields an empty string, so nothing
        // changes.
        s.insert(at, s.substr(at, len));
        break;
      }
      case 4: s.resize(at); break;
      case 5: {
        std::string other = corpus[pick(std::size(corpus))];
        // Joins the front of this body to the tail of a random corpus body, which can give mixed
        // or doubled fields.
        s = s.substr(0, at) + other.substr(std::min(other.size(), pick(other.size() + 1)));
        break;
      }
      default:
        // Overwrites a byte with one of the twelve bytes of the literal, its terminating zero
        // included.
        if (!s.empty()) s[pick(s.size())] = "{}[]\",:\\ 0\x80"[pick(12)];
        break;
    }
    // Caps the length at 16384 bytes, so repeated doubling cannot grow the body without limit.
    if (s.size() > 16384) s.resize(16384);
  }
  return s;
}

}  // namespace

// The corpus is one session from start to end. `choice` counts up, so the three permission
// requests at positions 7, 8 and 9 are settled by no decision, by allow with the flag, and by
// deny. At the end there must be exactly one session, ended, and no held request.
TEST_F(hookCorpus, everyBodyDecodesAndDrivesTheTable) {
  int choice = 0;
  for (const char* body : corpus) {
    auto in = decodeHook(body);
    ASSERT_TRUE(in) << body;
    checkDecoded(body, *in);
    drive(*in, choice++);
  }
  auto snap = sessionState.snapshot();
  ASSERT_EQ(snap.sessions.size(), 1u);
  EXPECT_EQ(snap.sessions[0].Status, stEnded);
  EXPECT_TRUE(snap.pending.empty());
}

// Bodies at the edges of what the decoder takes.
TEST_F(hookCorpus, bodiesAtTheEdges) {
  // Bad surrogates, bytes that are not UTF-8, trailing data and trailing commas are refused.
  // Brackets inside strings and a final newline are accepted.
  static const struct {
    const char* body;
    bool ok;
  } cases[] = {
      {R"({"tool_input":"\ud800"})", false},  // a lone surrogate
      {"{\"a\":\"\xFF\"}", false},               // not UTF-8
      {R"({"a":1}{"b":2})", false},              // two documents
      {R"({"a":1,})", false},
      {R"({"tool_input":{"a":[1,2,{"b":"}"}]}})", true},  // brackets inside strings
      {"{\"session_id\":\"s\"}\n", true},
  };
  for (auto& c : cases) {
    auto in = decodeHook(c.body);
    EXPECT_EQ(in.has_value(), c.ok) << c.body;
    if (in) {
      checkDecoded(c.body, *in);
      drive(*in, 0);
    }
  }
}

// The fixed seed makes every run repeatable. The runs cycle through the corpus, and the first
// failure reports the run number and body and then stops the test, so one fault does not flood the
// output.
TEST_F(hookCorpus, mutatedBodiesNeverBreakTheDecoderOrTheTable) {
  std::mt19937 rng(20240611);
  const int runs = 4000;
  int decoded = 0;
  for (int i = 0; i < runs; i++) {
    std::string body = mutate(rng, corpus[i % std::size(corpus)]);
    auto in = decodeHook(body);
    if (!in) continue;
    decoded++;
    checkDecoded(body, *in);
    drive(*in, i);
    if (HasFailure()) {
      ADD_FAILURE() << "run " << i << " body: " << body;
      return;
    }
    // Empties the table every 64 runs, so sessions and pending requests from many bodies do not
    // pile up.
    if (i % 64 == 0) clear();
  }
  // The mutations must leave enough bodies intact to reach the table at all.
  EXPECT_GT(decoded, runs / 10);
}
