// Internet watch: real TCP probes against a local listener and a closed port, a scripted clock.
#include <gtest/gtest.h>

#include <winsock2.h>
#include <ws2tcpip.h>

#include <deque>

#include "base/clock.h"
#include "base/config.h"
#include "base/i18n.h"
#include "overlay/netwatch.h"
#include "win/tables.h"

using namespace std::chrono;

namespace {

// A listening socket on 127.0.0.1 (connects complete through the backlog) and a port that
// refuses (bound once, then closed).
struct Endpoints {
  // The listener binds to port 0, because sin_port is zeroed, so the system picks a free port;
  // getsockname reads that port back. For the closed endpoint, a second socket binds to a fresh
  // port and is closed without ever listening. Connects to that port are then refused.
  SOCKET listener = INVALID_SOCKET;
  std::string open, closed;
  Endpoints() {
    WSADATA d;
    WSAStartup(MAKEWORD(2, 2), &d);
    listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener, (sockaddr*)&a, sizeof a);
    // Connects complete through the backlog of 64 even though nothing ever calls accept.
    listen(listener, 64);
    int len = sizeof a;
    getsockname(listener, (sockaddr*)&a, &len);
    open = "127.0.0.1:" + std::to_string(ntohs(a.sin_port));
    SOCKET t = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in b{};
    b.sin_family = AF_INET;
    b.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(t, (sockaddr*)&b, sizeof b);
    len = sizeof b;
    getsockname(t, (sockaddr*)&b, &len);
    closed = "127.0.0.1:" + std::to_string(ntohs(b.sin_port));
    closesocket(t);
  }
  ~Endpoints() { closesocket(listener); }
};

// Writes the shared cfg while holding cfgMu. A slowMs of 0 selects the default threshold, which
// the slow-ping cases show is 250.
void setNetCfg(bool off, int64_t slowMs) {
  std::lock_guard lk(cfgMu);
  cfg.noNetWatch = off;
  cfg.netSlowMs = slowMs;
}

// Time is entirely under the test's control: the injected steady clock returns the member clock,
// and round() advances it. Notices are collected in a vector. uiEnglish = false selects the German
// texts. netReset starts the watch's state at t0.
class NetWatch : public ::testing::Test {
 protected:
  steady_clock::time_point t0 = steady_clock::time_point{} + hours(1000);
  steady_clock::time_point clock = t0;
  std::vector<netNotice> notices;

  void SetUp() override {
    setSteadyClock([this] { return clock; });
    setNetNoticeSink([this](const netNotice& n) { notices.push_back(n); });
    setNetCfg(false, 250);
    uiEnglish = false;
    netReset(t0);
  }
  // Every hook is reset to nullptr. An empty target list brings back the defaults, as the probe
  // test checks.
  void TearDown() override {
    setSteadyClock(nullptr);
    setNetProbe(nullptr);
    setNetNoticeSink(nullptr);
    setNetProbeTargets({});
    setNetCfg(false, 0);
    uiEnglish = false;
  }
  // Runs one round and moves the clock by what the loop would sleep.
  seconds round() {
    seconds s = netRound();
    clock += s;
    return s;
  }
  // Each probe pops the deque's front and returns it as a duration in milliseconds plus a success
  // flag. The caller owns the deque, which must outlive the rounds and hold one entry per probe.
  void scriptProbe(std::deque<std::pair<int, bool>>* ms) {
    setNetProbe([ms] {
      auto [v, ok] = ms->front();
      ms->pop_front();
      return std::pair<nanoseconds, bool>{milliseconds(v), ok};
    });
  }
};

}  // namespace

// Durations are truncated to whole units: 59999 ms gives 59 s, 95 s gives 1 Min. and 49 h 59 min
// gives 49 Std. A negative duration shows as 0 s.
TEST(NetWatchText, ShortDur) {
  struct {
    nanoseconds d;
    const char* want;
  } cases[] = {
      {seconds(0), "0 s"},         {milliseconds(59999), "59 s"}, {seconds(60), "1 Min."},
      {seconds(95), "1 Min."},     {seconds(3599), "59 Min."},    {seconds(3600), "1 Std."},
      {hours(49) + minutes(59), "49 Std."}, {seconds(-5), "0 s"},
  };
  for (const auto& c : cases) EXPECT_EQ(shortDur(c.d), c.want) << c.want;
}

// Targets are tried in order and the first successful connect wins. A closed port or an unparsable
// address counts as a failure.
TEST(NetWatchProbe, ConnectsToListenerAndFailsOnClosedPort) {
  Endpoints ep;
  struct {
    const char* name;
    std::vector<std::string> targets;
    bool ok;
  } cases[] = {
      {"listener", {ep.open}, true},
      {"closed port", {ep.closed}, false},
      {"closed then listener", {ep.closed, ep.open}, true},
      {"both closed", {ep.closed, ep.closed}, false},
      {"not an address", {"nohost", "1.2.3:x"}, false},
  };
  for (const auto& c : cases) {
    setNetProbeTargets(c.targets);
    auto [d, ok] = netPingOnce();
    EXPECT_EQ(ok, c.ok) << c.name;
    if (ok) EXPECT_GE(d, 0ns) << c.name;
  }
  setNetProbeTargets({});
  // An empty target list restores the built-in list, which has two entries.
  EXPECT_EQ(netProbeTargets().size(), 2u);
}

// An outage needs two consecutive failed rounds; a success in between resets the count. The round
// that detects the outage shortens the sleep to 4 s.
TEST_F(NetWatch, DownAfterTwoFailuresThenBack) {
  Endpoints ep;
  auto reachable = [&](bool yes) { setNetProbeTargets({yes ? ep.open : ep.closed}); };

  reachable(true);
  EXPECT_EQ(round(), seconds(10));
  reachable(false);
  EXPECT_EQ(round(), seconds(10));  // one failed cycle is no outage
  EXPECT_TRUE(notices.empty());
  EXPECT_FALSE(netIsDown());
  EXPECT_EQ(netStatus().first, "");

  reachable(true);
  round();
  reachable(false);
  round();
  EXPECT_TRUE(notices.empty()) << "failures between successes never add up";

  // downAt is the clock at the round that declares the outage, so the status text counts from
  // here. At 7300 s the text shows 2 Std.
  steady_clock::time_point downAt = clock;
  EXPECT_EQ(round(), seconds(4));
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].kind, netNotice::Down);
  EXPECT_EQ(netToastText(notices[0]), "📡 Kein Internet!");
  EXPECT_TRUE(netIsDown());

  struct {
    seconds since;
    const char* want;
  } status[] = {{seconds(4), "📡 Kein Internet · seit 4 s"},
                {seconds(95), "📡 Kein Internet · seit 1 Min."},
                {seconds(7300), "📡 Kein Internet · seit 2 Std."}};
  for (const auto& s : status) {
    clock = downAt + s.since;
    auto [text, col] = netStatus();
    EXPECT_EQ(text, s.want);
    EXPECT_EQ(col, colErr);
  }

  clock = downAt + seconds(50);
  // While the connection stays down, further failed rounds send no second Down notice.
  EXPECT_EQ(round(), seconds(4));  // still down: no second notice
  EXPECT_EQ(notices.size(), 1u);

  clock = downAt + seconds(95);
  reachable(true);
  EXPECT_EQ(round(), seconds(10));
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[1].kind, netNotice::Up);
  // downFor is the clock at recovery minus downAt, which is 95 s here. The toast truncates it to 1
  // Min.
  EXPECT_EQ(notices[1].downFor, seconds(95));
  EXPECT_EQ(netToastText(notices[1]), "Internet ist wieder da (war 1 Min. weg).");
  EXPECT_FALSE(netIsDown());
  EXPECT_EQ(netStatus().first, "");
}

// The ping counts as high when the median of the last five samples is above the threshold, with at
// least three samples needed. The median is the element at index n/2 of the sorted window:
// 200,200,300,300 gives 300. The threshold is clamped to 100..2000. The status line shows the
// latest ping, not the median.
TEST_F(NetWatch, SlowByMedianOfLastFive) {
  struct {
    const char* name;
    int64_t slowMs;  // as in the file
    std::vector<int> pings;
    bool wantHigh;
  } cases[] = {
      {"three above 250", 0, {300, 300, 300}, true},
      {"two samples are too few", 0, {900, 900}, false},
      {"median at the threshold is not slow", 0, {250, 250, 250}, false},
      {"of four the third smallest counts", 0, {200, 200, 300, 300}, true},
      {"of four, two high is not the median of five", 0, {100, 100, 100, 300, 300}, false},
      {"a sixth drops the oldest", 0, {900, 900, 900, 10, 10, 10}, false},
      {"50 is read as 100", 50, {120, 120, 120}, true},
      {"5000 is read as 2000", 5000, {2100, 2100, 2100}, true},
      {"5000 is read as 2000 (below)", 5000, {1900, 1900, 1900}, false},
  };
  for (const auto& c : cases) {
    // netReset empties the sample window between cases.
    netReset(clock);
    notices.clear();
    setNetCfg(false, c.slowMs);
    std::deque<std::pair<int, bool>> script;
    for (int p : c.pings) script.push_back({p, true});
    scriptProbe(&script);
    for (size_t i = 0; i < c.pings.size(); i++) round();
    auto [text, col] = netStatus();
    EXPECT_EQ(!text.empty(), c.wantHigh) << c.name;
    if (c.wantHigh) {
      EXPECT_EQ(text, "📶 Ping hoch: " + std::to_string(c.pings.back()) + " ms") << c.name;
      EXPECT_EQ(col, colWarn) << c.name;
    }
  }
}

// The first high median sends a Slow notice, and another is sent only after ten minutes. After the
// 600 s jump, the window 10,10,500,500,500 only turns high on the third 500, and that is when the
// second notice comes.
TEST_F(NetWatch, SlowWarningOncePerTenMinutes) {
  std::deque<std::pair<int, bool>> script;
  scriptProbe(&script);
  auto run = [&](std::vector<int> pings) {
    for (int p : pings) {
      script.push_back({p, true});
      round();
    }
  };
  run({300, 300, 300});
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].kind, netNotice::Slow);
  EXPECT_EQ(notices[0].pingMs, 300);
  EXPECT_EQ(netToastText(notices[0]), "Ping ist hoch: 300 ms");

  run({10, 10, 10});  // back to normal: the line goes away
  EXPECT_EQ(netStatus().first, "");
  run({400, 400, 400});  // slow again within ten minutes: line, but no toast
  EXPECT_EQ(netStatus().first, "📶 Ping hoch: 400 ms");
  EXPECT_EQ(notices.size(), 1u);

  clock += seconds(600);
  run({10, 10, 10, 500, 500, 500});
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[1].pingMs, 500);
}

// Three 300 ms pings raise a Slow notice, and two failures then raise a Down notice. Failed probes
// add no samples, so the next 20 ms success makes the sorted window 20,300,300,300 with a median
// of 300.
TEST_F(NetWatch, OutageClearsSlowAndDoesNotCountPings) {
  std::deque<std::pair<int, bool>> script = {{300, true}, {300, true}, {300, true}, {0, false}, {0, false}};
  scriptProbe(&script);
  for (int i = 0; i < 5; i++) round();
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[1].kind, netNotice::Down);
  EXPECT_EQ(netStatus().first.rfind("📡 Kein Internet", 0), 0u);
  script.push_back({20, true});
  round();
  EXPECT_EQ(netStatus().first, "📶 Ping hoch: 20 ms") << "median of 300,300,300,20 is still high";
}

// Two failed rounds mark the connection down. Once the setting is off, a round probes nothing and
// returns 10 s, and the watch reports not down, no text and colour 0. The down state is only
// hidden, not cleared.
TEST_F(NetWatch, SwitchedOffShowsNothingAndKeepsState) {
  int probes = 0;
  setNetProbe([&] {
    probes++;
    return std::pair<nanoseconds, bool>{0ns, false};
  });
  round();
  round();
  ASSERT_TRUE(netIsDown());
  setNetCfg(true, 0);
  EXPECT_EQ(round(), seconds(10));
  EXPECT_EQ(probes, 2) << "nothing is probed while off";
  EXPECT_FALSE(netIsDown());
  EXPECT_EQ(netStatus().first, "");
  EXPECT_EQ(netStatus().second, 0u);
  setNetCfg(false, 0);
  EXPECT_TRUE(netIsDown()) << "switching back on continues from the state left";
}

TEST_F(NetWatch, EnglishTexts) {
  uiEnglish = true;
  EXPECT_EQ(netToastText(netNotice{netNotice::Up, seconds(30)}), "Internet is back (was down for 30 s).");
  EXPECT_EQ(netToastText(netNotice{netNotice::Slow, {}, 321}), "Ping is high: 321 ms");
}
