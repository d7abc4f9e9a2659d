/*
 * Tests the chat-list poller against the fake API. The tests check the wait pollChatsOnce asks for
 * after each kind of reply, and the list and status text that getChats then gives. They check how
 * chatStatus turns a chat's age into text, colour and an active flag. They also check that
 * setChatState calls onChange only when the text or the number of chats changes. The AccountEnv
 * base provides the fake server api, the home folder, the credential and organisation writers, and
 * the now value that ages are measured against.
 */
#include <gtest/gtest.h>

#include "accountenv.h"
#include "win/tables.h"
#include "bridge/chats.h"
#include "kit/accountrows.h"

using fakes::FakeReply;
using std::chrono::minutes;
using std::chrono::seconds;

class Chats : public AccountEnv {
 protected:
  // Each test starts signed in as acc-1 with token "r". The organisation id holds a slash and a
  // space, so the URL check below sees them percent-encoded.
  void SetUp() override {
    AccountEnv::SetUp();
    writeCreds("acc-1", "r", 0);
    writeOrg(home.path, "org/1 x");
  }
  // Builds a reply with explicit headers, which FakeReply::json does not take; the bot-protection
  // cases need Server, cf-mitigated and Content-Type.
  static FakeReply reply(int status, const std::string& body, std::vector<std::pair<std::string, std::string>> hdrs) {
    FakeReply r;
    r.status = status;
    r.body = body;
    r.headers = std::move(hdrs);
    return r;
  }
};

// The delay before the next poll follows the outcome: 20 s after success, 60 s without sign-in or
// connection, 10 min after an unexpected answer, 30 min behind a bot protection.
TEST_F(Chats, DelayFollowsTheOutcome) {
  using H = std::vector<std::pair<std::string, std::string>>;
  // prepare runs after the reply is set and changes the sign-in files or the server. Its effects
  // carry into later cases, so the order matters. "expired" rewrites the organisation that "no
  // organisation" deleted. "offline" restores the credentials and then stops the server for good.
  struct {
    const char* name;
    FakeReply rep;
    std::function<void()> prepare;
    seconds delay;
    std::string status;
  } cases[] = {
      {"success",
       FakeReply::json(200, R"([{"uuid":"u1","name":"","updated_at":"2027-01-15T07:59:40.5Z"},
                                {"uuid":"u2","name":"Neu","updated_at":"2027-01-15T07:59:59Z","x":1}])"),
       nullptr, seconds(20), "verbunden (2 Chats)"},
      {"challenge page", reply(403, "<html>", {{"Server", "cloudflare"}, {"Content-Type", "text/html"}}), nullptr,
       minutes(30), "claude.ai blockiert Programme mit einem Bot-Schutz – normale Chats lassen sich so leider nicht anzeigen"},
      {"mitigated", reply(403, "{}", {{"cf-mitigated", "challenge"}, {"Content-Type", "application/json"}}), nullptr,
       minutes(30), "claude.ai blockiert Programme mit einem Bot-Schutz – normale Chats lassen sich so leider nicht anzeigen"},
      {"403 json", reply(403, "{}", {{"Server", "cloudflare"}, {"Content-Type", "application/json"}}), nullptr,
       minutes(10), "claude.ai lässt das nicht zu (HTTP 403) – normale Chats können leider nicht angezeigt werden"},
      {"server error", FakeReply::json(500, "{}"), nullptr, minutes(10),
       "claude.ai lässt das nicht zu (HTTP 500) – normale Chats können leider nicht angezeigt werden"},
      {"not a list", FakeReply::json(200, R"({"chats":[]})"), nullptr, minutes(10), "unerwartete Antwort von claude.ai"},
      {"no organisation", FakeReply::json(200, "[]"), [&] { DeleteFileW(u16(home.file(".claude.json")).c_str()); },
       seconds(60), "nicht verfügbar – zuerst bei Claude anmelden (Inhalte)"},
      {"expired", FakeReply::json(200, "[]"), [&] {
         // Brings back the organisation file the previous case deleted, so only the expired
         // sign-in explains the outcome.
         writeOrg(home.path, "org/1 x");
         // An empty token whose expiry lies one millisecond in the past.
         writeCreds("acc-1", "", nowMs() - 1);
       }, seconds(60),
       "nicht verfügbar – zuerst bei Claude anmelden (Inhalte)"},
      {"offline", FakeReply::json(200, "[]"), [&] {
         writeCreds("acc-1", "r", 0);
         api.server.stop();
       }, seconds(60), "offline"},
  };
  for (auto& c : cases) {
    api.update([&](auto& s) { s.chatsReply = c.rep; });
    if (c.prepare) c.prepare();
    // Count of requests before this poll, so requests()[before] is the one this poll sent.
    size_t before = api.server.count();
    EXPECT_EQ(pollChatsOnce(), c.delay) << c.name;
    auto [list, status] = getChats();
    EXPECT_EQ(status, c.status) << c.name;
    // Only the success case returns chats; each failure must leave the list empty.
    if (std::string(c.name) != "success") {
      EXPECT_TRUE(list.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(list.size(), 2u);
    // u1 was updated 19.5 s before now and u2 18.5 s after u1, so u2 is newer and comes first.
    EXPECT_EQ(list[0].ID, "u2");  // newest first
    // u1 has an empty name, which the poller replaces with the default "Neuer Chat".
    EXPECT_EQ(list[1].Name, "Neuer Chat");
    // Fractional seconds survive parsing; the .5 in u1's timestamp is what makes 19500 ms rather
    // than 19000.
    EXPECT_EQ(list[1].Updated, fromUnixMillis(unixMillis(now) - 19500));
    auto req = api.server.requests()[before];
    // The organisation id is encoded as a single path segment ('/' to %2F, space to %20), and at
    // most 15 chats are asked for.
    EXPECT_EQ(req.target, "/api/organizations/org%2F1%20x/chat_conversations?limit=15");
    EXPECT_EQ(req.header("accept"), "application/json");
    EXPECT_EQ(req.header("user-agent").rfind("Orvisk/", 0), 0u);
  }
}

// By these cases, under 45 s is active with the accent colour, 45 s to at least 599 s reads "vor
// kurzem", and by 720 s the age is shown in minutes.
TEST_F(Chats, StatusByAge) {
  struct {
    seconds age;
    std::string text;
    // Points at the colour globals, so their values are read when each case is checked.
    COLORREF* colour;
    bool active;
  } cases[] = {
      {seconds(20), "gerade aktiv", &colAccent, true},
      {seconds(44), "gerade aktiv", &colAccent, true},
      {seconds(45), "vor kurzem", &colOk, false},
      {seconds(300), "vor kurzem", &colOk, false},
      {seconds(599), "vor kurzem", &colOk, false},
      {seconds(720), "12m", &colMuted, false},
  };
  for (auto& c : cases) {
    auto [text, colour, active] = chatStatus(chatInfo{"id", "n", now - c.age});
    EXPECT_EQ(text, c.text) << c.age.count();
    EXPECT_EQ(colour, *c.colour) << c.age.count();
    EXPECT_EQ(active, c.active) << c.age.count();
  }
}

// base is taken after the first setChatState, so the counter counts only the calls made by the
// cases.
TEST_F(Chats, RedrawOnlyWhenTextOrCountChanges) {
  int redraws = 0;
  sessionState.onChange = [&] { redraws++; };
  setChatState("a", {});
  int base = redraws;
  struct {
    std::string text;
    std::vector<chatInfo> list;
    int more;
  } cases[] = {
      {"a", {}, 0},
      {"a", {{"1", "x", now}}, 1},
      {"a", {{"2", "y", now}}, 0},  // other chats, same count: no redraw
      {"b", {{"2", "y", now}}, 1},
  };
  for (auto& c : cases) {
    setChatState(c.text, c.list);
    // A list with other chats but the same text and count does not redraw, so ids and names are
    // not compared.
    EXPECT_EQ(redraws - base, c.more) << c.text;
    base = redraws;
  }
  // Cleared because the hook captures the local counter, which dies when the test returns.
  sessionState.onChange = nullptr;
}
