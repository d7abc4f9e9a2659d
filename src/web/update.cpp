/*
 * Finds, fetches, checks and starts program updates, and handles tester channel sign-up and GitHub
 * token storage. checkUpdateAs claims the checking mark, asks the website for the latest release,
 * rejects it when releaseFault reports a fault, lets moveTo choose upgrade or channel switch, and
 * siteDownload streams the installer to the temp folder while hashing it and records it as
 * pending. tryApplyUpdate later waits for a quiet moment, startInstaller hashes the file again
 * behind a read-only share and launches it, and the program quits; on the next start
 * afterUpdateStartup clears leftovers and startToast reports the update. checking, testerBusy and
 * pending are read or changed only under updateMu.
 */
#include "web/update.h"

#include <windows.h>
#include <bcrypt.h>

#include <chrono>

#include "base/config.h"
#include "base/jsonin.h"
#include "base/log.h"
#include "win/guard.h"
#include "base/i18n.h"
#include "win/tables.h"
#include "base/text.h"
#include "win/mailbox.h"
#include "win/secrets.h"
#include "bridge/state.h"
#include "bridge/toast.h"
#include "pet/petbubble.h"
#include "web/news.h"
#include "base/version.h"
#include "kit/panel.h"
#include "win/device.h"
#include "win/start.h"
#include "win/win32.h"
#include "kit/windows.h"
#include "web/release.h"
#include "web/webclient.h"

const std::map<std::string, std::string> updateTexts;
// Guards checking, testerBusy, pending and testerJoin's read of testerCode.
std::mutex updateMu;
std::string testerCode;

namespace {

// Guarded by updateMu.
bool checking = false, testerBusy = false;
// An installer that passed its hash check and waits to be started; sha256 is kept in lower case.
struct pendingInstaller {
  std::string path, tag, sha256;
};
// While set, checkUpdateAs starts no new check.
std::optional<pendingInstaller> pending;

// Clears a mark under updateMu on every way out.
struct markGuard {
  bool& mark;
  ~markGuard() {
    std::lock_guard lk(updateMu);
    mark = false;
  }
};

// SHA-256 fed piece by piece (BCrypt), for files too large to hold.
class sha256Stream {
 public:
  // A failed open leaves both handles null, so add returns false and hex returns "", which callers
  // treat as failure.
  sha256Stream() {
    if (BCryptOpenAlgorithmProvider(&alg_, BCRYPT_SHA256_ALGORITHM, nullptr, 0) != 0) alg_ = nullptr;
    if (alg_ && BCryptCreateHash(alg_, &h_, nullptr, 0, nullptr, 0, 0) != 0) h_ = nullptr;
  }
  ~sha256Stream() {
    if (h_) BCryptDestroyHash(h_);
    if (alg_) BCryptCloseAlgorithmProvider(alg_, 0);
  }
  sha256Stream(const sha256Stream&) = delete;
  sha256Stream& operator=(const sha256Stream&) = delete;
  // The size is cast to ULONG, so each piece must be under 4 GiB; pieces come from a 64 KiB buffer
  // or the stream callback.
  bool add(std::string_view b) {
    return h_ && BCryptHashData(h_, (PUCHAR)b.data(), (ULONG)b.size(), 0) == 0;
  }
  // Lower-case hex, "" when the system hash failed.
  std::string hex() {
    // Finishing ends the hash, so hex is asked once per stream; each byte gives its high nibble
    // first, 0xAB giving "ab", 64 characters in all.
    unsigned char d[32];
    if (!h_ || BCryptFinishHash(h_, d, sizeof d, 0) != 0) return "";
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : d) {
      out += digits[c >> 4];
      out += digits[c & 15];
    }
    return out;
  }

 private:
  BCRYPT_ALG_HANDLE alg_ = nullptr;
  BCRYPT_HASH_HANDLE h_ = nullptr;
};

std::string exeFolder() {
  size_t slash = exePath.find_last_of("\\/");
  // Without any separator the folder is ".".
  return slash == std::string::npos ? "." : exePath.substr(0, slash);
}

// Blob storage's public address; tests point it at a fake (ORVISK_BLOB_STORAGE). Only the scheme and
// host of a verified URL are replaced, never its path.
std::string downloadURL(const std::string& verified) {
  std::string base = serviceBase("ORVISK_BLOB_STORAGE", "");
  if (base.empty()) return verified;
  size_t host = verified.find("://");
  size_t path = host == std::string::npos ? std::string::npos : verified.find('/', host + 3);
  return base + (path == std::string::npos ? "/" : verified.substr(path));
}

void setLastCheck(std::chrono::minutes ago) {
  // Runs on the GUI thread; the panel then sees the last check as ago minutes before now.
  onGUI([ago] { panelState.lastUpdateCheck = wallNow() - ago; });
}

std::string textOf(const nlohmann::json& j, const char* key) {
  // "" for a non-object, a missing key or a non-string value.
  const nlohmann::json* m = j.is_object() ? jsonMember(j, key) : nullptr;
  return m && m->is_string() ? m->get<std::string>() : "";
}

}  // namespace

handOverArgs readHandOverArgs(const std::vector<std::string>& args) {
  handOverArgs out;
  // Only flags followed by a value count; a trailing flag and unknown arguments are skipped, and a
  // repeated flag keeps its last value.
  for (size_t i = 0; i < args.size(); i++) {
    const std::string& a = args[i];
    bool hasValue = i + 1 < args.size();
    if (a == "--updated" && hasValue) {
      out.newVer = args[++i];
    } else if (a == "--from" && hasValue) {
      out.oldVer = args[++i];
    } else if (a == "--wait-pid" && hasValue) {
      const std::string& v = args[++i];
      // The pid must be 1 to 10 decimal digits, so stoull cannot throw, and at most 0xFFFFFFFF so
      // it fits a DWORD.
      bool digits = !v.empty() && v.size() <= 10 && v.find_first_not_of("0123456789") == std::string::npos;
      if (digits && std::stoull(v) <= 0xFFFFFFFFull) out.waitPid = (unsigned long)std::stoull(v);
    }
  }
  return out;
}

std::pair<std::string, std::string> afterUpdateStartup(const std::vector<std::string>& args) {
  handOverArgs h = readHandOverArgs(args);
  // The installer's process may still hold the old program file.
  if (h.waitPid) waitForPid((DWORD)*h.waitPid, 15000);
  std::wstring old = u16(exeFolder() + "\\Orvisk.old.exe");
  // Deleting the old file is tried up to 10 times 300 ms apart, about 3 s, stopping at success or
  // when the file is already gone.
  for (int i = 0; i < 10; i++) {
    if (DeleteFileW(old.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND) break;
    Sleep(300);
  }
  // The temp file is removed once and the result ignored.
  DeleteFileW(u16(exeFolder() + "\\Orvisk.update.tmp").c_str());
  return {h.newVer, h.oldVer};
}

std::string githubToken() {
  std::string stored = getCfg().githubTokenProtected;
  if (stored.empty()) return "";
  // The stored value is base64 of DPAPI-sealed bytes; bad base64 or a failed unseal gives "", the
  // same as no token.
  auto sealed = unbase64(stored);
  if (!sealed) return "";
  return dpapiUnprotect(*sealed).value_or("");
}

void setGitHubToken(const std::string& token) {
  // An empty token stores "" and so clears the saved one.
  std::string stored;
  if (!token.empty()) {
    auto sealed = dpapiProtect(token);
    // A token that cannot be protected is not stored in the clear: nothing is kept.
    if (sealed) stored = base64(*sealed);
  }
  updateCfg([&](Config* c) { c->githubTokenProtected = stored; });
}

std::string ghApiBase() { return serviceBase("ORVISK_GITHUB_API", "https://api.github.com"); }

// Accepts exactly "owner/name": one slash neither first nor last, at most 200 characters, only
// ASCII letters, digits, '-', '_' and '.', and no "..". Example: "a/b" passes, "a/b/c" fails at
// the second slash since i != slash, "a/.." fails on "..".
bool repoNameOK(const std::string& repo) {
  size_t slash = repo.find('/');
  if (slash == std::string::npos || slash == 0 || slash + 1 == repo.size() || repo.size() > 200) return false;
  for (size_t i = 0; i < repo.size(); i++) {
    char c = repo[i];
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
              c == '.' || (c == '/' && i == slash);
    if (!ok) return false;
  }
  return repo.find("..") == std::string::npos;
}

HttpResponse ghRequest(const std::string& url, const std::string& accept) {
  std::string api = ghApiBase() + "/";
  // The token is read only for URLs under the API base with its trailing '/', so a host that
  // merely begins with the same text gets none.
  std::string token = url.rfind(api, 0) == 0 ? githubToken() : "";
  HttpRequest req;
  req.url = url;
  req.headers = {{"Accept", accept}, {"User-Agent", "Orvisk-Updater"}, {"X-GitHub-Api-Version", "2022-11-28"}};
  if (!token.empty()) req.headers.push_back({"Authorization", "Bearer " + token});
  // Up to 300 s and 4 MiB (4 << 20) per reply.
  req.timeoutMs = 300000;
  req.maxBytes = 4u << 20;
  // With a token, a redirect is followed only within the API (GitHub redirects renamed repositories).
  req.followRedirects = token.empty();
  HttpResponse r = httpDo(req);
  // One hop is followed by hand, and only to a Location inside the API; any other redirect is
  // returned as it came.
  if (!token.empty() && r.ok() && (r.status == 301 || r.status == 302 || r.status == 307 || r.status == 308)) {
    std::string to = r.header("Location");
    if (to.rfind(api, 0) != 0) return r;
    req.url = to;
    r = httpDo(req);
  }
  return r;
}

// testerBusy makes a second call while one runs return at once without a toast; the mark stays set
// through the update check at the end and is cleared by done.
void testerJoin(bool leave) {
  std::string code;
  {
    std::lock_guard lk(updateMu);
    if (testerBusy) return;
    testerBusy = true;
    code = trimSpace(testerCode);
  }
  markGuard done{testerBusy};
  // ASCII letters are upper-cased, so "ab1" is sent as "AB1".
  for (char& ch : code)
    if (ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
  // Joining needs a code; leaving may send an empty one.
  if (!leave && code.empty()) {
    updToast(L("Bitte zuerst den Tester-Code eingeben."), colWarn);
    return;
  }
  HttpRequest req = webRequest("POST", std::string("/api/release?action=") + (leave ? "leave" : "join"), 20000);
  req.headers.push_back({"Content-Type", "application/json"});
  req.body = nlohmann::json{{"code", code}, {"device", deviceID()}}.dump();
  webReply w = webCall(req, "tester reply");
  if (!w.res.ok()) {
    updToast(L("Keine Verbindung – später noch mal versuchen."), colWarn);
    return;
  }
  const nlohmann::json* okv = w.json.is_object() ? jsonMember(w.json, "ok") : nullptr;
  // Success needs an "ok" member that is boolean true; otherwise the service's error text, cut to
  // 300 and made plain, is shown, or a general message when it is empty.
  if (!okv || !okv->is_boolean() || !okv->get<bool>()) {
    std::string why = plainText(cutUtf8(textOf(w.json, "error"), 300));
    updToast(why.empty() ? L("Das hat nicht geklappt.") : why, colErr);
    return;
  }
  std::string channel = textOf(w.json, "channel");
  // Only a channel the program knows is stored: it is shown and sent back to the service.
  if (!channelLabel(channel).empty()) applyCfgBG([channel](Config* c) { c->relChannel = channel; });
  if (leave) {
    const nlohmann::json* left = jsonMember(w.json, "left");
    // A leave counts only when "left" is a nonzero number; anything else means the channel is
    // fixed elsewhere.
    bool wasLeft = left && left->is_number() && left->get<double>() != 0;
    if (!wasLeft)
      updToast(L("Dein Kanal wurde im Admin-Panel festgelegt – bitte bei uns melden."), colWarn);
    else
      updToast(L("Test-Kanal verlassen – du bekommst wieder Live."), colOk);
  } else {
    updToast(std::string(L("Willkommen im Kanal")) + " " + channelLabel(channel) + " ♥", colOk);
  }
  // The settings window is repainted on the GUI thread to show the new channel.
  onGUI([] {
    if (settingsHwnd) InvalidateRect(settingsHwnd, nullptr, FALSE);
  });
  // channelAsked is true here, so moveTo may allow an older release of the new channel.
  checkUpdateAs(false, true, appVersion, builtInTrust());
}

releaseMove moveTo(const std::string& tag, bool downgrade, const std::string& running, bool channelAsked) {
  // A newer tag always upgrades; an equal tag never moves.
  if (newer(tag, running)) return releaseMove::upgrade;
  // The flag and the channel are outside the signed message: a replayed older release carrying
  // "downgrade" must not move anyone back, so only a channel change the user just asked for does.
  if (downgrade && channelAsked && newer(running, tag)) return releaseMove::channelSwitch;
  return releaseMove::none;
}

std::string installerPath(const std::string& tag) {
  wchar_t buf[MAX_PATH + 1];
  // GetTempPathW returns the length without terminator, or a larger size when the buffer is too
  // small, hence the n <= MAX_PATH test and the ".\\" fallback.
  DWORD n = GetTempPathW(MAX_PATH + 1, buf);
  std::string dir = n > 0 && n <= MAX_PATH ? u8(std::wstring(buf, n)) : ".\\";
  if (!dir.empty() && dir.back() != '\\' && dir.back() != '/') dir += '\\';
  // The tag goes into the file name as given.
  return dir + "BrelvoDesktopOverlay-Setup-" + tag + ".exe";
}

bool siteDownload(const std::string& tag, const std::string& url, const std::string& sha256) {
  updToast(L("Lade Update ") + tag + " …", colAccent);
  std::string path = installerPath(tag);
  std::wstring wpath = u16(path);
  // CREATE_ALWAYS replaces an earlier file of the same tag, and share mode 0 keeps others from
  // opening it while it is written.
  HANDLE f = CreateFileW(wpath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) {
    updToast(L("Update: konnte den Installer nicht speichern"), colErr);
    return false;
  }
  HttpRequest req;
  req.url = downloadURL(url);
  req.headers = {{"User-Agent", pemmiAgent()}};
  req.timeoutMs = 600000;
  req.maxBytes = installerCap;
  sha256Stream digest;
  bool written = true, gotBody = false;
  // Each piece is written and hashed in step; the callback reports whether both succeeded, and
  // written keeps the last result.
  HttpResponse r = httpStream(req, [&](std::string_view piece) {
    gotBody = true;
    DWORD put = 0;
    written = WriteFile(f, piece.data(), (DWORD)piece.size(), &put, nullptr) && put == piece.size() &&
              digest.add(piece);
    return written;
  });
  // A failed close also counts as not written.
  written = CloseHandle(f) && written;
  // These two failures delete at once: no reply and no body, or a reply that is not 200.
  if ((!r.ok() && !gotBody) || (r.ok() && r.status != 200)) {
    // Whatever arrived is no installer: nothing stays behind.
    DeleteFileW(wpath.c_str());
    logf("Update-Download fehlgeschlagen: %s", r.ok() ? r.statusLine().c_str() : r.error.c_str());
    updToast(L("Update-Download fehlgeschlagen"), colErr);
    return false;
  }
  // A connection cut in the body, or more than the cap, ends here too.
  std::string got = r.ok() ? digest.hex() : "";
  // An empty expected hash always rejects; both sides are compared in lower case.
  if (!written || sha256.empty() || got.empty() || got != asciiLower(sha256)) {
    if (!r.ok()) logf("Update-Download abgebrochen: %s", r.error.c_str());
    DeleteFileW(wpath.c_str());
    updToast(L("Update verworfen: Download unvollständig oder Prüfsumme falsch"), colErr);
    return false;
  }
  {
    std::lock_guard lk(updateMu);
    // The lowercase hash is kept so startInstaller can compare again.
    pending = pendingInstaller{path, tag, asciiLower(sha256)};
  }
  logf("Update %s geladen und geprüft", tag.c_str());
  sessionState.changed();
  return true;
}

std::string pendingUpdateTag() {
  std::lock_guard lk(updateMu);
  return pending ? pending->tag : "";
}

void dropPendingUpdate() {
  std::lock_guard lk(updateMu);
  pending.reset();
}

void checkUpdate(bool userAsked) { checkUpdateAs(userAsked, false, appVersion, builtInTrust()); }

bool updateCheckRunning() {
  std::lock_guard lk(updateMu);
  return checking;
}

void checkUpdateAs(bool userAsked, bool channelAsked, const std::string& running, const releaseTrust& trust) {
  std::string waiting;
  {
    std::lock_guard lk(updateMu);
    if (pending) waiting = pending->tag;
    if (!checking && !pending) checking = true;
    else if (waiting.empty() || !userAsked) return;
  }
  if (!waiting.empty()) {
    // Asked while one waits: say why nothing new happens rather than nothing at all.
    updToast(L("Update ") + waiting + L(" ist geladen – es wird installiert, sobald nichts offen ist."), colAccent);
    return;
  }
  markGuard done{checking};
  // The check counts as made now, before any network call.
  setLastCheck(std::chrono::minutes(0));
  if (running == "dev") {
    if (userAsked) updToast(L("Selbst gebaute Version – keine automatischen Updates."), colDim);
    return;
  }
  auto [rel, err] = siteLatestRel();
  // Signature and fields are checked only when the release came with a tag; a fault rejects it
  // outright.
  if (err.empty() && !rel.tag.empty()) {
    std::string why = releaseFault(rel, trust);
    if (!why.empty()) {
      logf("Update %s abgelehnt: Signatur oder Angaben ungültig (%s)", plainText(cutUtf8(rel.tag, 40)).c_str(),
           why.c_str());
      if (userAsked) updToast(L("Update abgelehnt: die Signatur stimmt nicht."), colErr);
      return;
    }
  }
  if (!err.empty() || rel.tag.empty()) {
    // With automatic updates on, the 2-hour rule of the tick tries again in 5 minutes.
    setLastCheck(std::chrono::minutes(115));
    if (userAsked) {
      std::string host = webServiceBase();
      if (size_t p = host.find("://"); p != std::string::npos) host = host.substr(p + 3);
      updToast(L("Update-Check fehlgeschlagen – ") + host + L(" nicht erreichbar. Später noch mal versuchen."), colWarn);
    }
    return;
  }
  releaseMove move = moveTo(rel.tag, rel.downgrade, running, channelAsked);
  // None with an unrequested older tag is logged as refused; a user request hears that the version
  // is current.
  if (move == releaseMove::none) {
    if (rel.downgrade && newer(running, rel.tag))
      logf("Update %s abgelehnt: älter als %s und nicht angefragt", rel.tag.c_str(), running.c_str());
    if (userAsked) updToast(std::string(L("Alles aktuell")) + " (" + versionLabelOf(running, cfgValue(&Config::relChannel)) + ") ♥", colOk);
    return;
  }
  // Upgrade and channel switch both download; only the switch is announced first.
  if (move == releaseMove::channelSwitch) {
    std::string label = channelLabel(rel.channel);
    logf("Kanalwechsel: %s -> %s (%s)", running.c_str(), rel.tag.c_str(), label.c_str());
    updToast(std::string(L("Kanal")) + " " + label + ": " + L("wechsle auf") + " " + rel.tag + " …", colAccent);
  }
  // checking stays set until the download returns, since done lives to the end.
  siteDownload(rel.tag, rel.url, rel.sha256);
}

bool quietMoment(const updateMoment& m) {
  // Quiet means no menu, no mouse mode, no hotkey capture, no parcel in progress and no held
  // requests.
  return !m.menuOpen && !m.mouseMode && !m.capturing && !m.parcelBusy && m.heldRequests == 0;
}

updateHooks& updateCalls() {
  // One instance, created on first call.
  static updateHooks hooks;
  return hooks;
}

std::string startInstaller(const std::string& path, const std::string& sha256) {
  std::wstring wpath = u16(path);
  // No one may write the file between this hash and the start: the handle shares reading only.
  HANDLE f = CreateFileW(wpath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  if (f == INVALID_HANDLE_VALUE) return "Installer nicht lesbar: " + lastErrorText(GetLastError());
  sha256Stream digest;
  // Reads in 64 KiB pieces and stops as soon as the total passes installerCap.
  std::string buf(1 << 16, '\0');
  uint64_t total = 0;
  bool readOK = true;
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(f, buf.data(), (DWORD)buf.size(), &got, nullptr)) {
      readOK = false;
      break;
    }
    if (got == 0) break;
    total += got;
    if (total > installerCap || !digest.add(std::string_view(buf.data(), got))) {
      readOK = false;
      break;
    }
  }
  // A read failure, an oversize file or a different hash deletes the file.
  if (!readOK || digest.hex() != asciiLower(sha256)) {
    CloseHandle(f);
    DeleteFileW(wpath.c_str());
    return "Installer wurde nach dem Download verändert";
  }
  // The path is quoted for spaces; CreateProcessW needs a writable command line, hence cmd.data().
  std::wstring cmd = L"\"" + wpath + L"\" /S /UPDATE";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  bool started = startProcess([&] {
    return CreateProcessW(wpath.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
  });
  // The error is read before CloseHandle can change it.
  DWORD why = GetLastError();
  // f is closed only after the start, so no one could write the file between hash and launch.
  CloseHandle(f);
  if (!started) return lastErrorText(why);
  // The installer is not waited for; its handles are released at once.
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return "";
}

void tryApplyUpdate() {
  std::optional<pendingInstaller> p;
  {
    std::lock_guard lk(updateMu);
    // pending is copied under the lock so hashing and starting run without holding it.
    p = pending;
  }
  if (!p) return;
  updateMoment m;
  m.menuOpen = menuState.open;
  m.mouseMode = panelState.mouseMode;
  m.capturing = hotkeyState.capturing;
  m.parcelBusy = updateCalls().parcelBusy();
  m.heldRequests = sessionState.snapshot().pending.size();
  // Not quiet: the installer stays pending for a later call.
  if (!quietMoment(m)) return;
  // updatedFrom is saved before the start, so the next run can report the update even without
  // hand-over arguments.
  updateCfg([](Config* c) { c->updatedFrom = appVersion; });
  logf("Starte Installer für %s", p->tag.c_str());
  std::string err = startInstaller(p->path, p->sha256);
  // Pending is dropped whether or not the start worked; on failure updatedFrom is cleared again.
  dropPendingUpdate();
  if (!err.empty()) {
    logf("Installer konnte nicht gestartet werden: %s", err.c_str());
    updToast(L("Update konnte nicht gestartet werden"), colErr);
    updateCfg([](Config* c) { c->updatedFrom.clear(); });
    return;
  }
  // Ends this thread's message loop once the installer is running.
  PostQuitMessage(0);
}

void startToast(std::string newVer, std::string oldVer, bool afterCrash) {
  // Holds sessionState.mu throughout. Without hand-over arguments, an updatedFrom differing from
  // the running version still counts as an update to appVersion; one equal to it shows none. Any
  // updatedFrom is cleared, so the report appears once.
  std::lock_guard lk(sessionState.mu);
  Config c = getCfg();
  if (newVer.empty() && !c.updatedFrom.empty() && c.updatedFrom != appVersion) {
    newVer = appVersion;
    oldVer = c.updatedFrom;
  }
  if (!c.updatedFrom.empty()) updateCfg([](Config* k) { k->updatedFrom.clear(); });
  using namespace std::chrono_literals;
  if (!newVer.empty()) {
    sessionState.toast("Update auf " + newVer + " installiert ♥", colOk, 10s);
    logf("Update installiert: %s -> %s", oldVer.c_str(), newVer.c_str());
    // News since the old version is fetched on another task after 3 s.
    goSafe("news", [oldVer] {
      Sleep(3000);
      fetchNews(oldVer, false);
    });
  } else if (afterCrash) {
    sessionState.toast("Hoppla, ich bin kurz gestolpert – jetzt wieder da!", colWarn, 10s);
  } else {
    sessionState.toast("Overlay läuft – Menü mit " + c.hotkey, colAccent, 6s);
  }
  // The unreadable-config warning comes in addition to the start toast, not instead of it.
  if (takeConfigUnreadable())
    sessionState.toast("Die Einstellungsdatei konnte nicht gelesen werden – Standardwerte aktiv, es wird nichts "
                       "gespeichert.",
                       colWarn, 10s);
}
