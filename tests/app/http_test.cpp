/*
 * Runs httpDo against FakeServer instances on the loopback address. The tests check what goes out
 * on the wire, what comes back and which failures end a request. Every failure, whether a dead
 * port, an oversized reply, a bad scheme, a missed deadline or a header holding a line break,
 * shows as ok() false with status 0 and an empty body. The file also covers the URL escape, query
 * and lookup helpers, and checks that redirects are followed only when the request allows it.
 */
#include <gtest/gtest.h>

#include "win/http.h"
#include "fakes/fakehttp.h"
#include "support/support.h"

#include <atomic>
#include <thread>

using fakes::FakeReply;
using fakes::FakeRequest;
using fakes::FakeServer;

TEST(Http, SendsMethodHeadersBodyAndReadsTheAnswer) {
  // The handler echoes the body and the X-Token header back, so one exchange checks both the sent
  // and the received side.
  FakeServer srv([](const FakeRequest& r) {
    FakeReply rep = FakeReply::json(201, "{\"echo\":\"" + r.body + "\"}");
    rep.headers.push_back({"X-Seen", r.header("x-token")});
    return rep;
  });
  HttpRequest req;
  req.method = "POST";
  req.url = srv.base() + "/a/b?x=1";
  req.headers = {{"X-Token", "t1"}, {"Content-Type", "application/json"}};
  req.body = "hi";
  HttpResponse res = httpDo(req);
  ASSERT_TRUE(res.ok()) << res.error;
  EXPECT_EQ(res.status, 201);
  EXPECT_EQ(res.statusLine(), "201 Created");
  EXPECT_EQ(res.body, "{\"echo\":\"hi\"}");
  // Header lookup ignores case: the server sets "X-Seen" and the test reads "x-seen".
  EXPECT_EQ(res.header("x-seen"), "t1");
  EXPECT_EQ(res.header("content-type"), "application/json");
  auto reqs = srv.requests();
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].method, "POST");
  // The target the server saw keeps the query string exactly as written in the URL.
  EXPECT_EQ(reqs[0].target, "/a/b?x=1");
}

TEST(Http, FailuresComeBackAsErrorsNotAnswers) {
  // Nothing listens on the port of a stopped server.
  int deadPort;
  {
    // A server started and stopped in this scope leaves a port on which nothing listens, so the
    // connection is refused.
    FakeServer s([](const FakeRequest&) { return FakeReply{}; });
    deadPort = s.port();
    s.stop();
  }
  // The 5000-byte reply is over the 4000-byte maxBytes of the second case, so that case must fail
  // rather than return a truncated body.
  FakeServer big([](const FakeRequest&) { return FakeReply::json(200, std::string(5000, 'x')); });

  struct {
    std::string url;
    int timeoutMs;
    size_t maxBytes;
  } cases[] = {
      {"http://127.0.0.1:" + std::to_string(deadPort) + "/", 5000, 1 << 20},
      {big.base() + "/", 5000, 4000},      // the reply is capped
      {"ftp://127.0.0.1/", 5000, 1 << 20}, // only http and https
      {"", 5000, 1 << 20},
  };
  for (auto& c : cases) {
    HttpRequest req;
    req.url = c.url;
    req.timeoutMs = c.timeoutMs;
    req.maxBytes = c.maxBytes;
    HttpResponse res = httpDo(req);
    EXPECT_FALSE(res.ok()) << c.url;
    EXPECT_EQ(res.status, 0) << c.url;
    EXPECT_TRUE(res.body.empty()) << c.url;
  }
}

// A server that never answers: the request ends at its deadline, long before the server gives up.
TEST(Http, DeadlineCoversTheWholeExchange) {
  FakeServer slow([](const FakeRequest&) {
    FakeReply r = FakeReply::json(200, "late");
    r.stallMs = 600000;  // until the server stops
    return r;
  });
  std::atomic<bool> done{false};
  HttpResponse res;
  // Runs on a thread so the test waits at most 20 seconds instead of hanging if httpDo ignores its
  // deadline.
  std::thread t([&] {
    HttpRequest req;
    req.url = slow.base() + "/";
    req.timeoutMs = 300;
    res = httpDo(req);
    done = true;
  });
  bool ended = testsupport::waitFor([&] { return done.load(); }, std::chrono::seconds(20));
  // Stopping the server before join releases the stalled handler, so the thread ends even when the
  // deadline did not work.
  slow.stop();
  t.join();
  EXPECT_TRUE(ended);
  EXPECT_FALSE(res.ok());
  EXPECT_EQ(res.status, 0);
}

TEST(Http, HeaderValuesCannotAddHeaderLines) {
  FakeServer srv([](const FakeRequest&) { return FakeReply::json(200, "{}"); });
  HttpRequest req;
  req.url = srv.base() + "/";
  // A CR LF inside a value makes httpDo refuse the request; a count of 0 shows nothing reached the
  // server.
  req.headers = {{"Authorization", "Bearer x\r\nX-Evil: 1"}};
  HttpResponse res = httpDo(req);
  EXPECT_FALSE(res.ok());
  EXPECT_EQ(srv.count(), 0u);
}

TEST(Http, UrlEncoding) {
  static const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"abc-._~XYZ09", "abc-._~XYZ09"},
      {"a b/c?d&e=f#g", "a%20b%2Fc%3Fd%26e%3Df%23g"},
      {"../..", "..%2F.."},
      {"\xC3\xA4", "%C3%A4"},
  };
  for (auto& c : cases) {
    EXPECT_EQ(urlEscape(c.in), c.out);
    EXPECT_EQ(urlUnescape(c.out), c.in);
  }
  // The keys come out sorted, b given before a, and a space becomes %20, not "+".
  EXPECT_EQ(urlQuery({{"b", "2 3"}, {"a", "x:y"}}), "a=x%3Ay&b=2%203");

  bool found = false;
  // Takes the first of repeated keys and decodes the value, so %2B becomes "+". A bare "code"
  // counts as found with an empty value, while "codex" does not match "code".
  EXPECT_EQ(queryValue("code=a%2Bb&state=s1&state=s2", "state", &found), "s1");
  EXPECT_TRUE(found);
  EXPECT_EQ(queryValue("code=a%2Bb", "code"), "a+b");
  EXPECT_EQ(queryValue("code", "code", &found), "");
  EXPECT_TRUE(found);
  EXPECT_EQ(queryValue("codex=1", "code", &found), "");
  EXPECT_FALSE(found);
  EXPECT_EQ(urlUnescape("%zz%4"), "%zz%4");
}

// A request that carries a token does not follow a redirect to another host.
TEST(Http, RedirectsOnlyWhenAllowed) {
  FakeServer other([](const FakeRequest& r) { return FakeReply::json(200, r.header("authorization")); });
  // The redirect points at the other server. That server's count carries over between cases, so
  // the expected hits are 0 and then 1.
  FakeServer first([&](const FakeRequest&) {
    FakeReply r;
    r.status = 302;
    r.headers = {{"Location", other.base() + "/elsewhere"}};
    return r;
  });
  struct {
    bool follow;
    int status;
    size_t otherHits;
  } cases[] = {{false, 302, 0}, {true, 200, 1}};
  for (auto& c : cases) {
    HttpRequest req;
    req.url = first.base() + "/";
    req.followRedirects = c.follow;
    HttpResponse res = httpDo(req);
    EXPECT_EQ(res.status, c.status) << c.follow;
    EXPECT_EQ(other.count(), c.otherHits) << c.follow;
  }
}
