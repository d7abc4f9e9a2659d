// The program's own Claude sign-in in the browser (authorisation code with PKCE, loopback
// "/callback"), kept protected for the Windows user in "login.bin" and renewed before it expires.
#pragma once
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

struct ownLogin {
  std::string Access;   // "a"
  std::string Refresh;  // "r"
  int64_t Expires = 0;  // "e", Unix ms
  std::string Org;      // "o"
  std::string Email;    // "m"
};

struct oauthRes {
  std::string AccessToken;
  std::string RefreshToken;
  int64_t ExpiresIn = 0;
  std::string Organization;
  std::string Account;
  std::string Error;
  std::string ErrorDesc;
};

std::string ownLoginPath();
std::optional<ownLogin> getOwnLogin();
void saveOwnLogin(const std::optional<ownLogin>& login);
void ownLogout();
void setOAuthState(const std::string& text);
std::string getOAuthState();

struct ownTokenResult {
  std::string token;
  std::string org;
  bool ok = false;
};
ownTokenResult ownToken();
bool refreshOwn(const ownLogin& login);

struct tokenCallResult {
  int status = 0;
  oauthRes res;
  std::string error;
};
tokenCallResult oauthTokenCall(const std::map<std::string, std::string>& fields);

// Runs one browser sign-in to its end (started as the one-shot task "oauth").
void startOAuthLogin();
void cancelOAuthLogin();
bool oauthWaiting();

// The page the loopback "/callback" answers with.
std::string callbackPage(const std::string& heading, const std::string& text);

// Tests: forget the cached sign-in so that "login.bin" is read again, and shorten the 300 s wait
// for the browser's callback.
void resetOwnLoginCache();
void resetOwnRefreshLimit();
void setOAuthWaitLimit(std::chrono::milliseconds limit);
