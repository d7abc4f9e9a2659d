/*
 * Runs a background loop that measures internet reachability by timing non-blocking TCP connects
 * to numeric endpoints, and turns the results into down, back-up and slow notices. netRound takes
 * one probe (the test seam or netPingOnce) and updates the state kept under netMu: up flag,
 * since-time, recent successful probe times, slow flag, last warning time and consecutive
 * failures. It then sends at most one notice outside the lock, to a test sink or posted to the GUI
 * thread, where showNetNotice shows toast, speech and sound. netStatus and netIsDown read the same
 * state for the overlay, and netReset sets the start state before the rounds begin.
 */
#include "overlay/netwatch.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>

#include "base/config.h"
#include "base/i18n.h"
#include "win/mailbox.h"
#include "base/clock.h"
#include "win/sound.h"
#include "win/tables.h"
#include "win/win32.h"
#include "bridge/state.h"
#include "bridge/toast.h"
#include "game/away.h"
#include "play/play.h"
#include "pet/petbubble.h"
#include "web/update.h"

using namespace std::chrono;

namespace {

// Guards the watch state below, which netRound writes on the task thread while netStatus and
// netIsDown read it from others.
std::mutex netMu;
// guarded by netMu
bool netUp = true;
// Steady time of the last up/down change; both the status line's "since" and the outage length on
// recovery count from it.
steadyTime netSince{};
// At most the five latest successful probe times, oldest first; their median decides slowness.
std::vector<nanoseconds> netPings;
nanoseconds lastPing{};
bool pingHigh = false;
std::optional<steadyTime> lastPingWarn;  // none: never warned
int failedCycles = 0;                    // only the task touches it
std::vector<std::string> probeTargets;   // empty: defaults

// Held only to copy or replace the seams; callers copy the function out and call it after
// unlocking, so a seam may call the setters itself without deadlocking.
std::mutex seamMu;
std::function<std::pair<nanoseconds, bool>()> probeFn;
std::function<void(const netNotice&)> sinkFn;

steadyTime now() { return steadyNow(); }

bool watchOff() { return getCfg().noNetWatch; }

// A configured 0 means 250 ms, and any value is then clamped to 100..2000: 50 becomes 100 and 5000
// becomes 2000.
int64_t slowThresholdMs() {
  int64_t v = getCfg().netSlowMs;
  if (v == 0) v = 250;
  return std::clamp<int64_t>(v, 100, 2000);
}

// WSAStartup runs once per process, on whichever thread probes first; its result is not checked,
// so a failure shows up only as failed connects.
void ensureWinsock() {
  static std::once_flag once;
  std::call_once(once, [] {
    WSADATA d;
    WSAStartup(MAKEWORD(2, 2), &d);
  });
}

// TCP connect with a deadline; the time the connect took, or nullopt.
std::optional<nanoseconds> connectTime(const std::string& target, milliseconds timeout) {
  // Splitting at the last colon keeps the inner colons of a bracketed IPv6 host such as
  // "[::1]:443", whose brackets are then stripped; a target without any colon is rejected.
  size_t colon = target.rfind(':');
  if (colon == std::string::npos) return std::nullopt;
  std::string host = target.substr(0, colon), port = target.substr(colon + 1);
  if (!host.empty() && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  // Numeric host and service only, so no name lookup happens and a hostname fails getaddrinfo;
  // only the first returned address is tried.
  hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
  addrinfo* ai = nullptr;
  if (getaddrinfo(host.c_str(), port.c_str(), &hints, &ai) != 0 || !ai) return std::nullopt;
  std::optional<nanoseconds> result;
  SOCKET s = socket(ai->ai_family, SOCK_STREAM, IPPROTO_TCP);
  if (s != INVALID_SOCKET) {
    u_long nb = 1;
    // Non-blocking mode makes connect return WSAEWOULDBLOCK at once, so the wait is bounded by
    // select's timeout rather than the system's connect timeout.
    ioctlsocket(s, FIONBIO, &nb);
    auto start = steady_clock::now();
    int rc = connect(s, ai->ai_addr, (int)ai->ai_addrlen);
    if (rc == 0) {
      result = steady_clock::now() - start;
    } else if (WSAGetLastError() == WSAEWOULDBLOCK) {
      fd_set wr, ex;
      FD_ZERO(&wr);
      FD_ZERO(&ex);
      FD_SET(s, &wr);
      FD_SET(s, &ex);
      // 3000 ms becomes 3 s and 0 µs; 1500 ms would become 1 s and 500000 µs.
      timeval tv{(long)(timeout.count() / 1000), (long)((timeout.count() % 1000) * 1000)};
      int n = select(0, nullptr, &wr, &ex, &tv);
      // Writable with no exception flagged means the handshake finished; SO_ERROR is read as well,
      // and only zero counts. The measured time includes the wait in select.
      if (n > 0 && FD_ISSET(s, &wr) && !FD_ISSET(s, &ex)) {
        int err = 0;
        int len = sizeof err;
        if (getsockopt(s, SOL_SOCKET, SO_ERROR, (char*)&err, &len) == 0 && err == 0)
          result = steady_clock::now() - start;
      }
    }
    // The socket is closed right after the connect; nothing is sent.
    closesocket(s);
  }
  freeaddrinfo(ai);
  return result;
}

// Without a sink the notice is copied into the closure and shown later on the GUI thread.
void notify(const netNotice& n) {
  std::function<void(const netNotice&)> sink;
  {
    std::lock_guard lk(seamMu);
    sink = sinkFn;
  }
  if (sink) {
    sink(n);
    return;
  }
  onGUI([n] { showNetNotice(n); });
}

// Replaces only the first placeholder by plain substitution; a format without it comes back
// unchanged.
std::string fmt1(const std::string& f, const std::string& v) {
  size_t p = f.find("%s");
  return p == std::string::npos ? f : f.substr(0, p) + v + f.substr(p + 2);
}

std::string fmtInt(const std::string& f, int64_t v) {
  size_t p = f.find("%d");
  return p == std::string::npos ? f : f.substr(0, p) + std::to_string(v) + f.substr(p + 2);
}

}  // namespace

// Targets set in code win. Otherwise the environment value is split on commas with empty pieces
// dropped, so "a:1,,b:2," gives two targets; a value of 512 characters or more, or one with no
// pieces, falls back to the built-in pair.
std::vector<std::string> netProbeTargets() {
  {
    std::lock_guard lk(netMu);
    if (!probeTargets.empty()) return probeTargets;
  }
  wchar_t buf[512];
  DWORD n = GetEnvironmentVariableW(L"ORVISK_NET_PROBE", buf, 512);
  if (n > 0 && n < 512) {
    std::vector<std::string> out;
    std::string v = u8(std::wstring_view(buf, n));
    size_t start = 0;
    while (start <= v.size()) {
      size_t comma = v.find(',', start);
      std::string t = v.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
      if (!t.empty()) out.push_back(t);
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    if (!out.empty()) return out;
  }
  return {"1.1.1.1:443", "9.9.9.9:443"};
}

void setNetProbeTargets(std::vector<std::string> targets) {
  std::lock_guard lk(netMu);
  probeTargets = std::move(targets);
}

// Targets are tried one after another, so a round with nothing reachable can take up to about 3 s
// per target; the fastest success wins.
std::pair<nanoseconds, bool> netPingOnce() {
  ensureWinsock();
  std::optional<nanoseconds> best;
  for (const auto& t : netProbeTargets()) {
    auto d = connectTime(t, seconds(3));
    if (d && (!best || *d < *best)) best = d;
  }
  return best ? std::pair{*best, true} : std::pair{nanoseconds{}, false};
}

// Truncates to whole units: 59 s gives "59 s", 119 s gives "1 Min.", 7199 s gives "1 Std.";
// negative durations show as 0 s.
std::string shortDur(nanoseconds d) {
  int64_t s = duration_cast<seconds>(d).count();
  if (s < 0) s = 0;
  char b[32];
  if (s < 60) std::snprintf(b, sizeof b, "%lld s", (long long)s);
  else if (s < 3600) std::snprintf(b, sizeof b, "%lld Min.", (long long)(s / 60));
  else std::snprintf(b, sizeof b, "%lld Std.", (long long)(s / 3600));
  return b;
}

void setNetProbe(std::function<std::pair<nanoseconds, bool>()> fn) {
  std::lock_guard lk(seamMu);
  probeFn = std::move(fn);
}
void setNetNoticeSink(std::function<void(const netNotice&)> fn) {
  std::lock_guard lk(seamMu);
  sinkFn = std::move(fn);
}

void netReset(steadyTime start) {
  std::lock_guard lk(netMu);
  netUp = true;
  netSince = start;
  netPings.clear();
  lastPing = {};
  pingHigh = false;
  lastPingWarn.reset();
  failedCycles = 0;
}

seconds netRound() {
  // With the watch off a round neither probes nor changes state, and the loop checks again in 10
  // s.
  if (watchOff()) return seconds(10);
  std::function<std::pair<nanoseconds, bool>()> probe;
  {
    std::lock_guard lk(seamMu);
    probe = probeFn;
  }
  auto [time, ok] = probe ? probe() : netPingOnce();
  int64_t threshold = slowThresholdMs();
  steadyTime t = now();

  bool wentDown = false, wentUp = false, slowStarted = false, warn = false, up;
  nanoseconds downFor{};
  {
    std::lock_guard lk(netMu);
    bool wasUp = netUp;
    if (ok) {
      lastPing = time;
      netPings.push_back(time);
      if (netPings.size() > 5) netPings.erase(netPings.begin());
      failedCycles = 0;
    } else {
      failedCycles++;
    }
    // One failed round is tolerated: the connection counts as down only from the second failure in
    // a row, and a single success brings it back. Failures add nothing to netPings, so the median
    // reflects successes only.
    up = ok || failedCycles < 2;
    if (up != wasUp) {
      // downFor is how long the previous state lasted; it is reported only when the change is a
      // recovery.
      downFor = t - netSince;
      netUp = up;
      netSince = t;
      wentDown = !up;
      wentUp = up;
    }
    bool slow = false;
    // Needs three samples and takes the upper median: pings of 80, 300 and 310 ms against a 250 ms
    // threshold pick 300, which is slow. A down connection is never slow.
    if (up && netPings.size() >= 3) {
      auto sorted = netPings;
      std::sort(sorted.begin(), sorted.end());
      slow = sorted[sorted.size() / 2] > milliseconds(threshold);
    }
    slowStarted = slow && !pingHigh;
    pingHigh = slow;
    // A slow warning goes out only when slowness starts in a round with no up/down change, and at
    // most once per 600 s; pingHigh still follows every round, so the status line shows slowness
    // either way.
    if (!wentDown && !wentUp && slowStarted && (!lastPingWarn || t - *lastPingWarn > seconds(600))) {
      lastPingWarn = t;
      warn = true;
    }
  }
  // Sent after the lock is released, one notice per round, with Down first in priority.
  if (wentDown) notify(netNotice{netNotice::Down});
  else if (wentUp) notify(netNotice{netNotice::Up, downFor});
  else if (warn) notify(netNotice{netNotice::Slow, {}, (int)duration_cast<milliseconds>(time).count()});
  // Any change, including a slow start whose warning was held back, marks the session state
  // changed.
  if (wentDown || wentUp || slowStarted) sessionState.changed();
  // Polling every 4 s while down lets the recovery show sooner.
  return up ? seconds(10) : seconds(4);
}

void netLoop() {
  // The first probe waits 10 s; netReset then stamps netSince with the time the watching actually
  // starts.
  std::this_thread::sleep_for(seconds(10));
  netReset(now());
  for (;;) std::this_thread::sleep_for(netRound());
}

std::string netToastText(const netNotice& n) {
  switch (n.kind) {
    case netNotice::Down:
      return L("📡 Kein Internet!");
    case netNotice::Up:
      return fmt1(L("Internet ist wieder da (war %s weg)."), shortDur(n.downFor));
    case netNotice::Slow:
      return fmtInt(L("Ping ist hoch: %d ms"), n.pingMs);
  }
  return {};
}

void showNetNotice(const netNotice& n) {
  switch (n.kind) {
    case netNotice::Down:
      updToast(netToastText(n), colErr);
      say(L("Oh nein, das Internet ist weg!"), seconds(4));
      playSoundOpt("error", false);
      awayNote(L("Das Internet war kurz weg"));
      break;
    case netNotice::Up:
      updToast(netToastText(n), colOk);
      say(L("Juhu, wieder online!"), seconds(3));
      playSoundOpt("done", false);
      break;
    case netNotice::Slow:
      updToast(netToastText(n), colWarn);
      break;
  }
}

std::pair<std::string, uint32_t> netStatus() {
  if (watchOff()) return {"", 0};
  steadyTime t = now();
  std::lock_guard lk(netMu);
  // The down line counts from the last change; the high-ping line shows the last successful probe,
  // not the median.
  if (!netUp) return {std::string(L("📡 Kein Internet")) + " · " + L("seit") + " " + shortDur(t - netSince), colErr};
  if (pingHigh) return {fmtInt(L("📶 Ping hoch: %d ms"), duration_cast<milliseconds>(lastPing).count()), colWarn};
  return {"", 0};
}

bool netIsDown() {
  // The config is read before netMu is taken, so no config access happens while the lock is held.
  bool off = watchOff();
  std::lock_guard lk(netMu);
  return !netUp && !off;
}
