// The Team page's Post section in a team on the fake team server: the note editor's cut, the
// recipient choice, the firework switch, "Anhang entfernen", the file choice, and the received
// parcels with their buttons ("post_section.png" shows the page).
#include <gtest/gtest.h>

#include "base/config.h"
#include "bridge/state.h"
#include "fakes/faketeam.h"
#include "pagerig.h"
#include "settings/pages.h"
#include "support/support.h"
#include "team/courier.h"
#include "team/team.h"
#include "team/teamstate.h"
#include "win/tables.h"

using namespace setkit;
using namespace std::chrono_literals;

namespace {

std::optional<inboxItem> entryNamed(const std::string& from, const std::string& name) {
  for (auto& e : inboxCopy())
    if (e.from == from && e.name == name && e.loaded) return e;
  return std::nullopt;
}

// A parcel offered on the fake as a mate would, filed in the inbox and loaded.
void receive(const std::string& note, const std::string& name) {
  std::string id = newFileID();
  nlohmann::json offer = {{"action", "fileoffer"}, {"fileId", id}, {"note", note}, {"name", name},
                          {"size", name.empty() ? 0 : 2048}, {"urls", nlohmann::json::array()}};
  addCredentials(offer);
  ASSERT_TRUE(teamCall(offer).ok());
  addInbox(id, "Ben", "ben");
  ASSERT_TRUE(testsupport::waitFor([&] { return entryNamed("Ben", name).has_value(); }, 30s));
}

}  // namespace

TEST(PostSection, NoteRecipientFireworkAndInbox) {
  PageRig rig("team", 940, 1900);  // tall enough to show the Post section below the members
  fakes::FakeTeamServer fake;
  updateCfg([&](Config* c) { c->teamServer = fake.base() + "/"; });
  ASSERT_EQ(teamCreate("Crew", "Ana"), std::nullopt);
  {
    std::lock_guard lk(teamMu);
    int64_t now = 1'000'000'000;
    teamState.serverNow = now;
    teamState.members = {teamMember{getCfg().teamMemberId, "Ana", "idle", "", now},
                         teamMember{"b", "Ben", "idle", "", now}, teamMember{"c", "Cem", "idle", "", now}};
  }
  ASSERT_TRUE(rig.has("Post – Notizen & Dateien werfen"));
  EXPECT_FALSE(rig.has("Empfänger")) << "no recipient without a note or file";

  // The editor cuts at 300 characters and keeps line breaks as LF.
  rig.type("postnote", std::string(400, 'x'));
  ASSERT_TRUE(getAttach());
  EXPECT_EQ(getAttach()->note, std::string(300, 'x'));
  rig.type("postnote", "Hallo\r\nBen");
  EXPECT_EQ(getAttach()->note, "Hallo\nBen");

  ASSERT_EQ(rig.regions("Empfänger").size(), 2u) << "one per online mate";
  rig.click("Empfänger", 1);
  EXPECT_EQ(getAttach()->target, "c");
  rig.click("Feuerwerk mitgeben");
  EXPECT_TRUE(getAttach()->firework);

  receive("Kaffee?", "");
  receive("", "setup.exe");
  ASSERT_TRUE(rig.has("Eingegangene Post (2)"));
  rig.png("post_section.png");
  rig.pngEnglish("en_post.png");
  updateCfg([](Config* c) { c->language = "de"; });

  // The file choice: a cancelled dialog changes nothing, a folder is refused.
  int asked = 0;
  std::string answer;
  setPickFileHook([&] {
    asked++;
    return answer;
  });
  rig.click("Datei mitgeben", 0);
  EXPECT_EQ(getAttach()->name, "");
  answer = rig.appData.path;
  rig.click("Datei mitgeben", 0);
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(testsupport::waitFor([] {
    for (auto& t : sessionState.snapshot().toasts)
      if (t.Text == "Das ist keine Datei.") return true;
    return false;
  }));
  setPickFileHook({});

  // "Anhang entfernen" takes note, file and firework at once.
  rig.click("Datei mitgeben", 1);
  EXPECT_FALSE(getAttach());
  EXPECT_FALSE(rig.has("Empfänger"));

  for (const auto& e : inboxCopy()) removeInbox(e.fileID);
  fake.team.close();
  resetTeamState();
}
