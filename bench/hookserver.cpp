// Hook server throughput and latency against a minimal one-thread responder, and the cost
// of many permission requests held open at once. Prints figures; asserts nothing.
#include <winsock2.h>
#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/config.h"
#include "bridge/server.h"
#include "bridge/state.h"
#include "support/hookclient.h"
#include "support/support.h"

using namespace std::chrono;
using testsupport::rawConn;

namespace {

// Reads one request (head + Content-Length body) and writes an empty 200, on one thread.
void minimalResponder(SOCKET listener, std::atomic<bool>& stop) {
  std::vector<SOCKET> clients;
  std::vector<std::string> bufs;
  while (!stop) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(listener, &set);
    for (SOCKET c : clients) FD_SET(c, &set);
    timeval tv{0, 50000};
    if (select(0, &set, nullptr, nullptr, &tv) <= 0) continue;
    if (FD_ISSET(listener, &set)) {
      SOCKET c = accept(listener, nullptr, nullptr);
      BOOL one = TRUE;
      setsockopt(c, IPPROTO_TCP, TCP_NODELAY, (const char*)&one, sizeof one);
      clients.push_back(c);
      bufs.emplace_back();
    }
    for (size_t i = 0; i < clients.size(); i++) {
      if (!FD_ISSET(clients[i], &set)) continue;
      char b[65536];
      int n = recv(clients[i], b, sizeof b, 0);
      if (n <= 0) {
        closesocket(clients[i]);
        clients.erase(clients.begin() + i);
        bufs.erase(bufs.begin() + i);
        i--;
        continue;
      }
      bufs[i].append(b, n);
      for (;;) {
        auto he = bufs[i].find("\r\n\r\n");
        if (he == std::string::npos) break;
        auto cl = bufs[i].find("Content-Length: ");
        size_t len = cl != std::string::npos && cl < he ? std::stoul(bufs[i].substr(cl + 16)) : 0;
        if (bufs[i].size() < he + 4 + len) break;
        bufs[i].erase(0, he + 4 + len);
        static const char ok[] = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n";
        send(clients[i], ok, sizeof ok - 1, 0);
      }
    }
  }
  for (SOCKET c : clients) closesocket(c);
}

struct result {
  double rps = 0, p50 = 0, p99 = 0;
  int failures = 0;
};

const std::string eventBody =
    R"({"session_id":"bench-0001","hook_event_name":"PreToolUse","cwd":"C:\\work\\bench","tool_name":"Bash","tool_use_id":"t","tool_input":{"command":"make test","description":"Tests"}})";

result load(int port, int clients, int perClient) {
  std::vector<std::vector<double>> lat(clients);
  std::atomic<int> failures{0};
  std::vector<std::thread> ts;
  std::string req = testsupport::httpRequest("POST", "/orvisk/hook", eventBody);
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

int threadCount() {
  int n = 0;
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  THREADENTRY32 te{sizeof te};
  if (Thread32First(snap, &te))
    do
      if (te.th32OwnerProcessID == GetCurrentProcessId()) n++;
    while (Thread32Next(snap, &te));
  CloseHandle(snap);
  return n;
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
  std::atomic<bool> stop{false};
  std::thread minimal(minimalResponder, l, std::ref(stop));

  int threadsBefore = threadCount();
  if (auto err = startServer(0, getCfg)) {
    printf("server: %s\n", err->message().c_str());
    return 1;
  }
  int port = serverPort();
  printf("hook server: %d threads started for the server\n", threadCount() - threadsBefore);

  printf("\nnon-permission event (PreToolUse), keep-alive, 2000 requests per row\n");
  printf("%8s | %26s | %26s | %s\n", "clients", "hook server rps p50 p99", "minimal rps p50 p99", "ratio");
  for (int clients : {1, 8, 64}) {
    int per = std::max(2000 / clients, 20);
    load(port, clients, 20);  // warm-up
    load(minPort, clients, 20);
    result h = load(port, clients, per), m = load(minPort, clients, per);
    printf("%8d | %7.0f %7.2fms %7.2fms | %7.0f %7.2fms %7.2fms | %.2fx%s\n", clients, h.rps, h.p50, h.p99, m.rps,
           m.p50, m.p99, m.rps / std::max(h.rps, 1.0),
           h.failures ? (" (" + std::to_string(h.failures) + " failures)").c_str() : "");
  }

  // 500 permission requests held at once: threads, memory, time until every reply is read.
  const int held = 500;
  int thrBefore = threadCount();
  double memBefore = workingSetMiB();
  std::vector<std::unique_ptr<rawConn>> conns;
  auto t0 = steady_clock::now();
  for (int i = 0; i < held; i++) {
    conns.push_back(std::make_unique<rawConn>(port));
    std::string body = R"({"session_id":"held-)" + std::to_string(i) +
                       R"(","hook_event_name":"PermissionRequest","tool_name":"Bash","tool_input":{"command":"x"}})";
    conns.back()->send(testsupport::httpRequest("POST", "/orvisk/hook", body));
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
  stop = true;
  minimal.join();
  closesocket(l);
  return 0;
}
