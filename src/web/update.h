// Updates as far as they go: the start toast, update toasts, the stored GitHub token and the
// tester channel's form. The self-update is not built: the check and the installer's hand-over do
// nothing, and joining a test channel says so.
#pragma once
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "win/http.h"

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
// The start toast: after an update (handed over by the installer, or recorded in updatedFrom),
// after a crash, or the normal one naming the hotkey. Clears updatedFrom.
void startToast(std::string newVer, std::string oldVer, bool afterCrash);
// A toast (10 s) that is also flashed in the settings window and spoken in pet mode. Any thread.
void updToast(const std::string& text, uint32_t color);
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
// Looks for a newer release; userAsked reports "all current" too.
void checkUpdate(bool userAsked);
// Starts a downloaded installer when nothing is in the way and ends the message loop.
void tryApplyUpdate();
