#include <gtest/gtest.h>

#include "bridge/remotepc.h"
#include "discover_fixture.h"

using namespace disktest;

namespace {

// The cloud list's record as the checks read it.
struct cloudEntry {
  std::string Title;
  std::string EnvironmentKind;
  std::vector<std::string> Tags;
};

TEST(MachineTag, FirstMachineTagDecides) {
  struct {
    std::vector<std::string> tags;
    const char* id;
  } cases[] = {
      {{"foo", "machine-id: ABC ", "machine-id:def"}, "abc"},
      {{"machine-id:"}, ""},
      {{"machine-id:   ", "machine-id:x1"}, ""},
      {{"Machine-Id:abc"}, ""},
      {{"xmachine-id:abc", "machine-id:\tÄB-12\n"}, "äb-12"},
      {{}, ""},
  };
  for (auto& c : cases) EXPECT_EQ(machineTag(cloudEntry{"", "bridge", c.tags}), c.id);
}

TEST(MachineGuid, ReadsTheRegistryValue) {
  std::string g = windowsMachineGuid();
  // Wine and Windows both keep one: a GUID of 36 characters.
  EXPECT_EQ(g.size(), 36u) << g;
}

struct machineFixture : claudeFolder {
  std::string guid = "5A1F0000-AAAA-BBBB-CCCC-000000000001";
  machineFixture() {
    updateCfg([](Config* c) { c->localMachineIds = strList{}; });
    setMachineGuidSource([this] { return guid; });
    resetLocalMachines();
  }
  ~machineFixture() {
    setMachineGuidSource(nullptr);
    resetLocalMachines();
  }
  void local(const std::string& id, const std::string& title, bool cloud = false) {
    Session s;
    s.ID = id;
    s.Title = title;
    s.Cloud = cloud;
    putSession(s);
  }
  // As the cloud poll calls them: with the table's lock held.
  void learn(const std::vector<cloudEntry>& list) {
    std::lock_guard lk(sessionState.mu);
    learnLocalMachine(list, sessionState.sessions);
  }
  bool remote(const cloudEntry& e) {
    std::lock_guard lk(sessionState.mu);
    return remoteBridgeSession(e);
  }
};

TEST(RemoteBridge, NothingIsRemoteUntilThisPcIsSeenInTheList) {
  machineFixture f;
  f.local("l1", "Lokale Arbeit");
  std::vector<cloudEntry> list = {{"Anderes", "bridge", {"machine-id:other-pc"}},
                                  {"Noch was", "bridge", {"machine-id:third-pc"}}};
  f.learn(list);
  for (auto& e : list) EXPECT_FALSE(f.remote(e)) << e.Title;
}

TEST(RemoteBridge, GuidOfThisPcMakesOthersRemote) {
  machineFixture f;
  f.local("l1", "Lokale Arbeit");
  cloudEntry mine{"Lokale Arbeit", "bridge", {"machine-id:" + f.guid}};
  cloudEntry other{"Fremd", "Bridge", {"machine-id:Other-PC"}};
  cloudEntry untagged{"Ohne", "bridge", {}};
  f.learn({mine, other, untagged});
  EXPECT_FALSE(f.remote(mine));
  EXPECT_TRUE(f.remote(other));
  EXPECT_FALSE(f.remote(untagged));
  // Once a local session has its title, it is one of ours after all.
  f.local("l2", "  fremd ");
  EXPECT_FALSE(f.remote(other));
  // A cloud session of that title does not count as local.
  {
    std::lock_guard lk(sessionState.mu);
    sessionState.sessions.erase("l2");
  }
  f.local("c1", "Fremd", true);
  EXPECT_TRUE(f.remote(other));
}

TEST(RemoteBridge, LearnsAndSavesIdsByLocalTitle) {
  machineFixture f;
  f.guid = "";  // no GUID: only what is learned
  f.local("l1", " fix LOGIN");
  cloudEntry learnt{"Fix login", "bridge", {"machine-id:NEW-ID"}};
  cloudEntry other{"Etwas anderes", "bridge", {"machine-id:far-away"}};
  cloudEntry notBridge{"Fix login", "cloud", {"machine-id:not-learnt"}};
  f.learn({learnt, other, notBridge});
  ASSERT_TRUE(testsupport::waitFor([] { return getCfg().localMachineIds->size() == 1; }));
  EXPECT_EQ((*getCfg().localMachineIds)[0], "new-id");
  EXPECT_TRUE(f.remote(other));
  EXPECT_FALSE(f.remote(learnt));
  EXPECT_FALSE(f.remote(notBridge));  // its tag is not this PC's, but its title is local

  // An id already saved in other letter case is not saved twice.
  updateCfg([](Config* c) { c->localMachineIds = strList{}; });
  resetLocalMachines();
  f.learn({});  // seeds the set while nothing is saved
  updateCfg([](Config* c) { c->localMachineIds = strList{{"NEW-ID"}}; });
  f.local("l3", "Zweites");
  f.learn({learnt, cloudEntry{"Zweites", "bridge", {"machine-id:second-id"}}});
  ASSERT_TRUE(testsupport::waitFor([] { return getCfg().localMachineIds->size() == 2; }));
  EXPECT_EQ(*getCfg().localMachineIds, (std::vector<std::string>{"NEW-ID", "second-id"}));
}

TEST(RemoteBridge, SavedIdsSeedTheNextRun) {
  machineFixture f;
  f.guid = "";
  updateCfg([](Config* c) { c->localMachineIds = strList{{"SAVED-PC"}}; });
  cloudEntry mine{"egal", "bridge", {"machine-id:saved-pc"}};
  cloudEntry other{"woanders", "bridge", {"machine-id:elsewhere"}};
  f.learn({mine, other});
  EXPECT_FALSE(f.remote(mine));
  EXPECT_TRUE(f.remote(other));
  // A list without any session of this PC: nothing counts as remote.
  f.learn({other});
  EXPECT_FALSE(f.remote(other));
}

}  // namespace
