// Hook server throughput and latency against a minimal one-thread responder, and the cost
// of many permission requests held open at once. Prints figures; asserts nothing.
#include <winsock2.h>
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/config.h"
#include "bridge/events.h"
#include "bridge/server.h"
#include "bridge/state.h"
#include "support/hookclient.h"
#include "support/support.h"
#include "timing.h"

using namespace std::chrono;
using testsupport::rawConn;
using testsupport::threadCount;

namespace {

// The least a keep-alive responder can do: a thread per connection that finds the end of each
// request (head + Content-Length body) and writes an empty 200. No parsing, no routing, no limits.
void minimalConnection(SOCKET c) {
  BOOL one = TRUE;
  setsockopt(c, IPPROTO_TCP, TCP_NODELAY, (const char*)&one, sizeof one);
  std::string buf;
  char b[65536];
  for (;;) {
    int n = recv(c, b, sizeof b, 0);
    if (n <= 0) break;
    buf.append(b, n);
    for (;;) {
      auto he = buf.find("\r\n\r\n");
      if (he == std::string::npos) break;
      auto cl = buf.find("Content-Length: ");
      size_t len = cl != std::string::npos && cl < he ? std::stoul(buf.substr(cl + 16)) : 0;
      if (buf.size() < he + 4 + len) break;
      buf.erase(0, he + 4 + len);
      static const char ok[] = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n";
      send(c, ok, sizeof ok - 1, 0);
    }
  }
  closesocket(c);
}

void minimalResponder(SOCKET listener) {
  for (;;) {
    SOCKET c = accept(listener, nullptr, nullptr);
    if (c == INVALID_SOCKET) return;  // the listener was closed
    std::thread(minimalConnection, c).detach();
  }
}

struct result {
  double rps = 0, p50 = 0, p99 = 0;
  int failures = 0;
};

// As Claude Code sends it: with the session's transcript, which lies in the projects folder.
std::string eventBody;

result load(int port, int clients, int perClient) {
  std::vector<std::vector<double>> lat(clients);
  std::atomic<int> failures{0};
  std::vector<std::thread> ts;
  std::string req = testsupport::httpRequest("POST", "/orvisk/hook", eventBody, {}, port);
  auto t0 = steady_clock::now();
  for (int c = 0; c < clients; c++)
    ts.emplace_back([&, c] {
      rawConn conn(port);
      for (int i = 0; i < perClient; i++) {
        auto s = steady_clock::now();
        if (!conn.send(req) || !conn.read(seconds(10))) {
          failures++;
          return;
        }
        lat[c].push_back(duration<double, std::milli>(steady_clock::now() - s).count());
      }
    });
  for (auto& t : ts) t.join();
  double secs = duration<double>(steady_clock::now() - t0).count();
  std::vector<double> all;
  for (auto& l : lat) all.insert(all.end(), l.begin(), l.end());
  std::sort(all.begin(), all.end());
  result r;
  r.failures = failures;
  if (!all.empty()) {
    r.rps = all.size() / secs;
    r.p50 = all[all.size() / 2];
    r.p99 = all[std::min(all.size() - 1, all.size() * 99 / 100)];
  }
  return r;
}

double workingSetMiB() {
  PROCESS_MEMORY_COUNTERS pmc{};
  GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc);
  return pmc.WorkingSetSize / 1048576.0;
}

}  // namespace

int main() {
  testsupport::TempDir appdata, claude;
  SetEnvironmentVariableW(L"APPDATA", std::wstring(appdata.path.begin(), appdata.path.end()).c_str());
  SetEnvironmentVariableW(L"CLAUDE_CONFIG_DIR", std::wstring(claude.path.begin(), claude.path.end()).c_str());
  WSADATA d;
  WSAStartup(MAKEWORD(2, 2), &d);
  std::string projects = claude.path + "\\projects\\C--work-bench";
  CreateDirectoryW(std::wstring(claude.path.begin(), claude.path.end()).append(L"\\projects").c_str(), nullptr);
  CreateDirectoryW(std::wstring(projects.begin(), projects.end()).c_str(), nullptr);
  std::string transcript = projects + "\\bench-0001.jsonl";
  testsupport::writeFile(transcript, "{\"type\":\"user\",\"cwd\":\"C:\\\\work\\\\bench\"}\n");
  eventBody = nlohmann::json{{"session_id", "bench-0001"},
                             {"transcript_path", transcript},
                             {"cwd", "C:\\work\\bench"},
                             {"permission_mode", "default"},
                             {"hook_event_name", "PreToolUse"},
                             {"tool_name", "Bash"},
                             {"tool_use_id", "toolu_01"},
                             {"tool_input", {{"command", "make test"}, {"description", "Tests"}}}}
                  .dump();

  // The minimal responder on its own port.
  SOCKET l = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(l, (sockaddr*)&a, sizeof a);
  listen(l, SOMAXCONN);
  int len = sizeof a;
  getsockname(l, (sockaddr*)&a, &len);
  int minPort = ntohs(a.sin_port);
  std::thread minimal(minimalResponder, l);

  int threadsBefore = threadCount();
  if (auto err = startServer(0, getCfg)) {
    printf("server: %s\n", err->message().c_str());
    return 1;
  }
  int port = serverPort();
  printf("hook server: %d threads started for the server\n", threadCount() - threadsBefore);

  printf("\nnon-permission event (PreToolUse), keep-alive, 2000 requests per row\n");
  printf("%8s | %26s | %26s | %s\n", "clients", "hook server rps p50 p99", "minimal rps p50 p99", "ratio");
  result one, oneMin;
  for (int clients : {1, 8, 64}) {
    int per = std::max(2000 / clients, 20);
    load(port, clients, 20);  // warm-up
    load(minPort, clients, 20);
    result h = load(port, clients, per), m = load(minPort, clients, per);
    if (clients == 1) one = h, oneMin = m;
    printf("%8d | %7.0f %7.2fms %7.2fms | %7.0f %7.2fms %7.2fms | %.2fx%s\n", clients, h.rps, h.p50, h.p99, m.rps,
           m.p50, m.p99, m.rps / std::max(h.rps, 1.0),
           h.failures ? (" (" + std::to_string(h.failures) + " failures)").c_str() : "");
  }
  // The figure that matters: Claude Code posts over one keep-alive connection.
  printf("\n1 client, keep-alive: hook server %.0f requests/s, minimal responder %.0f requests/s, ratio %.2f (goal: at most 2)\n",
         one.rps, oneMin.rps, oneMin.rps / std::max(one.rps, 1.0));

  // Where an event's time goes beyond the minimal responder's: the same event decoded and applied
  // to the table without HTTP, and the rest (sockets, completion port, Beast) by difference.
  {
    const int n = 2000;
    double decode = perCall<std::micro>(n, [] { decodeHook(eventBody); });
    auto in = *decodeHook(eventBody);
    double apply = perCall<std::micro>(n, [&] { sessionState.handleEvent(in); });
    double perEvent = 1e6 / std::max(one.rps, 1.0), perMin = 1e6 / std::max(oneMin.rps, 1.0);
    printf("per event: %.0f us (minimal responder %.0f us): decoding %.1f us, table %.1f us, HTTP and sockets %.0f us\n",
           perEvent, perMin, decode, apply, perEvent - decode - apply);
  }

  // 10,000 random session ids, as a poster of made-up ids sends them: each event a new session,
  // and after each the panel's snapshot (which copies and sorts the table under its lock). The
  // table stays at its bound, so both cost what they cost for a small table.
  {
    std::mt19937_64 rng(7);
    hookIn in = *decodeHook(eventBody);
    in.TranscriptPath.clear();
    auto once = [&] {
      sessionState.handleEvent(in);
      sessionState.snapshot();
    };
    double one = perCall<std::micro>(2000, once);
    double many = perCall<std::micro>(10000, [&] {
      in.SessionID = std::to_string(rng());
      once();
    });
    double eventOnly = perCall<std::micro>(2000, [&] {
      in.SessionID = std::to_string(rng());
      sessionState.handleEvent(in);
    });
    double snapOnly = perCall<std::micro>(200, [&] { sessionState.snapshot(); });
    printf("  of which: event alone %.1f us, snapshot of the full table alone %.1f us\n", eventOnly, snapOnly);
    size_t kept;
    {
      std::lock_guard lk(sessionState.mu);
      kept = sessionState.sessions.size();
    }
    printf("event and snapshot: one session %.1f us, 10,000 random ids %.1f us (the table keeps %zu)\n", one, many,
           kept);
  }

  // A hook while two deep bodies (3.8 MB of nested arrays) are being posted: the ping's wait.
  {
    std::string deep = std::string(1900000, '[') + std::string(1900000, ']');
    std::string req = testsupport::httpRequest("POST", "/orvisk/hook", deep, {}, port);
    rawConn a(port), b(port);
    std::thread ta([&] { a.send(req); }), tb([&] { b.send(req); });
    auto t0 = steady_clock::now();
    auto r = testsupport::httpCall(port, "GET", "/orvisk/ping");
    double pingMs = duration<double, std::milli>(steady_clock::now() - t0).count();
    auto ra = a.read(seconds(30)), rb = b.read(seconds(30));
    ta.join();
    tb.join();
    printf("ping while two deep bodies are posted: %.1f ms (%s), deep bodies answered %d and %d\n", pingMs,
           r ? r->body.c_str() : "no reply", ra ? ra->status : 0, rb ? rb->status : 0);
  }

  // As many permission requests held at once as the server holds: threads, memory, time until
  // every reply is read.
  const int held = serverLimits{}.maxHeld;
  int thrBefore = threadCount();
  double memBefore = workingSetMiB();
  std::vector<std::unique_ptr<rawConn>> conns;
  auto t0 = steady_clock::now();
  for (int i = 0; i < held; i++) {
    conns.push_back(std::make_unique<rawConn>(port));
    std::string body = R"({"session_id":"held-)" + std::to_string(i) +
                       R"(","hook_event_name":"PermissionRequest","tool_name":"Bash","tool_input":{"command":"x"}})";
    conns.back()->send(testsupport::httpRequest("POST", "/orvisk/hook", body, {}, port));
  }
  testsupport::waitFor([&] { return serverHeldRequests() == held; }, seconds(60));
  double openSecs = duration<double>(steady_clock::now() - t0).count();
  int seenHeld = serverHeldRequests();
  int thrHeld = threadCount();
  double memHeld = workingSetMiB();
  auto t1 = steady_clock::now();
  for (auto& p : sessionState.snapshot().pending) sessionState.Allow(p, false);
  int answered = 0;
  for (auto& c : conns)
    if (auto r = c->read(seconds(30)); r && r->status == 200 && !r->body.empty()) answered++;
  double answerSecs = duration<double>(steady_clock::now() - t1).count();
  printf("\n%d permission requests held at once (%d seen held)\n", held, seenHeld);
  printf("  open and hold all: %.2f s; extra threads while held: %d; extra working set: %.1f MiB\n", openSecs,
         thrHeld - thrBefore, memHeld - memBefore);
  printf("  answer all and read every reply: %.3f s (%d of %d answered)\n", answerSecs, answered, held);

  conns.clear();
  stopServer();
  closesocket(l);
  minimal.join();
  return 0;
}
