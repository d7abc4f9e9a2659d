// The hook server over real HTTP on an ephemeral port.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "bridge/events.h"
#include "bridge/server.h"
#include "bridge/state.h"
#include "bridge_fixture.h"
#include "support/hookclient.h"

using namespace std::chrono_literals;
using testsupport::httpCall;
using testsupport::httpRequest;
using testsupport::rawConn;
using testsupport::waitFor;

namespace {

// The permission timeout handed to the server through testCfg; it is atomic because a test changes
// it while the server is running.
std::atomic<int> waitSeconds{300};

// Current config with the test's timeout laid over it, so a test can shorten the deadline without
// touching saved settings.
Config testCfg() {
  Config c = getCfg();
  c.permissionTimeoutSeconds = waitSeconds.load();
  return c;
}

// Port 0 lets the system pick a free port. While serverPort() is non-zero the call returns at
// once, so a test that needs other limits must call stopServer first.
void ensureServer(serverLimits limits = {}) {
  if (serverPort() != 0) return;
  auto err = startServer(0, testCfg, limits);
  ASSERT_FALSE(err.has_value()) << err->message();
}

// The full HTTP request text for the hook path on the current port, ready to send over a rawConn.
std::string post(const std::string& body) { return httpRequest("POST", "/orvisk/hook", body, {}, serverPort()); }

// Polls snapshots until at least n requests are pending and returns the n-th, so n = 2 gives the
// second. If waitFor gives up, p stays empty and the caller's ASSERT_TRUE fails.
PendingRef waitPending(size_t n = 1) {
  PendingRef p;
  waitFor([&] {
    auto snap = sessionState.snapshot();
    if (snap.pending.size() < n) return false;
    p = snap.pending[n - 1];
    return true;
  });
  return p;
}

}  // namespace

// Each test starts with the server running and a 300 s timeout; TearDown releases every held
// request, so no connection is left waiting into the next test.
class serverTest : public tableTest {
 protected:
  int port = 0;
  void SetUp() override {
    tableTest::SetUp();
    waitSeconds = 300;
    ensureServer();
    port = serverPort();
  }
  void TearDown() override {
    sessionState.releaseAll();
    tableTest::TearDown();
  }
};

// Seven events of one session over a single keep-alive connection. After each reply the table must
// show the given status, label and detail, and takeCues must return exactly the named cue or none.
// Runs of spaces and the newline in the prompt become single spaces, and the Edit path is shown
// relative to the cwd with forward slashes.
TEST_F(serverTest, eventScriptOverOneConnection) {
  static const struct {
    const char* body;
    Status st;
    const char* label;
    const char* detail;
    const char* cue;
  } steps[] = {
      {R"({"session_id":"sess-1","hook_event_name":"SessionStart","source":"startup","cwd":"C:\\work\\shop"})", stReady,
       "Bereit", "", "hello"},
      {R"({"session_id":"sess-1","hook_event_name":"UserPromptSubmit","prompt":"Bitte   den\nLogin reparieren"})",
       stWorking, "Denkt nach…", "Bitte den Login reparieren", "prompt"},
      {R"({"session_id":"sess-1","hook_event_name":"PreToolUse","tool_name":"Edit","tool_use_id":"tu1","tool_input":{"file_path":"C:\\work\\shop\\src\\login.cpp","old_string":"a","new_string":"b"}})",
       stTool, "Bearbeitet", "src/login.cpp", ""},
      {R"({"session_id":"sess-1","hook_event_name":"PostToolUse","tool_use_id":"tu1","tool_response":{"filePath":"x"}})",
       stWorking, "Arbeitet…", "src/login.cpp", ""},
      {R"({"session_id":"sess-1","hook_event_name":"Notification","notification_type":"agent_needs_input","message":"Welcher Nutzer?"})",
       stInput, "Braucht deine Eingabe", "Welcher Nutzer?", "permission"},
      {R"({"session_id":"sess-1","hook_event_name":"Stop","last_assistant_message":"Login repariert."})", stDone,
       "Fertig", "Login repariert.", "done"},
      {R"({"session_id":"sess-1","hook_event_name":"SessionEnd"})", stEnded, "Beendet", "", ""},
  };
  rawConn c(port);
  ASSERT_TRUE(c.connected());
  for (auto& s : steps) {
    ASSERT_TRUE(c.send(post(s.body)));
    auto r = c.read();
    ASSERT_TRUE(r) << s.body;
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->body, "");
    auto snap = sessionState.snapshot();
    ASSERT_EQ(snap.sessions.size(), 1u) << s.body;
    const Session& got = snap.sessions[0];
    EXPECT_EQ(got.ID, "sess-1");
    EXPECT_EQ(got.Project, "shop");
    EXPECT_EQ(got.Status, s.st) << s.body;
    EXPECT_EQ(got.Label, s.label) << s.body;
    EXPECT_EQ(got.Detail, s.detail) << s.body;
    EXPECT_EQ(takeCues(), s.cue[0] ? std::vector<std::string>{s.cue} : std::vector<std::string>{}) << s.body;
  }
  std::lock_guard<std::mutex> lk(sessionState.mu);
  auto& feed = sessionState.liveFeed["sess-1"];
  // Only the prompt (labelled Du) and the edit (with its pencil icon) reach the live feed; the
  // other five events add nothing.
  ASSERT_EQ(feed.size(), 2u);
  EXPECT_EQ(feed[0].label, "Du");
  EXPECT_EQ(feed[1].icon, "✎");
}

// Only a POST to the hook path is taken. Any non-empty foreign Origin, or a second Host, gives
// 403, while an empty Origin alone passes. Ping answers any method and ignores the query, and
// unknown paths give 404. An empty body, invalid JSON or a non-string session_id gives 400, and an
// empty object reaches the session named default.
TEST_F(serverTest, routes) {
  // 5 MiB of spaces between braces is an empty object, so the 400 expected below can only come
  // from the size, not from the parser.
  std::string big(5 * 1024 * 1024, ' ');
  big[0] = '{';
  big.back() = '}';
  const std::string ownHost = "Host: 127.0.0.1:" + std::to_string(port);
  const struct {
    const char* name;
    std::string method, path, body;
    std::vector<std::string> headers;
    int status;
    const char* reply;
  } cases[] = {
      {"get hook", "GET", "/orvisk/hook", "", {}, 403, "forbidden"},
      {"origin", "POST", "/orvisk/hook", "{}", {"Origin: https://evil.example"}, 403, "forbidden"},
      {"empty origin", "POST", "/orvisk/hook", "{}", {"Origin: "}, 200, ""},
      // Every Host and Origin counts, not only the first.
      {"empty origin, then a foreign one", "POST", "/orvisk/hook", "{}", {"Origin: ", "Origin: https://evil.example"},
       403, "forbidden"},
      {"two hosts", "POST", "/orvisk/hook", "{}", {ownHost, "Host: evil.example"}, 403, "forbidden"},
      {"ping", "GET", "/orvisk/ping", "", {}, 200, "ok"},
      {"ping post", "POST", "/orvisk/ping", "x", {}, 200, "ok"},
      {"ping query", "GET", "/orvisk/ping?x=1", "", {}, 200, "ok"},
      {"unknown", "GET", "/orvisk", "", {}, 404, nullptr},
      {"empty body", "POST", "/orvisk/hook", "", {}, 400, "bad json"},
      {"not json", "POST", "/orvisk/hook", "{nope", {}, 400, "bad json"},
      {"wrong shape", "POST", "/orvisk/hook", R"({"session_id":1})", {}, 400, "bad json"},
      {"empty object", "POST", "/orvisk/hook", "{}", {}, 200, ""},
  };
  for (auto& c : cases) {
    auto r = httpCall(port, c.method, c.path, c.body, c.headers);
    ASSERT_TRUE(r) << c.name;
    EXPECT_EQ(r->status, c.status) << c.name;
    if (c.reply) EXPECT_EQ(r->body, c.reply) << c.name;
  }
  EXPECT_EQ(get("default").ID, "default");  // the empty object reached the table
  takeCues();

  // 5 MiB: sent from a second thread while the reply is read, as a real client would.
  rawConn c(port);
  std::thread sender([&] { c.send(post(big)); });
  // The reply is awaited while the sender may still be writing; sending from this thread could
  // stall with both sides stuck on full socket buffers if the server stops reading.
  auto r = c.read(30s);
  sender.join();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 400);
  EXPECT_EQ(r->body, "bad json");
}

// Each PermissionRequest is held open on its own connection until the test answers through
// sessionState. The reply must match its golden file and be valid JSON, and the session goes from
// stPermission to stWorking with the given label. Cues from the request itself are cleared first,
// so exactly one cue from the answer is expected.
TEST_F(serverTest, answersMatchGoldenReplies) {
  using act = std::function<void(const PendingRef&)>;
  static const std::string questions =
      R"({"questions":[{"question":"Welche Sprache?","header":"Sprache","multiSelect":false,"options":[{"label":"Go","description":"schnell"},{"label":"C++","description":"nativ"}]},)"
      R"({"question":"Welche Tests?","header":"Tests","multiSelect":true,"options":[{"label":"Unit","description":""},{"label":"E2E","description":""}]}],"zeta":  [1, 2],"alpha":{"k": "v"}})";
  static const struct {
    const char* name;
    const char* tool;
    std::string input;
    const char* suggestions;
    act answer;
    const char* label;
    const char* cue;
  } cases[] = {
      {"reply_allow.json", "Bash", R"({"command":"make  test","description":"Tests"})",
       R"([{"type":"addRules","rules":[{"toolName":"Bash"}]}])", [](const PendingRef& p) { sessionState.Allow(p, false); },
       "Erlaubt – arbeitet…", "thanks"},
      {"reply_allow_always.json", "Bash", R"({"command":"make"})",
       "[ {\"type\": \"addRules\", \"rules\": [{\"toolName\": \"Bash\", \"ruleContent\": \"make:*\"}], \"behavior\": \"allow\", \"destination\": \"localSettings\"} ]",
       [](const PendingRef& p) { sessionState.Allow(p, true); }, "Erlaubt – arbeitet…", "thanks"},
      {"reply_allow_always_null.json", "Bash", R"({"command":"make"})", "null",
       [](const PendingRef& p) { sessionState.Allow(p, true); }, "Erlaubt – arbeitet…", "thanks"},
      {"reply_deny.json", "Write", R"({"file_path":"C:\\x\\a.txt","content":"hi"})", nullptr,
       [](const PendingRef& p) { sessionState.Deny(p); }, "Abgelehnt", "oops"},
      {"reply_plan_approve.json", "ExitPlanMode", "{\"plan\": \"1. Lesen\\n2. Ändern <b> & </b>\"}", nullptr,
       [](const PendingRef& p) { sessionState.Allow(p, false); }, "Erlaubt – arbeitet…", "thanks"},
      {"reply_plan_deny.json", "ExitPlanMode", R"({"plan":"x"})", nullptr,
       [](const PendingRef& p) { sessionState.Deny(p); }, "Abgelehnt", "oops"},
      {"reply_questions.json", "AskUserQuestion", questions, nullptr,
       [](const PendingRef& p) {
         {
           // Answers are filled under the table's mutex before AnswerQuestions sends them; a
           // multi-select answer is one string of labels joined by comma and space.
           std::lock_guard<std::mutex> lk(sessionState.mu);
           p->Answers["Welche Sprache?"] = "Go";
           p->Answers["Welche Tests?"] = "Unit, E2E";
         }
         sessionState.AnswerQuestions(p);
       },
       "Antwort gesendet", "thanks"},
  };
  for (auto& c : cases) {
    // The suggestions key is added only when the case has one, so a nullptr leaves it out
    // entirely, unlike the case with the JSON null.
    std::string body = std::string(R"({"session_id":"perm-1","hook_event_name":"PermissionRequest","tool_name":")") +
                       c.tool + R"(","tool_input":)" + c.input +
                       (c.suggestions ? std::string(R"(,"permission_suggestions":)") + c.suggestions : "") + "}";
    rawConn conn(port);
    ASSERT_TRUE(conn.send(post(body)));
    PendingRef p = waitPending();
    ASSERT_TRUE(p) << c.name;
    EXPECT_EQ(get("perm-1").Status, stPermission);
    takeCues();
    c.answer(p);
    auto r = conn.read();
    ASSERT_TRUE(r) << c.name;
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->header("Content-Type"), "application/json");
    expectGolden(c.name, r->body);
    EXPECT_TRUE(nlohmann::json::accept(r->body)) << r->body;
    EXPECT_EQ(get("perm-1").Status, stWorking) << c.name;
    EXPECT_EQ(get("perm-1").Label, c.label) << c.name;
    EXPECT_EQ(takeCues(), std::vector<std::string>{c.cue}) << c.name;
    // The held count drops only after the reply is written, so each case waits for it before the
    // next one starts.
    EXPECT_TRUE(waitFor([] { return serverHeldRequests() == 0; }));
  }
}

// The project comes from the last component of the cwd. With the 300 s timeout from testCfg, the
// deadline must lie at least 299 s after creation, which leaves a second of slack for timing.
TEST_F(serverTest, requestFieldsAndQuestionParsing) {
  std::string body =
      R"({"session_id":"q","hook_event_name":"PermissionRequest","cwd":"C:\\p\\app","tool_name":"AskUserQuestion",)"
      R"("tool_input":{"questions":[{"question":"Q1?","header":"H","multiSelect":true,"options":[{"label":"A","description":"d"}]}]}})";
  rawConn conn(port);
  ASSERT_TRUE(conn.send(post(body)));
  PendingRef p = waitPending();
  ASSERT_TRUE(p);
  EXPECT_EQ(p->ID, 1);
  EXPECT_EQ(p->SessionID, "q");
  EXPECT_EQ(p->Project, "app");
  EXPECT_EQ(p->Summary, "Hat eine Frage");
  ASSERT_EQ(p->Questions.size(), 1u);
  EXPECT_EQ(p->Questions[0].Text, "Q1?");
  EXPECT_TRUE(p->Questions[0].MultiSelect);
  ASSERT_EQ(p->Questions[0].Options.size(), 1u);
  EXPECT_EQ(p->Questions[0].Options[0].Description, "d");
  EXPECT_EQ(get("q").Label, "Hat eine Frage an dich");
  EXPECT_EQ(takeCues(), std::vector<std::string>{"question"});
  EXPECT_GE(p->Deadline - p->Created, std::chrono::seconds(299));
}

// Two held requests of one session get consecutive IDs. Allowing the first answers only its own
// connection and leaves the second pending, and the session already shows working.
TEST_F(serverTest, twoRequestsOfOneSession) {
  rawConn a(port), b(port);
  ASSERT_TRUE(a.send(post(R"({"session_id":"two","hook_event_name":"PermissionRequest","tool_name":"Bash","tool_input":{"command":"a"}})")));
  PendingRef first = waitPending(1);
  ASSERT_TRUE(b.send(post(R"({"session_id":"two","hook_event_name":"PermissionRequest","tool_name":"Bash","tool_input":{"command":"b"}})")));
  PendingRef second = waitPending(2);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(second->ID, first->ID + 1);
  sessionState.Allow(first, false);
  ASSERT_TRUE(a.read());
  auto snap = sessionState.snapshot();
  ASSERT_EQ(snap.pending.size(), 1u);
  EXPECT_EQ(snap.pending[0], second);
  EXPECT_EQ(get("two").Status, stWorking);
  EXPECT_EQ(get("two").Label, "Erlaubt – arbeitet…");
}

// A hook that changes the configuration is answered while config.json is still being written:
// the save runs on the saver thread, and what it saves reaches the file afterwards.
TEST_F(serverTest, hookRepliesNeverWaitForAConfigSave) {
  std::mutex mu;
  std::condition_variable cv;
  bool writing = false, release = false;
  // Signals that writing has begun, then blocks the config writer until released or for at most 20
  // s.
  setConfigWriteHook([&] {
    std::unique_lock lk(mu);
    writing = true;
    cv.notify_all();
    cv.wait_for(lk, 20s, [&] { return release; });
  });
  {
    std::lock_guard lk(sessionState.mu);
    sessionState.onPrompt = [] { updateCfg([](Config* c) { c->statPrompts++; }); };
  }
  int64_t before = getCfg().statPrompts;
  rawConn c(port);
  ASSERT_TRUE(c.send(post(R"({"session_id":"slow-disk","hook_event_name":"UserPromptSubmit","prompt":"x"})")));
  // Read while the save is still blocked; if the hook reply waited for the save, this read would
  // time out after 10 s.
  auto reply = c.read(10s);
  {
    std::unique_lock lk(mu);
    EXPECT_TRUE(cv.wait_for(lk, 10s, [&] { return writing; }));  // the save had started
    release = true;
    cv.notify_all();
  }
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 200);
  // Only after flushConfigSaves returns true is the file expected to hold the raised counter.
  EXPECT_TRUE(flushConfigSaves());
  setConfigWriteHook(nullptr);
  {
    std::lock_guard lk(sessionState.mu);
    sessionState.onPrompt = nullptr;
  }
  EXPECT_EQ(loadConfig().statPrompts, before + 1);
}

// With a one-second timeout the held request gets an empty JSON reply. The session stays
// stPermission with a label that points to the terminal, and the pending list empties. A later
// Allow on the stale reference gives no thanks cue and leaves the table alone; it raises exactly
// one toast with lateAnswerText.
TEST_F(serverTest, deadlineGivesEmptyJsonAndLateAnswerIsNotCheered) {
  // The running server reads this through testCfg, so the short timeout applies without a restart.
  waitSeconds = 1;
  rawConn conn(port);
  ASSERT_TRUE(conn.send(post(R"({"session_id":"late","hook_event_name":"PermissionRequest","tool_name":"Bash","tool_input":{"command":"x"}})")));
  PendingRef p = waitPending();
  ASSERT_TRUE(p);
  auto r = conn.read(20s);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  EXPECT_EQ(r->header("Content-Type"), "application/json");
  EXPECT_EQ(r->body, "");
  EXPECT_EQ(get("late").Status, stPermission);
  EXPECT_EQ(get("late").Label, "Antwort im Terminal");
  EXPECT_TRUE(sessionState.snapshot().pending.empty());
  takeCues();

  sessionState.Allow(p, false);
  auto cuesAfter = takeCues();
  EXPECT_EQ(std::count(cuesAfter.begin(), cuesAfter.end(), "thanks"), 0);
  auto snap = sessionState.snapshot();
  ASSERT_EQ(snap.toasts.size(), 1u);
  EXPECT_EQ(snap.toasts[0].Text, lateAnswerText);
  EXPECT_EQ(get("late").Label, "Antwort im Terminal");  // the table is not changed by the late answer
  // The connection stays usable for the next event.
  ASSERT_TRUE(conn.send(post(R"({"session_id":"late","hook_event_name":"Stop"})")));
  auto next = conn.read();
  ASSERT_TRUE(next);
  EXPECT_EQ(next->status, 200);
}

// Closing the client while its request is held frees it: nothing pending, nothing held, the label
// points to the terminal, and the open connection count falls to zero.
TEST_F(serverTest, clientHangUpFreesTheRequest) {
  {
    rawConn conn(port);
    ASSERT_TRUE(conn.send(post(R"({"session_id":"gone","hook_event_name":"PermissionRequest","tool_name":"Bash","tool_input":{"command":"x"}})")));
    ASSERT_TRUE(waitPending());
    EXPECT_EQ(serverHeldRequests(), 1);
  }
  EXPECT_TRUE(waitFor([] { return sessionState.snapshot().pending.empty() && serverHeldRequests() == 0; }));
  EXPECT_EQ(get("gone").Status, stPermission);
  EXPECT_EQ(get("gone").Label, "Antwort im Terminal");
  EXPECT_TRUE(waitFor([] { return serverOpenConnections() == 0; }));
}

// One connection carries a normal event, then a held request whose deny reply contains deny, then
// a Stop; the keep-alive survives the held request.
TEST_F(serverTest, keepAliveAcrossAHeldRequest) {
  rawConn conn(port);
  ASSERT_TRUE(conn.send(post(R"({"session_id":"ka","hook_event_name":"UserPromptSubmit","prompt":"x"})")));
  ASSERT_TRUE(conn.read());
  ASSERT_TRUE(conn.send(post(R"({"session_id":"ka","hook_event_name":"PermissionRequest","tool_name":"Read","tool_input":{"file_path":"a"}})")));
  PendingRef p = waitPending();
  ASSERT_TRUE(p);
  sessionState.Deny(p);
  auto r = conn.read();
  ASSERT_TRUE(r);
  EXPECT_NE(r->body.find("\"deny\""), std::string::npos);
  ASSERT_TRUE(conn.send(post(R"({"session_id":"ka","hook_event_name":"Stop"})")));
  auto r2 = conn.read();
  ASSERT_TRUE(r2);
  EXPECT_EQ(r2->status, 200);
  EXPECT_EQ(get("ka").Status, stDone);
}

// With claudeOff a PermissionRequest is answered at once with an empty JSON body, and no session
// is recorded, so get returns an empty ID.
TEST_F(serverTest, claudeOffAnswersRequestsAtOnce) {
  updateCfg([](Config* c) { c->claudeOff = true; });
  auto r = httpCall(port, "POST", "/orvisk/hook",
                    R"({"session_id":"off","hook_event_name":"PermissionRequest","tool_name":"Bash"})");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  EXPECT_EQ(r->header("Content-Type"), "application/json");
  EXPECT_EQ(r->body, "");
  EXPECT_EQ(get("off").ID, "");
}

TEST_F(serverTest, takenPortIsReported) {
  // The running server's own port, and a port another program holds.
  auto again = startServer(port, testCfg);
  ASSERT_TRUE(again.has_value());
  EXPECT_NE(again->message().find("127.0.0.1:" + std::to_string(port)), std::string::npos);

  // A loopback socket bound to port 0 gets a free port from the system; getsockname reads back
  // which one, and the socket is closed only after startServer has tried it.
  SOCKET other = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(other, (sockaddr*)&a, sizeof a), 0);
  ASSERT_EQ(listen(other, 1), 0);
  int len = sizeof a;
  getsockname(other, (sockaddr*)&a, &len);
  int taken = ntohs(a.sin_port);
  auto err = startServer(taken, testCfg);
  closesocket(other);
  ASSERT_TRUE(err.has_value());
  EXPECT_NE(err->message().find("bind"), std::string::npos) << err->message();
  // The failed start leaves the running server on its port.
  EXPECT_EQ(serverPort(), port);  // the running server is untouched
}

// Idle keep-alive connections, slow heads and held requests never shut a real hook out: the
// connection waiting longest for its next request makes room, held requests have a bound of their
// own, and only when every place is held does a new connection get a clear 503.
TEST_F(serverTest, idleAndHeldConnectionsNeverShutHooksOut) {
  // The default server is replaced by one with room for three connections, at most one of them
  // held.
  stopServer();
  serverLimits small;
  small.maxConnections = 3;
  small.maxHeld = 1;
  ensureServer(small);
  int p2 = serverPort();
  auto ask = [&](const std::string& sid) {
    return httpRequest("POST", "/orvisk/hook",
                       R"({"session_id":")" + sid + R"(","hook_event_name":"PermissionRequest","tool_name":"Bash"})",
                       {}, p2);
  };
  {
    rawConn held(p2);
    ASSERT_TRUE(held.send(ask("h1")));
    ASSERT_TRUE(waitFor([] { return serverHeldRequests() == 1; }));
    // Three connections are open now: one held, one idle, and one that has sent only part of its
    // head.
    rawConn idle(p2), slow(p2);
    ASSERT_TRUE(slow.send("POST /orvisk/hook HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(p2) + "\r\n"));
    ASSERT_TRUE(waitFor([] { return serverOpenConnections() == 3; }));

    // A fourth, real hook is answered: the test expects the idle connection, which has waited
    // longest for its next request, to be closed to make room.
    auto r = httpCall(p2, "POST", "/orvisk/hook", R"({"session_id":"real","hook_event_name":"PreToolUse"})");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    EXPECT_TRUE(idle.peerClosed(10s)) << "the longest waiting connection made room";
    EXPECT_EQ(get("real").Status, stTool);

    // Past the bound of held requests a request is answered at once, without a decision.
    rawConn second(p2);
    ASSERT_TRUE(second.send(ask("h2")));
    auto now = second.read();
    ASSERT_TRUE(now);
    EXPECT_EQ(now->status, 200);
    EXPECT_EQ(now->body, "");
    EXPECT_EQ(serverHeldRequests(), 1);
    sessionState.releaseAll();
    EXPECT_TRUE(held.read());
  }
  EXPECT_TRUE(waitFor([] { return serverOpenConnections() == 0; }));

  // Every place held: a new connection is refused clearly.
  stopServer();
  // Both places are taken by held requests, so the ping gets no place and is answered 503.
  small.maxConnections = 2;
  small.maxHeld = 2;
  ensureServer(small);
  p2 = serverPort();
  {
    rawConn a(p2), b(p2);
    ASSERT_TRUE(a.send(ask("a")));
    ASSERT_TRUE(b.send(ask("b")));
    ASSERT_TRUE(waitFor([] { return serverHeldRequests() == 2; }));
    auto r = httpCall(p2, "GET", "/orvisk/ping");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 503);
    sessionState.releaseAll();
  }
  // The default server is restored for the tests that follow.
  stopServer();
  ensureServer();
}

// Nested bodies are refused before they are built: two at once cost no server thread a moment.
TEST_F(serverTest, deepBodiesAreRefusedAtOnce) {
  // Two 100000-deep nestings are sent at once, the second inside tool_input, so depth is refused
  // below the top level too; meanwhile a ping must still be answered.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  rawConn a(port), b(port);
  std::thread sa([&] { a.send(post(deep)); }), sb([&] { b.send(post("{\"tool_input\":" + deep + "}")); });
  auto ping = httpCall(port, "GET", "/orvisk/ping");
  ASSERT_TRUE(ping);
  EXPECT_EQ(ping->body, "ok");
  for (rawConn* c : {&a, &b}) {
    auto r = c->read(30s);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 400);
    EXPECT_EQ(r->body, "bad json");
  }
  sa.join();
  sb.join();
}

// stopServer answers both held requests with empty JSON, and serverPort reads zero afterwards;
// ensureServer restarts the server for later tests.
TEST_F(serverTest, shutdownWritesEveryHeldReply) {
  rawConn a(port), b(port);
  ASSERT_TRUE(a.send(post(R"({"session_id":"s1","hook_event_name":"PermissionRequest","tool_name":"Bash"})")));
  ASSERT_TRUE(b.send(post(R"({"session_id":"s2","hook_event_name":"PermissionRequest","tool_name":"Bash"})")));
  ASSERT_TRUE(waitPending(2));
  stopServer();
  for (rawConn* c : {&a, &b}) {
    auto r = c->read();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->header("Content-Type"), "application/json");
    EXPECT_EQ(r->body, "");
  }
  EXPECT_EQ(serverPort(), 0);
  ensureServer();
}

// A request that reaches the server after stopServer released the held ones is released too, not
// cut off when the server's threads end.
TEST_F(serverTest, aRequestDuringShutdownIsReleasedToo) {
  // late first sends a normal event, so its keep-alive connection is already open when stopServer
  // closes the acceptor.
  rawConn held(port), late(port);
  ASSERT_TRUE(held.send(post(R"({"session_id":"s1","hook_event_name":"PermissionRequest","tool_name":"Bash"})")));
  ASSERT_TRUE(waitPending());
  // An open keep-alive connection: the acceptor is closed by the time the late request comes.
  ASSERT_TRUE(late.send(post(R"({"session_id":"late","hook_event_name":"UserPromptSubmit","prompt":"x"})")));
  ASSERT_TRUE(late.read());
  // The late request arrives while releaseAll answers the held one.
  std::atomic<bool> sent{false};
  std::optional<testsupport::httpReply> lateReply;
  // The table calls onChange while stopServer releases the held request; the exchange lets only
  // the first call send, so later changes, including those from the late request itself, do not
  // send again.
  auto onChange = [&] {
    if (sent.exchange(true)) return;
    // Sent with the fixture's port: serverPort() reads 0 once stopServer has begun.
    late.send(httpRequest("POST", "/orvisk/hook",
                          R"({"session_id":"late","hook_event_name":"PermissionRequest","tool_name":"Bash"})", {}, port));
    lateReply = late.read(20s);
  };
  {
    std::lock_guard lk(sessionState.mu);
    sessionState.onChange = onChange;
  }
  stopServer();
  {
    std::lock_guard lk(sessionState.mu);
    sessionState.onChange = nullptr;
  }
  ASSERT_TRUE(held.read());
  ASSERT_TRUE(lateReply) << "the late request got no reply";
  EXPECT_EQ(lateReply->status, 200);
  EXPECT_EQ(lateReply->header("Content-Type"), "application/json");
  EXPECT_EQ(lateReply->body, "");
  // The late request is released like the held one: empty JSON, the terminal label, and nothing
  // left pending.
  EXPECT_EQ(get("late").Label, "Antwort im Terminal");
  EXPECT_TRUE(sessionState.snapshot().pending.empty());
  ensureServer();
}

TEST_F(serverTest, onlyLoopbackHostsWithOurPortAreAnswered) {
  std::string p = std::to_string(port);
  // A web page whose name was rebound to 127.0.0.1 sends its own name as Host.
  const struct {
    std::string host;
    const char* path;
    int status;
  } cases[] = {
      {"Host: 127.0.0.1:" + p, "/orvisk/hook", 200},
      {"Host: localhost:" + p, "/orvisk/hook", 200},
      {"Host: LocalHost:" + p, "/orvisk/hook", 200},  // host names ignore case
      {"Host: evil.example:" + p, "/orvisk/hook", 403},
      {"Host: evil.example:" + p, "/orvisk/ping", 403},
      {"Host: localhost.evil.example:" + p, "/orvisk/hook", 403},
      {"Host: 127.0.0.1", "/orvisk/hook", 403},
      {"Host: localhost", "/orvisk/hook", 403},
      {"Host: 127.0.0.1:" + std::to_string(port + 1), "/orvisk/hook", 403},
      {"Host: 127.0.0.1:" + p + "0", "/orvisk/hook", 403},
      {"Host: [::1]:" + p, "/orvisk/hook", 403},
      {"Host: ", "/orvisk/hook", 403},
  };
  int i = 0;
  for (auto& c : cases) {
    std::string id = "host-" + std::to_string(i++);
    auto r = httpCall(port, "POST", c.path, R"({"session_id":")" + id + R"("})", {c.host});
    ASSERT_TRUE(r) << c.host;
    EXPECT_EQ(r->status, c.status) << c.host << " " << c.path;
    if (c.status == 403) {
      EXPECT_EQ(r->body, "forbidden") << c.host;
    }
    // A session exists only after a 200 on the hook path; ping and refused requests leave no entry
    // for that id.
    EXPECT_EQ(get(id).ID.empty(), c.status != 200 || std::string(c.path) != "/orvisk/hook") << c.host;
  }
  // HTTP/1.0 allows a request without any Host.
  rawConn c(port);
  // 21 is the byte length of the JSON body that follows.
  ASSERT_TRUE(c.send("POST /orvisk/hook HTTP/1.0\r\nContent-Length: 21\r\n\r\n{\"session_id\":\"none\"}"));
  auto r = c.read();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 403);
  EXPECT_EQ(get("none").ID, "");
}

// A reply uses the request's HTTP version. An HTTP/1.1 request gets an HTTP/1.1 status line.
TEST_F(serverTest, repliesInTheRequestsHttpVersion) {
  std::string body = R"({"session_id":"v10","hook_event_name":"UserPromptSubmit","prompt":"x"})";
  auto request = [&](const char* version, const char* connection) {
    return std::string("POST /orvisk/hook ") + version + "\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n" +
           connection + "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
  };
  // An HTTP/1.0 client that asks to keep the connection must be told it stays open, or it waits
  // for the close; ab -k is such a client.
  rawConn c(port);
  for (int i = 0; i < 3; i++) {
    ASSERT_TRUE(c.send(request("HTTP/1.0", "Connection: keep-alive\r\n"))) << i;
    auto r = c.read(5s);
    ASSERT_TRUE(r) << i;
    EXPECT_EQ(r->status, 200);
    // head starts with the status line, so its first nine characters are the version and a space.
    EXPECT_EQ(r->head.substr(0, 9), "HTTP/1.0 ") << r->head;
    EXPECT_EQ(r->header("Connection"), "keep-alive") << r->head;
  }
  // Without it, an HTTP/1.0 connection ends after its reply.
  ASSERT_TRUE(c.send(request("HTTP/1.0", "")));
  auto last = c.read(5s);
  ASSERT_TRUE(last);
  EXPECT_EQ(last->head.substr(0, 9), "HTTP/1.0 ");
  EXPECT_NE(last->header("Connection"), "keep-alive");
  // Without keep-alive the server closes the HTTP/1.0 connection once it has replied.
  EXPECT_TRUE(c.peerClosed(5s));

  rawConn d(port);
  ASSERT_TRUE(d.send(request("HTTP/1.1", "")));
  auto r11 = d.read(5s);
  ASSERT_TRUE(r11);
  EXPECT_EQ(r11->head.substr(0, 9), "HTTP/1.1 ");
}

// A held connection that keeps sending junk is cut. Within 30 s its request is released with the
// terminal label, and the connection closes.
TEST_F(serverTest, heldRequestFedEndlessBytesIsCutAndReleased) {
  rawConn c(port);
  ASSERT_TRUE(c.send(post(R"({"session_id":"flood","hook_event_name":"PermissionRequest","tool_name":"Bash","tool_input":{"command":"x"}})")));
  ASSERT_TRUE(waitPending());
  // 10 MiB that are no request: the server must neither keep them nor keep holding.
  std::thread feeder([&] {
    std::string junk(1 << 20, 'x');
    // The loop ends early once a send fails, as it does after the server has closed the socket.
    for (int i = 0; i < 10 && c.send(junk); i++) {
    }
  });
  EXPECT_TRUE(waitFor([] { return sessionState.snapshot().pending.empty() && serverHeldRequests() == 0; }, 30s));
  feeder.join();
  EXPECT_EQ(get("flood").Label, "Antwort im Terminal");
  EXPECT_TRUE(waitFor([] { return serverOpenConnections() == 0; }, 30s));
}
