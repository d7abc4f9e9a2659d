// Claude Code's settings.json before and after installing and removing the hooks.
#include <gtest/gtest.h>

#include "win/guard.h"
#include "bridge/install.h"
#include "bridge_fixture.h"

namespace {

// Settings with a leading BOM, unrelated members, a foreign command hook, one Stop group at
// another local URL, one already at the hook path on port 1234, an unknown event and a statusLine
// holding <&>; the backup checks compare it byte for byte.
const char* const foreignSettings =
    "\xEF\xBB\xBF{\n"
    "  \"model\": \"opus\",\n"
    "  \"permissions\": {\"allow\": [\"Bash(ls:*)\"], \"deny\": []},\n"
    "  \"hooks\": {\n"
    "    \"PreToolUse\": [{\"matcher\": \"Bash\", \"hooks\": [{\"type\": \"command\", \"command\": \"guard.sh\"}]}],\n"
    "    \"Stop\": [{\"hooks\": [{\"type\": \"http\", \"url\": \"http://127.0.0.1:9999/other\"}]},\n"
    "             {\"hooks\": [{\"type\": \"http\", \"url\": \"http://127.0.0.1:1234/orvisk/hook\", \"timeout\": 5}]}],\n"
    "    \"CustomEvent\": [{\"hooks\": [{\"type\": \"command\", \"command\": \"x\"}]}]\n"
    "  },\n"
    "  \"statusLine\": {\"type\": \"command\", \"command\": \"echo <&>\"}\n"
    "}\n";

// Changes only the port and permission timeout from the defaults, the two values hooksInstalled
// must match exactly.
Config cfgWith(int port, int timeout) {
  Config c = defaultConfig();
  c.port = port;
  c.permissionTimeoutSeconds = timeout;
  return c;
}

}  // namespace

class installTest : public tableTest {
 protected:
  std::string settings() { return claude.file("settings.json"); }
  std::string backup() { return claude.file("settings.json.bak-orvisk"); }
  // Casts each byte to wchar_t, so only ASCII paths widen correctly.
  static std::wstring w(const std::string& p) { return std::wstring(p.begin(), p.end()); }
  bool exists(const std::string& p) { return GetFileAttributesW(w(p).c_str()) != INVALID_FILE_ATTRIBUTES; }
};

// Every start state ends in the same golden file; a backup appears only when a file existed before
// an install, so the second of two installs makes one.
TEST_F(installTest, freshEmptyAndRepeatedInstall) {
  static const struct {
    const char* name;
    const char* before;  // nullptr: no file at all
    int installs;
    bool backup;
  } cases[] = {
      {"no file", nullptr, 1, false},
      {"empty file", "", 1, true},
      {"blank file", " \r\n", 1, true},
      {"bom only", "\xEF\xBB\xBF", 1, true},
      {"twice", nullptr, 2, true},
  };
  for (auto& c : cases) {
    // Both files are deleted first so no case sees the previous case's result.
    DeleteFileW(w(settings()).c_str());
    DeleteFileW(w(backup()).c_str());
    if (c.before) testsupport::writeFile(settings(), c.before);
    for (int i = 0; i < c.installs; i++) {
      auto err = installHooks(cfgWith(47821, 300));
      // The streamed message is evaluated only on failure, so err is dereferenced only when it
      // holds a value.
      ASSERT_FALSE(err.has_value()) << c.name << ": " << err->message();
    }
    expectGolden("install_fresh.json", testsupport::readFile(settings()));
    EXPECT_EQ(exists(backup()), c.backup) << c.name;
    EXPECT_TRUE(hooksInstalled(cfgWith(47821, 300))) << c.name;
  }
}

// An emptied settings.json (a failed write of another tool) must not wipe the backup: it may be
// the only copy of the user's settings left.
TEST_F(installTest, emptySettingsNeverReachAFilledBackup) {
  static const char* const empties[] = {"", " \r\n\t", "\xEF\xBB\xBF", "\xEF\xBB\xBF\n"};
  for (const char* e : empties) {
    // Each round refills the backup with real settings and empties the settings file before both
    // install and uninstall, so every step starts from the same pair.
    testsupport::writeFile(backup(), foreignSettings);
    testsupport::writeFile(settings(), e);
    ASSERT_FALSE(installHooks(cfgWith(47821, 300)).has_value()) << e;
    EXPECT_EQ(testsupport::readFile(backup()), foreignSettings) << "after install over " << e;
    testsupport::writeFile(settings(), e);
    ASSERT_FALSE(uninstallHooks().has_value()) << e;
    EXPECT_EQ(testsupport::readFile(backup()), foreignSettings) << "after uninstall over " << e;
    // Neither step may leave a temporary sibling of either file behind.
    EXPECT_FALSE(exists(backup() + ".tmp"));
    EXPECT_FALSE(exists(settings() + ".tmp"));
  }
}

TEST_F(installTest, foreignSettingsAndHooksAreKept) {
  testsupport::writeFile(settings(), foreignSettings);
  ASSERT_FALSE(installHooks(cfgWith(47821, 300)).has_value());
  expectGolden("install_foreign.json", testsupport::readFile(settings()));
  // The backup holds the unparsed original bytes, BOM included, not a re-serialised copy.
  EXPECT_EQ(testsupport::readFile(backup()), foreignSettings);

  std::string installed = testsupport::readFile(settings());
  ASSERT_FALSE(uninstallHooks().has_value());
  expectGolden("uninstall_foreign.json", testsupport::readFile(settings()));
  // Uninstall backs up the file it replaces, which by now is the installed version, not the
  // original.
  EXPECT_EQ(testsupport::readFile(backup()), installed);
  EXPECT_FALSE(hooksInstalled(cfgWith(47821, 300)));
}

TEST_F(installTest, uninstallDropsAnEmptiedHooksMember) {
  ASSERT_FALSE(installHooks(cfgWith(47821, 300)).has_value());
  ASSERT_FALSE(uninstallHooks().has_value());
  // Once its only groups are removed the emptied hooks member goes too, leaving an empty object
  // and a newline.
  EXPECT_EQ(testsupport::readFile(settings()), "{}\n");
}

TEST_F(installTest, brokenFileIsNeverRewritten) {
  // Cases: a truncated object, a top-level array, invalid content after a BOM, and a 100000-level
  // nesting.
  const std::string broken[] = {
      "{\"model\": \"opus\",", "[1, 2]", "\xEF\xBB\xBF{nope}",
      // Deep enough to run a thread's stack out in any recursive copy: refused before parsing.
      "{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}"};
  for (const std::string& b : broken) {
    SCOPED_TRACE(b.substr(0, 20));
    DeleteFileW(w(backup()).c_str());
    testsupport::writeFile(settings(), b);
    auto err = installHooks(cfgWith(47821, 300));
    ASSERT_TRUE(err.has_value()) << b;
    EXPECT_NE(err->message().find(settings() + " ist kein gültiges JSON: "), std::string::npos) << err->message();
    // Uninstall must fail on the same file; neither call may change a byte of it or create a
    // backup.
    EXPECT_TRUE(uninstallHooks().has_value()) << b;
    EXPECT_EQ(testsupport::readFile(settings()), b);
    EXPECT_FALSE(exists(backup())) << b;
    EXPECT_FALSE(hooksInstalled(cfgWith(47821, 300)));
  }
  // The deep case is refused by a depth check that writes this log line before any parsing.
  EXPECT_NE(testsupport::readFile(logPath()).find("settings.json: refused, nested deeper than"), std::string::npos);
}

TEST_F(installTest, installedOnlyForTheSamePortAndWaitingTime) {
  ASSERT_FALSE(installHooks(cfgWith(47821, 300)).has_value());
  static const struct {
    int port, timeout;
    bool installed;
  } cases[] = {{47821, 300, true}, {47821, 600, false}, {47822, 300, false}, {4782, 300, false}};
  // Port 4782 is a prefix of 47821, so a prefix match would wrongly count it as installed.
  for (auto& c : cases) EXPECT_EQ(hooksInstalled(cfgWith(c.port, c.timeout)), c.installed) << c.port << " " << c.timeout;

  // A new port replaces the old groups instead of adding to them.
  ASSERT_FALSE(installHooks(cfgWith(50000, 600)).has_value());
  EXPECT_TRUE(hooksInstalled(cfgWith(50000, 600)));
  auto s = nlohmann::json::parse(testsupport::readFile(settings()));
  // After the port change every event must hold exactly one group, so the old groups were removed
  // rather than kept beside the new ones.
  for (auto& [ev, groups] : s["hooks"].items()) {
    ASSERT_EQ(groups.size(), 1u) << ev;
    auto& h = groups[0]["hooks"][0];
    EXPECT_EQ(h["url"], "http://127.0.0.1:50000/orvisk/hook");
    // PermissionRequest's timeout follows the configured wait, 600 giving 615; every other event
    // gets 5.
    EXPECT_EQ(h["timeout"], ev == "PermissionRequest" ? 615 : 5) << ev;
  }
}
