// The self-update against the fake release service and blob storage: which release a check takes
// (never an older one replayed without the user's channel change), the download that leaves nothing
// behind when it is wrong, the installer hashed again before it starts, the hand-over arguments and
// the tester requests. Releases are signed by sign_release.py with the test key.
#include <gtest/gtest.h>

#include <windows.h>

#include <map>

#include "base/config.h"
#include "base/i18n.h"
#include "base/seal.h"
#include "base/text.h"
#include "base/version.h"
#include "bridge/state.h"
#include "fakes/fakerelease.h"
#include "fakes/fakeservice.h"
#include "overlay/grabkey.h"
#include "overlay/menu.h"
#include "overlay/shield.h"
#include "support/cfgscope.h"
#include "support/support.h"
#include "web/release.h"
#include "web/update.h"
#include "win/device.h"
#include "win/win32.h"

using nlohmann::json;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

// Maps each signed release message to its signature, built once from release_sigs.inc;
// signedRecord looks a signature up by releaseMessage, so the key is the exact text the release
// process signs.
const std::map<std::string, std::string>& signatures() {
  static const std::map<std::string, std::string> m = {
#include "release_sigs.inc"
  };
  return m;
}

// Pairs the decoded test key with the host suffix that blobURL's host
// dl7.public.blob.brelvo-storage.app ends with.
releaseTrust testTrust() { return {unbase64(RELEASE_TEST_KEY).value_or(""), ".public.blob.brelvo-storage.app"}; }

// Installers are short texts, so a release's digest and size follow from its tag alone: "v0.9.2"
// gives "installer v0.9.2", 16 bytes.
std::string body(const std::string& tag) { return "installer " + tag; }
std::string blobName(const std::string& tag) { return "BrelvoDesktopOverlay-Setup-" + tag + ".exe"; }
std::string blobURL(const std::string& name) { return "https://dl7.public.blob.brelvo-storage.app/blob/" + name; }

// The service's record for a release of "installer <tag>", signed as the release process would.
json signedRecord(const std::string& tag, bool downgrade = false, const std::string& sigOf = "") {
  siteRelease r;
  r.tag = tag;
  r.sha256 = sha256Hex(body(tag));
  r.size = (int64_t)body(tag).size();
  r.url = blobURL(blobName(tag));
  // By default the signer equals the record, so the signature covers exactly the fields served.
  siteRelease signer = r;
  // With sigOf, the tag, digest and URL are swapped for another release's while the record keeps
  // its own, so the record carries a valid signature for a different message. The size stays r's,
  // which matches here because the tags used have equal length.
  if (!sigOf.empty()) {
    signer.tag = sigOf;
    signer.sha256 = sha256Hex(body(sigOf));
    signer.url = blobURL(blobName(sigOf));
  }
  // A missing signature fails the test through EXPECT_NE but still yields a record, with an empty
  // sig.
  auto it = signatures().find(releaseMessage(signer));
  EXPECT_NE(it, signatures().end()) << "no test signature for " << releaseMessage(signer);
  json j = {{"tag", r.tag}, {"url", r.url}, {"sha256", r.sha256}, {"size", r.size}, {"channel", "live"},
            {"sig", it == signatures().end() ? "" : it->second}};
  // The downgrade key appears only when asked, so the cases without it test the record without
  // that key, not one with it set to false.
  if (downgrade) j["downgrade"] = true;
  return j;
}

// ASCII-only upper-casing: of the hex digits, only a to f change.
std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

// Any attributes at all count, so a folder of that name would also count as existing.
bool exists(const std::string& path) { return GetFileAttributesW(u16(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

void setEnv(const wchar_t* name, const std::string& value) {
  // An empty value passes nullptr, which removes the variable instead of setting it to "".
  SetEnvironmentVariableW(name, value.empty() ? nullptr : u16(value).c_str());
}

// One fake service for the release service, the tester requests and blob storage, and a temporary
// folder of its own for the installers.
struct UpdateFixture : ::testing::Test {
  // TMP is pointed at this folder, so downloaded installers land here and the tests read them
  // through tmp.file.
  testsupport::TempDir tmp;
  testsupport::TempAppData dir{true};
  // Every test starts on the live channel with no recorded previous version.
  testsupport::cfgScope keep{[](Config& c) {
    c.relChannel = "live";
    c.petMode = false;
    c.updatedFrom.clear();
  }};
  fakes::FakeService svc;
  fakes::FakeReleases releases;
  fakes::FakeTester tester;
  fakes::FakeBigBlobs big;
  fakes::FakeBlobs blobs;
  // Stays empty when TMP was unset or too long for the buffer; the destructor then removes TMP.
  std::string oldTmp;
  // Registers all four fake modules on one service, points blob storage at it, redirects TMP, and
  // seeds only v0.9.0 and v0.9.2 as blobs. Any waiting installer and any toasts are cleared so a
  // test starts from nothing pending.
  UpdateFixture() {
    svc.add(tester.module());
    svc.add(releases.module());
    svc.add(big.module());
    svc.add(blobs.module());
    svc.install();
    setEnv(L"ORVISK_BLOB_STORAGE", svc.base());
    wchar_t buf[MAX_PATH + 1];
    DWORD n = GetEnvironmentVariableW(L"TMP", buf, MAX_PATH + 1);
    // n is the length without terminator when the value fits; a larger n is the size needed, so
    // the value is dropped rather than cut.
    if (n > 0 && n <= MAX_PATH) oldTmp = u8(std::wstring(buf, n));
    setEnv(L"TMP", tmp.path);
    for (const char* tag : {"v0.9.0", "v0.9.2"}) blobs.put(blobName(tag), body(tag));
    dropPendingUpdate();
    clearToasts();
  }
  // Also unsets ORVISK_WEB_SERVICE and ORVISK_GITHUB_API, which the constructor never sets, so a
  // test that points them elsewhere leaves no trace.
  ~UpdateFixture() override {
    dropPendingUpdate();
    setEnv(L"TMP", oldTmp);
    setEnv(L"ORVISK_BLOB_STORAGE", "");
    setEnv(L"ORVISK_WEB_SERVICE", "");
    setEnv(L"ORVISK_GITHUB_API", "");
  }
  static void clearToasts() {
    // Toasts are shared session state, read and cleared only under sessionState.mu.
    std::lock_guard lk(sessionState.mu);
    sessionState.toasts.clear();
  }
  static std::vector<std::string> toastTexts() {
    std::lock_guard lk(sessionState.mu);
    std::vector<std::string> out;
    for (auto& t : sessionState.toasts) out.push_back(t.Text);
    return out;
  }
  static std::string lastToast() {
    auto t = toastTexts();
    return t.empty() ? "<none>" : t.back();
  }
  size_t blobAsks() const {
    size_t n = 0;
    // rfind at position 0 is a starts-with test: only storage downloads are counted, and callers
    // compare counts before and after.
    for (auto& r : svc.requests()) n += r.path.rfind("/blob/", 0) == 0;
    return n;
  }
};

// Each case serves one record and runs one check. userAsked makes an "up to date" answer visible.
// Automatic checks stay silent. A record marked downgrade is taken only together with
// channelAsked, and an older record without the mark is never taken. A bad signature or digest, or
// an empty reply, leaves nothing pending, and a "dev" build refuses to check.
TEST_F(UpdateFixture, WhichReleaseACheckTakes) {
  struct {
    const char* why;
    std::string running;
    json record;
    bool userAsked, channelAsked;
    std::string pending;  // the tag then waiting, "" for none
    std::string toast;    // the last toast starts with this ("" for no toast at all)
  } cases[] = {
      {"a newer release is downloaded", "v0.9.1", signedRecord("v0.9.2"), false, false, "v0.9.2", "Lade Update v0.9.2 …"},
      {"the running version, asked", "v0.9.2", signedRecord("v0.9.2"), true, false, "", "Alles aktuell (v0.9.2 · Live) ♥"},
      {"the running version, automatic: silent", "v0.9.2", signedRecord("v0.9.2"), false, false, "", ""},
      {"an older release replayed with downgrade: refused", "v0.9.3", signedRecord("v0.9.0", true), true, false, "",
       "Alles aktuell (v0.9.3"},
      {"... also by the automatic check", "v0.9.3", signedRecord("v0.9.0", true), false, false, "", ""},
      {"an older release right after the user changed channel", "v0.9.3", signedRecord("v0.9.0", true), false, true,
       "v0.9.0", "Lade Update v0.9.0 …"},
      {"older without the flag stays even after a channel change", "v0.9.3", signedRecord("v0.9.0"), true, true, "",
       "Alles aktuell"},
      {"a record carrying another release's signature", "v0.9.1", signedRecord("v0.9.2", false, "v0.9.0"), true,
       false, "", "Update abgelehnt: die Signatur stimmt nicht."},
      {"a digest that is not the signed one", "v0.9.1",
       [] {
         // The digest is changed after signing, so the fields no longer match the signed message.
         json j = signedRecord("v0.9.2");
         j["sha256"] = sha256Hex("other bytes");
         return j;
       }(),
       true, false, "", "Update abgelehnt: die Signatur stimmt nicht."},
      {"no release in the reply", "v0.9.1", json::object(), true, false, "", "Update-Check fehlgeschlagen – "},
      {"a build of its own never asks", "dev", signedRecord("v0.9.2"), true, false, "",
       "Selbst gebaute Version – keine automatischen Updates."},
  };
  for (const auto& c : cases) {
    // Each case gets a fresh record and a clean toast list before the check runs.
    releases.setRelease(c.record);
    clearToasts();
    size_t asked = blobAsks();
    checkUpdateAs(c.userAsked, c.channelAsked, c.running, testTrust());
    EXPECT_EQ(pendingUpdateTag(), c.pending) << c.why;
    // Exactly one storage request when a release is taken, none otherwise, so verification comes
    // before any download.
    EXPECT_EQ(blobAsks() - asked, c.pending.empty() ? 0u : 1u) << c.why << ": a release not taken is never fetched";
    if (c.toast.empty())
      EXPECT_EQ(toastTexts(), std::vector<std::string>{}) << c.why;
    else
      EXPECT_EQ(lastToast().rfind(c.toast, 0), 0u) << c.why << ": " << lastToast();
    // The taken installer sits in the redirected TMP holding the expected bytes; it is deleted so
    // the next case downloads afresh.
    if (!c.pending.empty()) {
      EXPECT_EQ(readFile(tmp.file(blobName(c.pending))), body(c.pending)) << c.why;
      DeleteFileW(u16(tmp.file(blobName(c.pending))).c_str());
    }
    // Without this, the next case would find an installer waiting and behave as
    // ACheckWhileAnInstallerWaitsSaysSo shows.
    dropPendingUpdate();
  }
}

// The messages are English where they are built: the settings flash and the speech show them as
// they come, without a lookup of the whole text.
TEST_F(UpdateFixture, MessagesFollowTheLanguage) {
  struct {
    const char* why;
    std::string running;
    json record;
    std::string toast;  // the last toast starts with this
  } cases[] = {
      {"a newer release is downloaded", "v0.9.1", signedRecord("v0.9.2"), "Downloading update v0.9.2 …"},
      {"a record carrying another release's signature", "v0.9.1", signedRecord("v0.9.2", false, "v0.9.0"),
       "Update refused: the signature does not match."},
      {"no release in the reply", "v0.9.1", json::object(), "Update check failed – "},
      {"a build of its own never asks", "dev", signedRecord("v0.9.2"), "Self-built version – no automatic updates."},
  };
  // Switched to English for this test only; the other tests expect German, so German is restored
  // at the end.
  setUiLanguage("en");
  for (const auto& c : cases) {
    releases.setRelease(c.record);
    clearToasts();
    checkUpdateAs(true, false, c.running, testTrust());
    EXPECT_EQ(lastToast().rfind(c.toast, 0), 0u) << c.why << ": " << lastToast();
    // An empty reply's failure toast must also carry the "unreachable" ending after its prefix.
    if (c.record.empty()) EXPECT_NE(lastToast().find(" unreachable. Try again later."), std::string::npos) << lastToast();
    if (!pendingUpdateTag().empty()) DeleteFileW(u16(tmp.file(blobName(pendingUpdateTag()))).c_str());
    dropPendingUpdate();
  }
  setUiLanguage("de");
}

TEST_F(UpdateFixture, AChannelSwitchNamesTheChannelAndTheTag) {
  releases.setRelease(signedRecord("v0.9.0", true));
  // A channel change with an older, downgrade-marked release is taken even by an automatic check.
  checkUpdateAs(false, true, "v0.9.3", testTrust());
  auto t = toastTexts();
  // Two toasts appear; only the first, naming channel and tag, is checked here.
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0], "Kanal Live: wechsle auf v0.9.0 …");
  EXPECT_EQ(pendingUpdateTag(), "v0.9.0");
}

TEST_F(UpdateFixture, ACheckWhileAnInstallerWaitsSaysSo) {
  releases.setRelease(signedRecord("v0.9.2"));
  checkUpdateAs(false, false, "v0.9.1", testTrust());
  ASSERT_EQ(pendingUpdateTag(), "v0.9.2");
  // The count of release requests after the first download; later checks must not add to it.
  size_t asked = svc.requestsTo("/api/release").size();
  clearToasts();
  checkUpdateAs(false, false, "v0.9.1", testTrust());
  EXPECT_EQ(toastTexts(), std::vector<std::string>{}) << "automatic: silent";
  // Only a user-asked check reports the waiting installer, and neither check queries the service
  // again.
  checkUpdateAs(true, false, "v0.9.1", testTrust());
  EXPECT_EQ(lastToast(), "Update v0.9.2 ist geladen – es wird installiert, sobald nichts offen ist.");
  EXPECT_EQ(svc.requestsTo("/api/release").size(), asked) << "no new check while one waits";
}

TEST_F(UpdateFixture, ABadDownloadLeavesNothingBehind) {
  const std::string capSha = "514f0b9344ea04c03032092f3cc4449bbd384aa226b4f7355b39705aa99d3ad2";  // 200 MiB of 'x'
  const std::string mibSha = "8f990ba0b577b51cf009ea049368c16bbda1b21e1b93be07a824758bb253c39b";  // 1 MiB of 'x'
  // "cap" is exactly installerCap bytes and "cap-plus-one" one more. "cut" is announced as 1 MiB
  // (1 << 20 = 1048576 bytes) but, as its case says, stops after half (1 << 19 = 524288).
  big.put("cap", installerCap, 'x');
  big.put("cap-plus-one", installerCap + 1, 'x');
  big.put("cut", 1 << 20, 'x', 1 << 19);
  std::string small = sha256Hex(body("v0.9.2"));
  struct {
    const char* why;
    std::string name, sha;
    bool ok;
    std::string toast;
  } cases[] = {
      {"the digest matches", blobName("v0.9.2"), small, true, "Lade Update v1.0.0 …"},
      {"an upper-case digest matches too", blobName("v0.9.2"), upper(small), true, "Lade Update v1.0.0 …"},
      {"a wrong digest", blobName("v0.9.2"), sha256Hex("something else"), false,
       "Update verworfen: Download unvollständig oder Prüfsumme falsch"},
      {"no digest at all", blobName("v0.9.2"), "", false, "Update verworfen: Download unvollständig oder Prüfsumme falsch"},
      {"not found", "missing.exe", small, false, "Update-Download fehlgeschlagen"},
      {"exactly 200 MiB", "cap", capSha, true, "Lade Update v1.0.0 …"},
      {"one byte more than 200 MiB", "cap-plus-one", capSha, false,
       "Update verworfen: Download unvollständig oder Prüfsumme falsch"},
      {"the connection cut halfway", "cut", mibSha, false,
       "Update verworfen: Download unvollständig oder Prüfsumme falsch"},
  };
  for (const auto& c : cases) {
    clearToasts();
    // The release tag is v1.0.0 whatever blob is fetched, so the file path is the same in every
    // case.
    std::string file = installerPath("v1.0.0");
    EXPECT_EQ(siteDownload("v1.0.0", blobURL(c.name), c.sha), c.ok) << c.why;
    EXPECT_EQ(exists(file), c.ok) << c.why << ": " << file;
    EXPECT_EQ(pendingUpdateTag(), c.ok ? "v1.0.0" : "") << c.why;
    // An exact match, unlike the prefix checks in the release tests.
    EXPECT_EQ(lastToast(), c.toast) << c.why;
    dropPendingUpdate();
    // Cleanup runs on failures too, so a kept file cannot make the next case's exists check pass.
    DeleteFileW(u16(file).c_str());
  }
  // The first case fetched this blob, so at least one request exists to check the user agent.
  auto asked = svc.requestsTo("/blob/" + blobName("v0.9.2"));
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked[0].header("user-agent"), "Pemmi/" + appVersion);
}

TEST_F(UpdateFixture, AnInstallerChangedAfterTheDownloadIsDeletedNotStarted) {
  std::string sha = sha256Hex(body("v0.9.2"));
  struct {
    const char* why;
    std::string bytes;  // what the file holds when it is about to start
  } cases[] = {
      {"one byte changed", "installer v0.9.3"},
      {"cut short", "installer"},
      {"grown", body("v0.9.2") + "!"},
      {"emptied", ""},
  };
  for (const auto& c : cases) {
    // A fresh, correct download each round, then its bytes are replaced before the start.
    ASSERT_TRUE(siteDownload("v0.9.2", blobURL(blobName("v0.9.2")), sha)) << c.why;
    std::string file = installerPath("v0.9.2");
    ASSERT_TRUE(writeFile(file, c.bytes)) << c.why;
    // A non-empty return is the refusal; the file is also gone afterwards, so a changed installer
    // is never kept for a later try.
    EXPECT_NE(startInstaller(file, sha), "") << c.why;
    EXPECT_FALSE(exists(file)) << c.why;
    dropPendingUpdate();
  }

  // A file someone still holds open for writing is not started either.
  ASSERT_TRUE(siteDownload("v0.9.2", blobURL(blobName("v0.9.2")), sha));
  std::string file = installerPath("v0.9.2");
  // Shares read and write, so the installer code can still open the file while this writer handle
  // stays open.
  HANDLE writer = CreateFileW(u16(file).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  EXPECT_NE(startInstaller(file, sha), "");
  // The handle is closed before deleting, since the file cannot be removed while this writer holds
  // it.
  CloseHandle(writer);
  DeleteFileW(u16(file).c_str());
}

TEST_F(UpdateFixture, TheInstallerWaitsForAQuietMomentAndAFailedStartForgetsIt) {
  // The download is no program: starting it fails, which shows the whole way through tryApplyUpdate.
  ASSERT_TRUE(siteDownload("v0.9.2", blobURL(blobName("v0.9.2")), sha256Hex(body("v0.9.2"))));
  // A parcel on its way or offered: the inbox lives in memory, a quit would lose it.
  static bool parcel = false;
  // Replaces only parcelBusy and restores all hooks on scope exit, even when an assertion ends the
  // test early.
  struct hookScope {
    updateHooks saved = updateCalls();
    // A static local needs no capture, so the hook can stay a plain lambda.
    hookScope() { updateCalls().parcelBusy = [] { return parcel; }; }
    ~hookScope() { updateCalls() = saved; }
  } hook;
  struct {
    const char* why;
    bool* flag;
  } busy[] = {{"the menu is open", &menuState.open}, {"mouse mode is on", &panelState.mouseMode},
              {"a hotkey is captured", &hotkeyState.capturing}, {"a parcel is received or offered", &parcel}};
  // Each flag alone must hold the installer back: it stays pending and no previous version is
  // recorded.
  for (const auto& b : busy) {
    *b.flag = true;
    tryApplyUpdate();
    *b.flag = false;
    EXPECT_EQ(pendingUpdateTag(), "v0.9.2") << b.why;
    EXPECT_EQ(getCfg().updatedFrom, "") << b.why;
  }
  clearToasts();
  // Nothing is busy now, so the start is tried. It fails on the text file, the pending tag is
  // dropped, and updatedFrom is empty both in memory and in the saved config.
  tryApplyUpdate();
  EXPECT_EQ(pendingUpdateTag(), "") << "not tried again on the next tick";
  EXPECT_EQ(getCfg().updatedFrom, "");
  EXPECT_EQ(reloadCfg().updatedFrom, "") << "saved cleared";
  EXPECT_EQ(lastToast(), "Update konnte nicht gestartet werden");
}

TEST(UpdateHandOver, ArgumentsOfTheInstaller) {
  struct {
    const char* why;
    std::vector<std::string> args;
    std::string newVer, oldVer;
    std::optional<unsigned long> pid;
  } cases[] = {
      {"none", {}, "", "", std::nullopt},
      {"all three", {"--updated", "v1.2.0", "--from", "v1.1.0", "--wait-pid", "4242"}, "v1.2.0", "v1.1.0", 4242},
      {"other arguments are skipped", {"--crashed", "--from", "v0.9.0", "x"}, "", "v0.9.0", std::nullopt},
      {"an option's value is not read as an option", {"--updated", "--from", "v1"}, "--from", "", std::nullopt},
      {"an option without a value", {"--from", "v1", "--updated"}, "", "v1", std::nullopt},
      {"the later value counts", {"--updated", "v1.0.0", "--updated", "v2.0.0"}, "v2.0.0", "", std::nullopt},
      {"a pid that is no number", {"--wait-pid", "12a"}, "", "", std::nullopt},
      {"a negative pid", {"--wait-pid", "-5"}, "", "", std::nullopt},
      {"a pid beyond 32 bits", {"--wait-pid", "4294967296"}, "", "", std::nullopt},
      {"the largest pid", {"--wait-pid", "4294967295"}, "", "", 4294967295ul},
      {"the pid's value is not an option either", {"--wait-pid", "--updated", "v3.0.0"}, "", "", std::nullopt},
  };
  for (const auto& c : cases) {
    // From the cases: an option takes the next argument literally, even one starting with "--". A
    // trailing option without a value is ignored, and a repeated option keeps the later value. The
    // pid must be plain decimal within 0 to 4294967295, else it is absent.
    handOverArgs h = readHandOverArgs(c.args);
    EXPECT_EQ(h.newVer, c.newVer) << c.why;
    EXPECT_EQ(h.oldVer, c.oldVer) << c.why;
    EXPECT_EQ(h.waitPid, c.pid) << c.why;
  }
}

TEST(UpdateHandOver, TheOldProgramFilesAreRemoved) {
  testsupport::TempDir folder;
  std::string keptExe = exePath;
  // The global program path is moved into a temporary folder, so the leftovers looked for beside
  // it are the two files made here.
  exePath = folder.file("Orvisk.exe");
  std::string oldExe = folder.file("Orvisk.old.exe"), tmpFile = folder.file("Orvisk.update.tmp");
  ASSERT_TRUE(writeFile(oldExe, "old"));
  ASSERT_TRUE(writeFile(tmpFile, "tmp"));
  auto got = afterUpdateStartup({"--updated", "v2.0.0", "--from", "v1.0.0"});
  // Restored before the checks, so a failed expectation leaves the global as it was.
  exePath = keptExe;
  EXPECT_EQ(got, std::make_pair(std::string("v2.0.0"), std::string("v1.0.0")));
  EXPECT_FALSE(exists(oldExe));
  EXPECT_FALSE(exists(tmpFile));
}

TEST_F(UpdateFixture, TesterRequests) {
  struct {
    const char* why;
    bool leave;
    std::string code;
    std::string reply;       // "" sends no request at all
    std::string sentCode;    // the code in the request
    std::string toast;
    std::string channel;     // the stored channel afterwards
  } cases[] = {
      {"join without a code asks for one", false, "  ", "", "", "Bitte zuerst den Tester-Code eingeben.", "live"},
      {"join moves the device", false, " abc-12 ", R"({"ok":true,"channel":"beta"})", "ABC-12",
       "Willkommen im Kanal Beta ♥", "beta"},
      {"a refused code says why", false, "x1", R"({"ok":false,"error":"Code unbekannt"})", "X1", "Code unbekannt",
       "live"},
      {"a refusal without a reason", false, "x1", R"({"ok":false})", "X1", "Das hat nicht geklappt.", "live"},
      {"ok of the wrong type is no ok", false, "x1", R"({"ok":"true","channel":"beta"})", "X1",
       "Das hat nicht geklappt.", "live"},
      {"a channel fixed by the maker stays, and the stored one follows the reply", true, "", 
       R"({"ok":true,"channel":"beta","left":0})", "",
       "Dein Kanal wurde im Admin-Panel festgelegt – bitte bei uns melden.", "beta"},
      {"leave sends the code as it is", true, "t-7", R"({"ok":true,"channel":"live","left":1})", "T-7",
       "Test-Kanal verlassen – du bekommst wieder Live.", "live"},
      {"an unknown channel is not stored", true, "", R"({"ok":true,"channel":"gold","left":1})", "",
       "Test-Kanal verlassen – du bekommst wieder Live.", "live"},
  };
  for (const auto& c : cases) {
    // The stored channel is reset per case, so each expected channel shows only that case's
    // effect.
    updateCfg([](Config* k) { k->relChannel = "live"; });
    {
      std::lock_guard lk(updateMu);
      // The code is shared with the update code and set under updateMu.
      testerCode = c.code;
    }
    // A reply is set only for cases that send a request.
    if (!c.reply.empty()) tester.setReply(fakes::FakeReply::json(200, c.reply));
    // Tester requests go to the same path as release checks; the query tells join from leave.
    size_t before = svc.requestsTo("/api/release").size();
    clearToasts();
    testerJoin(c.leave);
    auto asked = svc.requestsTo("/api/release");
    // A blank code after trimming ("  ") sends nothing. Otherwise exactly one request, with the
    // code trimmed and upper-cased: " abc-12 " becomes "ABC-12".
    ASSERT_EQ(asked.size() - before, c.reply.empty() ? 0u : 1u) << c.why;
    if (!c.reply.empty()) {
      const auto& r = asked.back();
      EXPECT_EQ(r.method, "POST") << c.why;
      EXPECT_EQ(r.query, c.leave ? "action=leave" : "action=join") << c.why;
      EXPECT_EQ(r.header("content-type"), "application/json") << c.why;
      json sent = json::parse(r.body, nullptr, false);
      // The body holds exactly the code and this device's id, nothing more.
      EXPECT_EQ(sent, (json{{"code", c.sentCode}, {"device", deviceID()}})) << c.why;
    }
    // The first toast, not the last, is compared here.
    EXPECT_EQ(toastTexts().empty() ? "<none>" : toastTexts().front(), c.toast) << c.why;
    // The stored channel follows the reply only for known channels: "beta" is stored, "gold"
    // leaves "live".
    EXPECT_EQ(getCfg().relChannel, c.channel) << c.why;
  }
}

TEST_F(UpdateFixture, TesterRequestWithoutAConnection) {
  // Points the web service at an address where the request cannot connect; the destructor unsets
  // it again.
  setEnv(L"ORVISK_WEB_SERVICE", "http://127.0.0.1:1");
  {
    std::lock_guard lk(updateMu);
    testerCode = "abc";
  }
  testerJoin(false);
  EXPECT_EQ(lastToast(), "Keine Verbindung – später noch mal versuchen.");
  // A failed connection shows a toast and leaves the stored channel unchanged.
  EXPECT_EQ(getCfg().relChannel, "live");
}

}  // namespace
