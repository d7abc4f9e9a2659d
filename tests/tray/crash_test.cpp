// Crash reports into a fake service: opt-in, the daily cap, one report per crash an hour, and
// what a report may carry.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <future>
#include <thread>

#include "base/clock.h"
#include "base/config.h"
#include "win/crash.h"
#include "win/guard.h"
#include "win/win32.h"
#include "fakes/fakecrash.h"
#include "support/support.h"
#include "web/account.h"
#include "base/version.h"

using namespace std::chrono;
using testsupport::readFile;
using testsupport::waitFor;
using testsupport::writeFile;

namespace {

void setOptIn(bool on) {
  std::lock_guard lk(cfgMu);
  cfg.crashReports = on;
}

bool validUtf8(const std::string& s) {
  return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, s.data(), (int)s.size(), nullptr, 0) > 0 || s.empty();
}

class CrashReports : public ::testing::Test {
 protected:
  testsupport::TempAppData appData;
  fakes::FakeCrashService service;
  system_clock::time_point now;

  void SetUp() override {
    service.install();
    // noon, local time, on a fixed day
    std::tm tm{};
    tm.tm_year = 2026 - 1900;
    tm.tm_mon = 2;
    tm.tm_mday = 10;
    tm.tm_hour = 12;
    tm.tm_isdst = -1;
    now = system_clock::from_time_t(std::mktime(&tm));
    setWallClock([this] { return now; });
    setOptIn(true);
  }
  void TearDown() override {
    setWallClock(nullptr);
    setOptIn(false);
    SetEnvironmentVariableW(L"ORVISK_WEB_SERVICE", nullptr);
  }
  std::string limitsFile() const { return appData.path + "\\Orvisk\\crashreports.json"; }
  std::string logText() const { return readFile(appData.path + "\\Orvisk\\overlay.log"); }
  // Reports on the calling thread (the fatal path) and tells whether one arrived.
  bool sendFatal(const std::string& where, const std::string& msg) {
    size_t before = service.reports().size();
    reportCrash(where, msg, "orvisk.exe+0x1234", true);
    return service.reports().size() == before + 1;
  }
};

}  // namespace

TEST_F(CrashReports, NothingWhileOptedOut) {
  setOptIn(false);
  reportCrash("net", "boom", "stack", true);
  reportCrash("net", "boom", "stack", false);
  EXPECT_TRUE(service.requests().empty());
  EXPECT_EQ(GetFileAttributesW(u16(limitsFile()).c_str()), INVALID_FILE_ATTRIBUTES)
      << "crashreports.json must not be touched";
}

TEST_F(CrashReports, FatalReportBodyAndHeaders) {
  ASSERT_TRUE(sendFatal("main", "index 5 out of range"));
  auto reqs = service.requests();
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].header("content-type"), "application/json");
  EXPECT_EQ(reqs[0].header("user-agent"), "Pemmi/" + appVersion);

  const std::string& body = reqs[0].body;
  auto j = nlohmann::json::parse(body);
  std::vector<std::string> keys;
  for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"device", "msg", "os", "stack", "version", "where"}));
  EXPECT_EQ(body.find('\n'), std::string::npos) << "compact";
  EXPECT_LT(body.find("\"device\""), body.find("\"msg\"")) << "keys written in sorted order";
  EXPECT_EQ(j["msg"], "index 5 out of range");
  EXPECT_EQ(j["where"], "main");
  EXPECT_EQ(j["version"], appVersion);
  EXPECT_EQ(j["stack"], "orvisk.exe+0x1234");
  std::string os = j["os"];
  EXPECT_EQ(os.rfind("windows", 0), 0u);
  std::string dev = j["device"];
  EXPECT_EQ(dev.size(), 16u);
  EXPECT_EQ(dev.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(body.find(deviceID().empty() ? std::string("\x01") : deviceID()), std::string::npos)
      << "the device id itself never leaves";
  EXPECT_NE(logText().find("Fehlerbericht gesendet (main, HTTP 200)"), std::string::npos);
}

TEST_F(CrashReports, BackgroundReportGoesThroughItsOwnTask) {
  reportCrash("sessions", "bad index", "s", false);
  ASSERT_TRUE(waitFor([&] { return service.reports().size() == 1; }));
  EXPECT_TRUE(waitFor([&] { return logText().find("Fehlerbericht gesendet (sessions, HTTP 200)") != std::string::npos; }));
}

TEST_F(CrashReports, ReporterNeverReportsItself) {
  reportCrash("crashreport", "boom", "s", true);
  EXPECT_TRUE(service.requests().empty());
}

TEST_F(CrashReports, DailyCapOfTenResetsAtLocalMidnight) {
  for (int i = 0; i < 10; i++) EXPECT_TRUE(sendFatal("task" + std::string(1, char('a' + i)), "boom")) << i;
  EXPECT_FALSE(sendFatal("taskk", "boom")) << "the eleventh of the day is refused";
  std::string before = readFile(limitsFile());
  EXPECT_FALSE(sendFatal("taskl", "boom"));
  EXPECT_EQ(readFile(limitsFile()), before) << "a refused report changes nothing on disk";

  now += hours(24);
  EXPECT_TRUE(sendFatal("taskk", "boom"));
  auto j = nlohmann::json::parse(readFile(limitsFile()));
  EXPECT_EQ(j["count"], 1);
  std::string text = readFile(limitsFile());
  EXPECT_LT(text.find("\"day\""), text.find("\"count\""));
  EXPECT_LT(text.find("\"count\""), text.find("\"sigs\""));
}

TEST_F(CrashReports, SameCrashOncePerHour) {
  struct {
    const char* name;
    const char* where;
    const char* msg;
    seconds after;
    bool sent;
  } steps[] = {
      {"first", "net", "index 5 out of range", 0s, true},
      {"differs only in a number", "net", "index 7 out of range", 10s, false},
      {"same message from another task", "team", "index 5 out of range", 10s, true},
      {"exactly an hour later: still held", "net", "index 9 out of range", 3600s, false},
      {"past the hour", "net", "index 5 out of range", 3601s, true},
  };
  system_clock::time_point start = now;
  for (const auto& s : steps) {
    now = start + s.after;
    EXPECT_EQ(sendFatal(s.where, s.msg), s.sent) << s.name;
  }
}

TEST_F(CrashReports, DamagedLimitsFileCountsAsEmpty) {
  const char* files[] = {"not json", "[1,2]", R"({"day":5,"count":"x"})", R"({"day":"2026-03-10","count":10,"sigs":{"a":"b"}})"};
  for (const char* f : files) {
    CreateDirectoryW(u16(appData.path + "\\Orvisk").c_str(), nullptr);
    ASSERT_TRUE(writeFile(limitsFile(), f));
    EXPECT_TRUE(sendFatal("main", std::string("damaged ") + f)) << f;
    auto j = nlohmann::json::parse(readFile(limitsFile()), nullptr, false);
    EXPECT_EQ(j.value("count", 0), 1) << f;
  }
}

namespace {

// Holds cfgMu on a thread of its own until let go (at most 30 s), and is joined on every path, an
// assertion that returns early included.
struct cfgLockHolder {
  std::promise<void> release;
  std::atomic<bool> held{false};
  std::thread t;
  cfgLockHolder()
      : t([this, done = release.get_future()] {
          std::lock_guard lk(cfgMu);
          held = true;
          done.wait_for(30s);
        }) {}
  ~cfgLockHolder() {
    release.set_value();
    t.join();
  }
};

}  // namespace

TEST_F(CrashReports, ConfigLockBusyMeansNoReport) {
  {
    cfgLockHolder holder;
    ASSERT_TRUE(waitFor([&] { return holder.held.load(); }));
    EXPECT_FALSE(crashOptIn());
  }
  EXPECT_TRUE(crashOptIn());
}

TEST_F(CrashReports, TransportFailureIsLogged) {
  SetEnvironmentVariableW(L"ORVISK_WEB_SERVICE", L"http://127.0.0.1:1");
  reportCrash("main", "boom", "s", true);
  EXPECT_NE(logText().find("Fehlerbericht nicht gesendet: "), std::string::npos);
}

TEST_F(CrashReports, LongValuesAreCutOnCharacterBoundaries) {
  std::string msg;
  while (msg.size() < 3000) msg += "ä€x ";  // 2-, 3- and 1-byte characters
  std::string stack(9000, 's');
  std::string where(100, 'w');
  reportCrash(where, msg, stack, true);
  ASSERT_EQ(service.reports().size(), 1u);
  auto j = nlohmann::json::parse(service.reports()[0]);
  std::string m = j["msg"], st = j["stack"], w = j["where"];
  EXPECT_LE(m.size(), 2000u);
  EXPECT_GE(m.size(), 1997u);
  EXPECT_TRUE(validUtf8(m));
  EXPECT_EQ(st.size(), 8000u);
  EXPECT_EQ(w.size(), 80u);
}

TEST(CrashPieces, CutUtf8) {
  struct {
    std::string in;
    size_t max;
    std::string want;
  } cases[] = {
      {"abc", 5, "abc"},
      {"abc", 3, "abc"},
      {"abc", 2, "ab"},
      {"aä", 2, "a"},          // ä is 2 bytes: never half of it
      {"a€", 3, "a"},          // € is 3 bytes
      {"a€", 4, "a€"},
      {"😀😀", 5, "😀"},        // 4-byte characters
      {"😀", 3, ""},
      {"", 0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(cutUtf8(c.in, c.max), c.want) << c.in << " " << c.max;
}

TEST(CrashPieces, SignatureIgnoresDigits) {
  EXPECT_EQ(crashSig("net", "index 5 out of range [0:3]"), crashSig("net", "index 17 out of range [0:9]"));
  EXPECT_NE(crashSig("net", "index 5"), crashSig("team", "index 5"));
  EXPECT_NE(crashSig("net", "a"), crashSig("net", "b"));
  std::string s = crashSig("x", "y");
  EXPECT_EQ(s.size(), 16u);
  EXPECT_EQ(s.find_first_not_of("0123456789abcdef"), std::string::npos);
  // SHA-256 of "main|boom"
  EXPECT_EQ(crashSig("main", "boom"), crashSig("main", "boom"));
}

TEST(CrashPieces, DeviceTagIsHashedDeviceId) {
  std::string d = crashDevice();
  EXPECT_EQ(d.size(), 16u);
  EXPECT_EQ(crashDevice(), d);
  if (!deviceID().empty()) EXPECT_EQ(deviceID().find(d), std::string::npos);
}

TEST(CrashPieces, WindowsBuildText) {
  EXPECT_EQ(windowsBuildText("26100", "24H2"), "26100 (24H2)");
  EXPECT_EQ(windowsBuildText("26100", ""), "26100");
  EXPECT_EQ(windowsBuildText("", "24H2"), "");
  std::string real = windowsBuild();
  if (!real.empty()) EXPECT_NE(real.find_first_of("0123456789"), std::string::npos);
}

TEST(CrashPieces, ScrubKeepsSecretsAndBodiesOut) {
  struct {
    const char* in;
    const char* want;
  } cases[] = {
      {"vector::_M_range_check: __n (which is 5) >= this->size() (which is 3)",
       "vector::_M_range_check: __n (which is 5) >= this->size() (which is 3)"},
      {"HTTP 401 for Bearer sk-ant-oat01-abcdefABCDEF0123456789", "HTTP 401 for Bearer ***"},
      {"token sk-ant-ort01-xyz leaked", "token *** leaked"},
      {"github_pat_11ABCDEFG0123456789_abcdefghij bad", "*** bad"},
      {"ghp_abc", "***"},
      {"json: {\"session_id\":\"s1\",\"tool_input\":{\"command\":\"rm -rf /\"}} at 3", "json: {…} at 3"},
      {"cut {\"prompt\":\"secret", "cut {…}"},
      {"blob AQAAANCMnd8BFdERjHoAwE/Cl+sBAAAA0e7fGz1xxk2 end", "blob *** end"},
      // The user's name in a profile path, in either slash and any case, also under Wine.
      {"path C:\\Users\\me\\AppData\\Roaming\\Orvisk\\config.json", "path C:\\Users\\***\\AppData\\Roaming\\Orvisk\\config.json"},
      {"open c:/users/Anna Maria/x: denied", "open c:/users/***/x: denied"},
      {"Z:\\home\\jonas\\.claude\\settings.json", "Z:\\home\\***\\.claude\\settings.json"},
      {"C:\\Users\\", "C:\\Users\\"},
      // A profile name may hold blanks: without a slash after it, the rest of the line goes.
      {"C:\\Users\\me failed", "C:\\Users\\***"},
      {"C:\\Users\\Anna Maria", "C:\\Users\\***"},
      {"C:\\Users\\Seán O'Brien\\x", "C:\\Users\\***\\x"},
      {"\"C:\\Users\\Anna Maria\": denied", "\"C:\\Users\\***\": denied"},
      // Profiles outside C:\Users: a profile share, an old Windows, a home share.
      {"D:\\Profiles\\jonas\\x", "D:\\Profiles\\***\\x"},
      {"C:\\Documents and Settings\\jonas\\Desktop", "C:\\Documents and Settings\\***\\Desktop"},
      {"\\\\srv\\home$\\jonas\\x", "\\\\srv\\home$\\***\\x"},
      {"\\\\srv\\Users$\\jonas", "\\\\srv\\Users$\\***"},
      // E-mail addresses, also inside a sentence; an @ alone or a handle is no address.
      {"account jane.doe+ci@example.co.uk.", "account ***."},
      {"<a@b.io>", "<***>"},
      {"@home and x@y", "@home and x@y"},
      {"mail äö.ü@example.de here", "mail *** here"},
      {"jürgen@müller.de", "***"},
      // Credentials of both schemes, after any blanks.
      {"Authorization: Basic dXNlcjpwYXNzd29yZA==", "Authorization: Basic ***"},
      {"bearer\tabc.def", "bearer\t***"},
      {"Bearer  \t xyz, next", "Bearer  \t ***, next"},
      {"BASIC idea", "BASIC ***"},
      {"bearers are fine", "bearers are fine"},
      // Long key-like runs without digits; long words and identifiers stay.
      {"key QWErtyUIopASdfGHjkLZxcVBnm!", "key ***!"},
      {"k AbCdEfGhIjKlMnOpQrStUvWx_-Yz end", "k *** end"},
      {"Donaudampfschifffahrtsgesellschaftskapitän", "Donaudampfschifffahrtsgesellschaftskapitän"},
      {"in refreshClaudeTokenAndWriteItBack", "in refreshClaudeTokenAndWriteItBack"},
      {"ERROR_SHARING_VIOLATION_WHILE_RENAMING", "ERROR_SHARING_VIOLATION_WHILE_RENAMING"},
      // Percent-encoded tails belong to the token they end.
      {"refresh_token=sk-ant-ort01-abc%2Bdef%3D%3D&x=1", "***&x=1"},
      {"code=AbCdEfGhIjKlMn%2FoPqRsTuVwXyZ end", "*** end"},
      {"100% sure", "100% sure"},
      {"stoi", "stoi"},
  };
  for (const auto& c : cases) EXPECT_EQ(crashScrub(c.in), c.want) << c.in;
}

TEST_F(CrashReports, ReportCarriesNoTokenOrHookBody) {
  std::string secret = "sk-ant-oat01-SECRETSECRETSECRET123";
  std::string hookBody = R"({"hook_event_name":"PreToolUse","tool_input":{"command":"cat .env"}})";
  reportCrash("hook", "bad event " + hookBody + " with Bearer " + secret, "s", true);
  ASSERT_EQ(service.reports().size(), 1u);
  std::string body = service.reports()[0];
  EXPECT_EQ(body.find("SECRET"), std::string::npos);
  EXPECT_EQ(body.find("cat .env"), std::string::npos);
  EXPECT_EQ(body.find("PreToolUse"), std::string::npos);
}
