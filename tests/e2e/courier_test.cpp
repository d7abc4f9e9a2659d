// The courier end to end: the real program in a team on the fake team server, this test as its
// team mate. A parcel the mate throws brings the accept card ("courier_e2e.png"), and the allow
// key saves the identical bytes under the safe name in Downloads\Brelvo Desktop Overlay, with
// Explorer asked to show it through one quoted argument. (A drop handle is memory of the process
// that made it: a WM_DROPFILES posted from here would carry nothing the program can read, so the
// drop is tested in process.)
#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>

#include <filesystem>

#include "base/seal.h"
#include "base/text.h"
#include "base/wide.h"
#include "fakes/faketeam.h"
#include "support/pngio.h"
#include "support/process.h"
#include "support/wintest.h"
#include "win/http.h"
#include "win/mailbox.h"

using namespace testsupport;
using namespace std::chrono_literals;
using nlohmann::json;

namespace {

std::string bytesOf(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; i++) s[i] = char((i * 131 + i / 977) & 0xFF);
  return s;
}

}  // namespace

TEST(CourierE2E, TheAllowKeySavesAMatesFile) {
  fakes::FakeTeamServer fake;
  fake.team.setHoldMs(5000);
  // The mate's side is answered in this process: no request of the test's own waits on a busy machine.
  json made = fake.team.post({{"action", "create"}, {"teamName", "Crew"}, {"name", "Ximena"}});
  ASSERT_TRUE(made.value("ok", false)) << made.dump();
  std::string teamId = made["teamId"], mate = made["memberId"], mateToken = made["token"];
  json joined = fake.team.post({{"action", "join"}, {"code", made["code"]}, {"name", "Quirin"}});
  ASSERT_TRUE(joined.value("ok", false)) << joined.dump();
  std::string me = joined["memberId"];
  auto sealed = dpapiProtect(joined["token"].get<std::string>());
  ASSERT_TRUE(sealed);

  OrviskProcess p;
  std::string texts = p.home.file("panel.txt"), reveal = p.home.file("reveal.txt");
  p.env["ORVISK_PANEL_TEXTS"] = texts;
  p.env["ORVISK_REVEAL_LOG"] = reveal;
  p.env["ORVISK_TEAM_SERVER"] = fake.base();
  p.env["ORVISK_BLOB_BASE"] = fake.base();
  json cfg = {{"hooksAsked", true},       {"tourState", "done"},      {"port", p.port},
              {"teamId", teamId},         {"teamMemberId", me},
              {"teamTokenProtected", base64(*sealed)}, {"teamName", "Crew"},
              {"teamDisplayName", "Quirin"}};
  writeFile(p.configDir() + "\\config.json", cfg.dump(2) + "\n");
  ASSERT_TRUE(p.start());
  HWND msg = p.waitMsgWindow();
  ASSERT_NE(msg, nullptr) << p.log();
  HWND panel = p.waitPanel();
  ASSERT_NE(panel, nullptr) << p.log();
  auto shown = [&] { return readFile(texts); };

  // The mate throws a parcel with a file whose name tries its luck.
  std::string id = "00c0ffee00c0ffee", bytes = bytesOf(9 * (size_t(1) << 20) + 3);
  json urls = json::array();
  for (size_t i = 0, n = 0; i < bytes.size(); i += size_t(4) << 20, n++) {
    fakes::FakeRequest put;
    put.method = "POST";
    put.path = "/api/team";
    put.query = urlQuery({{"fileId", id}, {"index", std::to_string(n)}, {"memberId", mate}, {"teamId", teamId}});
    put.headers["x-token"] = mateToken;
    put.body = bytes.substr(i, size_t(4) << 20);
    auto rep = fake.team.handle(put);
    ASSERT_TRUE(rep);
    json got = json::parse(rep->body, nullptr, false);
    ASSERT_TRUE(got.is_object() && got.value("ok", false)) << rep->body;
    urls.push_back(got["url"]);
  }
  json offer = fake.team.post({{"action", "fileoffer"}, {"teamId", teamId}, {"memberId", mate}, {"token", mateToken},
                               {"fileId", id}, {"note", "Die Zahlen"}, {"name", "Bericht<Q3>.pdf"},
                               {"size", bytes.size()}, {"urls", urls}});
  ASSERT_TRUE(offer.value("ok", false)) << offer.dump();
  fake.team.inject(teamId, mate, "throw", "R|" + mate + "|f:" + id, me);

  ASSERT_TRUE(waitFor([&] { return shown().find("Datei von Ximena: Bericht<Q3>.pdf (9.0 MB)") != std::string::npos; },
                      120s))
      << shown() << p.log();
  EXPECT_NE(shown().find("Die Zahlen"), std::string::npos);
  EXPECT_TRUE(pngio::saveScreen(buildPath("courier_e2e.png")));

  PostMessageW(msg, WM_HOTKEY, hotkeyAllow, 0);
  std::string saved = p.home.path + "\\Downloads\\Brelvo Desktop Overlay\\Bericht_Q3_.pdf";
  EXPECT_TRUE(waitFor([&] { return readFile(saved).size() == bytes.size(); }, 120s)) << p.log();
  EXPECT_TRUE(readFile(saved) == bytes) << "the saved bytes differ";
  EXPECT_TRUE(waitFor([&] { return fake.team.parcel(id) && fake.team.parcel(id)->done; }, 30s));
  EXPECT_TRUE(waitFor([&] { return !readFile(reveal).empty(); }, 30s));
  EXPECT_EQ(readFile(reveal), "explorer.exe /select,\"" + saved + "\"");

  EXPECT_EQ(p.log().find("PANIC"), std::string::npos) << p.log();
  p.quit();
  p.waitExit(30s);
}
