// Self-update from signed releases: the check, the download into the temporary folder, the start of
// the installer at a quiet moment and the hand-over to the new process; the tester channel; the
// stored GitHub token; the start toast and update toasts.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "win/http.h"

struct releaseTrust;

// German-to-English texts of the release-channel and update page.
extern const std::map<std::string, std::string> updateTexts;
// Lock of the update state; it also guards testerCode.
extern std::mutex updateMu;
// The tester code as last typed in the settings (not saved).
extern std::string testerCode;
// Joins the tester channel with testerCode, or leaves it; reports by updToast. One at a time; a
// background task.
void testerJoin(bool leave);

// Reads "--updated", "--from", "--wait-pid" of the child's arguments and tidies up after an
// update; returns (new version, old version), both "" unless handed over by the installer.
std::pair<std::string, std::string> afterUpdateStartup(const std::vector<std::string>& args);
// What the installer passed on the command line (an option's value is never read as an option).
struct handOverArgs {
  std::string newVer, oldVer;
  std::optional<unsigned long> waitPid;
};
handOverArgs readHandOverArgs(const std::vector<std::string>& args);
// The start toast: after an update (handed over by the installer, or recorded in updatedFrom),
// after a crash, or the normal one naming the hotkey. Clears updatedFrom.
void startToast(std::string newVer, std::string oldVer, bool afterCrash);
// The stored GitHub token ("" when none or unreadable), and storing it.
std::string githubToken();
void setGitHubToken(const std::string& token);
// GitHub's REST API ("https://api.github.com"; ORVISK_GITHUB_API for tests).
std::string ghApiBase();
// Whether a repository name is "owner/name" of GitHub's characters: it goes into a URL path.
bool repoNameOK(const std::string& repo);
// One GET to GitHub's REST API (300 s) with the Accept value, the updater's User-Agent and the
// stored token, if any. The token is sent only to that API, and not along a redirect elsewhere.
HttpResponse ghRequest(const std::string& url, const std::string& accept);
// Looks for a newer release, downloads it and makes it the pending installer; userAsked reports
// every outcome. Runs in the caller's task; a second call while one runs returns at once.
void checkUpdate(bool userAsked);
// A check runs now (the menu says so).
bool updateCheckRunning();
// checkUpdate for a running version under a trust. channelAsked: the user has just changed channel,
// the only case in which an older release (the reply's "downgrade") is taken.
void checkUpdateAs(bool userAsked, bool channelAsked, const std::string& running, const releaseTrust& trust);

// Whether the release tag is taken by a check of the running version. The "downgrade" flag is not
// signed, so an older release is taken only when the user has just asked for another channel.
enum class releaseMove { none, upgrade, channelSwitch };
releaseMove moveTo(const std::string& tag, bool downgrade, const std::string& running, bool channelAsked);

// The largest installer taken (200 MiB).
constexpr uint64_t installerCap = 200ull << 20;
// "BrelvoDesktopOverlay-Setup-<tag>.exe" in the temporary folder.
std::string installerPath(const std::string& tag);
// Downloads the installer (streamed into the file and the digest at once) and makes it the pending
// installer; a failed or wrong download leaves no file. False on any failure (already reported).
bool siteDownload(const std::string& tag, const std::string& url, const std::string& sha256);
// The tag of the pending installer, "" when none waits.
std::string pendingUpdateTag();
// Forgets the pending installer (its file stays).
void dropPendingUpdate();

// What must be quiet before an installer starts: nothing the user is in the middle of.
struct updateMoment {
  bool menuOpen = false, mouseMode = false, capturing = false, parcelBusy = false;
  size_t heldRequests = 0;
};
bool quietMoment(const updateMoment& m);
// What the update asks of the floors above: whether a received parcel is on its way or offered
// (the inbox lives in memory only). wireHooks (app/wiring.h) fills it at start-up; until then it
// answers no.
struct updateHooks {
  std::function<bool()> parcelBusy = [] { return false; };
};
updateHooks& updateCalls();
// Hashes the installer again from a handle that shares no writing and, when it is still the one
// downloaded, starts it with "/S /UPDATE" while the handle holds it. A changed file is deleted.
// "" when it started, else why not.
std::string startInstaller(const std::string& path, const std::string& sha256);
// Starts a downloaded installer when nothing is in the way and ends the message loop.
void tryApplyUpdate();
