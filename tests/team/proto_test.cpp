// The team protocol: the base address, the envelope and what a reply counts as, and the records
// read from team mates with their bounds.
#include <gtest/gtest.h>

#include "base/config.h"
#include "base/jsonin.h"
#include "fakes/fakehttp.h"
#include "support/cfgscope.h"
#include "team/team.h"
#include "win/http.h"

using nlohmann::json;

namespace {

TEST(TeamServer, TrailingSlashesAndTheDefault) {
  std::string def = serviceBase("ORVISK_TEAM_SERVER", "https://brelvo.app");
  const struct {
    const char* setting;
    std::string base;
  } cases[] = {
      {"https://team.example", "https://team.example"},
      {"https://team.example/", "https://team.example"},
      {"https://team.example///", "https://team.example"},
      {"", def},
      {"///", def},  // nothing left: the built-in address
  };
  for (const auto& k : cases) {
    testsupport::cfgScope scope([&](Config& c) { c.teamServer = k.setting; });
    EXPECT_EQ(teamServer(), k.base) << k.setting;
  }
}

// The member token travels in every request: plain http only to this computer.
TEST(TeamServer, PlainHttpOnlyToThisComputer) {
  const struct {
    const char* base;
    bool allowed;
  } cases[] = {
      {"https://team.example", true},
      {"HTTPS://Team.Example", true},
      {"http://127.0.0.1:8080", true},
      {"http://localhost", true},
      {"http://[::1]:9000", true},
      {"http://team.example", false},
      {"http://127.0.0.1.team.example", false},
      {"http://localhost.team.example:80", false},
      {"http://10.0.0.2", false},
      {"ftp://team.example", false},
      {"team.example", false},
  };
  for (const auto& k : cases) EXPECT_EQ(teamServerRefusal(k.base).empty(), k.allowed) << k.base;

  testsupport::cfgScope scope([](Config& c) { c.teamServer = "http://team.example"; });
  teamReply r = teamCall({{"action", "poll"}});
  EXPECT_EQ(r.error, "Team-Server-Adresse muss mit https:// beginnen");
}

// One fake answer per case: what the reply counts as, whatever the HTTP status says.
TEST(TeamCall, Envelope) {
  fakes::FakeReply next;
  fakes::FakeServer server([&](const fakes::FakeRequest&) { return next; });
  testsupport::cfgScope scope([&](Config& c) { c.teamServer = server.base(); });
  const struct {
    const char* why;
    int status;
    std::string body;
    bool sent, ok;
    const char* errStr;
  } cases[] = {
      {"a refusal without reason", 200, R"({"ok":false})", true, false, "Unbekannter Fehler"},
      {"a refusal with its reason", 200, R"({"ok":false,"error":"not-member"})", true, false, "not-member"},
      {"no ok is a refusal, even with 200", 200, R"({"members":[]})", true, false, "Unbekannter Fehler"},
      {"ok of another type is a refusal", 200, R"({"ok":"true"})", true, false, "Unbekannter Fehler"},
      {"500 with ok true is a success", 500, R"({"ok":true})", true, true, "Unbekannter Fehler"},
      {"an HTML page is no answer", 502, "<html>Bad Gateway</html>", false, false, ""},
      {"a JSON list is no answer", 200, "[1,2]", false, false, ""},
      {"a body beyond the cap is no answer", 200, R"({"ok":true,"x":")" + std::string(3 << 20, 'x') + "\"}", false,
       false, ""},
  };
  for (const auto& k : cases) {
    next = fakes::FakeReply::json(k.status, k.body);
    teamReply r = teamCall({{"action", "sync"}});
    EXPECT_EQ(r.sent(), k.sent) << k.why;
    EXPECT_EQ(r.ok(), k.ok) << k.why;
    if (k.sent && !k.ok) {
      EXPECT_EQ(r.errStr(), k.errStr) << k.why;
    }
    if (!k.sent) {
      EXPECT_FALSE(r.error.empty()) << k.why;
    }
  }
  // The request as sent: a POST of JSON with the program's agent, to base + "/api/team".
  auto seen = server.requests().back();
  EXPECT_EQ(seen.method, "POST");
  EXPECT_EQ(seen.path, "/api/team");
  EXPECT_EQ(seen.header("content-type"), "application/json");
  EXPECT_EQ(seen.header("user-agent").rfind("Orvisk/", 0), 0u);
  EXPECT_EQ(json::parse(seen.body)["action"], "sync");
}

// A reply cut at the cap: the whole events, and what else arrived whole, nothing half.
TEST(TeamCall, ACutReplyKeepsItsWholeEvents) {
  std::string big(30000, 'x');
  std::string ev1 = R"({"id":7,"type":"hello","text":")" + big + R"("})";
  std::string ev2 = R"({"id":8,"type":"hello","text":"kurz"})";
  const struct {
    const char* why;
    std::string body;
    std::vector<int64_t> ids;  // empty: nothing usable
    bool membersKept;
  } cases[] = {
      {"cut inside the third event", R"({"members":[{"id":"m"}],"events":[)" + ev1 + "," + ev2 + R"(,{"id":9,"te)", {7, 8},
       true},
      {"cut inside the next key", R"({"events":[)" + ev1 + "," + ev2 + R"(],"members":[{"id":"m)", {7, 8}, false},
      {"one event larger than everything: known by its id", R"({"events":[{"id":12,"text":")" + big, {12}, false},
      {"one event cut before its id", R"({"events":[{"text":")" + big, {}, false},
      {"cut among the members, before any event", R"({"members":[{"id":"m","name":")" + big, {}, false},
      {"no object at all", R"([{"id":1})" + big, {}, false},
  };
  for (const auto& k : cases) {
    json j = teamReplyCut(k.body);
    if (k.ids.empty()) {
      EXPECT_TRUE(j.is_discarded()) << k.why;
      continue;
    }
    ASSERT_TRUE(j.is_object()) << k.why;
    std::vector<int64_t> ids;
    for (const teamEvent& e : eventsFrom(j["events"])) ids.push_back(e.id);
    EXPECT_EQ(ids, k.ids) << k.why;
    EXPECT_EQ(j["seq"], k.ids.back()) << k.why;
    EXPECT_EQ(j.contains("members"), k.membersKept) << k.why;
    for (const json& e : j["events"]) EXPECT_LE(e.value("text", "").size(), kTeamReplyTextMax) << k.why;
  }

  // Through the envelope: an action that carries events takes what fits; another one is refused.
  std::string flood = R"({"events":[)";
  for (int i = 1; flood.size() < (size_t(3) << 20); ++i)
    flood += (i > 1 ? "," : "") + (R"({"id":)" + std::to_string(i) + R"(,"type":"hello","text":")" + big + R"("})");
  flood += R"(],"ok":true,"seq":999})";
  fakes::FakeServer server([&](const fakes::FakeRequest&) { return fakes::FakeReply::json(200, flood); });
  testsupport::cfgScope scope([&](Config& c) { c.teamServer = server.base(); });
  teamReply poll = teamCall({{"action", "poll"}});
  EXPECT_TRUE(poll.ok());
  EXPECT_TRUE(poll.cut);
  size_t got = eventsFrom(poll.body["events"]).size();
  EXPECT_GT(got, 50u);
  EXPECT_EQ(jsonInt(poll.body, "seq"), int64_t(got));
  teamReply other = teamCall({{"action", "fileget"}});
  EXPECT_FALSE(other.sent());
}

TEST(TeamLook, OptionalKeysAreLeftOut) {
  json bare = lookJSON(teamLook{.fur = "mint"});
  EXPECT_EQ(bare, (json{{"fur", "mint"}, {"head", ""}, {"neck", ""}, {"back", ""}}));
  teamLook full{.fur = "mint", .head = "custom", .hat = {"...a"}, .body = {"b"}, .species = "cat", .title = "Held"};
  json j = lookJSON(full);
  EXPECT_EQ(j["ph"], json({"...a"}));
  EXPECT_EQ(j["pb"], json({"b"}));
  EXPECT_EQ(j["sp"], "cat");
  EXPECT_EQ(j["ti"], "Held");
}

// What a mate sends is bounded before anything draws it.
TEST(TeamLook, PeerLooksAreBounded) {
  json in = {{"fur", "mint"},
             {"head", "custom"},
             {"neck", "bow tie"},                       // not a key: dropped
             {"back", std::string(200, 'w')},           // far too long for a key
             {"ph", json::array({std::string(40, 'r'), 7, "x"})},
             {"pb", json::array()},
             {"sp", "cat"},
             {"ti", "Line one\nline two"},
             {"evil", json::array({1, 2, 3})}};
  for (int i = 0; i < 20; i++) in["ph"].push_back("zzz");
  teamLook l = lookFrom(in);
  EXPECT_EQ(l.fur, "mint");
  EXPECT_EQ(l.head, "custom");
  EXPECT_EQ(l.neck, "");
  EXPECT_EQ(l.back, "");
  ASSERT_EQ(l.hat.size(), 6u);  // the drawn hat brought to 6 x 15, like the body to 12 x 15
  EXPECT_EQ(l.hat[0], std::string(15, 'r'));
  EXPECT_EQ(l.hat[1], std::string(15, '.'));  // not a text
  EXPECT_EQ(l.hat[2], "x" + std::string(14, '.'));
  EXPECT_TRUE(l.body.empty());  // an empty grid stays absent
  EXPECT_EQ(l.title, "Line one line two");
  EXPECT_TRUE(lookFrom(json("not an object")).fur.empty());
}

TEST(TeamMember, ReadByTypeOneLineAndCapped) {
  json m = {{"id", "m2"},     {"name", "Bo\r\nthe " + std::string(500, 'o')},
            {"status", 42},   {"project", "shop"},
            {"lastSeen", 17}, {"owner", true},
            {"u5", 12.5},     {"r7", "soon"}};
  teamMember got = memberFrom(m);
  EXPECT_EQ(got.id, "m2");
  EXPECT_EQ(got.name.find('\n'), std::string::npos);
  EXPECT_LE(got.name.size(), size_t(kTeamTextMax) + 4);  // one line, cut (with its ellipsis)
  EXPECT_EQ(got.status, "");  // a key of the wrong type reads as missing
  EXPECT_EQ(got.project, "shop");
  EXPECT_EQ(got.lastSeen, 17);
  EXPECT_TRUE(got.owner);
  EXPECT_EQ(got.u5, 12.5);
  EXPECT_EQ(got.u7, -1);  // missing: not shared
  EXPECT_EQ(got.r7, 0);

  json many = json::array();
  for (int i = 0; i < 1000; i++) many.push_back({{"id", "m" + std::to_string(i)}});
  EXPECT_EQ(membersFrom(many).size(), kTeamMembersMax);
  EXPECT_EQ(eventsFrom(many).size(), kTeamEventsMax);
  EXPECT_TRUE(membersFrom(json(nullptr)).empty());  // "events": null and friends
  EXPECT_TRUE(eventsFrom(json("x")).empty());
}

// The roster shows a hundred members, but the gate hears every member of the list: a hostile list
// of a million is read as far as kTeamMemberIdsMax members and no further.
TEST(TeamMember, TheGateKnowsTheWholeListUpToItsBound) {
  json list = json::array();
  list.push_back("not a member");  // not counted
  for (int i = 0; i < 1'000'000; i++) list.push_back({{"id", "m" + std::to_string(i)}});
  EXPECT_EQ(membersFrom(list).size(), kTeamMembersMax);
  std::unordered_set<std::string> ids = memberIdsFrom(list);
  EXPECT_EQ(ids.size(), kTeamMemberIdsMax);
  EXPECT_TRUE(ids.count("m" + std::to_string(kTeamMembersMax))) << "the first past the roster";
  EXPECT_TRUE(ids.count("m" + std::to_string(kTeamMemberIdsMax - 1))) << "the last the bound lets in";
  EXPECT_FALSE(ids.count("m" + std::to_string(kTeamMemberIdsMax)));
  EXPECT_TRUE(memberIdsFrom(json(nullptr)).empty());
  EXPECT_EQ(memberIdsFrom(json::array({{{"id", std::string(300, 'x')}}})),
            (std::unordered_set<std::string>{std::string(128, 'x')}))
      << "an id is cut as the roster cuts it";
}

}  // namespace
