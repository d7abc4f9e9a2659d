// The hook installer roles and the hook server of the real orvisk.exe.
#include <gtest/gtest.h>

#include <windows.h>

#include "support/hookclient.h"
#include "support/process.h"

using namespace testsupport;
using namespace std::chrono_literals;

namespace {
std::wstring w(const std::string& s) { return std::wstring(s.begin(), s.end()); }
void portConfig(OrviskProcess& p) {
  CreateDirectoryW(w(p.appData()).c_str(), nullptr);
  CreateDirectoryW(w(p.configDir()).c_str(), nullptr);
  writeFile(p.configDir() + "\\config.json", "{\n  \"port\": " + std::to_string(p.port) + "\n}\n");
}
void claudeDir(OrviskProcess& p) {
  CreateDirectoryW(w(p.claudeDir()).c_str(), nullptr);
}
}  // namespace

TEST(Bridge, InstallRolesKeepForeignSettingsAndRefuseBrokenFiles) {
  static const struct {
    const char* name;
    std::string before;
    DWORD installCode;
    bool unchanged;
  } cases[] = {
      {"bom and foreign hook",
       "\xEF\xBB\xBF{\"model\":\"opus\",\"hooks\":{\"Stop\":[{\"hooks\":[{\"type\":\"command\",\"command\":\"x\"}]}]}}",
       0, false},
      {"broken", "{\"model\": ", 1, true},
  };
  for (auto& c : cases) {
    OrviskProcess p;
    portConfig(p);
    claudeDir(p);
    std::string settings = p.claudeDir() + "\\settings.json";
    writeFile(settings, c.before);
    ASSERT_TRUE(p.start({"--install", "--quiet"}));
    EXPECT_EQ(p.waitExit(60s).value_or(99), c.installCode) << c.name << "\n" << p.log();
    std::string after = readFile(settings);
    if (c.unchanged) {
      EXPECT_EQ(after, c.before) << c.name;
      EXPECT_NE(p.log().find("Hooks installieren fehlgeschlagen: "), std::string::npos) << p.log();
      continue;
    }
    EXPECT_NE(after.find("\"model\": \"opus\""), std::string::npos) << after;
    EXPECT_NE(after.find("\"command\": \"x\""), std::string::npos) << after;
    EXPECT_NE(after.find("127.0.0.1:" + std::to_string(p.port) + "/orvisk/hook"), std::string::npos) << after;
    EXPECT_EQ(readFile(settings + ".bak-orvisk"), c.before);

    OrviskProcess u;
    u.env = p.env;
    ASSERT_TRUE(u.start({"--uninstall", "--quiet"}, &p));
    EXPECT_EQ(u.waitExit(60s).value_or(99), 0u) << p.log();
    std::string removed = readFile(settings);
    EXPECT_EQ(removed.find("/orvisk/hook"), std::string::npos) << removed;
    EXPECT_NE(removed.find("\"command\": \"x\""), std::string::npos) << removed;
  }
}

TEST(Bridge, RunningProgramServesHooksAndAnswersHeldRequestsAtQuit) {
  OrviskProcess p;
  portConfig(p);
  claudeDir(p);
  // Hooks already present, so start-up asks nothing.
  writeFile(p.configDir() + "\\config.json",
            "{\n  \"port\": " + std::to_string(p.port) + ",\n  \"hooksAsked\": true\n}\n");
  ASSERT_TRUE(p.start());
  ASSERT_NE(p.waitMsgWindow(), nullptr) << p.log();

  std::optional<httpReply> ping;
  ASSERT_TRUE(waitFor([&] { return (ping = httpCall(p.port, "GET", "/orvisk/ping")).has_value(); }, 30s));
  EXPECT_EQ(ping->body, "ok");
  EXPECT_EQ(postHook(p.port, {{"session_id", "e2e-1"},
                              {"hook_event_name", "UserPromptSubmit"},
                              {"prompt", "hallo"},
                              {"cwd", "C:\\e2e"}}),
            200);

  rawConn held(p.port);
  ASSERT_TRUE(held.send(hookRequest(p.port, {{"session_id", "e2e-1"},
                                             {"hook_event_name", "PermissionRequest"},
                                             {"tool_name", "Bash"},
                                             {"tool_input", {{"command", "ls"}}}})));
  // Nothing comes back while the request is held.
  EXPECT_FALSE(held.read(1500ms).has_value());

  ASSERT_TRUE(p.quit());
  auto r = held.read(60s);
  ASSERT_TRUE(r) << "no reply before the program ended\n" << p.log();
  EXPECT_EQ(r->status, 200);
  EXPECT_EQ(r->header("Content-Type"), "application/json");
  EXPECT_EQ(r->body, "");
  EXPECT_EQ(p.waitExit(60s).value_or(99), 0u);
}
