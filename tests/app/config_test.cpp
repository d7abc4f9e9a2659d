#include "base/config.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "base/jsonin.h"
#include "win/secrets.h"
#include "support/golden.h"
#include "support/support.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Points APPDATA at a fresh folder for one test.
struct ConfigTest : ::testing::Test {
  testsupport::TempAppData tmp;
  std::string dir() const { return tmp.file("Orvisk"); }
  std::string file() const { return tmp.file("Orvisk\\config.json"); }
  void writeConfig(const std::string& text) {
    fs::create_directories(fs::u8path(dir()));
    ASSERT_TRUE(testsupport::writeFile(file(), text));
  }
  Config loadText(const std::string& text) {
    writeConfig(text);
    return loadConfig();
  }
  std::vector<std::string> filesInDir() const {
    std::vector<std::string> r;
    for (auto& e : fs::directory_iterator(fs::u8path(dir()))) r.push_back(e.path().filename().string());
    std::sort(r.begin(), r.end());
    return r;
  }
  // The damaged config.json kept aside beside it ("" when none).
  std::string keptAside() const {
    std::string found;
    for (const std::string& n : filesInDir())
      if (n.rfind("config.json.bad-", 0) == 0) {
        EXPECT_EQ(found, "") << "a second file kept aside: " << n;
        found = dir() + "\\" + n;
      }
    return found;
  }
};

// Reads a file the way the program does, letting a writer replace it meanwhile.
std::string readShared(const std::string& path) {
  HANDLE h = CreateFileW(fs::u8path(path).wstring().c_str(), GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return "";
  std::string out;
  char buf[8192];
  DWORD got = 0;
  while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got) out.append(buf, got);
  CloseHandle(h);
  return out;
}

// A field's value as the file would hold it (null when omitted).
json valueOf(const Config& c, const std::string& key) {
  json j = json::parse(configJSON(c, false));
  return j.contains(key) ? j[key] : json();
}

}  // namespace

TEST_F(ConfigTest, PathsFollowAppData) {
  EXPECT_EQ(configDir(), tmp.path + "\\Orvisk");
  EXPECT_EQ(configPath(), tmp.path + "\\Orvisk\\config.json");
  EXPECT_FALSE(fs::exists(fs::u8path(dir())));  // nothing is created by asking
}

TEST_F(ConfigTest, NoFileGivesDefaultsAndFirstSaveWritesThem) {
  Config c = loadConfig();
  EXPECT_EQ(c.port, 47821);
  EXPECT_EQ(c.hotkey, "Ctrl+Shift+Space");
  EXPECT_EQ(c.species, "pemmi");
  EXPECT_EQ(c.teamPollMs, 1000);
  EXPECT_EQ(c.netSlowMs, 250);
  EXPECT_EQ(c.seasonMode, "auto");
  EXPECT_EQ(c.updateRepo, kUpdateRepo);
  EXPECT_TRUE(c.projects.present());
  EXPECT_FALSE(fs::exists(fs::u8path(file())));

  saveConfig(c);
  json j = json::parse(testsupport::readFile(file()));
  EXPECT_EQ(j["port"], 47821);
  EXPECT_EQ(j["fontFace"], "Segoe UI");
  EXPECT_EQ(j["species"], "pemmi");
  EXPECT_FALSE(j.contains("pranksOff"));  // omit keys are left out while empty
  EXPECT_FALSE(j.contains("projects"));
}

TEST_F(ConfigTest, LoadRules) {
  static const struct {
    const char* file;
    const char* key;
    const char* expected;  // JSON of the value after load
  } cases[] = {
      {R"({})", "port", "47821"},
      {R"({"port": 0})", "port", "47821"},
      {R"({"port": 70000})", "port", "47821"},
      {R"({"port": -5})", "port", "47821"},
      {R"({"port": 65535})", "port", "65535"},
      {R"({"port": 1})", "port", "1"},
      {R"({"opacity": 10})", "opacity", "40"},
      {R"({"opacity": 999})", "opacity", "255"},
      {R"({"width": 100})", "width", "260"},
      {R"({"width": 901})", "width", "900"},
      {R"({"teamPollSeconds": 2})", "teamPollMs", "1000"},
      {R"({"teamPollSeconds": 10})", "teamPollMs", "10000"},
      {R"({"teamPollSeconds": 5})", "teamPollMs", "5000"},
      {R"({"teamPollSeconds": 9000000000000000000})", "teamPollMs", "60000"},
      {R"({"teamPollMs": 100})", "teamPollMs", "500"},
      {R"({"teamPollMs": 90000})", "teamPollMs", "60000"},
      {R"({"teamPollMs": 2500, "teamPollSeconds": 10})", "teamPollMs", "2500"},
      {R"({"netSlowMs": 0})", "netSlowMs", "250"},
      {R"({"netSlowMs": 400})", "netSlowMs", "400"},
      {R"({"updateRepo": ""})", "updateRepo", "\"brelvo/desktop-overlay\""},
      {R"({"updateRepo": "brelvo/orvisk"})", "updateRepo", "\"brelvo/desktop-overlay\""},
      {R"({"updateRepo": "someone/fork"})", "updateRepo", "\"someone/fork\""},
      {R"({"fontSize": 8})", "fontSize", "9"},
      {R"({"fontSize": 30})", "fontSize", "24"},
      {R"({"permissionTimeoutSeconds": 1})", "permissionTimeoutSeconds", "10"},
      {R"({"permissionTimeoutSeconds": 5000})", "permissionTimeoutSeconds", "3000"},
      {R"({"mouseKey": "Ctrl+Shift+F7"})", "mouseKey", "\"\""},
      {R"({"mouseKey": "nonsense"})", "mouseKey", "\"\""},
      {R"({"allowKey": "Ctrl+Foo"})", "allowKey", "\"Ctrl+Shift+F9\""},
      {R"({"emoteWave": ""})", "emoteWave", "\"\""},
      {R"({"toggleKey": "alt+f8"})", "toggleKey", "\"alt+f8\""},
      {R"({"hotkey": "Ctrl+Ctrl+"})", "hotkey", "\"Ctrl+Shift+Space\""},
      {R"({"denyKey": "Strg+Control+X"})", "denyKey", "\"Ctrl+Shift+F10\""},
      {R"({"emoteHeart": "Ctrl++"})", "emoteHeart", "\"Ctrl++\""},
      {R"({"mouseKey": "Ctrl+Shift+F6"})", "mouseKey", "\"Ctrl+Shift+F6\""},
      {R"({"seasonDeco": false})", "seasonMode", "\"off\""},
      {R"({"seasonDeco": true})", "seasonMode", "\"auto\""},
      {R"({"seasonDeco": false, "seasonMode": "snow"})", "seasonMode", "\"snow\""},
      {R"({"radius": -3})", "radius", "0"},
      {R"({"radius": 41})", "radius", "40"},
      {R"({"volume": -1})", "volume", "0"},
      {R"({"volume": 101})", "volume", "100"},
      {R"({"usageWarn1": 5})", "usageWarn1", "10"},
      {R"({"usageWarn1": 100})", "usageWarn1", "99"},
      {R"({"usageWarn1": 80, "usageWarn2": 50})", "usageWarn2", "80"},
      {R"({"usageWarn1": 5, "usageWarn2": 7})", "usageWarn2", "10"},
      {R"({"usageWarn2": 150})", "usageWarn2", "100"},
      {R"({"usagePollSeconds": 10})", "usagePollSeconds", "30"},
      {R"({"usagePollSeconds": 1000})", "usagePollSeconds", "900"},
      {R"({"walkSize": 1})", "walkSize", "2"},
      {R"({"walkSize": 7})", "walkSize", "6"},
      {R"({"mascotScale": 1})", "mascotScale", "2"},
      {R"({"mascotScale": 5})", "mascotScale", "4"},
      {R"({"walkMinutes": 4})", "walkMinutes", "30"},
      {R"({"walkMinutes": 5})", "walkMinutes", "5"},
      {R"({"mascotName": "  Pemmi \t"})", "mascotName", "\"Pemmi\""},
      {R"({"mascotName": "abcdefghijklmnopqrstuvwxy"})", "mascotName", "\"abcdefghijklmnopqrst\""},
      {R"({"mascotName": "äöüäöüäöüäöüäöüäöüäöüäöü"})", "mascotName", "\"äöüäöüäöüäöüäöüäöüäö\""},
      {R"({"mascotName": "\u00a0Bo\u3000"})", "mascotName", "\"Bo\""},
      {R"({"maxSessions": 0})", "maxSessions", "5"},
      {R"({"maxSessions": 1})", "maxSessions", "1"},
      {R"({"hotkey": ""})", "hotkey", "\"Ctrl+Shift+Space\""},
      {R"({"hotkey": "Ctrl+Foo"})", "hotkey", "\"Ctrl+Shift+Space\""},
      {R"({"hotkey": "strg+umschalt+k"})", "hotkey", "\"strg+umschalt+k\""},
      {R"({"marginX": -40})", "marginX", "0"},
      {R"({"maxSessions": 9223372036854775807})", "maxSessions", "10"},
      {R"({"breakMinutes": 200000000})", "breakMinutes", "1440"},
      {R"({"needsAt": 9223372036854775807})", "needsAt", "4102444800"},
      {R"({"mediaX": -2147483648})", "mediaX", "-100000"},
  };
  for (const auto& c : cases) {
    Config got = loadText(c.file);
    EXPECT_EQ(valueOf(got, c.key), json::parse(c.expected)) << c.file;
  }
  Config none = loadText("{}");
  EXPECT_TRUE(none.projects.present());
  EXPECT_TRUE(none.projects->empty());
}

TEST_F(ConfigTest, WrongTypesKeepTheirDefaultsOnly) {
  static const struct {
    const char* file;
    const char* key;
    const char* expected;
  } cases[] = {
      {R"({"port": "5000"})", "port", "47821"},
      {R"({"port": 5000, "opacity": "x"})", "port", "5000"},
      {R"({"port": 5000, "opacity": "x"})", "opacity", "200"},
      {R"({"opacity": 120.5, "width": 400})", "opacity", "200"},
      {R"({"opacity": 120.5, "width": 400})", "width", "400"},
      {R"({"walks": 0, "blink": false})", "walks", "true"},
      {R"({"walks": 0, "blink": false})", "blink", "false"},
      {R"({"theme": 5, "accent": "mint"})", "theme", "\"brelvo\""},
      {R"({"theme": 5, "accent": "mint"})", "accent", "\"mint\""},
      {R"({"mediaX": 5000000000, "mediaY": -7})", "mediaX", "null"},
      {R"({"mediaX": 5000000000, "mediaY": -7})", "mediaY", "-7"},
      {R"({"port": 18446744073709551615})", "port", "47821"},
      {R"({"port": null, "fontSize": 12})", "port", "47821"},
      {R"({"port": null, "fontSize": 12})", "fontSize", "12"},
      {R"({"extraUpdateRepos": "a/b"})", "extraUpdateRepos", "null"},
      {R"({"extraUpdateRepos": ["a/b", 3, null, "c/d"]})", "extraUpdateRepos", R"(["a/b","c/d"])"},
      {R"({"projects": [1, 2]})", "projects", "null"},
      {R"({"projects": {"web": {"alias": 5, "hidden": true}}})", "projects", R"({"web":{"hidden":true}})"},
      {R"({"playPending": {"pet": 3, "feed": "x"}})", "playPending", R"({"pet":3})"},
      {R"({"teams": [{"id": "t1", "name": 7}, "x"]})", "teams",
       R"([{"id":"t1","memberId":"","tokenProtected":"","name":""}])"},
      {R"({"playState": null, "acctMe": {"a": [1, 2]}})", "playState", "null"},
      {R"({"playState": null, "acctMe": {"a": [1, 2]}})", "acctMe", R"({"a":[1,2]})"},
  };
  for (const auto& c : cases) {
    Config got = loadText(c.file);
    EXPECT_EQ(valueOf(got, c.key), json::parse(c.expected)) << c.file << " " << c.key;
  }
}

TEST_F(ConfigTest, KeysMatchIgnoringLetterCaseAndUnknownKeysAreDropped) {
  Config c = loadText(R"({"PORT": 5001, "fontsize": 14, "MascotName": "Bo", "noSuchKey": 1,
                          "projects": {"p": {"ALIAS": "x", "LastSeen": 9}}, "Teams": [{"MemberID": "m"}]})");
  EXPECT_EQ(c.port, 5001);
  EXPECT_EQ(c.fontSize, 14);
  EXPECT_EQ(c.mascotName, "Bo");
  EXPECT_EQ(c.projects->at("p").alias, "x");
  EXPECT_EQ(c.projects->at("p").lastSeen, 9);
  ASSERT_EQ(c.teams->size(), 1u);
  EXPECT_EQ(c.teams->at(0).memberId, "m");

  saveConfig(c);
  std::string text = testsupport::readFile(file());
  EXPECT_EQ(text.find("noSuchKey"), std::string::npos);
  EXPECT_EQ(text.find("PORT"), std::string::npos);
  EXPECT_NE(text.find("\"port\": 5001"), std::string::npos);
}

TEST_F(ConfigTest, UnreadableFilesGiveDefaults) {
  static const struct {
    std::string text;
    bool keptAside;
    int64_t port = 47821;  // the port of a file that did not load is kept
  } cases[] = {
      {"", false},
      {"  \r\n", false},
      {"null", false},
      {R"({"port": 5000, "opacity": 1)", true, 5000},             // truncated
      {std::string("\x00\x01\xff\xfe{binary\x00", 10), true},  // binary
      {"[1, 2, 3]", true},
      {"\"text\"", true},
  };
  for (const auto& c : cases) {
    writeConfig(c.text);
    Config got = loadConfig();
    EXPECT_EQ(got.port, c.port) << c.text;
    EXPECT_EQ(got.opacity, 200) << c.text;
    std::string kept = keptAside();
    if (c.keptAside) {
      // the damaged bytes survive next to the fresh file, under config.json.bad-<time>
      ASSERT_FALSE(kept.empty()) << c.text;
      EXPECT_EQ(testsupport::readFile(kept), c.text);
      EXPECT_EQ(fs::path(fs::u8path(kept)).filename().string().rfind("config.json.bad-", 0), 0u) << kept;
      EXPECT_FALSE(fs::exists(fs::u8path(file())));
      saveConfig(got);
      EXPECT_EQ(testsupport::readFile(kept), c.text);
      fs::remove(fs::u8path(kept));
    } else {
      EXPECT_EQ(kept, "") << c.text;
      EXPECT_TRUE(fs::exists(fs::u8path(file())));
    }
  }
  EXPECT_EQ(keptAside(), "");
}

// A file nested deeper than the reader takes is kept aside, but the port the hooks point at and
// the game identity come along; only plain members at the top level count.
TEST_F(ConfigTest, RefusedFileKeepsPortAndIdentity) {
  const std::string deep = std::string(kJsonMaxDepth + 1, '[') + std::string(kJsonMaxDepth + 1, ']');
  const std::string acct(32, 'a'), sec(64, 'b');
  Config got = loadText(R"({"port": 48001, "opacity": 90, "playState": {"pad": )" + deep + R"(, "port": 5},)" +
                        "\n  \"acct\": \"" + acct + "\", \"sec\": \"" + sec + "\", \"teams\": [{\"port\": 6}]}");
  EXPECT_NE(keptAside(), "");
  EXPECT_EQ(got.port, 48001);
  EXPECT_EQ(got.acct, acct);
  EXPECT_EQ(got.sec, sec);
  EXPECT_EQ(got.opacity, 200);
  saveConfig(got);
  Config again = loadConfig();
  EXPECT_EQ(again.port, 48001);
  EXPECT_EQ(again.acct, acct);
  EXPECT_EQ(again.sec, sec);
}

// Every key says whether it travels with an export, so a new key cannot slip into one unasked.
TEST_F(ConfigTest, EveryKeyIsClassifiedForExport) {
  std::vector<std::string> keys = configKeys();
  ASSERT_GT(keys.size(), 100u);
  for (const std::string& k : keys) EXPECT_TRUE(configKeyPortable(k).has_value()) << k;
  EXPECT_FALSE(configKeyPortable("noSuchKey").has_value());
  EXPECT_FALSE(configKeyPortable("Port").has_value());  // the lists name keys as the file spells them
}

// A backup, sync or virus scanner holding config.json without sharing at start-up: the program
// runs on defaults but never saves them over the user's file, and says so once.
TEST_F(ConfigTest, LockedFileAtStartUpKeepsItsBytes) {
  const std::string text = R"({"port": 5000, "sec": "", "mascotName": "Kiki"})";
  writeConfig(text);
  HANDLE h = CreateFileW(fs::u8path(file()).wstring().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  Config c = loadConfig();
  EXPECT_EQ(c.port, 47821);
  EXPECT_TRUE(takeConfigUnreadable());
  EXPECT_FALSE(takeConfigUnreadable()) << "told once";
  c.opacity = 99;
  saveConfig(c);  // as start-up and every change do
  CloseHandle(h);
  saveConfig(c);  // readable again, but nothing has read it yet
  EXPECT_EQ(testsupport::readFile(file()), text);
  EXPECT_EQ(keptAside(), "");

  // Once a load reads it, saving works again.
  Config again = loadConfig();
  EXPECT_EQ(again.port, 5000);
  EXPECT_FALSE(takeConfigUnreadable());
  again.opacity = 99;
  saveConfig(again);
  EXPECT_EQ(json::parse(testsupport::readFile(file()))["opacity"], 99);
}

// A config.json saved by an editor in the Windows code page keeps its names; one with a damaged
// byte keeps the rest. Either way the original bytes are kept aside and the file is UTF-8 after.
TEST_F(ConfigTest, FilesThatAreNotUtf8KeepTheirTextsAndAreKeptAside) {
  const struct {
    const char* why;
    std::string text;
    std::string name, alias;
  } cases[] = {
      {"code page", "{\"mascotName\": \"J\xfcrgen\", \"port\": 5002, \"projects\": {\"p\": {\"alias\": \"Gr\xf6\xdf" "e\"}}}",
       "Jürgen", "Größe"},
      {"damaged UTF-8", "{\"mascotName\": \"Bo\xe4r\", \"port\": 5002, \"projects\": {\"p\": {\"alias\": \"Größe\"}}}",
       "Bo\xEF\xBF\xBDr", "Größe"},
  };
  for (auto& tc : cases) {
    SCOPED_TRACE(tc.why);
    Config c = loadText(tc.text);
    EXPECT_EQ(c.port, 5002);
    EXPECT_EQ(c.mascotName, tc.name);
    EXPECT_EQ(c.projects->at("p").alias, tc.alias);
    std::string kept = keptAside();
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(testsupport::readFile(kept), tc.text);
    fs::remove(fs::u8path(kept));
    Config again = loadConfig();  // the file is UTF-8 now: nothing more is kept aside
    EXPECT_EQ(again.mascotName, tc.name);
    EXPECT_EQ(again.projects->at("p").alias, tc.alias);
    EXPECT_EQ(keptAside(), "");
  }
}

// A record touching every kind of value, written byte for byte as tests/golden/config.json.
// After an intended format change: ORVISK_UPDATE_GOLDEN=1 test_app.exe --gtest_filter=*Golden*
TEST_F(ConfigTest, GoldenFile) {
  Config c = defaultConfig();
  c.port = 5005;
  c.mascotName = "Pemmi \"der Große\"";
  c.extraUpdateRepos = strList({"a/b", "c/d"});
  c.species = "";       // omitted, reads back as "pemmi"
  c.pranksOff = true;   // an omit key that is set
  c.prankCount = 0;     // an omit key that is empty
  c.mediaX = -1200;
  auto& p = c.projects.edit();
  p["zeta"].alias = "Z";
  p["alpha"].hidden = true;
  p["alpha"].lastSeen = 1700000000;
  p["mid"] = ProjectCfg{};
  c.teams = teamList({TeamEntry{"t1", "m1", "dG9r", "Team Eins"}});
  c.playPending = countMap({{"walk", 2}, {"feed", 1}});
  c.playOutbox = cow<playBatch>(playBatch{7, {{"z", 1}, {"a", 2}}, "2026-12-14"});
  c.playState = rawJson(json::parse(R"({"level": 3, "coins": 120, "items": ["head:cap"]})"));
  c.outfits = outfitList({hubOutfit{"Sommer", "pemmi", "", "head:cap"}});
  c.shopSeenNew = strList(std::vector<std::string>{});
  c.acctMe = rawJson(json());

  std::string text = configJSON(c, false);
  golden::expectText("config.json", text);
  EXPECT_NE(text.back(), '\n');

  saveConfig(c);
  EXPECT_EQ(testsupport::readFile(file()), text);  // sec and mobileCode are empty: nothing protected
  EXPECT_FALSE(fs::exists(fs::u8path(file() + ".tmp")));

  // and it reads back as the same record, with the load rules applied
  Config back = loadConfig();
  Config expect = c;
  applyLoadRules(expect);
  expect.species = "pemmi";  // omitted while empty, so the default comes back
  EXPECT_EQ(configJSON(back, false), configJSON(expect, false));
  EXPECT_EQ(back.species, "pemmi");
}

TEST_F(ConfigTest, SecretsAreProtectedOnDiskAndPlainInMemory) {
  Config c = defaultConfig();
  c.sec = "s3cret-identity";
  c.mobileCode = "123-456";
  saveConfig(c);
  std::string text = testsupport::readFile(file());
  EXPECT_EQ(text.find("s3cret-identity"), std::string::npos);
  EXPECT_EQ(text.find("123-456"), std::string::npos);
  json j = json::parse(text);
  ASSERT_TRUE(j["sec"].is_string());
  EXPECT_NE(j["sec"], "");

  Config back = loadConfig();
  EXPECT_EQ(back.sec, "s3cret-identity");
  EXPECT_EQ(back.mobileCode, "123-456");
}

TEST_F(ConfigTest, SecretsOfOlderFilesAndOfOtherUsers) {
  // Damage a real protected blob after its header: it still looks protected but cannot be opened.
  auto blob = dpapiProtect("gone");
  ASSERT_TRUE(blob);
  std::string broken = *blob;
  broken[broken.size() - 1] ^= 0x55;
  broken[broken.size() / 2] ^= 0x55;
  static const char b64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string enc;
  for (size_t i = 0; i < broken.size(); i += 3) {
    uint32_t v = uint8_t(broken[i]) << 16;
    if (i + 1 < broken.size()) v |= uint8_t(broken[i + 1]) << 8;
    if (i + 2 < broken.size()) v |= uint8_t(broken[i + 2]);
    enc += b64[(v >> 18) & 63];
    enc += b64[(v >> 12) & 63];
    enc += i + 1 < broken.size() ? b64[(v >> 6) & 63] : '=';
    enc += i + 2 < broken.size() ? b64[v & 63] : '=';
  }

  static const struct {
    std::string stored;
    std::string plain;  // what the program works with
  } cases[] = {
      {"plain-old-secret", "plain-old-secret"},  // earlier versions stored it as it is
      {"aGVsbG8=", "aGVsbG8="},                   // base64, but not a protected blob
      {enc, ""},                                  // protected, but not for us: never used as plain
  };
  for (const auto& c : cases) {
    Config got = loadText(json{{"sec", c.stored}, {"port", 5003}}.dump());
    EXPECT_EQ(got.sec, c.plain) << c.stored;
    EXPECT_EQ(got.port, 5003);
    saveConfig(got);
    std::string stored = json::parse(testsupport::readFile(file()))["sec"];
    if (c.plain.empty()) {
      EXPECT_EQ(stored, c.stored);  // written back untouched, not lost
    } else {
      EXPECT_NE(stored, c.stored);  // now protected
      EXPECT_EQ(loadConfig().sec, c.plain);
    }
  }
}

TEST_F(ConfigTest, OlderCopySavedLateDoesNotWin) {
  Config older = defaultConfig();
  older.port = 1111;
  Config newer = older;  // copied later
  newer.port = 2222;
  saveConfig(newer);
  saveConfig(older);
  EXPECT_EQ(loadConfig().port, 2222);
  Config newest = older;
  saveConfig(newest);
  EXPECT_EQ(loadConfig().port, 1111);
}

TEST_F(ConfigTest, Accessors) {
  setCfg(defaultConfig());
  EXPECT_TRUE(fs::exists(fs::u8path(file())));

  // a copy belongs to the caller, also its lists and maps
  Config mine = getCfg();
  mine.projects.edit()["p"].alias = "mine";
  mine.port = 9;
  EXPECT_EQ(getCfg().projects->count("p"), 0u);
  EXPECT_EQ(getCfg().port, 47821);

  fs::remove(fs::u8path(file()));
  Config same = updateCfg([](Config*) {});
  EXPECT_TRUE(fs::exists(fs::u8path(file())));  // saved even when nothing changed
  EXPECT_EQ(configJSON(same, false), configJSON(getCfg(), false));

  Config after = updateCfg([](Config* c) {
    c->projects.edit()["web"].alias = "W";
    c->statDone++;
  });
  EXPECT_EQ(after.projects->at("web").alias, "W");
  EXPECT_EQ(loadConfig().projects->at("web").alias, "W");
  EXPECT_EQ(mine.projects->at("p").alias, "mine");  // untouched by the live change

  applyCfgBG([](Config* c) { c->statPets = 42; });
  EXPECT_EQ(getCfg().statPets, 42);
  EXPECT_EQ(loadConfig().statPets, 42);
}

TEST_F(ConfigTest, TwoThreadsUpdating) {
  setCfg(defaultConfig());
  const int n = 60;
  std::atomic<bool> stop{false};
  std::atomic<int> badReads{0}, mixed{0};
  std::thread reader([&] {
    while (!stop) {
      Config c = getCfg();
      if (c.marginX != c.marginY) mixed++;  // both change together
      std::string t = readShared(file());
      if (!t.empty() && !json::accept(t)) badReads++;
      // one look per change, so the writers are not locked out of the file
      testsupport::waitFor([&] { return stop || getCfg().marginX != c.marginX; });
    }
  });
  auto work = [&](bool first) {
    for (int i = 0; i < n; i++)
      updateCfg([&](Config* c) {
        (first ? c->statDone : c->statPets)++;
        c->marginX++;
        c->marginY++;
      });
  };
  std::thread a(work, true), b(work, false);
  a.join();
  b.join();
  stop = true;
  reader.join();
  EXPECT_EQ(badReads, 0);
  EXPECT_EQ(mixed, 0);
  Config disk = loadConfig();
  EXPECT_EQ(disk.statDone, n);
  EXPECT_EQ(disk.statPets, n);
  Config live = getCfg();
  applyLoadRules(live);
  EXPECT_EQ(configJSON(disk, false), configJSON(live, false));
}

TEST(Scale, Table) {
  static const struct {
    double scale;
    int64_t n;
    int32_t px;
  } cases[] = {{1.25, 14, 18}, {1.5, 12, 18}, {1.0, 7, 7}, {1.0, 0, 0}, {2.0, 0, 0}, {1.75, 3, 5}, {1.25, 6, 8}};
  double was = dpiScale;
  for (const auto& c : cases) {
    dpiScale = c.scale;
    EXPECT_EQ(sc(c.n), c.px) << c.scale << " " << c.n;
  }
  dpiScale = was;
}
