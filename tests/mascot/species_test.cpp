// Species look-ups, the remote list's checks, and its download from a fake team server.
#include <gtest/gtest.h>
#include <windows.h>

#include <nlohmann/json.hpp>

#include "base/i18n.h"
#include "win/win32.h"
#include "fakes/fakehttp.h"
#include "itemart/bodies.h"
#include "mascot/breeds.h"
#include "support/support.h"

using nlohmann::json;

namespace {

// Checks species look-ups, which remote pet entries are accepted, and how the remote list is
// downloaded and cached. pet() builds one entry that passes every check, and file() wraps entries
// into the {"pets": [...]} document that setRemotePets takes and the fake server hands out.
// remoteKeys() reads back only the entries that follow the built-ins. SpeciesTest empties the
// remote list after each test so none leaks into the next, and PetsServer also points APPDATA and
// ORVISK_TEAM_SERVER at a temporary folder and the fake server. blob is the body used throughout:
// 12 rows of 15 columns.
const std::vector<std::string> blob = {
    "...#########...", "..###########..", ".#############.", "###############", "###############", "##ww#####ww####",
    "#pp#########pp#", "###############", "###############", ".#############.", ".###.......###.", ".DDD.......DDD."};

// The defaults give a valid entry, so a case can override a single field to make exactly one thing
// wrong.
json pet(const std::string& key, const std::string& name = "Klecks", std::vector<std::string> rows = blob) {
  return json{{"key", key}, {"name", name}, {"nameEn", "Blob"}, {"fur", "mint"}, {"rows", rows}};
}

std::string file(const std::vector<json>& pets) { return json{{"pets", pets}}.dump(); }

// This relies on allPets listing the built-ins first and the remote entries after them, so
// skipping builtinPets().size() entries leaves only the remote ones.
std::vector<std::string> remoteKeys() {
  std::vector<std::string> out;
  size_t n = builtinPets().size();
  auto all = allPets();
  for (size_t i = n; i < all.size(); i++) out.push_back(all[i].Key);
  return out;
}

// Restores the saved uiEnglish when it goes out of scope, so a failing expectation cannot leave
// English switched on for later cases.
struct englishOn {
  bool was = uiEnglish.load();
  explicit englishOn(bool on) { uiEnglish = on; }
  ~englishOn() { uiEnglish = was; }
};

struct SpeciesTest : ::testing::Test {
  void TearDown() override { setRemotePets(R"({"pets":[]})"); }
};

TEST(Species, ValidPet) {
  // shortRow has a row of 14 columns, stray has a letter outside the body alphabet, and eleven is
  // one row short.
  std::vector<std::string> shortRow = blob, stray = blob, eleven = blob;
  shortRow[4] = "##############";
  stray[7] = "#######x#######";
  eleven.pop_back();
  std::vector<std::string> allLetters = blob;
  // Fits every body letter the entry may use into one row of 15 columns.
  allLetters[5] = ".#Dwpkyro.#Dwpk";
  const struct {
    const char* what;
    std::string key, name;
    std::vector<std::string> rows;
    bool want;
  } cases[] = {
      {"plain", "blob", "Klecks", blob, true},
      {"digits and 16 letters", "abcdefghij012345", "Klecks", blob, true},
      {"every body letter", "blob", "Klecks", allLetters, true},
      {"17 letters", "abcdefghijklmnopq", "Klecks", blob, false},
      {"empty key", "", "Klecks", blob, false},
      {"upper case", "Blob", "Klecks", blob, false},
      {"dash", "my-blob", "Klecks", blob, false},
      {"slash", "../x", "Klecks", blob, false},
      {"empty name", "blob", "", blob, false},
      {"11 rows", "blob", "Klecks", eleven, false},
      {"a row of 14", "blob", "Klecks", shortRow, false},
      {"stray letter x", "blob", "Klecks", stray, false},
  };
  // The two middle arguments stay fixed, so each case stands or falls by its key, name or rows
  // alone.
  for (const auto& c : cases) EXPECT_EQ(validPet(c.key, c.name, "", "anything at all", c.rows), c.want) << c.what;
}

TEST_F(SpeciesTest, RemoteListKeepsValidEntriesInOrder) {
  std::vector<std::string> wide = blob;
  // Row 0 now has 16 columns, which makes "three" invalid.
  wide[0] += ".";
  // Expected to be dropped: "Bad" (upper case), "two" (empty name), "three" (wide row), a numeric
  // key and a bare string. The second "one" is still listed.
  ASSERT_TRUE(setRemotePets(file({pet("one"), pet("Bad"), pet("two", ""), pet("three", "Drei", wide),
                                  pet("four"), json{{"key", 5}}, json("text"), pet("one", "Zweite Eins")})));
  EXPECT_EQ(remoteKeys(), (std::vector<std::string>{"one", "four", "one"})) << "bad entries drop alone";
  EXPECT_EQ(speciesName("one"), "Klecks") << "the first of a repeated key wins";
  EXPECT_EQ(speciesRows("four"), blob);

  std::vector<json> many;
  // Of 150 valid entries, only the first 100 are kept, in their order.
  for (int i = 0; i < 150; i++) many.push_back(pet("p" + std::to_string(i)));
  ASSERT_TRUE(setRemotePets(file(many)));
  auto keys = remoteKeys();
  ASSERT_EQ(keys.size(), 100u);
  EXPECT_EQ(keys.front(), "p0");
  EXPECT_EQ(keys.back(), "p99");

  // A top-level key the reader does not know is ignored.
  ASSERT_TRUE(setRemotePets(R"({"pets":[],"other":1})"));
  EXPECT_TRUE(remoteKeys().empty()) << "an empty list is taken";
}

TEST_F(SpeciesTest, UnreadableFilesChangeNothing) {
  ASSERT_TRUE(setRemotePets(file({pet("keep")})));
  // Empty text, a cut-off object, a top-level array, "pets" as an object or a string, and null are
  // all refused, and the previous list stays.
  for (const char* bad : {"", "{", "[1,2]", R"({"pets":{"key":"x"}})", R"({"pets":"many"})", "null"}) {
    EXPECT_FALSE(setRemotePets(bad)) << bad;
    EXPECT_EQ(remoteKeys(), (std::vector<std::string>{"keep"})) << bad;
  }
}

TEST_F(SpeciesTest, BuiltInKeysWinOverRemoteOnes) {
  std::vector<std::string> odd = blob;
  odd[0] = "ooooooooooooooo";
  // cat, classic and pemmi are built-in keys, so these remote entries are dropped and the built-in
  // rows and names remain.
  ASSERT_TRUE(setRemotePets(file({pet("cat", "Fremde Katze", odd), pet("classic", "Fremd", odd),
                                  pet("pemmi", "Fremd", odd)})));
  EXPECT_TRUE(remoteKeys().empty());
  EXPECT_NE(speciesRows("cat"), odd);
  EXPECT_EQ(speciesName("cat"), "Katze");
  EXPECT_EQ(speciesRows("classic"), itemart::bodyTpls().at("classic"));
  EXPECT_EQ(speciesRows("pemmi"), itemart::bodyTpls().at("pemmi"));
}

TEST_F(SpeciesTest, RowsAndNames) {
  const auto& classic = itemart::bodyTpls().at("classic");
  // An empty or unknown key falls back to the classic body.
  EXPECT_EQ(speciesRows(""), classic);
  EXPECT_EQ(speciesRows("nobody"), classic);
  for (const petDef& p : builtinPets()) {
    auto rows = speciesRows(p.Key);
    ASSERT_EQ(rows.size(), 12u) << p.Key;
    auto drawn = itemart::bodyTpls().find(p.Key);
    // Until a body is drawn in the art table, the species is shown with the classic body.
    EXPECT_EQ(rows, drawn != itemart::bodyTpls().end() ? drawn->second : classic) << p.Key;
  }
  // "plain" has no English name, so it keeps "Nur Deutsch" even when English is on.
  ASSERT_TRUE(setRemotePets(file({pet("blob"), json{{"key", "plain"}, {"name", "Nur Deutsch"}, {"rows", blob}}})));
  const struct {
    std::string key;
    bool english;
    std::string want;
  } names[] = {
      {"pemmi", false, "Pemmi (Brelvo)"}, {"pemmi", true, "Pemmi (Brelvo)"}, {"bear", false, "Bär"},
      {"bear", true, "Bear"},             {"yeti", true, "Yeti"},           {"emperor", false, "Kaiserpinguin"},
      {"blob", false, "Klecks"},          {"blob", true, "Blob"},           {"plain", true, "Nur Deutsch"},
      {"nobody", false, "Klassik"},       {"nobody", true, "Classic"},
  };
  for (const auto& n : names) {
    englishOn en(n.english);
    EXPECT_EQ(speciesName(n.key), n.want) << n.key << (n.english ? " (en)" : " (de)");
  }
}

TEST_F(SpeciesTest, HostileNamesAreOneShortLine) {
  std::string huge(10000, 'A');
  // The 10000-byte name must come back as 60 bytes at most, ending in the three-byte ellipsis. In
  // the other name, each run of control characters becomes one space, so \r\n gives a single
  // space.
  ASSERT_TRUE(setRemotePets(file({pet("huge", huge), pet("ctl", "Bö\x01se\r\nZeile\x7f!"), pet("nofur")})));
  std::string shown = speciesName("huge");
  EXPECT_LE(shown.size(), 60u);
  EXPECT_EQ(shown.substr(shown.size() - 3), "…");
  EXPECT_EQ(speciesName("ctl"), "Bö se Zeile !");
  EXPECT_EQ(speciesRows("nofur"), blob) << "a fur that names nothing does not matter to the body";
}

// ---------------------------------------------------------------- download

void setEnv(const char* name, const std::string& value) {
  // An empty value passes nullptr, which makes Windows delete the variable rather than set it to
  // "".
  SetEnvironmentVariableW(u16(name).c_str(), value.empty() ? nullptr : u16(value).c_str());
}

struct PetsServer : SpeciesTest {
  testsupport::TempDir appdata;
  std::mutex mu;
  // Anything other than GET /pets.json gets a 404. For that path, the handler returns reply, read
  // under mu, the same lock serve() takes when it changes it.
  fakes::FakeReply reply = fakes::FakeReply::json(404, "{}");
  fakes::FakeServer server{[this](const fakes::FakeRequest& r) {
    std::lock_guard lk(mu);
    if (r.method != "GET" || r.path != "/pets.json") return fakes::FakeReply::json(404, "{}");
    return reply;
  }};
  void SetUp() override {
    setEnv("APPDATA", appdata.path);
    // The base address gets a trailing slash.
    setEnv("ORVISK_TEAM_SERVER", server.base() + "/");
  }
  void TearDown() override {
    // Removes the server variable, then empties the remote list as SpeciesTest does.
    setEnv("ORVISK_TEAM_SERVER", "");
    SpeciesTest::TearDown();
  }
  void serve(int status, const std::string& body) {
    std::lock_guard lk(mu);
    reply = fakes::FakeReply::json(status, body);
  }
};

TEST_F(PetsServer, ValidListIsTakenAndCachedFailuresKeepIt) {
  // The "Bad" entry is left out of the list, but the cache keeps the full body as received.
  std::string good = file({pet("blob"), pet("Bad")});
  serve(200, good);
  ASSERT_TRUE(fetchPets());
  EXPECT_EQ(remoteKeys(), (std::vector<std::string>{"blob"}));
  EXPECT_EQ(testsupport::readFile(petsCachePath()), good) << "the cache holds the bytes as received";
  EXPECT_EQ(petsCachePath(), appdata.path + "\\Orvisk\\pets.json");

  // A body this large must be refused outright, even though its entry would otherwise pass and
  // have its name cut short.
  std::string oversized = file({pet("big", std::string(300000, 'n'))});
  const struct {
    const char* what;
    int status;
    std::string body;
  } failures[] = {
      {"not found", 404, file({pet("nf")})},
      {"server error", 500, file({pet("se")})},
      {"empty body", 200, ""},
      {"malformed", 200, R"({"pets":[{"key":"half")"},
      {"oversized", 200, oversized},
  };
  // After each failure, both the list and the cache still hold the first good download.
  for (const auto& f : failures) {
    serve(f.status, f.body);
    EXPECT_FALSE(fetchPets()) << f.what;
    EXPECT_EQ(remoteKeys(), (std::vector<std::string>{"blob"})) << f.what;
    EXPECT_EQ(testsupport::readFile(petsCachePath()), good) << f.what;
  }
  // One request for the success plus one per failure, 1 + 5 = 6, so each fetchPets call made
  // exactly one request.
  EXPECT_EQ(server.count(), 1u + std::size(failures));
}

TEST_F(PetsServer, CacheSurvivesARestart) {
  serve(200, file({pet("cached")}));
  ASSERT_TRUE(fetchPets());
  // A new start: the list is empty until the cache is read, and the server is unreachable.
  ASSERT_TRUE(setRemotePets(R"({"pets":[]})"));
  server.stop();
  // With the server stopped, the fetch fails and the list stays empty, so only loadPetsCache can
  // bring back "cached".
  EXPECT_FALSE(fetchPets());
  EXPECT_TRUE(remoteKeys().empty());
  loadPetsCache();
  EXPECT_EQ(remoteKeys(), (std::vector<std::string>{"cached"}));

  // A cache that cannot be parsed, and later a missing one, must both leave the list already
  // loaded as it is.
  ASSERT_TRUE(testsupport::writeFile(petsCachePath(), "{broken"));
  loadPetsCache();
  EXPECT_EQ(remoteKeys(), (std::vector<std::string>{"cached"})) << "a damaged cache changes nothing";
  DeleteFileW(u16(petsCachePath()).c_str());
  loadPetsCache();
  EXPECT_EQ(remoteKeys(), (std::vector<std::string>{"cached"})) << "a missing cache changes nothing";
}

}  // namespace
