#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <regex>
#include <vector>

#include "base/wide.h"
#include "win/guard.h"
#include "win/start.h"
#include "win/win32.h"
#include "support/support.h"

using testsupport::TempDir;
using testsupport::readFile;
using testsupport::waitFor;
using testsupport::writeFile;

namespace {

// Points APPDATA at a temp folder for one test; the log lands in <tmp>\Orvisk.
struct TempAppData {
  testsupport::TempAppData dir;
  std::string log() const { return dir.path + "\\Orvisk\\overlay.log"; }
};

}  // namespace

TEST(ErrStr, EmptyTextReadsUnknown) {
  EXPECT_EQ(errStr("").message(), "Unbekannter Fehler");
  EXPECT_EQ(errStr().message(), "Unbekannter Fehler");
  EXPECT_EQ(errStr("Port belegt").message(), "Port belegt");
}

TEST(Log, LineFormatAndOneLineFeed) {
  TempAppData env;
  EXPECT_EQ(logPath(), env.log());
  logf("eins %d", 1);
  logf("zwei\n");
  logf("drei\nvier\n");
  std::string s = readFile(env.log());
  std::regex line(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2} \[[^\]]+\] )");
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < s.size()) {
    size_t nl = s.find('\n', at);
    ASSERT_NE(nl, std::string::npos) << "every message ends with a line feed";
    lines.push_back(s.substr(at, nl - at));
    at = nl + 1;
  }
  // "zwei\n" gets a second line feed: the line feed is always added.
  ASSERT_EQ(lines.size(), 6u) << s;
  EXPECT_TRUE(std::regex_search(lines[0], line));
  EXPECT_EQ(lines[0].substr(lines[0].size() - 7), " eins 1");
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[4], "vier");
}

// The log goes with support requests: no line keeps the user's name or address.
TEST(Log, LinesAreScrubbed) {
  TempAppData env;
  logf("config.json could not be read as JSON; kept as %s, defaults in use",
       "C:\\Users\\Anna Maria\\AppData\\Roaming\\Orvisk\\config.json.bad-20270115-080000");
  logf("sign-in for %s", "jürgen@müller.de");
  std::string s = readFile(env.log());
  EXPECT_NE(s.find("kept as C:\\Users\\***\\AppData\\Roaming"), std::string::npos) << s;
  EXPECT_EQ(s.find("Anna"), std::string::npos) << s;
  EXPECT_EQ(s.find("jürgen"), std::string::npos) << s;
}

TEST(Log, RotatesOnlyPastOneMiB) {
  TempAppData env;
  CreateDirectoryW(u16(env.dir.path + "\\Orvisk").c_str(), nullptr);
  std::string big(1048576, 'x');
  ASSERT_TRUE(writeFile(env.log(), big));
  writeFile(env.log() + ".old", "older");
  logf("first");  // exactly 1 MiB: no rotation
  std::string s = readFile(env.log());
  EXPECT_EQ(s.size() > 1048576u, true);
  EXPECT_EQ(s.compare(0, big.size(), big), 0);
  EXPECT_EQ(readFile(env.log() + ".old"), "older");
  logf("second");  // now past 1 MiB: moved to ".old", a new file with one line
  EXPECT_EQ(readFile(env.log() + ".old"), s);
  std::string fresh = readFile(env.log());
  EXPECT_NE(fresh.find("second\n"), std::string::npos);
  EXPECT_EQ(std::count(fresh.begin(), fresh.end(), '\n'), 1);
}

TEST(Log, UnwritableFolderLosesLineSilently) {
  TempAppData env;
  // A file where the folder should be: nothing can be created, nothing may crash.
  writeFile(env.dir.path + "\\Orvisk", "not a folder");
  logf("lost");
  EXPECT_EQ(readFile(env.dir.path + "\\Orvisk"), "not a folder");
}

TEST(Guard, ThrowingTaskIsLoggedAndEndsAlone) {
  TempAppData env;
  std::atomic<bool> otherRan{false};
  std::atomic<bool> afterThrow{false};
  goSafe("boom", [&] {
    std::vector<int> v;
    (void)v.at(3);
    afterThrow = true;
  });
  goSafe("calm", [&] { otherRan = true; });
  ASSERT_TRUE(waitFor([&] { return readFile(env.log()).find("PANIC in boom: ") != std::string::npos; }));
  EXPECT_TRUE(waitFor([&] { return otherRan.load(); }));
  EXPECT_FALSE(afterThrow);
  std::string s = readFile(env.log());
  EXPECT_EQ(s.find("PANIC in calm"), std::string::npos);
  // The panic's value and at least one stack line follow the name.
  size_t at = s.find("PANIC in boom: ");
  EXPECT_NE(s.find("vector", at), std::string::npos);
  EXPECT_NE(s.find("\n  ", at), std::string::npos);
}

TEST(Guard, KindsOfThrownValues) {
  TempAppData env;
  static const struct {
    const char* name;
    std::function<void()> fn;
    const char* value;
  } cases[] = {
      {"a", [] { throw std::runtime_error("kaputt"); }, "kaputt"},
      {"b", [] { throw errStr(""); }, "Unbekannter Fehler"},
      {"c", [] { throw 42; }, "unbekannter Fehler"},
  };
  for (auto& c : cases) EXPECT_FALSE(guard(c.name, false, c.fn)) << c.name;
  EXPECT_TRUE(guard("d", false, [] {}));
  std::string s = readFile(env.log());
  for (auto& c : cases)
    EXPECT_NE(s.find(std::string("PANIC in ") + c.name + ": " + c.value), std::string::npos) << c.name;
  EXPECT_EQ(s.find("PANIC in d"), std::string::npos);
}

// The log travels with support requests: a panic's text is scrubbed there like a crash report.
TEST(Guard, PanicTextInTheLogIsScrubbed) {
  TempAppData env;
  static const struct {
    const char* thrown;
    const char* secret;
  } cases[] = {
      {"HTTP 401 with Bearer\tsk-ant-oat01-SECRET0123456789", "SECRET"},
      {"token=QWErtyUIopASdfGHjkLZxcVBnm failed", "QWErtyUIopASdfGHjkLZxcVBnm"},
      {"mail to jane.doe@example.org failed", "jane.doe"},
      {"C:\\Users\\jane\\x.json locked", "jane"},
      {"bad body {\"prompt\":\"my secret plan\"}", "my secret plan"},
  };
  for (auto& c : cases) {
    std::string thrown = c.thrown;
    EXPECT_FALSE(guard("scrub", false, [&] { throw std::runtime_error(thrown); })) << c.thrown;
  }
  std::string s = readFile(env.log());
  EXPECT_NE(s.find("PANIC in scrub: "), std::string::npos);
  for (auto& c : cases) EXPECT_EQ(s.find(c.secret), std::string::npos) << c.thrown;
}

// A task that is not queued says so: a full queue refuses (logged, a flood in few lines), and a
// key that waits already takes the work of a second post with that key.
TEST(TaskQueue, WhatIsNotQueuedIsToldAndRefusalsLogged) {
  TempAppData env;
  taskQueue q("probe", 1, 2);
  std::mutex mu;
  std::condition_variable cv;
  bool open = false;
  std::atomic<int> blocked{0}, keyed{0}, plain{0};
  // The one worker waits on the gate, so what comes next stays queued.
  ASSERT_TRUE(q.post([&] {
    blocked++;
    std::unique_lock lk(mu);
    cv.wait(lk, [&] { return open; });
  }));
  ASSERT_TRUE(waitFor([&] { return blocked.load() == 1; }));
  EXPECT_TRUE(q.post([&] { keyed++; }, "k"));
  EXPECT_FALSE(q.post([&] { keyed += 10; }, "k")) << "the waiting task of that key does the work";
  EXPECT_TRUE(q.post([&] { plain++; }));
  for (int i = 0; i < 50; i++) EXPECT_FALSE(q.post([&] { plain += 100; })) << "full";
  {
    std::lock_guard lk(mu);
    open = true;
  }
  cv.notify_all();
  ASSERT_TRUE(waitFor([&] { return q.pending() == 0; }));
  EXPECT_EQ(keyed.load(), 1);
  EXPECT_EQ(plain.load(), 1);
  std::string s = readFile(env.log());
  EXPECT_NE(s.find("Task probe: Warteschlange voll (2)"), std::string::npos) << s;
  size_t lines = 0;
  for (size_t at = s.find("Task probe:"); at != std::string::npos; at = s.find("Task probe:", at + 1)) lines++;
  EXPECT_LT(lines, 50u) << "a flood of refusals is not a flood of lines";
}

// A task that no worker will run is refused, not left for whichever post starts the next worker:
// with no thread to be had and no worker running, post says false and the task never runs; a
// worker still running takes what it is handed; and once threads start again, so do workers.
TEST(TaskQueue, ATaskNoWorkerWillRunIsRefused) {
  TempAppData env;
  taskQueue q("nothread", 2, 8);
  std::mutex mu;
  std::condition_variable cv;
  bool open = false;
  std::atomic<int> blocked{0}, ran{0};
  failTaskStartsHere(true);
  EXPECT_FALSE(q.post([&] { ran += 1; })) << "no worker runs and none started";
  EXPECT_EQ(q.pending(), 0u);
  failTaskStartsHere(false);

  ASSERT_TRUE(q.post([&] {
    blocked++;
    std::unique_lock lk(mu);
    cv.wait(lk, [&] { return open; });
  }));
  ASSERT_TRUE(waitFor([&] { return blocked.load() == 1; }));
  failTaskStartsHere(true);
  EXPECT_TRUE(q.post([&] { ran += 10; })) << "the busy worker takes it when it is free";
  failTaskStartsHere(false);
  {
    std::lock_guard lk(mu);
    open = true;
  }
  cv.notify_all();
  ASSERT_TRUE(waitFor([&] { return q.pending() == 0; }));
  EXPECT_EQ(ran.load(), 10) << "the refused task never ran";
  EXPECT_NE(readFile(env.log()).find("Task nothread konnte nicht gestartet werden"), std::string::npos);
}

// ---- supervisor ----

namespace {

// A scripted child: each run returns the next exit code (or fails to start), on a fake clock.
struct fakeChild {
  std::vector<std::optional<uint32_t>> codes;  // nullopt: cannot start
  std::vector<std::chrono::seconds> runFor;     // how long each run takes (default 1 s)
  std::vector<std::vector<std::string>> starts;
  std::vector<std::chrono::milliseconds> sleeps;
  std::chrono::steady_clock::time_point now{};
  std::vector<std::string> boxes;

  superviseEnv env() {
    superviseEnv e;
    e.run = [this](const std::vector<std::string>& args, uint32_t& code, std::string& err) {
      size_t i = starts.size();
      starts.push_back(args);
      now += i < runFor.size() ? runFor[i] : std::chrono::seconds(1);
      if (i >= codes.size()) {
        code = 0;
        return true;
      }
      if (!codes[i]) {
        err = "Datei nicht gefunden";
        return false;
      }
      code = *codes[i];
      return true;
    };
    e.now = [this] { return now; };
    e.sleep = [this](std::chrono::milliseconds d) {
      sleeps.push_back(d);
      now += d;
    };
    return e;
  }
};

struct boxCapture {
  std::vector<std::string> texts;
  boxCapture() {
    setMessageBoxHook([this](const std::string& t, const std::string& c, UINT) {
      texts.push_back(c + "|" + t);
      return IDOK;
    });
  }
  ~boxCapture() { setMessageBoxHook({}); }
};

}  // namespace

TEST(Supervisor, RestartPolicy) {
  using std::chrono::seconds;
  using V = std::vector<std::string>;
  static const struct {
    const char* name;
    std::vector<std::optional<uint32_t>> codes;
    std::vector<seconds> runFor;
    size_t starts;     // runs of the child
    bool box;          // the give-up box
  } cases[] = {
      {"clean exit", {0}, {}, 1, false},
      {"crash then clean", {3, 0}, {}, 2, false},
      {"five crashes then clean", {3, 3, 3, 3, 3, 0}, {}, 6, false},
      {"sixth crash gives up", {3, 3, 3, 3, 3, 3, 3}, {}, 6, true},
      {"access violation counts", {0xC0000005u, 0xC0000005u, 0xC0000005u, 0xC0000005u, 0xC0000005u, 0xC0000005u}, {}, 6, true},
      {"crashes far apart restart forever",
       {3, 3, 3, 3, 3, 3, 3, 3, 0},
       {seconds(200), seconds(200), seconds(200), seconds(200), seconds(200), seconds(200), seconds(200),
        seconds(200), seconds(200)},
       9, false},
      {"cannot start", {std::nullopt}, {}, 1, false},
      {"cannot start after crash", {3, std::nullopt, 0}, {}, 2, false},
  };
  for (auto& c : cases) {
    TempAppData env;
    boxCapture boxes;
    fakeChild f;
    f.codes = c.codes;
    f.runFor = c.runFor;
    supervise({"--updated", "v1.2.3"}, f.env());
    ASSERT_EQ(f.starts.size(), c.starts) << c.name;
    EXPECT_EQ(f.starts[0], (V{"--child", "--updated", "v1.2.3"})) << c.name;
    for (size_t i = 1; i < f.starts.size(); i++) EXPECT_EQ(f.starts[i], (V{"--child", "--crashed"})) << c.name;
    for (auto d : f.sleeps) EXPECT_EQ(d, std::chrono::milliseconds(2000)) << c.name;
    EXPECT_EQ(f.sleeps.size(), c.starts - 1) << c.name;
    if (c.box) {
      ASSERT_EQ(boxes.texts.size(), 1u) << c.name;
      EXPECT_EQ(boxes.texts[0],
                "Brelvo Desktop Overlay|Brelvo Desktop Overlay ist mehrfach abgestürzt und wurde nicht erneut "
                "gestartet.\n\nDie Logdatei liegt unter:\n" +
                    logPath())
          << c.name;
      EXPECT_NE(readFile(env.log()).find("Supervisor: zu viele Abstürze in 10 Minuten – gebe auf"), std::string::npos);
    } else {
      EXPECT_TRUE(boxes.texts.empty()) << c.name;
    }
  }
}

TEST(Supervisor, LogsCrashesAndStartFailures) {
  TempAppData env;
  boxCapture boxes;
  fakeChild f;
  f.codes = {3, 0xC0000005u, std::nullopt};
  f.runFor = {std::chrono::seconds(65), std::chrono::seconds(7203)};
  supervise({}, f.env());
  std::string s = readFile(env.log());
  EXPECT_NE(s.find("Supervisor: Overlay beendet mit Code 3 nach 1m5s – starte neu"), std::string::npos) << s;
  EXPECT_NE(s.find("Supervisor: Overlay beendet mit Code 3221225477 nach 2h0m3s – starte neu"), std::string::npos) << s;
  EXPECT_NE(s.find("Supervisor: konnte Overlay nicht starten: Datei nicht gefunden"), std::string::npos) << s;
  EXPECT_TRUE(boxes.texts.empty());
}

// Run only as children of the next tests: one says it ends, then faults on its way out; one ends
// cleanly without a word.
TEST(SupervisorChild, DISABLED_SaysItEndsThenFaults) {
  tellSupervisorEnded();
  TerminateProcess(GetCurrentProcess(), 0xC0000005u);
}

TEST(SupervisorChild, DISABLED_EndsCleanly) {}

namespace {

// Runs the real supervisor over this test program as its child, which runs only the named test.
// Through the environment, so that a child started again with "--child" "--crashed" alone runs
// the same one test (a restart shows in the log, and the sixth ends the supervisor).
void superviseSelf(const wchar_t* test) {
  wchar_t self[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
  std::string saved = exePath;
  exePath = u8(self);
  SetEnvironmentVariableW(L"GTEST_FILTER", test);
  SetEnvironmentVariableW(L"GTEST_ALSO_RUN_DISABLED_TESTS", L"1");
  supervise({});
  SetEnvironmentVariableW(L"GTEST_FILTER", nullptr);
  SetEnvironmentVariableW(L"GTEST_ALSO_RUN_DISABLED_TESTS", nullptr);
  exePath = saved;
}

}  // namespace

TEST(Supervisor, AChildFaultingAfterItSaidItEndsIsNotRestarted) {
  TempAppData env;
  boxCapture boxes;
  superviseSelf(L"SupervisorChild.DISABLED_SaysItEndsThenFaults");
  std::string s = readFile(env.log());
  EXPECT_NE(s.find("Supervisor: Overlay endete beim Beenden mit Code 3221225477 – kein Neustart"), std::string::npos)
      << s;
  EXPECT_EQ(s.find("starte neu"), std::string::npos) << s;
  EXPECT_TRUE(boxes.texts.empty());
}

// Without its end event no child can say it ends: a clean exit is then taken at its word, not
// restarted after every quit until the give-up box.
TEST(Supervisor, WithoutItsEndEventACleanExitIsNoCrash) {
  TempAppData env;
  boxCapture boxes;
  // An object of another kind holds the event's name, so the supervisor cannot make the event.
  std::wstring name = L"Local\\OrviskChildEnd-" + std::to_wstring(GetCurrentProcessId());
  HANDLE squatter = CreateMutexW(nullptr, FALSE, name.c_str());
  ASSERT_TRUE(squatter);
  superviseSelf(L"SupervisorChild.DISABLED_EndsCleanly");
  CloseHandle(squatter);
  std::string s = readFile(env.log());
  EXPECT_NE(s.find("Supervisor: kein Ende-Signal"), std::string::npos) << s;
  EXPECT_EQ(s.find("starte neu"), std::string::npos) << s;
  EXPECT_TRUE(boxes.texts.empty());
}

TEST(Supervisor, CompactDuration) {
  static const struct { long long s; const char* want; } cases[] = {
      {0, "0s"}, {45, "45s"}, {60, "1m0s"}, {65, "1m5s"}, {3600, "1h0m0s"}, {7203, "2h0m3s"},
  };
  for (auto& c : cases) EXPECT_EQ(compactDuration(std::chrono::seconds(c.s)), c.want) << c.s;
}

TEST(Supervisor, MissingExecutableIsLoggedNotRetried) {
  TempAppData env;
  boxCapture boxes;
  std::string saved = exePath;
  exePath = env.dir.path + "\\gibt-es-nicht.exe";
  supervise({});
  exePath = saved;
  std::string s = readFile(env.log());
  EXPECT_NE(s.find("Supervisor: konnte Overlay nicht starten: "), std::string::npos) << s;
  EXPECT_EQ(s.find("starte neu"), std::string::npos);
  EXPECT_TRUE(boxes.texts.empty());
}

// Only the internal error of a start that died before its own code ran is tried again, at most
// three times in all; the caller still reads the last attempt's error.
TEST(Supervisor, OnlyAStartThatDiedInItsStartUpIsTriedAgain) {
  static const struct {
    const char* name;
    std::vector<DWORD> fails;  // the errors of the failing attempts before one that works
    bool works;                // whether an attempt after them works
    bool want;
    int calls;
    DWORD lastError;
  } cases[] = {
      {"works at once", {}, true, true, 1, 0},
      {"internal error, then works", {ERROR_INTERNAL_ERROR}, true, true, 2, 0},
      {"internal error twice, then works", {ERROR_INTERNAL_ERROR, ERROR_INTERNAL_ERROR}, true, true, 3, 0},
      {"internal error three times", {ERROR_INTERNAL_ERROR, ERROR_INTERNAL_ERROR, ERROR_INTERNAL_ERROR}, true, false,
       3, ERROR_INTERNAL_ERROR},
      {"missing file", {ERROR_FILE_NOT_FOUND}, true, false, 1, ERROR_FILE_NOT_FOUND},
      {"internal error, then not runnable", {ERROR_INTERNAL_ERROR, ERROR_BAD_EXE_FORMAT}, true, false, 2,
       ERROR_BAD_EXE_FORMAT},
  };
  for (auto& c : cases) {
    int calls = 0;
    std::vector<DWORD> pauses;
    bool got = startProcess(
        [&]() -> BOOL {
          size_t i = calls++;
          if (i < c.fails.size()) {
            SetLastError(c.fails[i]);
            return FALSE;
          }
          SetLastError(0);
          return c.works;
        },
        [&](DWORD ms) { pauses.push_back(ms); });
    DWORD err = GetLastError();
    EXPECT_EQ(got, c.want) << c.name;
    EXPECT_EQ(calls, c.calls) << c.name;
    if (!c.want) EXPECT_EQ(err, c.lastError) << c.name;
    EXPECT_EQ(pauses, std::vector<DWORD>(calls - 1, 100)) << c.name;
  }
}

// Tasks that end at once beside tasks that keep running: each runs its own function, once. With
// detached std::threads the threads library under load handed one thread record to two new
// threads, and a task ran another's function (or the process died in the library).
TEST(GoSafe, EveryTaskRunsItsOwnFunctionOnce) {
  constexpr int n = 2000;
  std::vector<std::atomic<int>> ran(n);
  std::atomic<int> done{0};
  for (int i = 0; i < n; i++) {
    goSafe("quick", [] {});
    goSafe("counted", [&ran, &done, i] {
      ran[i]++;
      done++;
    });
  }
  ASSERT_TRUE(waitFor([&] { return done.load() >= n; }, std::chrono::seconds(120))) << done.load() << " of " << n;
  for (int i = 0; i < n; i++) EXPECT_EQ(ran[i].load(), 1) << "task " << i;
}
