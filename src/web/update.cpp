#include "web/update.h"

#include <windows.h>

#include <chrono>

#include "base/config.h"
#include "win/guard.h"
#include "base/i18n.h"
#include "win/tables.h"
#include "base/text.h"
#include "win/mailbox.h"
#include "win/secrets.h"
#include "bridge/state.h"
#include "pet/petbubble.h"
#include "settings/settings.h"
#include "web/news.h"
#include "base/version.h"

const std::map<std::string, std::string> updateTexts;
std::mutex updateMu;
std::string testerCode;

std::pair<std::string, std::string> afterUpdateStartup(const std::vector<std::string>&) { return {}; }

void updToast(const std::string& text, uint32_t color) {
  using namespace std::chrono_literals;
  {
    std::lock_guard<std::mutex> lk(sessionState.mu);
    sessionState.toast(text, color, 10s);
  }
  sessionState.changed();
  // Windows belong to the GUI thread: the flash, the speech and the timer go there.
  onGUI([text, color] {
    if (settingsHwnd && IsWindowVisible(settingsHwnd)) settingsFlash(oneLine(text, 120), color);
    if (getCfg().petMode) {
      say(oneLine(text, 140), 7s);
      kickAnim();
    }
  });
}

std::string githubToken() {
  std::string stored = getCfg().githubTokenProtected;
  if (stored.empty()) return "";
  auto sealed = unbase64(stored);
  if (!sealed) return "";
  return dpapiUnprotect(*sealed).value_or("");
}

void setGitHubToken(const std::string& token) {
  std::string stored;
  if (!token.empty()) {
    auto sealed = dpapiProtect(token);
    // A token that cannot be protected is not stored in the clear: nothing is kept.
    if (sealed) stored = base64(*sealed);
  }
  updateCfg([&](Config* c) { c->githubTokenProtected = stored; });
}

std::string ghApiBase() { return serviceBase("ORVISK_GITHUB_API", "https://api.github.com"); }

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
  std::string token = url.rfind(api, 0) == 0 ? githubToken() : "";
  HttpRequest req;
  req.url = url;
  req.headers = {{"Accept", accept}, {"User-Agent", "Orvisk-Updater"}, {"X-GitHub-Api-Version", "2022-11-28"}};
  if (!token.empty()) req.headers.push_back({"Authorization", "Bearer " + token});
  req.timeoutMs = 300000;
  req.maxBytes = 4u << 20;
  // With a token, a redirect is followed only within the API (GitHub redirects renamed repositories).
  req.followRedirects = token.empty();
  HttpResponse r = httpDo(req);
  if (!token.empty() && r.ok() && (r.status == 301 || r.status == 302 || r.status == 307 || r.status == 308)) {
    std::string to = r.header("Location");
    if (to.rfind(api, 0) != 0) return r;
    req.url = to;
    r = httpDo(req);
  }
  return r;
}

void testerJoin(bool leave) {
  std::string code;
  {
    std::lock_guard lk(updateMu);
    code = trimSpace(testerCode);
  }
  if (!leave && code.empty()) {
    updToast(L("Bitte zuerst den Tester-Code eingeben."), colWarn);
    return;
  }
  // Nothing is asked of the release service yet: say so rather than pretend a channel changed.
  updToast(L("Test-Kanäle gibt es in dieser Version noch nicht."), colWarn);
}

void checkUpdate(bool) {}
void tryApplyUpdate() {}

void startToast(std::string newVer, std::string oldVer, bool afterCrash) {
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
    goSafe("news", [oldVer] {
      Sleep(3000);
      fetchNews(oldVer, false);
    });
  } else if (afterCrash) {
    sessionState.toast("Hoppla, ich bin kurz gestolpert – jetzt wieder da!", colWarn, 10s);
  } else {
    sessionState.toast("Overlay läuft – Menü mit " + c.hotkey, colAccent, 6s);
  }
  if (takeConfigUnreadable())
    sessionState.toast("Die Einstellungsdatei konnte nicht gelesen werden – Standardwerte aktiv, es wird nichts "
                       "gespeichert.",
                       colWarn, 10s);
}
