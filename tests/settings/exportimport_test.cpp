// Export, import and reset of the settings: the file format, all-or-nothing imports, what never
// travels, clamping, and resets that touch only their area.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <nlohmann/json.hpp>

#include "base/config.h"
#include "win/win32.h"
#include "settings/exportimport.h"
#include "settings/settings.h"
#include "support/support.h"
#include "team/team.h"

using testsupport::readFile;
using testsupport::writeFile;

namespace {

// A configuration with something in every kind of key that must stay on this PC.
Config privateConfig() {
  // Starts from the defaults and fills every key that must stay on this PC, so a test can see
  // whether an export or an import touched them.
  Config c = defaultConfig();
  c.port = 50123;
  c.x = 11;
  c.y = 22;
  c.statDone = 9;
  c.teamServer = "https://team.example";
  c.teamId = "t1";
  c.teams = std::vector<TeamEntry>{{"t1", "m1", "tok", "Team"}};
  c.updateRepo = "someone/else";
  c.extraUpdateRepos = std::vector<std::string>{"evil/repo"};
  c.playState = nlohmann::json{{"level", 3}};
  c.acctEmail = "a@b.c";
  return c;
}

// Each test gets its own app-data folder and a default live record. Every message box is recorded
// and answered with OK, and the file dialog returns whatever `picked` holds.
class ExportImport : public ::testing::Test {
 protected:
  testsupport::TempAppData appData{true};
  std::vector<std::string> boxes;
  std::string picked;

  void SetUp() override {
    {
      std::lock_guard lk(cfgMu);
      // The live record is shared with other threads, so it is replaced under cfgMu.
      cfg = defaultConfig();
    }
    setMessageBoxHook([this](const std::string& t, const std::string&, UINT) {
      boxes.push_back(t);
      return IDOK;
    });
    // An empty `picked` acts as a cancelled dialog.
    setFileDialogHook([this](bool, const std::string&, const std::string&) { return picked; });
  }
  // The hooks are cleared so that no later test inherits these fakes.
  void TearDown() override {
    setMessageBoxHook(nullptr);
    setFileDialogHook(nullptr);
  }
};

TEST_F(ExportImport, TheExportFileHoldsSortedTravellingKeysAndAStamp) {
  Config c = privateConfig();
  c.theme = "light";
  // The second argument is stored as the value of _orviskExport.
  std::string text = exportText(c, "v1.2.3 2026-12-15");
  ASSERT_FALSE(text.empty());
  // The text ends at the closing brace with no newline and is indented by two spaces.
  EXPECT_NE(text.back(), '\n');
  EXPECT_EQ(text.substr(0, 4), "{\n  ");
  auto doc = nlohmann::json::parse(text);
  EXPECT_EQ(doc["_orviskExport"], "v1.2.3 2026-12-15");
  EXPECT_EQ(doc["theme"], "light");
  for (const char* k : {"port", "x", "y", "statDone", "teamServer", "teamId", "teams", "updateRepo",
                        "extraUpdateRepos", "playState", "acctEmail", "sec"})
    EXPECT_FALSE(doc.contains(k)) << k;
  std::string prev;
  // prev starts empty, which sorts before any key, so the loop checks that the keys rise strictly.
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    EXPECT_LT(prev, it.key());
    prev = it.key();
  }
}

TEST_F(ExportImport, ARoundTripKeepsEveryExcludedKeyOfTheTarget) {
  Config source = defaultConfig();
  source.theme = "light";
  source.hotkey = "Ctrl+Alt+K";
  source.walkMinutes = 45;
  Config target = privateConfig();
  // importOver lays the file over the target and reports success; keys the file leaves out, or
  // never takes, keep the target's values.
  ASSERT_TRUE(importOver(exportText(source, "v 2026-12-15"), target));
  EXPECT_EQ(target.theme, "light");
  EXPECT_EQ(target.hotkey, "Ctrl+Alt+K");
  EXPECT_EQ(target.walkMinutes, 45);
  Config kept = privateConfig();
  EXPECT_EQ(target.port, kept.port);
  EXPECT_EQ(target.x, kept.x);
  EXPECT_EQ(target.statDone, kept.statDone);
  EXPECT_EQ(target.teamServer, kept.teamServer);
  EXPECT_EQ(*target.teams, *kept.teams);
  EXPECT_EQ(target.updateRepo, kept.updateRepo);
  EXPECT_EQ(*target.extraUpdateRepos, *kept.extraUpdateRepos);
  EXPECT_EQ(target.playState, kept.playState);
  EXPECT_EQ(target.acctEmail, kept.acctEmail);
}

TEST_F(ExportImport, ImportIsAllOrNothing) {
  struct {
    const char* why;
    std::string text;
    bool ok;
  } cases[] = {
      {"empty object", "{}", true},
      {"array", "[1, 2]", false},
      {"no JSON", "theme = dark", false},
      {"a wrong type rejects every key", R"({"theme": "light", "fontSize": "big"})", false},
      {"addresses and ports are ignored, the rest taken",
       R"({"theme": "light", "port": 1234, "Port": 99, "teamServer": "http://evil", "updateRepo": "evil/x",
           "extraUpdateRepos": ["evil/y"], "teams": [{"id": "x"}], "noSuchKey": 1, "_orviskExport": "v"})",
       true},
  };
  // Every case starts from the private configuration. A rejected file must leave it whole, and an
  // accepted one may change only the theme.
  for (const auto& k : cases) {
    Config c = privateConfig();
    bool ok = importOver(k.text, c);
    EXPECT_EQ(ok, k.ok) << k.why;
    Config want = privateConfig();
    // The wrong-type case contains "light" but is rejected, so the theme is expected to change
    // only when the import succeeds.
    if (k.text.find("light") != std::string::npos && k.ok) want.theme = "light";
    EXPECT_EQ(configJSON(c, false), configJSON(want, false)) << k.why;
  }
}

// What belongs to this PC or to the game's progress never comes in with a file from elsewhere.
TEST_F(ExportImport, ImportTakesNoCountersProgressOrMachineFacts) {
  // Counters, progress, per-machine facts and window positions. The import takes only the theme
  // from them.
  const char* text = R"({"theme": "light", "localMachineIds": ["{other-pc}"], "ballCatches": 10,
      "secretClaims": "a,b", "secretSpins": 3, "luckyDay": "2026-12-01", "luckyPlan": 4, "luckyShown": 4,
      "hunger": 5, "energy": 5, "fun": 5, "needsAt": 9, "moments": "ufo", "prankMonth": "2026-12",
      "prankCount": 3, "hubSeenOwned": 7, "feedbackAt": 5, "shopSignDay": "x", "shopOpenDay": "x",
      "shopSeenNew": ["a"], "shopDailyKey": "k", "recapShown": "2026", "tourState": "done",
      "noticeSeen": "n1", "crashReports": true, "mediaX": 5, "mediaY": 6, "mediaPosSet": true})";
  Config c = privateConfig();
  ASSERT_TRUE(importOver(text, c));
  Config want = privateConfig();
  want.theme = "light";
  EXPECT_EQ(configJSON(c, false), configJSON(want, false));
}

// The import reader keeps to the nesting bound: a file of brackets is no settings file.
TEST_F(ExportImport, ADeepFileIsRefusedQuickly) {
  // 200000 nested brackets inside one value; the import must return false and leave the
  // configuration as it was.
  const size_t depth = 200000;
  std::string text = R"({"theme": "light", "pixelHat": )" + std::string(depth, '[') + std::string(depth, ']') + "}";
  Config c = privateConfig();
  EXPECT_FALSE(importOver(text, c));
  EXPECT_EQ(configJSON(c, false), configJSON(privateConfig(), false));
}

TEST_F(ExportImport, AnImportedFileIsClampedSavedAndKeepsBackgroundChanges) {
  picked = appData.file("in.json");
  // Width 2000 and opacity 10 are out of range; the checks below expect them clamped to 900 and
  // 40.
  ASSERT_TRUE(writeFile(picked, R"({"width": 2000, "opacity": 10, "theme": "light"})"));
  std::atomic<bool> stop{false};
  std::atomic<int> bumps{0};
  // Keeps raising statDone through updateCfg while the import runs, to test that the import merges
  // into the live record instead of overwriting counters.
  std::thread counter([&] {
    while (!stop) {
      updateCfg([](Config* c) { c->statDone++; });
      bumps++;
    }
  });
  // Waits until the counter is running before the import, and lets it run on afterwards, so the
  // increments surround the import.
  testsupport::waitFor([&] { return bumps > 5; });
  importSettings();
  testsupport::waitFor([&] { return bumps > 20; });
  stop = true;
  counter.join();
  Config now = getCfg();
  EXPECT_EQ(now.width, 900);
  EXPECT_EQ(now.opacity, 40);
  EXPECT_EQ(now.theme, "light");
  EXPECT_EQ(now.statDone, bumps.load());  // no increment was lost to the import
  // A successful import shows no message box.
  EXPECT_TRUE(boxes.empty());
  // The file on disk holds the imported theme, so the import also saved.
  auto saved = nlohmann::json::parse(readFile(configPath()));
  EXPECT_EQ(saved["theme"], "light");
}

TEST_F(ExportImport, AFileThatFailsChangesNothing) {
  struct {
    std::string content;
    std::string box;
  } cases[] = {
      {R"({"fontSize": "big", "theme": "light"})", "Das ist keine gültige Einstellungsdatei."},
      {std::string((4 << 20) + 1, ' '), "Die Datei ist zu groß für eine Einstellungsdatei (höchstens 4 MiB)."},
  };
  for (const auto& k : cases) {
    boxes.clear();
    picked = appData.file("bad.json");
    ASSERT_TRUE(writeFile(picked, k.content));
    std::string before = configJSON(getCfg(), false);
    importSettings();
    EXPECT_EQ(configJSON(getCfg(), false), before);
    EXPECT_EQ(boxes, std::vector<std::string>{k.box});
  }
  picked = "";  // cancelled: nothing at all
  importSettings();
  // The single box is left over from the last failed case, so a cancelled dialog adds no message.
  EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(ExportImport, ExportWritesTheWholeFileOrSaysWhy) {
  picked = appData.file("Orvisk-Einstellungen.json");
  // The existing file is far longer than an export, so parsing the result as an object shows it
  // was replaced entirely, with no leftover tail.
  ASSERT_TRUE(writeFile(picked, std::string(100000, 'x')));  // an older, longer file
  teamMsg = "Willkommen im Team!";
  exportSettings();
  // Without exceptions, a parse failure yields a discarded value, which fails is_object.
  auto doc = nlohmann::json::parse(readFile(picked), nullptr, false);
  ASSERT_TRUE(doc.is_object());
  EXPECT_TRUE(doc.contains("_orviskExport"));
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(teamMsg, "");  // the Team page's result line goes with a successful export
  teamMsg = "Willkommen im Team!";
  // The folders in this path do not exist, so the write fails and exactly one box must explain
  // why.
  picked = appData.file("no\\such\\folder\\x.json");
  exportSettings();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_FALSE(boxes[0].empty());
  EXPECT_EQ(teamMsg, "Willkommen im Team!");  // a failed one changes nothing else
  // teamMsg is global, so it is cleared for the tests that follow.
  teamMsg.clear();
}

TEST_F(ExportImport, AResetTouchesOnlyItsArea) {
  Config def = defaultConfig();
  auto changed = [] {
    Config c = defaultConfig();
    c.theme = "light";        // look
    c.mascotName = "Lotte";   // mascot
    c.walkMinutes = 90;       // behavior
    c.volume = 3;             // sound
    c.hotkey = "Ctrl+Alt+K";  // keys
    c.showUsage = !c.showUsage;  // content
    c.petMode = true;         // in no group
    c.language = "en";
    c.projects.edit()["web"].alias = "W";
    return c;
  };
  struct {
    std::string area;
    bool theme, name, walk, volume, hotkey, usage, projects;
  } cases[] = {
      {"look", true, false, false, false, false, false, false},
      {"mascot", false, true, false, false, false, false, false},
      {"behavior", false, false, true, false, false, false, false},
      {"sound", false, false, false, true, false, false, false},
      {"keys", false, false, false, false, true, false, false},
      {"content", false, false, false, false, false, true, false},
      {"all", true, true, true, true, true, true, true},
      {"nothing", false, false, false, false, false, false, false},
  };
  for (const auto& k : cases) {
    Config c = changed();
    // resetKeys puts the keys of one area back to the values of def; "all" resets every area, and
    // a name that is no area resets nothing.
    resetKeys(c, def, k.area);
    EXPECT_EQ(c.theme == def.theme, k.theme) << k.area;
    EXPECT_EQ(c.mascotName == def.mascotName, k.name) << k.area;
    EXPECT_EQ(c.walkMinutes == def.walkMinutes, k.walk) << k.area;
    EXPECT_EQ(c.volume == def.volume, k.volume) << k.area;
    EXPECT_EQ(c.hotkey == def.hotkey, k.hotkey) << k.area;
    EXPECT_EQ(c.showUsage == def.showUsage, k.usage) << k.area;
    // Projects are emptied only by the "all" reset.
    EXPECT_EQ(c.projects->empty(), k.projects) << k.area;
    EXPECT_EQ(c.language == def.language, k.area == "all") << k.area;
    // petMode belongs to no area, so even "all" keeps it.
    EXPECT_TRUE(c.petMode) << k.area;
  }
}

}  // namespace
