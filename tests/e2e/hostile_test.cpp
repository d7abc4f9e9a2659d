// Hostile services against the real program. The game service: a reply nested to the reader's
// limit and a flood of rewards, then a stop and a start; config.json must load as it was written.
// A team mate and the team server: floods of parcels and throws, with "fileget" answering late,
// leave a held permission request answered as fast as without them, with few threads and little
// memory; so do fireworks, pranks and parcels from a thousand made-up mates; an interrupted
// download leaves nothing behind.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "base/jsonin.h"
#include "base/seal.h"
#include "base/text.h"
#include "fakes/fakeplay.h"
#include "fakes/faketeam.h"
#include "support/hookclient.h"
#include "support/process.h"
#include "support/twoprefix.h"
#include "support/wintest.h"
#include "win/mailbox.h"

using namespace testsupport;
using namespace std::chrono_literals;
using fakes::FakeReply;
using nlohmann::json;

namespace {

// The program's config.json, read within the loader's bounds; null when it would be refused.
json configOf(const OrviskProcess& p) {
  return parseJsonIn(readFile(p.configDir() + "\\config.json"));
}

bool keptAside(const OrviskProcess& p) {
  for (auto& e : std::filesystem::directory_iterator(std::filesystem::u8path(p.configDir())))
    if (e.path().filename().string().rfind("config.json.bad-", 0) == 0) return true;
  return false;
}

TEST(HostileService, DeepRepliesAndRewardFloodsNeverCostTheSettings) {
  fakes::FakePlay svc;
  svc.setCatalog(FakeReply::json(200, R"({"game":true,"items":[]})"));
  svc.setState({{"level", 2}, {"coins", 5}});
  // No "state" wrapper, a pad nested just within the reader's limit, and 5,000 rewards.
  json flood = json::array();
  for (int i = 0; i < 5000; i++) flood.push_back({{"kind", "x"}});
  std::string deep = std::string(kJsonMaxDepth - 1, '[') + std::string(kJsonMaxDepth - 1, ']');
  svc.queue("sync", FakeReply::json(200, R"({"level":1,"pad":)" + deep + R"(,"rewards":)" + flood.dump() + "}"));

  const std::string acct(32, 'c');
  OrviskProcess p;
  p.env["ORVISK_WEB_SERVICE"] = svc.base();
  CreateDirectoryW(std::filesystem::u8path(p.appData()).wstring().c_str(), nullptr);
  CreateDirectoryW(std::filesystem::u8path(p.configDir()).wstring().c_str(), nullptr);
  writeFile(p.configDir() + "\\config.json",
            "{\n  \"port\": " + std::to_string(p.port) + ",\n  \"hooksAsked\": true,\n  \"acct\": \"" + acct +
                "\",\n  \"sec\": \"" + std::string(64, 'd') + "\",\n  \"totalDone\": 7\n}\n");
  ASSERT_TRUE(p.start());
  ASSERT_NE(p.waitMsgWindow(), nullptr) << p.log();
  // The reply is taken: its state reaches config.json.
  ASSERT_TRUE(waitFor(
      [&] {
        json now = configOf(p);
        return now.is_object() && now.value("playState", json()).is_object();
      },
      90s))
      << p.log();
  ASSERT_TRUE(p.quit());
  ASSERT_EQ(p.waitExit(60s).value_or(99), 0u) << p.log();

  json saved = configOf(p);
  ASSERT_TRUE(saved.is_object()) << "config.json out of the loader's bounds";
  EXPECT_FALSE(saved["playState"].contains("pad"));
  EXPECT_LE(saved.value("rewardsWaiting", json::array()).size(), 50u);

  // Started again: the file loads as it is, nothing is kept aside, nothing reset.
  OrviskProcess again;
  again.env = p.env;
  ASSERT_TRUE(again.start({}, &p));
  ASSERT_NE(again.waitMsgWindow(), nullptr) << p.log();
  ASSERT_TRUE(again.quit());
  ASSERT_EQ(again.waitExit(60s).value_or(99), 0u) << p.log();
  EXPECT_FALSE(keptAside(p)) << p.log();
  json after = configOf(p);
  ASSERT_TRUE(after.is_object());
  EXPECT_EQ(after.value("port", 0), p.port);
  EXPECT_EQ(after.value("acct", ""), acct);
  EXPECT_EQ(after.value("totalDone", 0), 7);
  EXPECT_EQ(after["playState"].value("level", 0), saved["playState"].value("level", 0));
}

// The program's child as Linux sees it (/proc through Wine's Z: drive): what it uses by its own
// counters, threads, resident memory and CPU time, without asking the Wine server.

struct procUse {
  std::string dir;  // "Z:\proc\<pid>\", empty when not found
  int threads() const {
    std::string st = readProc(dir + "status");
    size_t at = st.find("Threads:");
    return at == std::string::npos ? -1 : std::atoi(st.c_str() + at + 8);
  }
  double residentMiB() const {
    std::string st = readProc(dir + "status");
    size_t at = st.find("VmRSS:");
    return at == std::string::npos ? -1 : std::atof(st.c_str() + at + 6) / 1024;
  }
  // utime + stime in seconds
  double cpu() const {
    std::string stat = readProc(dir + "stat");
    size_t at = stat.rfind(')');
    if (at == std::string::npos) return -1;
    std::vector<std::string> fields;
    size_t i = at + 2;
    while (i < stat.size() && fields.size() < 13) {
      size_t j = stat.find(' ', i);
      if (j == std::string::npos) j = stat.size();
      fields.push_back(stat.substr(i, j - i));
      i = j + 1;
    }
    return fields.size() == 13 ? (std::atof(fields[11].c_str()) + std::atof(fields[12].c_str())) / 100.0 : -1;
  }
};

// The program's child process of this Wine prefix (its command line holds "--child").
procUse childUse() {
  char prefix[1024] = "";
  GetEnvironmentVariableA("WINEPREFIX", prefix, sizeof prefix);
  std::string mark = std::string("WINEPREFIX=") + prefix;
  mark.push_back('\0');
  WIN32_FIND_DATAA fd;
  HANDLE f = FindFirstFileA("Z:\\proc\\*", &fd);
  if (f == INVALID_HANDLE_VALUE) return {};
  procUse found;
  do {
    std::string pid = fd.cFileName;
    if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::string dir = "Z:\\proc\\" + pid + "\\";
    if (readProc(dir + "comm").rfind("orvisk", 0) != 0) continue;
    if (readProc(dir + "cmdline").find("--child") == std::string::npos) continue;
    if (prefix[0] && readProc(dir + "environ").find(mark) == std::string::npos) continue;
    found.dir = dir;
  } while (FindNextFileA(f, &fd));
  FindClose(f);
  return found;
}

// What the child used at the start of a flood and the most it used since.
struct floodUse {
  procUse child;
  int threads0 = child.threads(), threads = threads0;
  double mem0 = child.residentMiB(), mem = mem0;
  void sample() {
    threads = std::max(threads, child.threads());
    mem = std::max(mem, child.residentMiB());
  }
  // Generous bounds for a busy machine: a flood may cost a little, never a thread per event or a
  // copy of what it sent.
  void expectBounded() const {
    EXPECT_LT(threads, threads0 + 40) << "a thread per event";
    if (mem0 > 0) EXPECT_LT(mem, mem0 + 100) << "a flood kept in memory";
  }
};

// A program in a team on the fake, this test as its mate "Ximena".
struct TeamDesk {
  fakes::FakeTeamServer fake;
  OrviskProcess p;
  std::string teamId, mate, mateToken, me;
  HWND msg = nullptr, panel = nullptr;

  void start(int holdMs = 5000) {
    fake.team.setHoldMs(holdMs);
    json made =
        fake.team.post({{"action", "create"}, {"teamName", "Crew"}, {"name", "Ximena"}, {"look", json::object()}});
    ASSERT_TRUE(made.value("ok", false)) << made.dump();
    teamId = made["teamId"];
    mate = made["memberId"];
    mateToken = made["token"];
    json joined = fake.team.post({{"action", "join"}, {"code", made["code"]}, {"name", "Quirin"}, {"look", json::object()}});
    ASSERT_TRUE(joined.value("ok", false)) << joined.dump();
    me = joined["memberId"];
    auto sealed = dpapiProtect(joined["token"].get<std::string>());
    ASSERT_TRUE(sealed);
    p.env["ORVISK_TEAM_SERVER"] = fake.base();
    p.env["ORVISK_BLOB_BASE"] = fake.base();
    p.env["ORVISK_REVEAL_LOG"] = p.home.file("reveal.txt");
    p.env["ORVISK_PANEL_TEXTS"] = p.home.file("panel.txt");
    json cfg = {{"hooksAsked", true}, {"tourState", "done"}, {"port", p.port}, {"walks", false},
                {"randomEvents", false}, {"seasonMode", "off"}, {"teamId", teamId}, {"teamMemberId", me},
                {"teamTokenProtected", base64(*sealed)}, {"teamName", "Crew"}, {"teamDisplayName", "Quirin"}};
    CreateDirectoryW(std::filesystem::u8path(p.appData()).wstring().c_str(), nullptr);
    CreateDirectoryW(std::filesystem::u8path(p.configDir()).wstring().c_str(), nullptr);
    writeFile(p.configDir() + "\\config.json", cfg.dump(2) + "\n");
    ASSERT_TRUE(p.start());
    msg = p.waitMsgWindow();
    ASSERT_NE(msg, nullptr) << p.log();
    panel = p.waitPanel();
    ASSERT_NE(panel, nullptr) << p.log();
    ASSERT_TRUE(waitFor([&] { return fake.team.count("wait") > 0; }, 120s))
        << "never listened; asked for: " << asked() << "\n" << p.log();
  }
  // The actions the fake was asked for, in order.
  std::string asked() const {
    std::string s;
    for (auto& q : fake.team.requests()) s += q.value("action", "?") + " ";
    return s;
  }
  std::string shown() { return readFile(p.home.file("panel.txt")); }
  // Waits until the program has asked after the event last, sampling use meanwhile.
  bool takes(int64_t last, floodUse& use) {
    return waitFor([&] {
      use.sample();
      return since() >= last;
    }, 120s);
  }
  // The highest event id the program has asked after.
  int64_t since() {
    int64_t s = -1;
    for (const char* a : {"wait", "poll", "sync"})
      for (auto& q : fake.team.requests(a))
        if (q.contains("since") && q["since"].is_number_integer()) s = std::max(s, q["since"].get<int64_t>());
    return s;
  }
  // Holds a permission request until the panel shows it, presses the allow key and returns the
  // time to the reply (nullopt without one).
  std::optional<double> answerTime() {
    rawConn c(p.port);
    if (!c.send(hookRequest(p.port, {{"session_id", "e2e-flood"},
                                     {"hook_event_name", "PermissionRequest"},
                                     {"cwd", "C:\\work\\shop"},
                                     {"tool_name", "Bash"},
                                     {"tool_input", {{"command", "echo flut"}}}})))
      return std::nullopt;
    if (!waitFor([&] { return shown().find("echo flut") != std::string::npos; }, 30s)) return std::nullopt;
    pause(1s);  // the user looks before answering: a key on a request not yet seen does not answer
    auto t0 = std::chrono::steady_clock::now();
    PostMessageW(msg, WM_HOTKEY, hotkeyAllow, 0);
    auto r = c.read(120s);
    if (!r || r->body.find("allow") == std::string::npos) return std::nullopt;
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // The panel loses the request's rows again before the next one (a hidden panel keeps its last
    // texts: not part of the answer's time).
    waitFor([&] { return shown().find("echo flut") == std::string::npos; }, 30s);
    return took;
  }
};

std::string hexID(uint64_t n) {
  char b[17];
  std::snprintf(b, sizeof b, "%016llx", (unsigned long long)n);
  return b;
}

}  // namespace

TEST(HostileTeam, ParcelAndThrowFloodsLeaveTheHeldRequestAnswered) {
  TeamDesk d;
  d.start();
  if (HasFatalFailure()) return;
  procUse child = childUse();
  ASSERT_FALSE(child.dir.empty()) << "the child is not found under /proc";
  auto before = d.answerTime();
  ASSERT_TRUE(before) << d.shown() << "\n" << d.p.log();
  floodUse use{child};

  // Every "fileget" answers after 12 s. The mate claims, again and again, to return the user's
  // mascot with a new parcel, and throws guests that each carry another.
  fakes::FakeTeam::Faults slow;
  slow.only = {"fileget"};
  slow.delayMs = 12000;
  d.fake.team.setFaults(slow);
  const int batches = 20, perBatch = 150;
  std::optional<double> during;
  for (int b = 0; b < batches; b++) {
    int64_t last = 0;
    for (int i = 0; i < perBatch; i++) {
      uint64_t n = uint64_t(b) * perBatch + uint64_t(i);
      std::string text = i % 2 ? "right|" + d.me + "|f:" + hexID(0xa000000000 + n)
                               : "left|" + d.mate + "|f:" + hexID(0xb000000000 + n) + "|t:0.5,-1,0";
      last = d.fake.team.inject(d.teamId, d.mate, "throw", text, d.me);
    }
    // The program takes each batch before the next (a server hands out a bounded list).
    ASSERT_TRUE(d.takes(last, use)) << "the program stopped taking events at batch " << b << "\n" << d.p.log();
    if (b == batches / 2) during = d.answerTime();
  }
  auto after = d.answerTime();
  use.sample();
  std::printf("held request answered in %.3f s before, %.3f s during, %.3f s after the flood\n", *before,
              during.value_or(-1), after.value_or(-1));
  std::printf("threads %d before, at most %d during; resident %.0f MiB before, at most %.0f MiB during\n",
              use.threads0, use.threads, use.mem0, use.mem);
  ASSERT_TRUE(during) << "no answer during the flood\n" << d.p.log();
  ASSERT_TRUE(after) << d.p.log();
  // Generous bounds for a busy machine: a flood may cost a little, never the minutes it cost
  // unbounded.
  EXPECT_LT(*during, 60.0);
  EXPECT_LT(*after, 60.0);
  use.expectBounded();
  EXPECT_EQ(d.p.log().find("PANIC"), std::string::npos) << d.p.log();
  d.p.quit();
  d.p.waitExit(60s);
}

// A team server that makes up team mates: fireworks, pranks and parcels from 1,000 ids, a hundred of
// which its member list names. The held request in the middle is answered as without them, the
// child neither restarts nor stalls, and pranks come four an hour, not one per id.
TEST(HostileTeam, AServerThatInventsMatesCannotFreezeTheProgram) {
  TeamDesk d;
  d.start();
  if (HasFatalFailure()) return;
  procUse child = childUse();
  ASSERT_FALSE(child.dir.empty()) << "the child is not found under /proc";
  DWORD pid0 = d.p.childPid();
  auto before = d.answerTime();
  ASSERT_TRUE(before) << d.shown() << "\n" << d.p.log();
  floodUse use{child};

  // 98 made-up mates the member list names (with the user and Ximena the hundred the program
  // reads); every tenth id below is one of them, the rest are named nowhere.
  std::string code = d.fake.team.team(d.teamId)->code;
  std::vector<std::string> listed;
  for (int i = 0; i < 98; i++) {
    json j = d.fake.team.post(
        {{"action", "join"}, {"code", code}, {"name", "Geist " + std::to_string(i)}, {"look", json::object()}});
    ASSERT_TRUE(j.value("ok", false)) << j.dump();
    listed.push_back(j["memberId"]);
  }
  auto idOf = [&](int i) {
    return i % 10 == 0 && size_t(i / 10) < listed.size() ? listed[i / 10] : "ghost-" + std::to_string(i);
  };

  const int ids = 1000, perBatch = 50;
  std::optional<double> during;
  for (int b = 0; b < ids / perBatch; b++) {
    int64_t last = 0;
    for (int i = b * perBatch; i < (b + 1) * perBatch; i++) {
      std::string id = idOf(i);
      // The user's mascot back with fireworks, a prank, and a guest with a parcel and fireworks.
      d.fake.team.inject(d.teamId, id, "throw", "right|" + d.me + "|x:fw", d.me);
      d.fake.team.inject(d.teamId, id, "prank", "blackscreen", d.me);
      last = d.fake.team.inject(d.teamId, id, "throw", "left|" + id + "|f:" + hexID(0xc000000000 + uint64_t(i)) + "|x:fw",
                                d.me);
    }
    ASSERT_TRUE(d.takes(last, use)) << "the program stopped taking events at batch " << b << "\n" << d.p.log();
    if (b == ids / perBatch / 2) during = d.answerTime();
  }
  auto after = d.answerTime();
  use.sample();
  std::string log = d.p.log();
  size_t pranks = 0;
  for (size_t at = log.find("Black-Screen-Streich von"); at != std::string::npos;
       at = log.find("Black-Screen-Streich von", at + 1))
    pranks++;
  // "Team: <n> Ereignisse von Absendern außerhalb der Mitgliederliste verworfen"
  const std::string droppedMark = " Ereignisse von Absendern außerhalb der Mitgliederliste verworfen";
  long dropped = 0;
  for (size_t at = log.find(droppedMark); at != std::string::npos; at = log.find(droppedMark, at + 1))
    dropped += std::atol(log.c_str() + log.rfind(' ', at - 1) + 1);
  std::printf("made-up mates: held request answered in %.3f s before, %.3f s during, %.3f s after the flood\n",
              *before, during.value_or(-1), after.value_or(-1));
  std::printf("threads %d before, at most %d during; resident %.0f MiB before, at most %.0f MiB during, %.0f MiB "
              "after; %zu pranks shown; %ld events of unlisted senders dropped\n",
              use.threads0, use.threads, use.mem0, use.mem, child.residentMiB(), pranks, dropped);
  ASSERT_TRUE(during) << "no answer during the flood\n" << log;
  ASSERT_TRUE(after) << log;
  EXPECT_EQ(d.p.childPid(), pid0) << "the child was started again\n" << log;
  // Generous bounds for a busy machine: the figures above are what counts.
  EXPECT_LT(*during, 60.0);
  EXPECT_LT(*after, 60.0);
  use.expectBounded();
  EXPECT_LE(pranks, 4u) << "more than the hour's share of pranks";
  EXPECT_GT(dropped, 0) << log;
  EXPECT_EQ(log.find("PANIC"), std::string::npos) << log;
  d.p.quit();
  d.p.waitExit(60s);
}

TEST(HostileTeam, AServerThatAnswersAtOnceCostsLittle) {
  TeamDesk d;
  d.start();
  if (HasFatalFailure()) return;
  procUse child = childUse();
  ASSERT_FALSE(child.dir.empty()) << "the child is not found under /proc";
  // From now on every "wait" answers at once, and "seq" is always ahead of what it hands out.
  d.fake.team.setHoldMs(0);
  size_t waits0 = d.fake.team.count("wait"), syncs0 = d.fake.team.count("sync");
  double cpu0 = child.cpu();
  auto t0 = std::chrono::steady_clock::now();
  const size_t polls = 15;
  ASSERT_TRUE(waitFor([&] {
    d.fake.team.skipIds(d.teamId, 1);
    return d.fake.team.count("wait") >= waits0 + polls;
  }, 120s)) << d.p.log();
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  double share = 100 * (child.cpu() - cpu0) / wall;
  double syncs = double(d.fake.team.count("sync") - syncs0);
  std::printf("early-answering long poll: %zu waits in %.1f s (%.1f/s), %.0f syncs, CPU %.1f %% of a core\n", polls,
              wall, double(polls) / wall, syncs, share);
  EXPECT_LT(double(polls) / wall, 3.0) << "the next long poll follows at once";
  EXPECT_LT(share, 50.0);
  EXPECT_LE(syncs, 2 + wall / 5) << "a full sync for every gap";
  EXPECT_EQ(d.p.log().find("PANIC"), std::string::npos) << d.p.log();
  d.p.quit();
  d.p.waitExit(60s);
}

TEST(HostileTeam, AnInterruptedDownloadLeavesNothingBehind) {
  TeamDesk d;
  d.start();
  if (HasFatalFailure()) return;
  // The mate's "setup.exe" of two chunks; blob storage stalls after the first.
  std::string id = "00d0d0d0d0d0d0d0", bytes(5 * (size_t(1) << 20), 'x');
  json urls = json::array();
  for (size_t i = 0, n = 0; i < bytes.size(); i += size_t(4) << 20, n++) {
    fakes::FakeRequest put;
    put.method = "POST";
    put.path = "/api/team";
    put.query = "fileId=" + id + "&index=" + std::to_string(n) + "&memberId=" + d.mate + "&teamId=" + d.teamId;
    put.headers["x-token"] = d.mateToken;
    put.body = bytes.substr(i, size_t(4) << 20);
    auto rep = d.fake.team.handle(put);
    ASSERT_TRUE(rep);
    json got = json::parse(rep->body, nullptr, false);
    ASSERT_TRUE(got.value("ok", false)) << rep->body;
    urls.push_back(got["url"]);
  }
  json offer = d.fake.team.post({{"action", "fileoffer"}, {"teamId", d.teamId}, {"memberId", d.mate},
                                 {"token", d.mateToken}, {"fileId", id}, {"note", ""}, {"name", "setup.exe"},
                                 {"size", bytes.size()}, {"urls", urls}});
  ASSERT_TRUE(offer.value("ok", false)) << offer.dump();
  fakes::FakeTeam::ChunkFaults stall;
  stall.holdBlobFrom = 1;
  d.fake.team.setChunkFaults(stall);
  d.fake.team.inject(d.teamId, d.mate, "throw", "right|" + d.me + "|f:" + id, d.me);
  ASSERT_TRUE(waitFor([&] { return d.shown().find("setup.exe") != std::string::npos; }, 120s)) << d.shown();
  PostMessageW(d.msg, WM_HOTKEY, hotkeyAllow, 0);
  std::string dir = d.p.home.path + "\\Downloads\\Brelvo Desktop Overlay";
  auto names = [&] {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(std::filesystem::u8path(dir), ec))
    {
      auto n = e.path().filename().u8string();
      out.emplace_back(n.begin(), n.end());
    }
    return out;
  };
  // The first chunk is written, the second never comes.
  ASSERT_TRUE(waitFor([&] { return !d.fake.service.requestsTo("/co/" + d.teamId + "/" + id + "/1").empty(); }, 120s))
      << d.p.log();
  ASSERT_TRUE(waitFor([&] {
    std::error_code ec;
    for (auto& n : names())
      if (std::filesystem::file_size(std::filesystem::u8path(dir + "\\" + n), ec) >= (size_t(4) << 20) && !ec)
        return true;
    return false;
  }, 60s));
  for (auto& n : names()) EXPECT_NE(n, "setup.exe") << "a partial file under its final name";

  // Killed mid-download as Linux kills it (Wine may report that as exit code 0): the supervisor
  // starts the program again.
  DWORD old = d.p.childPid();
  procUse child = childUse();
  ASSERT_FALSE(child.dir.empty());
  std::string unixPid = child.dir.substr(8, child.dir.size() - 9);  // "Z:\proc\<pid>\"
  PROCESS_INFORMATION kill{};
  ASSERT_TRUE(startUnix("kill -9 " + unixPid, kill));
  if (kill.hProcess) CloseHandle(kill.hProcess);
  if (kill.hThread) CloseHandle(kill.hThread);
  ASSERT_TRUE(waitFor([&] { return d.p.childPid() != 0 && d.p.childPid() != old; }, 60s))
      << "the program was not started again\n" << d.p.log();
  ASSERT_NE(d.p.waitMsgWindow(), nullptr) << d.p.log();
  d.fake.team.releaseChunks();
  EXPECT_TRUE(waitFor([&] { return names().empty(); }, 60s)) << "left behind: " << json(names()).dump();
  EXPECT_EQ(d.p.log().find("PANIC"), std::string::npos) << d.p.log();
  d.p.quit();
  d.p.waitExit(60s);
}
