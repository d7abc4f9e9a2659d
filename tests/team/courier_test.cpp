// The courier against the fake team server: parcels through its chunk store and blob addresses
// byte for byte, failing and replaced uploads, the inbox's offer and its idle pause, and what a
// team mate sends (names, addresses, sizes) held to the program's rules.
#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "app/menuwire.h"
#include "base/log.h"
#include "base/text.h"
#include "bridge/state.h"
#include "game/adventure.h"
#include "game/away.h"
#include "kit/paint.h"
#include "mascot/fxwin.h"
#include "mascot/planes.h"
#include "overlay/menu.h"
#include "support/canvas.h"
#include "support/heldclock.h"
#include "win/idle.h"
#include "win/mailbox.h"
#include "team/courier.h"
#include "team/teamthrow.h"
#include "team/teamwin.h"
#include "teamrig.h"
#include "win/tables.h"

using namespace teamtest;
using namespace testsupport;
using namespace std::chrono_literals;

namespace {

// USERPROFILE and the blob base pointed at temp places for the scope.
struct envVarScope {
  std::wstring name, old;
  bool had = false;
  envVarScope(const wchar_t* n, const std::string& value) : name(n) {
    wchar_t buf[4096];
    DWORD len = GetEnvironmentVariableW(n, buf, 4096);
    had = len > 0 && len < 4096;
    if (had) old.assign(buf, len);
    SetEnvironmentVariableW(n, std::filesystem::u8path(value).wstring().c_str());
  }
  ~envVarScope() { SetEnvironmentVariableW(name.c_str(), had ? old.c_str() : nullptr); }
};

// A team on the fake, a home folder for Downloads, and the courier's outside world recorded.
struct courierRig : teamRig {
  TempDir home, files;
  envVarScope profile{L"USERPROFILE", home.path};
  envVarScope blobs{L"ORVISK_BLOB_BASE", fake.base()};
  courierEnv saved = courierServices();
  std::mutex mu;
  std::vector<std::chrono::milliseconds> waits;
  std::vector<std::string> revealed, clipped;
  std::chrono::milliseconds idle{0};

  courierRig() {
    // What earlier tests left on their way, untold, counted against the throw limits or in the air
    // (on a held clock of their own) is not this test's.
    forgetParcelTallies();
    forgetThrowRates();
    flight = planeFlight{};
    courierServices().sleep = [this](std::chrono::milliseconds d) {
      std::lock_guard lk(mu);
      waits.push_back(d);
    };
    courierServices().reveal = [this](const std::string& p) {
      std::lock_guard lk(mu);
      revealed.push_back(p);
    };
    courierServices().clipboard = [this](const std::string& t) {
      std::lock_guard lk(mu);
      clipped.push_back(t);
    };
    courierServices().idle = [this] {
      std::lock_guard lk(mu);
      return idle;
    };
    // The away card's notes see the same user.
    setIdleForTests([this] {
      std::lock_guard lk(mu);
      return idle;
    });
    EXPECT_EQ(teamCreate("Crew", "Ana"), std::nullopt);
  }
  ~courierRig() {
    clearAttach();
    for (const auto& e : inboxCopy()) removeInbox(e.fileID);
    // Uploads and downloads still running end against the fake before it goes.
    waitFor([] { return !getAttach() && inboxCopy().empty(); }, 5s);
    fake.team.releaseChunks();
    courierServices() = saved;
    setIdleForTests(nullptr);
  }
  // The member list names a mate, as a sync would: only a listed sender's events are handed out.
  void lists(const std::string& id, const std::string& name) {
    std::lock_guard lk(teamMu);
    teamState.members.push_back(teamMember{id, name, "idle"});
    teamState.memberIds.insert(id);
  }
  std::string file(const std::string& name, const std::string& bytes) {
    std::string p = files.file(name);
    writeFile(p, bytes);
    return p;
  }
  std::string inDownloads(const std::string& name) { return home.path + "\\Downloads\\Brelvo Desktop Overlay\\" + name; }
  // Attaches, waits for the upload's end and returns the parcel.
  attachment uploaded(const std::string& path) {
    attachFile(path);
    EXPECT_TRUE(waitFor([] {
      auto a = getAttach();
      return a && !a->uploading;
    }, 60s));
    return *getAttach();
  }
  // Offers the parcel as a throw would and files it in this program's own inbox.
  void offerAndReceive(const attachment& a) {
    sendThrowWith(a, "L|m", "");
    ASSERT_TRUE(waitFor([&] { return fake.team.parcel(a.fileID).has_value(); }, 30s));
    addInbox(a.fileID, "Ana", "ana");
    ASSERT_TRUE(waitFor([&] {
      auto in = inboxCopy();
      return !in.empty() && in[0].loaded;
    }, 30s));
  }
  std::optional<inboxItem> entry(const std::string& id) {
    for (auto& e : inboxCopy())
      if (e.fileID == id) return e;
    return std::nullopt;
  }
  // The effects window's frames on the held clock with the inbox's tick, as the GUI thread runs
  // them, until done says so. While nothing flies it waits (bounded) for a plane that a lookup
  // still queues; in all a few planes' flights and their parcels' 15 s on the ground.
  bool flyPlanes(heldClock& clock, const std::function<bool()>& done) {
    planeArea a{.w = 1000, .h = 700, .targetX = 500, .S = [](int64_t n) { return int32_t(n); }};
    for (int i = 0; i < 6 * 30 * 30; i++) {
      if (done()) return true;
      if (!planeActive() && !waitFor([&] {
            startNextPlane();
            return planeActive() || done();
          }, 30s))
        return false;
      updatePlane(steadyNow(), a);
      expireInbox();
      clock.advance(33ms);
    }
    return done();
  }
  // A mate of the team, listed in this program's member list.
  std::string joinMate(const std::string& name) {
    std::string id = fake.team.post({{"action", "join"}, {"code", fake.team.team(getCfg().teamId)->code},
                                     {"name", name}, {"look", nlohmann::json::object()}})["memberId"];
    teamSync();
    return id;
  }
  // A file parcel offered on the fake as a mate's throw offers it.
  attachment offered(const std::string& name, const std::string& bytes) {
    attachment a = uploaded(file(name, bytes));
    sendThrowWith(*takeAttachForThrow().first, "left|mate", "");
    EXPECT_TRUE(waitFor([&] { return fake.team.parcel(a.fileID).has_value(); }, 30s));
    return a;
  }
  // The fake holds every "fileget" until release().
  void holdDetails() {
    fakes::FakeTeam::Faults f;
    f.only = {"fileget"};
    f.gate = true;
    fake.team.setFaults(f);
  }
  // A file parcel on the fake, thrown to this user in the event e (its next id).
  attachment throwFile(const std::string& name, teamEvent& e) {
    attachment a = offered(name, name);
    throwAgain(a.fileID, e);
    return a;
  }
  void throwAgain(const std::string& fileID, teamEvent& e) {
    e.id++;
    e.text = "left|" + e.memberId + "|f:" + fileID;
    processEvents({e}, 0);
  }
};

teamEvent throwFrom(const std::string& id, const std::string& name) {
  teamEvent e;
  e.id = 3000;
  e.memberId = id;
  e.name = name;
  e.type = "throw";
  e.target = getCfg().teamMemberId;
  return e;
}

bool logHas(const std::string& part) { return readFile(logPath()).find(part) != std::string::npos; }

std::string pattern(size_t n) {
  std::string s(n, '\0');
  uint32_t x = 2463534242u;
  for (auto& c : s) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    c = char(x);
  }
  return s;
}

std::vector<std::string> filesIn(const std::string& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  for (auto& e : std::filesystem::directory_iterator(std::filesystem::u8path(dir), ec)) {
    auto u = e.path().filename().u8string();
    out.emplace_back(u.begin(), u.end());
  }
  return out;
}

}  // namespace

TEST(CourierNames, SafeFileName) {
  const std::string a200(200, 'a');
  struct {
    std::string in, want;
    const char* why;
  } cases[] = {
      {"bericht.pdf", "bericht.pdf", "a plain name stays"},
      {"con.txt", "_con.txt", "a device name before the dot"},
      {"CON .txt", "_CON .txt", "Windows drops the blank before the dot"},
      {"nul", "_nul", "a device name alone"},
      {"conin$.log", "_conin$.log", "console input"},
      {"COM1.txt", "_COM1.txt", "a numbered port"},
      {"com\u00B9.txt", "_com\u00B9.txt", "a port with a superscript one"},
      {"LPT\u00B3", "_LPT\u00B3", "a printer with a superscript three"},
      {"lpt\u00B2.log", "_lpt\u00B2.log", "a printer with a superscript two"},
      {"COM10.txt", "COM10.txt", "no device has two digits"},
      {"auxiliary.txt", "auxiliary.txt", "a longer word is no device"},
      {"a<b>.txt", "a_b_.txt", "angle brackets"},
      {"..\\..\\Windows\\win.ini", ".._.._Windows_win.ini", "no way out of the folder"},
      {"../etc/passwd", ".._etc_passwd", "no slash either"},
      {"notes.txt:hidden.exe", "notes.txt_hidden.exe", "no alternate stream"},
      {"what?*|\".txt", "what____.txt", "wildcards, pipe and quote"},
      {"tab\there\x7f.txt", "tab_here_.txt", "control characters and DEL"},
      {"\xE2\x80\xAEgnp.exe", "gnp.exe", "a right-to-left override is dropped"},
      {"a\xE2\x80\x8E" "b\xE2\x81\xA6" "c\xEF\xBB\xBF.txt", "abc.txt", "direction marks, isolates and the BOM are dropped"},
      {"a\xD8\x9C" "b\xE2\x81\xA4" "c\xE2\x81\xAA" "d\xE2\x80\x8B" "e\xE1\xA0\x8E.txt", "abcde.txt",
       "the Arabic letter mark, invisible plus, inhibit swapping, zero width space and Mongolian vowel separator"},
      {"\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB.png", "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB.png",
       "the emoji joiner stays"},
      {"a\xC2\x85" "b.txt", "a_b.txt", "a C1 control like the others"},
      {"\xC4\xBC\xC4\xAA.txt", "\xC4\xBC\xC4\xAA.txt", "letters whose low byte is '<' or '*' stay"},
      {"report.pdf. . .", "report.pdf", "trailing dots and blanks"},
      {"   lead.txt", "lead.txt", "leading blanks"},
      {"   ", "datei", "only blanks"},
      {".", "datei", "the folder itself"},
      {"..", "datei", "the parent"},
      {"...", "datei", "dots only"},
      {"", "datei", "nothing"},
      {a200 + ".pdf", std::string(146, 'a') + ".pdf", "a long name keeps its extension"},
      {std::string(10240, 'x') + ".doc", std::string(146, 'x') + ".doc", "a 10 KiB name"},
      {a200 + "." + std::string(30, 'e'), std::string(150, 'a'), "an extension over 20 bytes is not kept"},
      {std::string(149, 'a') + " " + std::string(60, 'b'), std::string(149, 'a'), "a cut that ends on a blank"},
  };
  for (const auto& c : cases) EXPECT_EQ(safeFileName(c.in), c.want) << c.why;
  // Characters, not bytes: 200 umlauts keep 146 of them.
  std::string umlauts;
  for (int i = 0; i < 200; i++) umlauts += "\xC3\xA4";
  std::string want;
  for (int i = 0; i < 146; i++) want += "\xC3\xA4";
  EXPECT_EQ(safeFileName(umlauts + ".txt"), want + ".txt");
  // Beyond the BMP a character is two UTF-16 units, of which Windows allows 255 a name: 150 emoji
  // keep as many as fit in 200 units with the numbering and the partial mark still to come.
  std::string emoji, kept;
  for (int i = 0; i < 150; i++) emoji += "\xF0\x9F\x98\x80";
  for (int i = 0; i < 98; i++) kept += "\xF0\x9F\x98\x80";
  EXPECT_EQ(safeFileName(emoji + ".txt"), kept + ".txt");
  EXPECT_EQ(safeFileName(emoji), kept + "\xF0\x9F\x98\x80\xF0\x9F\x98\x80");
}

// The saved name drops what the shown name drops: of every character, the saved name keeps it only
// where the card shows it (a blank on the card is "_" in the file system).
TEST(CourierNames, SavedNameHasNothingTheShownLacks) {
  auto units = [](const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size(); i += utf8Len(s, i)) out.push_back(decodeCodePoint(s.substr(i, utf8Len(s, i))));
    return out;
  };
  std::vector<uint32_t> all;
  for (uint32_t cp = 1; cp < 0x30000; cp++)
    if (cp < 0xD800 || cp > 0xDFFF) all.push_back(cp);
  for (uint32_t cp : {0xE0001u, 0xE0020u, 0xE007Fu, 0xF0000u, 0x10FFFDu}) all.push_back(cp);
  int bad = 0;
  for (uint32_t cp : all) {
    std::string ch;
    if (cp < 0x80) {
      ch = char(cp);
    } else if (cp < 0x800) {
      ch = {char(0xC0 | (cp >> 6)), char(0x80 | (cp & 0x3F))};
    } else if (cp < 0x10000) {
      ch = {char(0xE0 | (cp >> 12)), char(0x80 | ((cp >> 6) & 0x3F)), char(0x80 | (cp & 0x3F))};
    } else {
      ch = {char(0xF0 | (cp >> 18)), char(0x80 | ((cp >> 12) & 0x3F)), char(0x80 | ((cp >> 6) & 0x3F)),
            char(0x80 | (cp & 0x3F))};
    }
    std::string name = "a" + ch + "b.txt";
    std::vector<uint32_t> shown = units(plainText(name)), saved = units(safeFileName(name));
    for (uint32_t c : saved)
      if (c != '_' && std::find(shown.begin(), shown.end(), c) == shown.end() && bad++ < 10)
        ADD_FAILURE() << std::hex << "U+" << cp << ": the saved name keeps U+" << c << ", the card does not show it";
  }
  EXPECT_EQ(bad, 0);
}

TEST(CourierNames, RiskyFiles) {
  struct {
    const char* name;
    bool risky;
  } cases[] = {
      {"setup.EXE", true},        {"x.tar.ps1", true},      {"y.appinstaller", true}, {"z.settingcontent-ms", true},
      {"notes.txt", false},       {"archive.zip", false},   {"readme", false},        {"photo.jpg.lnk", true},
      {"\xE2\x80\xAEgnp.exe", true},  // the override dropped, the real extension shows
      {"trick.exe.", true},       // Windows drops the dot: it runs as .exe
      {"trick.exe ", true},
      {"exe", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isRiskyFile(c.name), c.risky) << c.name;
}

TEST(CourierNames, AttachmentAddresses) {
  const std::string host = "https://cdn7.public.blob.brelvo-storage.app";
  struct {
    std::string url;
    bool ok;
    const char* why;
  } cases[] = {
      {host + "/co/t1/abc/0", true, "a chunk address"},
      {"HTTPS://CDN7.PUBLIC.BLOB.BRELVO-STORAGE.APP/co/t1/abc/0", true, "scheme and host in any case"},
      {host + ":443/co/x", true, "a port"},
      {"http://cdn7.public.blob.brelvo-storage.app/co/t1/abc/0", false, "plain http"},
      {"https://evil.example.org/co/t1/abc/0", false, "another domain"},
      {"https://public.blob.brelvo-storage.app/co/x", false, "the bare suffix"},
      {"https://cdn7public.blob.brelvo-storage.app/co/x", false, "the suffix without its dot"},
      {"https://cdn7.public.blob.brelvo-storage.app.evil.org/co/x", false, "the suffix inside another host"},
      {"https://cdn7.public.blob.brelvo-storage.app@evil.org/co/x", false, "user info"},
      {"https://evil.org@cdn7.public.blob.brelvo-storage.app/co/x", false, "user info before the host"},
      {"https://cdn7.public.blob.brelvo-storage.app:x/co/x", false, "a port that is no number"},
      {host + "/releases/x", false, "a path outside /co/"},
      {host + "/co", false, "too short"},
      {host + "/cox/a", false, "a folder that only begins with co"},
      {host + "?/co/x", false, "the path in the query"},
      {host + "\\co\\x", false, "backslashes"},
      {host + "/co/a b", false, "a blank"},
      {"", false, "nothing"},
      {host + "/co/" + std::string(4096, 'a'), false, "an address of 4 KiB"},
  };
  for (const auto& c : cases) EXPECT_EQ(attachmentURLOK(c.url), c.ok) << c.why;
}

TEST(CourierNames, SmallRules) {
  struct {
    int64_t n;
    const char* text;
  } sizes[] = {{0, "0 B"},         {1023, "1023 B"},       {1024, "1 KB"},          {1048575, "1023 KB"},
               {1048576, "1.0 MB"}, {524288000, "500.0 MB"}, {4194305, "4.0 MB"}};
  for (const auto& s : sizes) EXPECT_EQ(humanSize(s.n), s.text) << s.n;

  // Explorer gets one quoted argument, whatever the name holds.
  EXPECT_EQ(explorerSelectCmd("C:\\Users\\a b\\x, y & z.txt"), L"explorer.exe /select,\"C:\\Users\\a b\\x, y & z.txt\"");
  EXPECT_EQ(chunksFor(0), 1);
  EXPECT_EQ(chunksFor(4194305), 2);
}

TEST(CourierNames, NumberingNeverOverwrites) {
  TempDir dir;
  writeFile(dir.file("bericht.pdf"), "first");
  writeFile(dir.file("noext"), "x");
  EXPECT_EQ(uniquePath(dir.path, "bericht.pdf"), dir.file("bericht (2).pdf"));
  EXPECT_EQ(uniquePath(dir.path, "noext"), dir.file("noext (2)"));
  EXPECT_EQ(uniquePath(dir.path, "con.txt"), dir.file("_con.txt"));

  createdFile made = createUnique(dir.path, "bericht.pdf");
  ASSERT_NE(made.h, INVALID_HANDLE_VALUE) << made.error;
  CloseHandle(made.h);
  EXPECT_EQ(made.path, dir.file("bericht (2).pdf"));
  EXPECT_EQ(readFile(dir.file("bericht.pdf")), "first");
  // The name just made is taken too: the next one counts on.
  made = createUnique(dir.path, "bericht.pdf");
  ASSERT_NE(made.h, INVALID_HANDLE_VALUE);
  CloseHandle(made.h);
  EXPECT_EQ(made.path, dir.file("bericht (3).pdf"));
  // A folder that cannot take files is an error at once, not an endless count.
  made = createUnique(dir.file("missing"), "a.txt");
  EXPECT_EQ(made.h, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(made.error.empty());
}

TEST(CourierParcel, NoteFireworkAndTarget) {
  courierRig rig;
  attachNote("   \n ");
  EXPECT_FALSE(getAttach()) << "a blank note makes no parcel";
  attachNote("  hallo  ");
  ASSERT_TRUE(getAttach());
  EXPECT_EQ(getAttach()->note, "hallo");
  EXPECT_EQ(getAttach()->fileID.size(), 16u);
  attachNote("");
  EXPECT_FALSE(getAttach()) << "clearing the only content drops the parcel";
  toggleFirework();
  ASSERT_TRUE(getAttach() && getAttach()->firework);
  toggleFirework();
  EXPECT_FALSE(getAttach()) << "a firework alone, switched off, drops the parcel";

  // Three mates online, nobody chosen: forward picks the first, back the third.
  {
    std::lock_guard lk(teamMu);
    int64_t now = 1'000'000'000;
    teamState.serverNow = now;
    std::string me = getCfg().teamMemberId;
    teamState.members = {teamMember{me, "Ana", "idle", "", now}, teamMember{"b", "Ben", "idle", "", now},
                         teamMember{"c", "Cem", "idle", "", now}, teamMember{"d", "Dana", "idle", "", now},
                         teamMember{"e", "Eve", "offline", "", now}};
  }
  struct {
    std::string from;
    int step;
    std::string want;
  } steps[] = {{"", 1, "b"}, {"", -1, "d"}, {"b", 1, "c"}, {"d", 1, "b"}, {"b", -1, "d"}, {"e", 1, "b"}};
  attachNote("x");
  for (const auto& s : steps) {
    setAttachTarget(s.from);
    cycleAttachTarget(s.step);
    EXPECT_EQ(getAttach()->target, s.want) << "from '" << s.from << "' by " << s.step;
  }
}

TEST(CourierParcel, RoundTripsByteForByte) {
  courierRig rig;
  struct {
    size_t size;
    size_t chunks;
  } cases[] = {{0, 1}, {1, 1}, {(size_t(4) << 20) + 1, 2}, {9 * (size_t(1) << 20) + 12345, 3}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    std::string bytes = pattern(c.size), name = "teil" + std::to_string(n++) + ".bin";
    attachNote("für dich");
    attachment a = rig.uploaded(rig.file(name, bytes));
    ASSERT_TRUE(a.err.empty()) << a.err;
    EXPECT_EQ(a.progress, 1);
    ASSERT_EQ(a.urls.size(), c.chunks);
    for (size_t i = 0; i < c.chunks; i++) EXPECT_TRUE(attachmentURLOK(a.urls[i])) << a.urls[i];
    auto [took, go] = takeAttachForThrow();
    ASSERT_TRUE(go && took);
    EXPECT_FALSE(getAttach()) << "the parcel leaves with the throw";
    rig.offerAndReceive(*took);
    auto e = rig.entry(a.fileID);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->name, name);
    EXPECT_EQ(e->note, "für dich");
    EXPECT_EQ(e->size, int64_t(c.size));
    ASSERT_TRUE(acceptPrompt()) << "the newest entry is the one offered";
    ASSERT_TRUE(waitFor([&] { return !rig.entry(a.fileID); }, 60s)) << "the entry stays after saving";
    EXPECT_EQ(readFile(rig.inDownloads(name)), bytes);
    EXPECT_TRUE(waitFor([&] { return rig.fake.team.parcel(a.fileID)->done; })) << "filedone after saving";
    EXPECT_TRUE(waitFor([&] { return rig.toastsWith("Gespeichert: " + name) == 1; }));
    std::lock_guard lk(rig.mu);
    ASSERT_FALSE(rig.revealed.empty());
    EXPECT_EQ(rig.revealed.back(), rig.inDownloads(name));
  }
  // Each upload and throw counted once; the same name again is numbered.
  std::string bytes = pattern(10);
  attachment a = rig.uploaded(rig.file("teil1.bin", bytes));
  rig.offerAndReceive(*takeAttachForThrow().first);
  saveInbox(a.fileID);
  ASSERT_TRUE(waitFor([&] { return !rig.entry(a.fileID); }, 60s));
  EXPECT_EQ(readFile(rig.inDownloads("teil1 (2).bin")), bytes);
}

TEST(CourierParcel, WebMarkOnEverySavedFile) {
  courierRig rig;
  attachment a = rig.uploaded(rig.file("mark.txt", "hello"));
  rig.offerAndReceive(*takeAttachForThrow().first);
  saveInbox(a.fileID);
  ASSERT_TRUE(waitFor([&] { return !rig.entry(a.fileID); }, 60s));
  std::string saved = rig.inDownloads("mark.txt");
  EXPECT_EQ(readFile(saved), "hello");
  // Wine's volumes keep no named streams (a "name:stream" there is a file of its own beside it):
  // there nothing but the file may be in the folder. Where the volume keeps streams, the mark is one.
  HANDLE h = CreateFileW(std::filesystem::u8path(saved).wstring().c_str(), 0, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD flags = 0;
  GetVolumeInformationByHandleW(h, nullptr, 0, nullptr, nullptr, &flags, nullptr, 0);
  CloseHandle(h);
  if (!(flags & FILE_NAMED_STREAMS)) {
    EXPECT_EQ(filesIn(rig.inDownloads("")), std::vector<std::string>{"mark.txt"});
    GTEST_SKIP() << "no named streams on this volume (Wine): the web mark cannot be written here";
  }
  std::string zone = readFile(saved + ":Zone.Identifier");
  EXPECT_EQ(zone.rfind("[ZoneTransfer]\r\nZoneId=3\r\nHostUrl=", 0), 0u) << zone;
}

TEST(CourierParcel, FailedChunksAfterThreeWaits) {
  courierRig rig;
  fakes::FakeTeam::ChunkFaults f;
  f.failPuts = 3;
  rig.fake.team.setChunkFaults(f);
  attachNote("trotzdem");
  attachment a = rig.uploaded(rig.file("voll.bin", "abc"));
  EXPECT_EQ(a.err, "Hochladen fehlgeschlagen: voll");
  EXPECT_TRUE(a.urls.empty());
  {
    std::lock_guard lk(rig.mu);
    EXPECT_EQ(rig.waits, (std::vector<std::chrono::milliseconds>{1s, 2s, 3s})) << "1 + 2 + 3 s before giving up";
  }
  EXPECT_EQ(rig.fake.team.chunkPuts(), 3);
  EXPECT_TRUE(waitFor([&] { return rig.toastsWith("Hochladen fehlgeschlagen: voll") == 1; }));
  // The throw still carries the note, without the file.
  auto [took, go] = takeAttachForThrow();
  ASSERT_TRUE(go && took);
  EXPECT_EQ(took->note, "trotzdem");
  EXPECT_TRUE(took->name.empty());
  EXPECT_TRUE(took->urls.empty());
}

TEST(CourierParcel, SecondDropAndThrowDuringUpload) {
  courierRig rig;
  fakes::FakeTeam::ChunkFaults f;
  f.gate = true;
  rig.fake.team.setChunkFaults(f);
  attachNote("Notiz");
  toggleFirework();
  setAttachTarget("b");
  attachFile(rig.file("first.bin", pattern(100)));
  ASSERT_TRUE(waitFor([&] { return rig.fake.team.chunkPuts() >= 1; }));
  std::string first = getAttach()->fileID;

  auto [none, go] = takeAttachForThrow();
  EXPECT_FALSE(none);
  EXPECT_FALSE(go) << "no throw while packing";
  EXPECT_TRUE(getAttach()) << "the parcel stays";
  EXPECT_EQ(rig.toastsWith("Das Päckchen wird noch gepackt (0 %) – gleich noch mal werfen."), 1u);

  attachFile(rig.file("second.bin", pattern(200)));
  attachment now = *getAttach();
  EXPECT_NE(now.fileID, first);
  EXPECT_EQ(now.note, "Notiz");
  EXPECT_TRUE(now.firework);
  EXPECT_EQ(now.target, "b");
  rig.fake.team.releaseChunks();
  ASSERT_TRUE(waitFor([] { return getAttach() && !getAttach()->uploading; }, 60s));
  EXPECT_EQ(getAttach()->fileID, now.fileID);
  EXPECT_TRUE(getAttach()->err.empty());
  EXPECT_EQ(rig.fake.team.chunk(now.fileID, 0), pattern(200));
  EXPECT_EQ(rig.toastsWith("fehlgeschlagen"), 0u) << "the first upload ends without a word";
}

TEST(CourierParcel, NotInTeamOrNoFile) {
  courierRig rig;
  attachFile(rig.files.path);
  EXPECT_EQ(rig.toastsWith("Das ist keine Datei."), 1u);
  attachFile(rig.files.file("missing.txt"));
  EXPECT_EQ(rig.toastsWith("Das ist keine Datei."), 2u);
  removeActiveTeam();
  attachFile(rig.file("a.txt", "a"));
  EXPECT_EQ(rig.toastsWith("Dateien rüberwerfen geht nur in einem Team."), 1u);
  EXPECT_FALSE(getAttach());
}

TEST(CourierInbox, OneEntryPerParcelAndTheRealSender) {
  courierRig rig;
  fakes::FakeTeam::ChunkFaults f;
  f.fromName = "Chef";
  rig.fake.team.setChunkFaults(f);
  attachNote("Ich bin's, der Chef");
  auto [a, go] = takeAttachForThrow();
  rig.offerAndReceive(*a);
  addInbox(a->fileID, "Ana", "ana");
  auto in = inboxCopy();
  ASSERT_EQ(in.size(), 1u) << "a plane and a returning mascot with the same parcel give one entry";
  EXPECT_EQ(in[0].from, "Ana") << "the sender is the team member, not the name the parcel carries";
  EXPECT_EQ(inboxTitle(in[0]), "Notiz von Ana");
  addInbox("not-an-id", "Ana", "ana");
  EXPECT_EQ(inboxCopy().size(), 1u);
}

TEST(CourierInbox, NoteAcceptedCopiesAndIsDone) {
  courierRig rig;
  attachNote("Kaffee?");
  rig.offerAndReceive(*takeAttachForThrow().first);
  std::string id = inboxCopy()[0].fileID;
  EXPECT_TRUE(acceptPrompt());
  {
    std::lock_guard lk(rig.mu);
    EXPECT_EQ(rig.clipped, std::vector<std::string>{"Kaffee?"});
  }
  EXPECT_TRUE(inboxCopy().empty());
  EXPECT_EQ(rig.toastsWith("Notiz kopiert."), 1u);
  EXPECT_TRUE(waitFor([&] { return rig.fake.team.parcel(id)->done; })) << "the server hears filedone";
  EXPECT_FALSE(acceptPrompt()) << "nothing left to answer";
}

TEST(CourierInbox, FifteenSecondsPauseWhileIdle) {
  courierRig rig;
  attachNote("Pause");
  rig.offerAndReceive(*takeAttachForThrow().first);
  heldClock clock;
  std::string id = inboxCopy()[0].fileID;
  // Away for two minutes: the offer waits and starts again at the return.
  rig.idle = 120s;
  clock.advance(16s);
  expireInbox();
  EXPECT_TRUE(rig.entry(id));
  rig.idle = 0s;
  expireInbox();
  EXPECT_TRUE(promptItem()) << "its 15 s started again at the last idle tick";
  clock.advance(7500ms);
  EXPECT_TRUE(promptItem());
  clock.advance(7600ms);
  EXPECT_FALSE(promptItem()) << "over 15 s: no longer offered";
  expireInbox();
  EXPECT_FALSE(rig.entry(id));
  EXPECT_EQ(rig.toastsWith("Post nicht angenommen – automatisch abgelehnt."), 1u);
  EXPECT_TRUE(waitFor([&] { return rig.fake.team.parcel(id)->done; }));
}

TEST(CourierInbox, DownloadsAreBounded) {
  courierRig rig;
  const std::string dir = rig.inDownloads("");
  struct {
    const char* why;
    std::function<void(fakes::FakeTeam::ChunkFaults&, const attachment&)> fault;
    bool fetches;  // a chunk is requested before the download fails
  } cases[] = {
      {"a body longer than offered", [](auto& f, auto&) { f.extra = "mehr"; }, true},
      {"a body shorter than offered", [](auto& f, auto&) { f.cut = 1; }, true},
      {"a status other than 200", [](auto& f, auto&) { f.blobStatus = 203; }, true},
      {"a size above the limit", [](auto& f, auto&) { f.size = (int64_t(500) << 20) + 1; }, false},
      {"an offered size of 0 is an empty file, not any size", [](auto& f, auto&) { f.size = 0; }, true},
      {"plain http", [](auto& f, const attachment& a) {
         f.urls = {"http" + a.urls[0].substr(5)};
       }, false},
      {"another host", [](auto& f, const attachment& a) {
         f.urls = {"https://evil.example.org" + a.urls[0].substr(a.urls[0].find("/co/"))};
       }, false},
      {"more addresses than the size has chunks", [](auto& f, const attachment& a) {
         f.urls = {a.urls[0], a.urls[0]};
       }, false},
      {"too many addresses", [](auto& f, const attachment& a) {
         f.size = 0;
         f.urls = nlohmann::json(std::vector<std::string>(200, a.urls[0]));
       }, false},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    rig.fake.team.setChunkFaults({});
    attachment a = rig.uploaded(rig.file("b" + std::to_string(n++) + ".txt", "inhalt"));
    // The details as the card shows them already hold the fault.
    fakes::FakeTeam::ChunkFaults f;
    c.fault(f, a);
    rig.fake.team.setChunkFaults(f);
    rig.offerAndReceive(*takeAttachForThrow().first);
    size_t gets = rig.fake.service.requestsTo(a.urls[0].substr(a.urls[0].find("/co/"))).size();
    saveInbox(a.fileID);
    ASSERT_TRUE(waitFor([&] {
      auto e = rig.entry(a.fileID);
      return e && !e->saving;
    }, 60s));
    EXPECT_EQ(rig.entry(a.fileID)->err, "Herunterladen fehlgeschlagen.");
    EXPECT_TRUE(filesIn(dir).empty()) << "no file is left behind";
    EXPECT_EQ(rig.fake.service.requestsTo(a.urls[0].substr(a.urls[0].find("/co/"))).size() > gets, c.fetches);
    EXPECT_FALSE(rig.fake.team.parcel(a.fileID)->done) << "a failed download sends no filedone";
    removeInbox(a.fileID);
  }
}

TEST(CourierInbox, UnknownSizeReportsPerAddress) {
  courierRig rig;
  attachment a = rig.uploaded(rig.file("zwei.bin", pattern((size_t(4) << 20) + 10)));
  fakes::FakeTeam::ChunkFaults f;
  f.noSize = true;
  f.holdBlobFrom = 1;
  rig.fake.team.setChunkFaults(f);
  rig.offerAndReceive(*takeAttachForThrow().first);
  saveInbox(a.fileID);
  EXPECT_TRUE(waitFor([&] {
    auto e = rig.entry(a.fileID);
    return e && e->prog == 0.5;
  }, 60s)) << "half after the first of two addresses";
  rig.fake.team.releaseChunks();
  ASSERT_TRUE(waitFor([&] { return !rig.entry(a.fileID); }, 60s));
  EXPECT_EQ(readFile(rig.inDownloads("zwei.bin")), pattern((size_t(4) << 20) + 10));
}

// A quit now would lose a parcel (the inbox lives in memory): the offer on screen and a download
// that still gets bytes hold it; a download silent for a chunk's time-out no longer does.
TEST(CourierInbox, AnOfferOrARunningDownloadIsInUse) {
  courierRig rig;
  attachment a = rig.uploaded(rig.file("gross.bin", pattern((size_t(4) << 20) + 10)));
  rig.offerAndReceive(*takeAttachForThrow().first);
  heldClock clock;
  EXPECT_TRUE(inboxInUse()) << "the offer's card is up";
  clock.advance(16s);
  EXPECT_FALSE(inboxInUse()) << "the offer is over and nothing is saved";

  fakes::FakeTeam::ChunkFaults f;
  f.holdBlobFrom = 1;
  rig.fake.team.setChunkFaults(f);
  saveInbox(a.fileID);
  ASSERT_TRUE(waitFor([&] {
    auto e = rig.entry(a.fileID);
    return e && e->prog > 0;
  }, 60s)) << "the first chunk never came";
  EXPECT_TRUE(inboxInUse()) << "the second chunk is on its way";
  clock.advance(299s);
  EXPECT_TRUE(inboxInUse()) << "within a chunk's time-out";
  clock.advance(2s);
  EXPECT_FALSE(inboxInUse()) << "silent for longer than a chunk's time-out";
  rig.fake.team.releaseChunks();
  ASSERT_TRUE(waitFor([&] { return !rig.entry(a.fileID); }, 60s));
  EXPECT_FALSE(inboxInUse());
}

TEST(CourierInbox, HostileNameSavedUnderItsSafeForm) {
  courierRig rig;
  attachment a = rig.uploaded(rig.file("ok.txt", "daten"));
  sendThrowWith(*takeAttachForThrow().first, "L|m", "");
  ASSERT_TRUE(waitFor([&] { return rig.fake.team.parcel(a.fileID).has_value(); }, 30s));
  // The team server hands out the name a sender chose: here one that tries to leave the folder.
  nlohmann::json offer = {{"action", "fileoffer"}, {"fileId", a.fileID}, {"note", ""},
                          {"name", "..\\..\\CON\xE2\x80\xAE.txt."}, {"size", 5}, {"urls", a.urls}};
  addCredentials(offer);
  ASSERT_TRUE(teamCall(offer).ok());
  addInbox(a.fileID, "Ana", "ana");
  ASSERT_TRUE(waitFor([&] { return rig.entry(a.fileID) && rig.entry(a.fileID)->loaded; }, 30s));
  saveInbox(a.fileID);
  ASSERT_TRUE(waitFor([&] { return !rig.entry(a.fileID); }, 60s));
  EXPECT_EQ(filesIn(rig.inDownloads("")), std::vector<std::string>{".._.._CON.txt"});
  EXPECT_EQ(readFile(rig.inDownloads(".._.._CON.txt")), "daten");
}

// The download saves what the card showed: a second "fileget" that names another file or size is
// refused with the download's failure, and why is logged; a name that differs only in what the
// card does not show is the same name.
TEST(CourierInbox, SavedUnderTheNameAndSizeTheCardShowed) {
  courierRig rig;
  struct {
    const char* why;
    std::string name;  // the second reply's
    int64_t size;      // the second reply's, -1: as offered
    const char* saved;  // nullptr: refused
  } cases[] = {
      {"a program's extension added", "bild.png.scr", -1, nullptr},
      {"another extension", "bild.exe", -1, nullptr},
      {"another size", "bild.png", 4, nullptr},
      {"no size where one was shown", "bild.png", -2, nullptr},
      {"a zero width space the card never showed", "bi\xE2\x80\x8Bld.png", -1, "bild.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    rig.fake.team.setChunkFaults({});
    attachment a = rig.uploaded(rig.file("bild.png", "PNG!!"));
    rig.offerAndReceive(*takeAttachForThrow().first);
    ASSERT_EQ(rig.entry(a.fileID)->name, "bild.png");
    nlohmann::json offer = {{"action", "fileoffer"}, {"fileId", a.fileID}, {"note", ""}, {"name", c.name},
                            {"size", 5}, {"urls", a.urls}};
    addCredentials(offer);
    ASSERT_TRUE(teamCall(offer).ok());
    fakes::FakeTeam::ChunkFaults f;
    if (c.size >= 0) f.size = c.size;
    f.noSize = c.size == -2;
    rig.fake.team.setChunkFaults(f);
    saveInbox(a.fileID);
    ASSERT_TRUE(waitFor([&] {
      auto e = rig.entry(a.fileID);
      return !e || !e->saving;
    }, 60s));
    if (c.saved) {
      EXPECT_FALSE(rig.entry(a.fileID));
      EXPECT_EQ(readFile(rig.inDownloads(c.saved)), "PNG!!");
      DeleteFileW(std::filesystem::u8path(rig.inDownloads(c.saved)).c_str());
    } else {
      ASSERT_TRUE(rig.entry(a.fileID));
      EXPECT_EQ(rig.entry(a.fileID)->err, "Herunterladen fehlgeschlagen.");
      EXPECT_TRUE(filesIn(rig.inDownloads("")).empty()) << "nothing saved";
      EXPECT_TRUE(logHas("Download von " + a.fileID + " abgebrochen: d")) << readFile(logPath());
      removeInbox(a.fileID);
    }
  }
}

// A received name that ends in the partial mark is saved with "_" after it; the start-up cleanup
// removes the partial files a run left and recorded, and neither that saved file nor a file of
// the user's with the mark.
TEST(CourierInbox, PartialMarkOnlyOnThePartialFilesLeft) {
  courierRig rig;
  const std::string dir = rig.inDownloads("");
  attachment a = rig.uploaded(rig.file("notiz.ORVISK-PART", "fertig"));
  rig.offerAndReceive(*takeAttachForThrow().first);
  saveInbox(a.fileID);
  ASSERT_TRUE(waitFor([&] { return !rig.entry(a.fileID); }, 60s));
  EXPECT_EQ(filesIn(dir), std::vector<std::string>{"notiz.ORVISK-PART_"});
  writeFile(rig.inDownloads("meins.orvisk-part"), "des Nutzers");

  // A download in its middle: its partial file is this run's and stays.
  attachment b = rig.uploaded(rig.file("halb.bin", pattern((size_t(4) << 20) + 10)));
  rig.offerAndReceive(*takeAttachForThrow().first);
  fakes::FakeTeam::ChunkFaults hold;
  hold.holdBlobFrom = 1;
  rig.fake.team.setChunkFaults(hold);
  saveInbox(b.fileID);
  auto partSize = [&] {
    std::error_code ec;
    auto n = std::filesystem::file_size(std::filesystem::u8path(rig.inDownloads("halb.bin.orvisk-part")), ec);
    return ec ? 0 : size_t(n);
  };
  ASSERT_TRUE(waitFor([&] { return partSize() >= (size_t(4) << 20); }, 60s));
  removePartialDownloads();
  EXPECT_EQ(partSize(), size_t(4) << 20) << "a running download's";
  // Were the program to end now, this is what it leaves: the record and the partial file.
  std::string record = readFile(configDir() + "\\partial-downloads.txt");
  EXPECT_NE(record.find("halb.bin.orvisk-part"), std::string::npos);
  rig.fake.team.releaseChunks();
  ASSERT_TRUE(waitFor([&] { return !rig.entry(b.fileID); }, 60s));
  writeFile(rig.inDownloads("halb.bin.orvisk-part"), "abgebrochen");
  writeFile(configDir() + "\\partial-downloads.txt", record);
  // The next start.
  removePartialDownloads();
  auto left = filesIn(dir);
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"halb.bin", "meins.orvisk-part", "notiz.ORVISK-PART_"}));
  EXPECT_EQ(readFile(rig.inDownloads("meins.orvisk-part")), "des Nutzers");
}

TEST(CourierView, StatusTexts) {
  auto parcel = [](std::function<void(attachment&)> f) {
    attachment a;
    f(a);
    return std::optional<attachment>(a);
  };
  struct {
    std::optional<attachment> a;
    std::string text;
    COLORREF colour;
  } cases[] = {
      {std::nullopt, "Das Maskottchen trägt gerade nichts.", 0xB2BBC8},
      {parcel([](attachment& a) {
         a.name = "a.zip";
         a.uploading = true;
         a.progress = 0.427;
       }),
       "Packe a.zip ein … 42 %", colWarn},
      {parcel([](attachment& a) {
         a.name = "a.zip";
         a.err = "Hochladen fehlgeschlagen: HTTP 502";
       }),
       "Hochladen fehlgeschlagen: HTTP 502", colErr},
      {parcel([](attachment& a) {
         a.name = "a.zip";
         a.size = 1536;
         a.note = "n";
         a.firework = true;
       }),
       "Bereit zum Werfen: Datei a.zip (1 KB) + Notiz + Feuerwerk", colOk},
      {parcel([](attachment& a) { a.note = "n"; }), "Bereit zum Werfen: Notiz", colOk},
      {parcel([](attachment& a) { a.firework = true; }), "Bereit zum Werfen: Feuerwerk", colOk},
  };
  for (const auto& c : cases) {
    auto [text, colour] = attachStatusText(c.a);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(colour, c.colour) << c.text;
  }
  inboxItem e;
  e.from = "Ana";
  EXPECT_EQ(inboxTitle(e), "Post von Ana – wird geladen …");
  e.loaded = true;
  e.name = "b.pdf";
  e.size = 3 << 20;
  EXPECT_EQ(inboxTitle(e), "Datei von Ana: b.pdf (3.0 MB)");
}

namespace {

std::vector<std::string> rowTexts(const std::vector<mItem>& rows) {
  std::vector<std::string> out;
  for (const auto& r : rows) out.push_back(r.text);
  return out;
}

const mItem* rowOf(const std::vector<mItem>& rows, const std::string& prefix) {
  for (const auto& r : rows)
    if (r.text.rfind(prefix, 0) == 0) return &r;
  return nullptr;
}

}  // namespace

TEST(CourierView, MenuRows) {
  courierRig rig;
  updateCfg([](Config* c) { c->pranksOff = true; });  // the prank row has its own test
  {
    std::lock_guard lk(teamMu);
    int64_t now = 1'000'000'000;
    teamState.serverNow = now;
    teamState.members = {teamMember{getCfg().teamMemberId, "Ana", "idle", "", now},
                         teamMember{"b", "Ben", "idle", "", now}, teamMember{"c", "Cem", "idle", "", now}};
  }
  EXPECT_EQ(rowTexts(courierMenuItems()), (std::vector<std::string>{"Notiz/Datei mitgeben …", "Feuerwerk mitgeben"}));
  attachNote("Hallo");
  auto rows = courierMenuItems();
  EXPECT_EQ(rowTexts(rows), (std::vector<std::string>{"Anhang bearbeiten …", "An: bitte wählen  ‹ ›", "Feuerwerk mitgeben"}));
  ASSERT_TRUE(rowOf(rows, "An:"));
  EXPECT_EQ(rowOf(rows, "An:")->color, colWarn);
  rowOf(rows, "An:")->right();
  EXPECT_EQ(getAttach()->target, "b") << "Right chooses the first mate";
  rows = courierMenuItems();
  EXPECT_EQ(rowOf(rows, "An:")->text, "An: Ben  ‹ ›");
  EXPECT_EQ(rowOf(rows, "An:")->color, colOk);
  setAttachTarget("");
  rowOf(courierMenuItems(), "An:")->left();
  EXPECT_EQ(getAttach()->target, "c") << "Left chooses the second";

  // An entry still loading offers only "Erledigt"; a program file warns in its sub line.
  clearAttach();
  attachment risky = rig.uploaded(rig.file("setup.exe", "MZ"));
  sendThrowWith(*takeAttachForThrow().first, "L|m", "");
  ASSERT_TRUE(waitFor([&] { return rig.fake.team.parcel(risky.fileID).has_value(); }, 30s));
  fakes::FakeTeam::Faults hold;
  hold.only = {"fileget"};
  hold.gate = true;
  rig.fake.team.setFaults(hold);
  addInbox(risky.fileID, "Ana", "ana");
  rows = courierMenuItems();
  ASSERT_GE(rows.size(), 3u);
  EXPECT_EQ(rows[0].text, "Post von Ana – wird geladen …");
  EXPECT_EQ(rows[1].text, "Erledigt");
  EXPECT_EQ(rows[2].text, "Notiz/Datei mitgeben …") << "the parcel's rows follow";
  rig.fake.team.clearFaults();
  rig.fake.team.release();
  ASSERT_TRUE(waitFor([&] { return rig.entry(risky.fileID) && rig.entry(risky.fileID)->loaded; }, 30s));
  rows = courierMenuItems();
  ASSERT_TRUE(rowOf(rows, "Datei speichern"));
  EXPECT_EQ(rowOf(rows, "Datei speichern")->sub, "Achtung: Programmdatei – nur bei vertrauenswürdigem Absender öffnen");
  ASSERT_TRUE(rowOf(rows, "Ablehnen"));

  // Without a team only the inbox entries stay.
  removeActiveTeam();
  EXPECT_EQ(rowTexts(courierMenuItems()),
            (std::vector<std::string>{"Datei von Ana: setup.exe (2 B)", "Datei speichern", "Ablehnen"}));
}

// Enter on one parcel's "Datei speichern" saves that parcel only: pressed again while its download
// runs, or held down until it ends and its rows go, it never saves the parcel below.
TEST(CourierView, EnterSavesOnlyTheParcelItWasPressedOn) {
  courierRig rig;
  heldClock clock;
  auto a = rig.uploaded(rig.file("erste.txt", "aaa"));
  sendThrowWith(*takeAttachForThrow().first, "L|m", "");
  auto b = rig.uploaded(rig.file("zweite.txt", "bbb"));
  sendThrowWith(*takeAttachForThrow().first, "L|m", "");
  for (const auto& p : {a, b}) {
    ASSERT_TRUE(waitFor([&] { return rig.fake.team.parcel(p.fileID).has_value(); }, 30s));
    addInbox(p.fileID, "Ana", "ana");
  }
  ASSERT_TRUE(waitFor([&] { return rig.entry(a.fileID)->loaded && rig.entry(b.fileID)->loaded; }, 30s));
  fakes::FakeTeam::ChunkFaults hold;
  hold.holdBlobFrom = 0;  // the download of the first parcel runs until the test lets it end
  rig.fake.team.setChunkFaults(hold);

  wireMenuRows();
  resetMenu();
  menuState.open = true;
  auto press = [&](std::chrono::milliseconds after) {
    clock.setWall(clock.wall() + after);
    onMenuKey(hotkeyEnter);
  };
  auto build = [] {
    Snapshot snap = sessionState.snapshot();
    buildMenu(snap.sessions, snap.pending);
  };
  build();
  // A parcel's "Datei speichern" follows its header.
  auto saveRowOf = [](const std::string& name) {
    for (size_t i = 0; i + 1 < menuState.items.size(); i++)
      if (menuState.items[i].text.find(name) != std::string::npos && menuState.items[i + 1].text == "Datei speichern")
        return int(i + 1);
    return -1;
  };
  menuState.sel = saveRowOf("erste.txt");
  ASSERT_GE(menuState.sel, 0);
  ASSERT_EQ(menuState.items.at(menuState.sel).text, "Datei speichern");
  press(1s);
  ASSERT_TRUE(rig.entry(a.fileID)->saving);
  build();  // the panel's next paint
  EXPECT_EQ(menuState.items.at(menuState.sel).text, "Lade … 0 %") << "the highlight stays on the parcel's row";
  press(1s);  // pressed again
  for (int i = 0; i < 20; i++) press(30ms);  // held down
  EXPECT_FALSE(rig.entry(b.fileID)->saving);
  // Held on while the download ends and the first parcel's rows go.
  rig.fake.team.releaseChunks();
  EXPECT_TRUE(waitFor([&] {
    press(30ms);
    return !rig.entry(a.fileID);
  }, 60s));
  build();
  ASSERT_EQ(menuState.sel, saveRowOf("zweite.txt")) << "the highlight fell on the next parcel's row";
  for (int i = 0; i < 20; i++) press(30ms);
  EXPECT_EQ(readFile(rig.inDownloads("erste.txt")), "aaa");
  ASSERT_TRUE(rig.entry(b.fileID));
  EXPECT_FALSE(rig.entry(b.fileID)->saving);
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::u8path(rig.inDownloads("zweite.txt"))));
  resetMenu();
}

namespace {
// Guests queued by earlier steps go unseen.
void dropGuests() {
  if (!visitState.wnd) createVisitWindow();
  for (startNextVisit(); visitState.guest; startNextVisit()) {
    visitState.guest->ownerID.clear();
    visitState.guest->attID.clear();
    endVisit();
  }
}
}  // namespace

TEST(CourierInbox, AThrowWithAParcelFilesItForItsTarget) {
  courierRig rig;
  heldClock clock;
  dropGuests();
  updateCfg([](Config* c) { c->teamThrow = true; });
  // The receiver waits for the parcel's details in real time.
  courierServices().sleep = [](std::chrono::milliseconds d) { std::this_thread::sleep_for(d); };
  attachment file = rig.uploaded(rig.file("bild.png", "PNG"));
  sendThrowWith(*takeAttachForThrow().first, "left|mate", "");
  ASSERT_TRUE(waitFor([&] { return rig.fake.team.parcel(file.fileID).has_value(); }, 30s));
  std::string me = getCfg().teamMemberId;
  teamEvent e;
  e.id = 1000;
  e.memberId = "mate";
  e.name = "Ximena";
  e.type = "throw";
  e.target = "someone-else";
  e.text = "left|mate|f:" + file.fileID;
  rig.lists("mate", "Ximena");
  processEvents({e}, 0);
  EXPECT_TRUE(inboxCopy().empty()) << "a parcel thrown to another mate is not this user's";
  // A file comes by plane: into the inbox when it lands, from the team's name for the sender.
  e.id = 1001;
  e.target = me;
  processEvents({e}, 0);
  ASSERT_TRUE(rig.flyPlanes(clock, [&] { return rig.entry(file.fileID) && rig.entry(file.fileID)->loaded; }));
  EXPECT_EQ(rig.entry(file.fileID)->from, "Ximena");
  EXPECT_EQ(rig.entry(file.fileID)->name, "bild.png");
  EXPECT_TRUE(visitQueueCopy().empty()) << "no guest comes with a file";

  // A note rides on the guest's sign and reaches the inbox when the guest has landed.
  attachNote("Fang!");
  auto note = *takeAttachForThrow().first;
  sendThrowWith(note, "left|mate", "");
  ASSERT_TRUE(waitFor([&] { return rig.fake.team.parcel(note.fileID).has_value(); }, 30s));
  e.id = 1002;
  e.text = "left|mate|f:" + note.fileID;
  processEvents({e}, 0);
  ASSERT_TRUE(waitFor([&] { return !visitQueueCopy().empty(); }, 30s));
  EXPECT_EQ(visitQueueCopy().front().signID, note.fileID);
  EXPECT_FALSE(rig.entry(note.fileID));
  dropGuests();
}

TEST(CourierParcel, DroppedFilesAttachTheFirst) {
  courierRig rig;
  std::string first = rig.file("erste.txt", "1"), second = rig.file("zweite.txt", "2");
  std::wstring list = std::filesystem::u8path(first).wstring() + L'\0' + std::filesystem::u8path(second).wstring() + L'\0';
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + (list.size() + 1) * sizeof(wchar_t));
  auto* d = static_cast<DROPFILES*>(GlobalLock(h));
  d->pFiles = sizeof(DROPFILES);
  d->fWide = TRUE;
  memcpy(reinterpret_cast<char*>(d) + sizeof(DROPFILES), list.data(), list.size() * sizeof(wchar_t));
  GlobalUnlock(h);
  onDropFiles(HDROP(h));
  ASSERT_TRUE(getAttach());
  EXPECT_EQ(getAttach()->path, first) << "only the first of several files";
  EXPECT_TRUE(waitFor([] { return !getAttach()->uploading; }, 60s));
  EXPECT_EQ(rig.fake.team.chunk(getAttach()->fileID, 0), "1");
}

TEST(CourierInbox, SlowDetailsStillBringThePlaneAndTheCard) {
  courierRig rig;
  dropGuests();
  updateCfg([](Config* c) { c->teamThrow = true; });
  attachment file = rig.uploaded(rig.file("langsam.bin", "LANGSAM"));
  sendThrowWith(*takeAttachForThrow().first, "left|mate", "");
  ASSERT_TRUE(waitFor([&] { return rig.fake.team.parcel(file.fileID).has_value(); }, 30s));
  // The server holds every "fileget" until let go, and meanwhile more than any offer's 15 s pass.
  fakes::FakeTeam::Faults slow;
  slow.only = {"fileget"};
  slow.gate = true;
  rig.fake.team.setFaults(slow);
  heldClock clock;
  teamEvent e;
  e.id = 2000;
  e.memberId = "slow-mate";
  e.name = "Ximena";
  e.type = "throw";
  e.target = getCfg().teamMemberId;
  e.text = "left|slow-mate|f:" + file.fileID;
  rig.lists("slow-mate", "Ximena");
  processEvents({e}, 0);
  ASSERT_TRUE(waitFor([&] { return rig.fake.team.count("fileget") >= 1; }, 30s));
  clock.advance(16s);
  rig.fake.team.clearFaults();
  rig.fake.team.release();
  ASSERT_TRUE(rig.flyPlanes(clock, [&] { return rig.entry(file.fileID) && rig.entry(file.fileID)->loaded; }))
      << "the file never reached the inbox";
  EXPECT_TRUE(visitQueueCopy().empty()) << "a file comes by plane, however long its details took";
  auto card = promptItem();
  ASSERT_TRUE(card) << "the card's 15 s start when it can show";
  EXPECT_EQ(card->name, "langsam.bin");

  // The same for a parcel that reaches the inbox directly, before its details.
  attachNote("Spät");
  auto note = *takeAttachForThrow().first;
  sendThrowWith(note, "left|mate", "");
  ASSERT_TRUE(waitFor([&] { return rig.fake.team.parcel(note.fileID).has_value(); }, 30s));
  size_t asked = rig.fake.team.count("fileget");
  rig.fake.team.setFaults(slow);
  addInbox(note.fileID, "Ximena", "ximena");
  ASSERT_TRUE(waitFor([&] { return rig.fake.team.count("fileget") > asked; }, 30s));
  clock.advance(16s);
  rig.fake.team.clearFaults();
  rig.fake.team.release();
  ASSERT_TRUE(waitFor([&] { return rig.entry(note.fileID) && rig.entry(note.fileID)->loaded; }, 30s));
  card = promptItem();
  ASSERT_TRUE(card);
  EXPECT_EQ(card->note, "Spät");
  dropGuests();
}

// Parcels thrown in a row come one plane after another, and each goes into the inbox when its
// plane lands: its card and the card's 15 s start then, so none is declined before the user could
// see it. A fourth plane while three wait is dropped, and that is logged and told.
TEST(CourierInbox, ParcelsInARowEachArriveWithTheirPlane) {
  courierRig rig;
  dropGuests();
  updateCfg([](Config* c) { c->teamThrow = true; });
  heldClock clock;
  teamEvent e = throwFrom(rig.joinMate("Ximena"), "Ximena");
  std::vector<std::string> ids;
  for (const char* name : {"eins.txt", "zwei.txt", "drei.txt", "vier.txt"}) ids.push_back(rig.throwFile(name, e).fileID);
  // All four planes are asked for before the first flies: one of them finds three waiting.
  ASSERT_TRUE(waitFor([&] { return rig.toastsWith("Post von Ximena konnte nicht angenommen werden") == 1; }, 30s));
  std::string refused;
  for (const auto& id : ids)
    if (logHas("Post " + id + " von Mitglied " + e.memberId + " nicht angenommen")) refused = id;
  ASSERT_FALSE(refused.empty()) << readFile(logPath());
  EXPECT_TRUE(inboxCopy().empty()) << "nothing is in the inbox before a plane has landed";

  std::vector<std::string> arrived;
  std::vector<steadyTime> at;
  ASSERT_TRUE(rig.flyPlanes(clock, [&] {
    for (const auto& it : inboxCopy()) {
      if (!it.loaded || std::find(arrived.begin(), arrived.end(), it.fileID) != arrived.end()) continue;
      arrived.push_back(it.fileID);
      at.push_back(steadyNow());
      EXPECT_EQ(inboxCopy().size(), 1u) << "the parcel before it has had its 15 s and gone";
      auto card = promptItem();
      EXPECT_TRUE(card && card->fileID == it.fileID) << "its card shows from its landing";
    }
    return arrived.size() == 3;
  })) << arrived.size() << " arrived";
  EXPECT_EQ(std::find(arrived.begin(), arrived.end(), refused), arrived.end());
  for (size_t i = 1; i < at.size(); i++) EXPECT_GT(at[i] - at[i - 1], 15s);
  // The last card has its full 15 s from its landing.
  clock.advance(14s);
  expireInbox();
  ASSERT_TRUE(promptItem());
  EXPECT_EQ(promptItem()->fileID, arrived.back());
  dropGuests();
}

// A throw whose parcel's details are being asked for already, or cannot be asked for now, still
// becomes its plane or guest.
TEST(CourierInbox, AThrowWhoseLookupWaitsOrIsRefusedStillArrives) {
  courierRig rig;
  dropGuests();
  updateCfg([](Config* c) { c->teamThrow = true; });
  heldClock clock;
  teamEvent e = throwFrom(rig.joinMate("Ximena"), "Ximena");
  attachment file = rig.offered("doppelt.txt", "zweimal");
  rig.holdDetails();
  // Both of the courier's workers wait for other parcels' details; the same parcel thrown twice
  // meanwhile waits behind them, and both throws fly in.
  prefetchAtt("00000000000000a1");
  prefetchAtt("00000000000000a2");
  ASSERT_TRUE(waitFor([&] { return rig.fake.team.count("fileget") == 2; }, 30s));
  rig.throwAgain(file.fileID, e);
  rig.throwAgain(file.fileID, e);
  rig.fake.team.clearFaults();
  rig.fake.team.release();
  int flights = 0;
  steadyTime started{};
  ASSERT_TRUE(rig.flyPlanes(clock, [&] {
    if (flight.flying && flight.start != started) started = flight.start, flights++;
    return flights == 2;
  }));
  auto asked = rig.fake.team.requests("fileget");
  EXPECT_EQ(std::count_if(asked.begin(), asked.end(), [&](const auto& r) { return r.value("fileId", "") == file.fileID; }), 1)
      << "asked for once";
  EXPECT_TRUE(rig.flyPlanes(clock, [&] { return !planeActive(); }));

  // The courier's queue is full (two lookups held, the rest waiting behind them): the throw's
  // parcel comes with its guest, as when its details never came.
  attachment other = rig.offered("voll.txt", "voll");
  rig.holdDetails();
  std::vector<std::string> flood;
  for (int i = 0; i < 40; i++) {
    char id[17];
    std::snprintf(id, sizeof id, "%016x", 0xf111000 + i);
    flood.push_back(id);
    prefetchAtt(id);
  }
  rig.throwAgain(other.fileID, e);
  auto guest = visitQueueCopy();
  ASSERT_EQ(guest.size(), 1u);
  EXPECT_EQ(guest[0].attID, other.fileID);
  EXPECT_TRUE(logHas("Task courier: Warteschlange voll")) << readFile(logPath());
  // A parcel that lands meanwhile cannot ask for its details either: refused, logged and told.
  addInbox("00000000000000b1", "Bo", "bo");
  EXPECT_FALSE(rig.entry("00000000000000b1"));
  EXPECT_TRUE(logHas("Post 00000000000000b1 von Mitglied bo nicht angenommen: Warteschlange des Kuriers voll"));
  EXPECT_EQ(rig.toastsWith("Post von Bo konnte nicht angenommen werden"), 1u);
  rig.fake.team.clearFaults();
  rig.fake.team.release();
  // Every lookup still on the queue is answered before the next test.
  auto answered = std::make_shared<std::atomic<int>>(0);
  for (const auto& id : flood) lookupAtt(id, [answered](const std::string&, const std::string&) { (*answered)++; });
  EXPECT_TRUE(waitFor([&] { return answered->load() == 40; }, 60s));
  dropGuests();
}

// The inbox's places per sender count team members, not names: mates who kept the same name each
// have theirs, and one mate under changing names has no more. What is refused is logged and told
// once.
TEST(CourierInbox, AFloodOfParcelsIsBoundedPerMember) {
  courierRig rig;
  heldClock clock;
  auto idOf = [](int i) {
    char b[17];
    std::snprintf(b, sizeof b, "%016x", 0xf100d000 + i);
    return std::string(b);
  };
  for (int i = 0; i < 10; i++) addInbox(idOf(i), i % 2 ? "Mallory" : "Pemmi", "mallory");
  EXPECT_EQ(inboxCopy().size(), kInboxPerSender) << "one member, whatever it is called";
  EXPECT_TRUE(logHas("Post " + idOf(3) + " von Mitglied mallory nicht angenommen")) << readFile(logPath());
  EXPECT_TRUE(logHas("Post " + idOf(9) + " von Mitglied mallory nicht angenommen"));
  EXPECT_EQ(rig.toastsWith("konnte nicht angenommen werden"), 1u) << "told once for the mate";
  EXPECT_EQ(rig.toastsWith("Post von Mallory konnte nicht angenommen werden"), 1u);
  for (int i = 10; i < 13; i++) addInbox(idOf(i), "Pemmi", "mate-a");
  for (int i = 13; i < 16; i++) addInbox(idOf(i), "Pemmi", "mate-b");
  EXPECT_EQ(inboxCopy().size(), 3 * kInboxPerSender) << "two mates of one name each have their places";
  for (int i = 16; i < 60; i++) addInbox(idOf(i), "Mate " + std::to_string(i), "mate-" + std::to_string(i));
  EXPECT_EQ(inboxCopy().size(), kInboxMax);
  EXPECT_TRUE(logHas("Post " + idOf(59) + " von Mitglied mate-59 nicht angenommen: Eingang voll"));
  EXPECT_LT(rig.toastsWith("konnte nicht angenommen werden"), 12u) << "a flood of senders is not a flood of toasts";
  ASSERT_TRUE(waitFor([] {
    auto in = inboxCopy();
    return std::all_of(in.begin(), in.end(), [](const inboxItem& e) { return e.loaded; });
  }, 60s)) << "the courier's queue worked them off";
  EXPECT_TRUE(inboxSaving().empty());
  // An absent user finds parcels waiting, but not for ever.
  rig.idle = 120s;
  clock.advance(29min);
  expireInbox();
  EXPECT_EQ(inboxCopy().size(), kInboxMax);
  clock.advance(2min);
  expireInbox();
  EXPECT_TRUE(inboxCopy().empty()) << "entries expire while the user is away too";
}

namespace {
// A parcel id of this program's form, one per n.
std::string parcelID(int n) {
  char b[17];
  std::snprintf(b, sizeof b, "%016x", 0x9a7c0000 + n);
  return b;
}
// The toasts that tell of refused parcels, in order.
std::vector<std::string> refusalToasts() {
  std::vector<std::string> out;
  for (auto& t : teamtest::teamRig::toasts())
    if (t.find("angenommen werden") != std::string::npos) out.push_back(t);
  return out;
}
}  // namespace

// A throw dropped by the limits on throws takes no parcel with it unheard of: the parcel is
// refused like any other, logged and told.
TEST(CourierInbox, AThrowOverTheLimitsRefusesItsParcel) {
  courierRig rig;
  heldClock clock;
  dropGuests();
  updateCfg([](Config* c) { c->teamThrow = true; });
  const struct {
    const char* why;
    int mates, each;     // plain throws first: so many mates, each so often
    const char* sender;  // then the throw with a parcel
  } cases[] = {
      {"one mate's eleventh throw within a minute", 1, 10, "mate-0"},
      {"the thirty-first of all mates within a minute", 10, 3, "zora"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    forgetThrowRates();
    rig.clearToasts();
    for (int m = 0; m < c.mates; m++)
      for (int i = 0; i < c.each; i++) {
        teamEvent e = throwFrom("mate-" + std::to_string(m), "Zora");
        e.text = "left|" + e.memberId;
        receiveThrow(e);
      }
    std::string id = parcelID(n++);
    teamEvent e = throwFrom(c.sender, "Zora");
    e.text = "left|" + e.memberId + "|f:" + id;
    receiveThrow(e);
    EXPECT_TRUE(logHas("Post " + id + " von Mitglied " + c.sender + " nicht angenommen: zu viele Würfe"))
        << readFile(logPath());
    EXPECT_EQ(refusalToasts(),
              std::vector<std::string>{"Post von Zora konnte nicht angenommen werden – zu viel auf einmal."});
    for (const auto& v : visitQueueCopy()) EXPECT_NE(v.attID, id) << "the dropped throw brings no guest";
    dropGuests();
    clock.advance(61s);  // the limits' minute and the toasts' minute are over
  }
}

// Every refused parcel reaches the user, however many come: in one toast a minute at most, which
// counts what the minute held back and comes when it is up, whether or not another refusal
// follows. A flood of senders neither floods the toasts nor silences the mate who comes after it.
TEST(CourierInbox, RefusalsAreToldOnceAMinuteAndCounted) {
  courierRig rig;
  heldClock clock;
  // Twelve mates' parcels refused at once.
  for (int i = 0; i < 12; i++) refuseParcel(parcelID(i), "Flut", "flood-" + std::to_string(i), "Eingang voll");
  EXPECT_EQ(refusalToasts(),
            std::vector<std::string>{"Post von Flut konnte nicht angenommen werden – zu viel auf einmal."})
      << "the first at once, the rest wait for the minute";
  rig.clearToasts();
  // A genuine mate's parcel within the flood's minute.
  clock.advance(20s);
  refuseParcel(parcelID(40), "Gina", "gina", "Eingang voll");
  EXPECT_TRUE(logHas("Post " + parcelID(40) + " von Mitglied gina nicht angenommen: Eingang voll"));
  clock.advance(39s);
  expireInbox();
  EXPECT_TRUE(refusalToasts().empty()) << "not before the minute is up";
  clock.advance(1s);
  expireInbox();
  EXPECT_EQ(refusalToasts(),
            std::vector<std::string>{"12 Päckchen konnten nicht angenommen werden – zu viel auf einmal."})
      << "the flood's other eleven and Gina's, with no refusal after them";

  // What comes within the minute after a toast, told when it is up.
  const struct {
    const char* why;
    std::vector<std::pair<std::string, std::string>> refused;  // name, member id
    const char* told;
  } cases[] = {
      {"one: by name", {{"Gina", "gina"}}, "Post von Gina konnte nicht angenommen werden – zu viel auf einmal."},
      {"several of one mate", {{"Gina", "gina"}, {"Gina", "gina"}, {"Gina", "gina"}},
       "3 Päckchen von Gina konnten nicht angenommen werden – zu viel auf einmal."},
      {"several mates", {{"Gina", "gina"}, {"Hugo", "hugo"}},
       "2 Päckchen konnten nicht angenommen werden – zu viel auf einmal."},
  };
  int n = 100;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    rig.clearToasts();
    clock.advance(10s);
    for (const auto& [name, id] : c.refused) refuseParcel(parcelID(n++), name, id, "Eingang voll");
    expireInbox();
    EXPECT_TRUE(refusalToasts().empty());
    clock.advance(50s);
    expireInbox();
    EXPECT_EQ(refusalToasts(), std::vector<std::string>{c.told});
  }
}

// An absent user sees no toast: what was refused meanwhile waits on the away card, each sender
// once, and a flood of senders takes a few of its lines, not the places of the other notes. One
// mate's parcels wait five deep for an absent user, three for one at the computer.
TEST(CourierInbox, AnAbsentUserFindsRefusalsOnTheAwayCard) {
  courierRig rig;
  heldClock clock;
  resetAdventure();
  const struct {
    const char* why;
    std::chrono::milliseconds idle;
    size_t taken;
  } cases[] = {
      {"at the computer: the fourth is refused", 0s, 3},
      {"idle a while, not yet away", 299s, 3},
      {"away: the fourth and fifth are taken, the sixth refused", 300s, 5},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    rig.idle = c.idle;
    std::vector<std::string> sent;
    for (int i = 0; i < 6; i++) {
      sent.push_back(parcelID(n++));
      addInbox(sent.back(), "Gina", "gina");
    }
    auto in = inboxCopy();
    ASSERT_EQ(in.size(), c.taken);
    for (size_t i = 0; i < sent.size(); i++)
      EXPECT_EQ(logHas("Post " + sent[i] + " von Mitglied gina nicht angenommen"), i >= c.taken) << i;
    for (const auto& e : in) removeInbox(e.fileID);
  }
  // The entries' lookups reach this test's server, not a later test's queue.
  EXPECT_TRUE(waitFor([&] { return rig.fake.team.count("fileget") == 3 + 3 + 5; }, 60s));
  // Still away: a flood of thirty mates' parcels refused, then something else happens.
  for (int i = 0; i < 30; i++)
    refuseParcel(parcelID(n++), "Flut " + std::to_string(i), "flood-" + std::to_string(i), "Eingang voll");
  refuseParcel(parcelID(n++), "Gina", "gina", "Eingang voll");
  awayNote("Das Internet war kurz weg");

  showAwaySummary();
  if (!fontNormal) makeFonts();
  testsupport::Canvas canvas(400, 1600);
  std::vector<std::string> shown;
  painter p = canvas.drawing();
  p.shown = &shown;
  ASSERT_GT(renderAwaySummary(p, 0, 0, 400), 0);
  std::vector<std::string> want = {"✉ Während du weg warst"};
  for (int i = 0; i < 5; i++) want.push_back("• Gina hat dir etwas geschickt: Post (wartet im Overlay)");
  want.push_back("• Gina hat dir etwas geschickt: nicht angenommen (zu viel auf einmal)");
  want.push_back("• Flut 0 hat dir etwas geschickt: nicht angenommen (zu viel auf einmal)");
  want.push_back("• Flut 1 hat dir etwas geschickt: nicht angenommen (zu viel auf einmal)");
  want.push_back("• Auch Post weiterer Teammitglieder: nicht angenommen (zu viel auf einmal)");
  want.push_back("• Das Internet war kurz weg");
  EXPECT_EQ(shown, want);
  resetAdventure();
}

// A parcel on its way is lost by an update's quit as much as one on its card: its details asked
// for, its plane waiting or in the air, its guest coming. Each holds the update for a bounded time
// only, so a step that stalls holds it no longer.
TEST(CourierInbox, AParcelOnItsWayIsInUseForABoundedTime) {
  courierRig rig;
  dropGuests();
  updateCfg([](Config* c) { c->teamThrow = true; });
  heldClock clock;
  teamEvent e = throwFrom(rig.joinMate("Ximena"), "Ximena");
  // Ids never seen before: no details are known for them yet.
  const std::string entryID = newFileID(), throwID = newFileID(), guestID = newFileID();
  auto asked = [&](const std::string& id) {
    auto all = rig.fake.team.requests("fileget");
    return std::any_of(all.begin(), all.end(), [&](const auto& r) { return r.value("fileId", "") == id; });
  };
  const struct {
    const char* why;
    std::function<std::string()> start;  // sets a parcel on its way: its id
    std::chrono::seconds bound;
    std::function<void(const std::string& id)> end;  // waits for its next step once let go
  } cases[] = {
      {"an entry whose details are asked for", [&] {
         rig.holdDetails();
         addInbox(entryID, "Ximena", e.memberId);
         EXPECT_TRUE(waitFor([&] { return asked(entryID); }, 30s));
         return entryID;
       }, 60s, [&](const std::string& id) {
         EXPECT_TRUE(waitFor([&] { return rig.entry(id) && rig.entry(id)->loaded; }, 30s));
       }},
      {"a throw whose details are asked for", [&] {
         rig.holdDetails();
         rig.throwAgain(throwID, e);
         EXPECT_TRUE(waitFor([&] { return asked(throwID); }, 30s));
         return throwID;
       }, 60s, [&](const std::string&) {
         // No details: its guest carries it.
         EXPECT_TRUE(waitFor([] { return !visitQueueCopy().empty(); }, 30s));
       }},
      {"a plane that never lands", [&] {
         std::string id = rig.offered("flieger.txt", "F").fileID;
         rig.throwAgain(id, e);
         EXPECT_TRUE(waitFor([&] {
           startNextPlane();
           return planeActive() && flight.cur.attID == id;
         }, 30s));
         return id;
       }, 160s, [&](const std::string&) { EXPECT_TRUE(rig.flyPlanes(clock, [] { return !planeActive(); })); }},
      {"a guest that never comes in", [&] {
         rig.throwAgain(guestID, e);  // details that never come: the guest carries it
         EXPECT_TRUE(waitFor([] { return !visitQueueCopy().empty(); }, 30s));
         return guestID;
       }, 360s, [](const std::string&) {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    std::string id = c.start();
    EXPECT_TRUE(inboxInUse());
    clock.advance(c.bound - 1s);
    EXPECT_TRUE(inboxInUse()) << "within its bound";
    clock.advance(2s);
    EXPECT_FALSE(inboxInUse()) << "stalled for longer than its bound";
    rig.fake.team.clearFaults();
    rig.fake.team.release();
    c.end(id);
    dropGuests();
    for (const auto& it : inboxCopy()) removeInbox(it.fileID);
    forgetParcelTallies();
  }
}

// Two parcels thrown at once hold the update from the throw until the second one's card is over:
// the first plane's flight, the second one's wait behind it, and each card.
TEST(CourierInbox, TwoParcelsOnPlanesAreInUseAllTheWay) {
  courierRig rig;
  dropGuests();
  updateCfg([](Config* c) { c->teamThrow = true; });
  heldClock clock;
  teamEvent e = throwFrom(rig.joinMate("Ximena"), "Ximena");
  std::vector<std::string> ids = {rig.throwFile("eins.txt", e).fileID, rig.throwFile("zwei.txt", e).fileID};
  std::set<std::string> arrived, thrown(ids.begin(), ids.end());
  int frames = 0, gaps = 0;
  ASSERT_TRUE(rig.flyPlanes(clock, [&] {
    for (const auto& it : inboxCopy())
      if (it.loaded) arrived.insert(it.fileID);
    bool over = arrived.size() == 2 && !promptItem();
    frames++;
    if (!over && !inboxInUse()) gaps++;
    return over;
  }));
  EXPECT_EQ(arrived, thrown);
  EXPECT_EQ(gaps, 0) << "of " << frames << " frames, not in use while a parcel was still coming";
  EXPECT_FALSE(inboxInUse()) << "both cards are over";
  EXPECT_TRUE(rig.flyPlanes(clock, [] { return !planeActive(); }));
}
