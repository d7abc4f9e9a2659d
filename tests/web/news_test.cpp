// Release news: which notes the card shows, the two release lists, and fetchNews against the fake
// release service and GitHub (the second source only when the first has no releases).
#include <gtest/gtest.h>

#include "base/config.h"
#include "base/version.h"
#include "bridge/state.h"
#include "fakes/fakeservice.h"
#include "kit/paint.h"
#include "support/cfgscope.h"
#include "support/support.h"
#include "web/news.h"
#include "web/update.h"

using nlohmann::json;
using namespace std::chrono_literals;

namespace {

releaseNotes rel(const std::string& tag, const std::string& body) { return {tag, body}; }

// newsLines picks releases by the running version and an optional from-version, and returns their
// note lines in list order.
TEST(News, LinesOfTheChosenReleases) {
  // The list is newest first. "kaputt" is a tag that does not read as a version, and no case below
  // picks its note.
  std::vector<releaseNotes> list = {
      rel("v0.9.1", "- neun eins\n"), rel("v0.9.0", "- neun null\n"), rel("v0.8.2", "- acht zwei\n"),
      rel("v0.8.1", "- acht eins\n"), rel("v0.8.0", "- acht null\n"), rel("kaputt", "- nie\n"),
  };
  struct {
    const char* why;
    std::string running, from;
    std::vector<std::string> want;
  } cases[] = {
      {"after an update: every version after the old one up to the running one", "v0.9.0", "v0.8.0",
       {"neun null", "acht zwei", "acht eins"}},
      {"asked: the running version's own notes", "v0.9.0", "", {"neun null"}},
      {"asked on a version without notes", "v0.9.5", "", {}},
      {"the tag must match character for character", "0.9.0", "", {}},
      {"a from-version that does not read picks nothing", "v0.9.0", "dev", {}},
  };
  // First case traced: running v0.9.0 and from v0.8.0 pick the tags above v0.8.0 up to and
  // including v0.9.0. Those are v0.9.0, v0.8.2 and v0.8.1, so v0.9.1, which is newer than the
  // running version, and v0.8.0 itself are left out. With an empty from, only the running tag is
  // looked up, by exact string.
  for (const auto& c : cases) EXPECT_EQ(newsLines(list, c.running, c.from), c.want) << c.why;
}

TEST(News, WhichBodyLinesAreNotes) {
  // Only lines starting with "- " count, after any leading blanks. Trailing blanks and a CR are
  // trimmed. "* Stern", "-ohne Blank", headings, plain text, an empty item and merge lines in any
  // letter case are dropped. The last line counts without a newline.
  std::string body = "## Neu\r\n- eins\n* Stern\n-ohne Blank\n  - zwei  \n- \n- Merge branch 'x'\n- MERGED\n"
                     "Text\n- drei";
  EXPECT_EQ(newsLines({rel("v1.2.0", body)}, "v1.2.0", ""), (std::vector<std::string>{"eins", "zwei", "drei"}));
  // Twelve items go over the cap. The first eight are kept and a ninth line stands for the rest,
  // so 12 notes give 9 lines with "Punkt 8" at index 7.
  std::string twelve;
  for (int i = 1; i <= 12; i++) twelve += "- Punkt " + std::to_string(i) + "\n";
  auto lines = newsLines({rel("v1.2.0", twelve)}, "v1.2.0", "");
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[7], "Punkt 8");
  EXPECT_EQ(lines[8], "… und mehr");
}

TEST(News, TheTwoListsInOneForm) {
  // Three entries in the service form: a good one, one whose tag is a number and whose notes are a
  // string, and a bare string. Each still yields a record, with wrong-typed fields left empty.
  // Non-string notes are dropped, and each note becomes a "- " line so newsLines can read it like
  // a GitHub body.
  auto svc = serviceReleases(json::parse(R"({"releases":[{"tag":"v0.9.0","notes":["A","B",3]},
    {"tag":5,"notes":"x"},"nichts"]})"));
  ASSERT_EQ(svc.size(), 3u);
  EXPECT_EQ(svc[0].tag, "v0.9.0");
  EXPECT_EQ(svc[0].body, "- A\n- B\n");
  EXPECT_EQ(svc[1].tag + svc[1].body + svc[2].tag, "");
  // A releases value that is an object, or a top level that is an array, gives no records.
  EXPECT_TRUE(serviceReleases(json::parse(R"({"releases":{"tag":"v1"}})")).empty());
  EXPECT_TRUE(serviceReleases(json::parse("[]")).empty());

  // GitHub entries keep tag_name and body as they stand, CRLF included, and newsLines deals with
  // the line ends. An entry with neither field still counts, so two entries give two records.
  auto gh = gitHubReleases(json::parse(R"([{"tag_name":"v0.9.0","body":"- A\r\n- B"},{"name":"x"}])"));
  ASSERT_EQ(gh.size(), 2u);
  EXPECT_EQ(gh[0].tag, "v0.9.0");
  EXPECT_EQ(gh[0].body, "- A\r\n- B");
  EXPECT_TRUE(gitHubReleases(json::parse(R"({"tag_name":"v0.9.0"})")).empty());
  json many = json::array();
  for (int i = 0; i < 500; i++) many.push_back({{"tag_name", "v0.0." + std::to_string(i)}, {"body", ""}});
  // A reply of 500 entries is cut to 100 records.
  EXPECT_EQ(gitHubReleases(many).size(), 100u) << "the list is bounded";
}

TEST(News, CardRendersOnlyWhileShown) {
  // The news card is process-wide state. hideNews clears any card an earlier test left, so
  // renderNews returns 0 with nothing shown.
  hideNews();
  painter p;
  EXPECT_EQ(renderNews(p, 0, 0, 300), 0);
  newsItem n;
  // Showing a title with no lines shows no card at all.
  showNews("Titel", {}, 30s);
  EXPECT_FALSE(getNews(n)) << "no lines: no card";
  showNews("Titel", {"eine Zeile"}, 30s);
  EXPECT_TRUE(getNews(n));
  hideNews();
  EXPECT_FALSE(getNews(n));
}

// fetchNews against one fake service that plays the release service and GitHub.
struct FetchFixture : ::testing::Test {
  testsupport::TempAppData dir{true};
  // The repository here forms the GitHub path that ghCalls looks up. No token is stored, so no
  // authorization header goes out by default, and pet mode is off so the news lands on the card
  // that card() reads.
  testsupport::cfgScope keep{[](Config& c) {
    c.updateRepo = "brelvo/desktop-overlay";
    c.githubTokenProtected.clear();
    c.petMode = false;
  }};
  fakes::FakeService svc;
  fakes::FakeReleases releases;
  fakes::FakeGitHub github;
  // One fake server answers both the release-service and GitHub routes. The destructor clears both
  // endpoint variables and the card, so no later test reaches this fixture's service or sees its
  // news.
  FetchFixture() {
    svc.add(releases.module());
    svc.add(github.module());
    svc.install();
    hideNews();
    // Toasts are shared session state guarded by sessionState.mu. They are cleared so toastTexts
    // sees only this test's messages.
    std::lock_guard lk(sessionState.mu);
    sessionState.toasts.clear();
  }
  ~FetchFixture() override {
    SetEnvironmentVariableW(L"ORVISK_WEB_SERVICE", nullptr);
    SetEnvironmentVariableW(L"ORVISK_GITHUB_API", nullptr);
    hideNews();
  }
  // Every request so far to the releases path of the repository set in the config above, in the
  // order made.
  std::vector<fakes::FakeRequest> ghCalls() const { return svc.requestsTo("/repos/brelvo/desktop-overlay/releases"); }
  newsItem card() const {
    newsItem n;
    // A missing card reads as the tag "<no card>", so one EXPECT on the tag tells an absent card
    // from a wrong title.
    if (!getNews(n)) n.tag = "<no card>";
    return n;
  }
  std::vector<std::string> toastTexts() const {
    std::lock_guard lk(sessionState.mu);
    std::vector<std::string> out;
    for (auto& t : sessionState.toasts) out.push_back(t.Text);
    return out;
  }
};

TEST_F(FetchFixture, ServiceNotesWithoutAskingGitHub) {
  // The list has a newer release and one for appVersion. Only the running version's notes are
  // shown, the merge line is filtered out, and GitHub is never asked because the service had
  // releases.
  releases.setList(fakes::FakeReply::json(200, R"({"releases":[{"tag":"v99.0.0","notes":["später"]},{"tag":")" +
                                                   appVersion + R"(","notes":["Hüte","Merge x"]}]})"));
  fetchNews("", true);
  EXPECT_EQ(card().tag, "Neu in " + appVersion);
  EXPECT_EQ(card().lines, std::vector<std::string>{"Hüte"});
  EXPECT_TRUE(ghCalls().empty());
  auto list = svc.requestsTo("/api/release");
  ASSERT_EQ(list.size(), 1u);
  // The list request asks for up to 30 releases. Unlike the release query that siteLatestRel
  // sends, it does not carry the app's own versioned user agent.
  EXPECT_EQ(list[0].query, "list=1&n=30");
  EXPECT_EQ(list[0].header("user-agent").rfind("Pemmi/", 0), std::string::npos) << "a plain request";
}

TEST_F(FetchFixture, ReleasesButNoneForThisVersionSaySoWhenAsked) {
  // Releases exist, but none for appVersion: no card and no GitHub request. A toast comes only
  // when the fetch was asked for (second argument true), and the automatic fetch adds none.
  releases.setList(fakes::FakeReply::json(200, R"({"releases":[{"tag":"v0.1.0","notes":["alt"]}]})"));
  fetchNews("", true);
  EXPECT_EQ(card().tag, "<no card>");
  EXPECT_TRUE(ghCalls().empty()) << "the service answered with releases";
  EXPECT_EQ(toastTexts(), std::vector<std::string>{"Keine Änderungsnotizen für " + appVersion + " gefunden."});
  fetchNews("", false);
  EXPECT_EQ(toastTexts().size(), 1u) << "an automatic request stays silent";
}

TEST_F(FetchFixture, GitHubWhenTheServiceHasNoReleases) {
  // Each case makes the service list unusable in another way. Every one must lead to exactly one
  // more GitHub request and a card built from the GitHub body.
  std::string ghBody = R"([{"tag_name":")" + appVersion + R"(","body":"- Von GitHub\n- zweitens"}])";
  github.setReleases(fakes::FakeReply::json(200, ghBody));
  struct {
    const char* why;
    fakes::FakeReply list;
  } cases[] = {
      {"an empty list", fakes::FakeReply::json(200, R"({"releases":[]})")},
      {"a server error", fakes::FakeReply::json(503, R"({"releases":[{"tag":"x"}]})")},
      {"no JSON", fakes::FakeReply::json(200, "<html>")},
      {"no list", fakes::FakeReply::json(200, R"({"releases":"v1.0.0"})")},
  };
  for (const auto& c : cases) {
    // Hides the card each round so the lines checked come from this round's fetch.
    hideNews();
    size_t before = ghCalls().size();
    releases.setList(c.list);
    fetchNews("", true);
    EXPECT_EQ(ghCalls().size(), before + 1) << c.why;
    EXPECT_EQ(card().lines, (std::vector<std::string>{"Von GitHub", "zweitens"})) << c.why;
  }
  auto gh = ghCalls().back();
  // The GitHub request asks for 20 releases and sends the GitHub JSON accept type, a fixed user
  // agent and a pinned API version header.
  EXPECT_EQ(gh.query, "per_page=20");
  EXPECT_EQ(gh.header("accept"), "application/vnd.github+json");
  EXPECT_EQ(gh.header("user-agent"), "Orvisk-Updater");
  EXPECT_EQ(gh.header("x-github-api-version"), "2022-11-28");
  EXPECT_EQ(gh.header("authorization"), "") << "no token stored";
}

TEST_F(FetchFixture, FaultyServicesShowNothing) {
  // Both services hold content that would make a card if read, and the faults then break every
  // reply. The service list fails each time, so GitHub is asked each time. Only the wrong-types
  // reply counts as an answer without notes and gets a toast.
  releases.setList(fakes::FakeReply::json(200, R"({"releases":[{"tag":"x","notes":["a"]}]})"));
  github.setReleases(fakes::FakeReply::json(200, R"([{"tag_name":")" + appVersion + R"(","body":"- a"}])"));
  fakes::FakeFaults wrong;
  wrong.wrongTypes = true;  // both lists arrive with every value of another type
  fakes::FakeFaults huge;
  // 6 << 20 is 6,291,456 bytes, a reply body too large to be read.
  huge.hugeBody = 6u << 20;
  fakes::FakeFaults failing;
  failing.status = 502;
  struct {
    const char* why;
    fakes::FakeFaults faults;
    bool saysSo;
  } cases[] = {
      {"wrong types: GitHub answered, without notes", wrong, true},
      {"too large to read", huge, false},  // GitHub failed: silent
      {"server errors", failing, false},
  };
  for (const auto& c : cases) {
    {
      std::lock_guard lk(sessionState.mu);
      sessionState.toasts.clear();
    }
    size_t before = ghCalls().size();
    // The faults apply to the whole fake server, both routes.
    svc.setFaults(c.faults);
    fetchNews("", true);
    EXPECT_EQ(ghCalls().size(), before + 1) << c.why;
    EXPECT_EQ(card().tag, "<no card>") << c.why;
    EXPECT_EQ(toastTexts().size(), c.saysSo ? 1u : 0u) << c.why;
  }
}

TEST_F(FetchFixture, TokenGoesToGitHubOnly) {
  // The stored token goes to GitHub as a Bearer header, while the release-service request carries
  // none.
  setGitHubToken("ghp_testtoken");
  ASSERT_EQ(githubToken(), "ghp_testtoken");
  github.setReleases(fakes::FakeReply::json(200, "[]"));
  fetchNews("", false);
  ASSERT_EQ(ghCalls().size(), 1u);
  EXPECT_EQ(ghCalls()[0].header("authorization"), "Bearer ghp_testtoken");
  EXPECT_EQ(svc.requestsTo("/api/release")[0].header("authorization"), "");
  // Not along a redirect to another host.
  fakes::FakeService elsewhere;
  // A 302 from GitHub points at a second fake host. That host must record no request, so the
  // redirect is not followed there.
  github.setReleases(fakes::FakeReply{302, "", {{"Location", elsewhere.base() + "/repos/x/y/releases"}}, 0});
  fetchNews("", false);
  EXPECT_EQ(elsewhere.requests().size(), 0u);
  // Clears the token again so later tests start without one.
  setGitHubToken("");
}

TEST_F(FetchFixture, AnOddRepositoryNameIsNotAsked) {
  // None of these is a plain owner/name pair: one part, three parts, a query, or dot segments.
  // fetchNews must then send nothing beyond the service request, and the count covers the whole
  // test so far.
  for (const char* repo : {"../../api/release", "owner", "a/b/c", "a/b?x=1", "a/.."}) {
    updateCfg([&](Config* c) { c->updateRepo = repo; });
    fetchNews("", false);
    EXPECT_EQ(svc.requests().size() - svc.requestsTo("/api/release").size(), 0u) << repo;
  }
}

}  // namespace
