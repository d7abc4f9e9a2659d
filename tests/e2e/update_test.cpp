// The self-update end to end: the program built as release v0.9.1 with the test signing key finds
// v0.9.2 at the fake release service, downloads the stub installer from the fake blob storage and
// verifies it, holds it back while a permission request waits, starts it with "/S /UPDATE" soon
// after the answer and ends with 0; the stub starts the program again, which says "Update auf
// v0.9.2 installiert ♥" (screenshot "update_e2e.png" in the build folder).
#include <gtest/gtest.h>

#include <windows.h>

#include <gcrypt.h>

#include "base/ed25519.h"
#include "base/seal.h"
#include "base/text.h"
#include "fakes/fakeservice.h"
#include "support/hookclient.h"
#include "support/input.h"
#include "support/pngio.h"
#include "support/process.h"
#include "support/wintest.h"
#include "web/release.h"
#include "win/win32.h"

using namespace testsupport;
using namespace std::chrono_literals;

namespace {

// The test key of tests/web/release-test-key.pem (never a real release key), which the release
// build of this test trusts.
const char* kTestSeedHex = "69826bb91e2190c6a245b5f5bb82d94cf689ea103f2b3c59bbb02bcb11c4941a";
const char* kTestPublic = "bwgPARfMeqo3fgHHEhsPT1/O88h6Lp76lxG1NGmUjJA=";

std::string fromHex(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out += char(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

// Signs as the release process does: Ed25519 over the message, unpadded base64url. The installer
// is built with this test, so its digest, and the signature over it, are made here.
std::string signRelease(const std::string& message) {
  std::string pub = unbase64(kTestPublic).value_or("");
  ed25519Verify(pub, message, std::string(64, '\0'));  // readies libgcrypt the program's way
  std::string seed = fromHex(kTestSeedHex);
  gcry_sexp_t key = nullptr, data = nullptr, sig = nullptr;
  std::string out;
  if (gcry_sexp_build(&key, nullptr, "(private-key(ecc(curve Ed25519)(flags eddsa)(q %b)(d %b)))", 32, pub.data(),
                      32, seed.data()) == 0 &&
      gcry_sexp_build(&data, nullptr, "(data(flags eddsa)(hash-algo sha512)(value %b))", int(message.size()),
                      message.data()) == 0 &&
      gcry_pk_sign(&sig, data, key) == 0) {
    for (const char* part : {"r", "s"}) {
      gcry_sexp_t t = gcry_sexp_find_token(sig, part, 0);
      size_t n = 0;
      const char* bytes = t ? gcry_sexp_nth_data(t, 1, &n) : nullptr;
      if (bytes) out.append(bytes, n);
      gcry_sexp_release(t);
    }
  }
  gcry_sexp_release(key);
  gcry_sexp_release(data);
  gcry_sexp_release(sig);
  std::string b64 = base64(out);
  for (char& c : b64) c = c == '+' ? '-' : c == '/' ? '_' : c;
  while (!b64.empty() && b64.back() == '=') b64.pop_back();
  return out.size() == 64 ? b64 : "";
}

// Ends a copy of the program the test did not start itself: its child's message loop first.
void endProgram(DWORD supervisor) {
  HANDLE h = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, supervisor);
  if (!h) return;
  for (DWORD c : childPids(supervisor))
    for (HWND w : windowsOf(c, "OrviskMsg")) PostMessageW(w, WM_QUIT, 0, 0);
  if (WaitForSingleObject(h, 60000) != WAIT_OBJECT_0) {
    auto kids = childPids(supervisor);
    TerminateProcess(h, 1);
    for (DWORD c : kids)
      if (HANDLE k = OpenProcess(PROCESS_TERMINATE, FALSE, c)) {
        TerminateProcess(k, 1);
        CloseHandle(k);
      }
  }
  CloseHandle(h);
}

}  // namespace

TEST(SelfUpdate, InstallsAfterTheAnswerAndHandsOverToTheNewVersion) {
  std::string installer = readFile(buildPath("fake_installer.exe"));
  ASSERT_FALSE(installer.empty()) << buildPath("fake_installer.exe");
  const std::string tag = "v0.9.2", name = "BrelvoDesktopOverlay-Setup-v0.9.2.exe";
  siteRelease rel;
  rel.tag = tag;
  rel.sha256 = sha256Hex(installer);
  rel.size = (int64_t)installer.size();
  rel.url = "https://dl7.public.blob.brelvo-storage.app/blob/" + name;
  rel.sig = signRelease(releaseMessage(rel));
  ASSERT_EQ(releaseFault(rel, {unbase64(kTestPublic).value_or(""), ".public.blob.brelvo-storage.app"}), "");

  fakes::FakeService svc;
  fakes::FakeReleases releases;
  fakes::FakeBlobs blobs;
  svc.add(releases.module());
  svc.add(blobs.module());
  releases.setRelease({{"tag", rel.tag}, {"url", rel.url}, {"sha256", rel.sha256}, {"size", rel.size},
                       {"sig", rel.sig}, {"channel", "live"}});
  blobs.put(name, installer);

  OrviskProcess p;
  p.exe = buildPath("orvisk_release_test.exe");
  std::string stubLog = p.home.file("installer.txt"), texts = p.home.file("panel.txt");
  p.env["ORVISK_WEB_SERVICE"] = svc.base();
  p.env["ORVISK_GITHUB_API"] = svc.base();
  p.env["ORVISK_BLOB_STORAGE"] = svc.base();
  p.env["ORVISK_PANEL_TEXTS"] = texts;
  p.env["ORVISK_STUB_LOG"] = stubLog;
  p.env["ORVISK_STUB_EXE"] = p.exe;
  p.env["ORVISK_STUB_NEW"] = tag;
  p.env["ORVISK_STUB_FROM"] = "v0.9.1";
  p.env["TMP"] = p.home.path;
  p.env["TEMP"] = p.home.path;

  ASSERT_TRUE(p.start());
  HWND msg = p.waitMsgWindow();
  ASSERT_NE(msg, nullptr) << p.log();
  ASSERT_TRUE(waitFor([&] { return httpCall(p.port, "GET", "/orvisk/ping").has_value(); }, 30s)) << p.log();
  ASSERT_NE(p.waitPanel(), nullptr) << p.log();

  // A request waits for the user before the first check (about 10 s after start) has its installer.
  rawConn held(p.port);
  ASSERT_TRUE(held.send(hookRequest(p.port, {{"session_id", "e2e-update"},
                                             {"hook_event_name", "PermissionRequest"},
                                             {"cwd", "C:\\work\\shop"},
                                             {"tool_name", "Bash"},
                                             {"tool_input", {{"command", "ls"}}}})));
  ASSERT_TRUE(waitFor([&] { return p.log().find("Update v0.9.2 geladen und geprüft") != std::string::npos; }, 90s))
      << "no verified download; log:\n" << p.log();
  EXPECT_EQ(readFile(p.home.file(name)), installer) << "the installer lies in the temporary folder";
  // The tick tries every 2 s: several tries pass and none starts it while the request waits.
  EXPECT_FALSE(waitFor([&] { return !readFile(stubLog).empty(); }, 5s)) << readFile(stubLog);

  pause(700ms);  // keys on a request the user has not seen yet do not answer it
  auto answered = std::chrono::steady_clock::now();
  PostMessageW(msg, WM_HOTKEY, 161, 0);  // the direct deny key
  ASSERT_TRUE(held.read(30s).has_value()) << p.log();
  ASSERT_TRUE(waitFor([&] { return readFile(stubLog).find("/S /UPDATE") != std::string::npos; }, 30s))
      << "the installer never started; log:\n" << p.log();
  printf("answer to installer start: %.1f s\n",
         std::chrono::duration<double>(std::chrono::steady_clock::now() - answered).count());
  EXPECT_EQ(readFile(stubLog).substr(0, 11), "/S /UPDATE\n");
  EXPECT_EQ(p.waitExit(60s).value_or(99), 0u) << "the old program ends with 0 for the installer";

  // The stub started the program again, which names the new version.
  ASSERT_TRUE(waitFor([&] { return readFile(stubLog).find("started ") != std::string::npos; }, 30s))
      << readFile(stubLog);
  std::string log = readFile(stubLog);
  DWORD next = (DWORD)std::stoul(log.substr(log.find("started ") + 8));
  bool toast = waitFor([&] { return readFile(texts).find("Update auf v0.9.2 installiert ♥") != std::string::npos; },
                       90s);
  if (toast) {
    EXPECT_TRUE(pngio::saveScreen(buildPath("update_e2e.png")));
  }
  std::string after = p.log();
  endProgram(next);
  EXPECT_TRUE(toast) << "panel:\n" << readFile(texts) << "\nlog:\n" << after;
  EXPECT_NE(after.find("Update installiert: v0.9.1 -> v0.9.2"), std::string::npos) << after;
  EXPECT_EQ(readFile(p.configDir() + "\\config.json").find("\"updatedFrom\": \"v"), std::string::npos)
      << "cleared by the new start";
  EXPECT_EQ(after.find("PANIC"), std::string::npos) << after;
}
