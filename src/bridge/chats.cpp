/*
 * Polls the web app's recent-conversations endpoint with the stored cloud login. The result is
 * kept as a shared list plus a status text behind chatMu. pollChatsOnce turns each outcome (no
 * login, offline, bot-protection block, good reply, other status) into a status text and the delay
 * before the next poll. chatPollLoop sleeps that delay, or idles in 10 s steps while the feature
 * is off. getChats hands out copies, so callers never hold the lock while they use the data.
 */
#include "bridge/chats.h"

#include <windows.h>

#include <cstdio>

#include "base/config.h"
#include "win/guard.h"
#include "win/http.h"
#include "base/i18n.h"
#include "base/jsonin.h"
#include "win/tables.h"
#include "win/win32.h"
#include "bridge/oauth.h"
#include "base/version.h"

using json = nlohmann::json;
using std::chrono::minutes;
using std::chrono::seconds;

namespace {

std::mutex chatMu;
std::vector<chatInfo> chatList;
std::string chatStatusText = "\xE2\x80\xA6";  // "…"

// L() of a text with one %d filled in afterwards.
std::string fill(const std::string& tmpl, int n) {
  std::string t = L(tmpl);
  size_t at = t.find("%d");
  // Only the first %d is filled in.
  if (at != std::string::npos) t.replace(at, 2, std::to_string(n));
  return t;
}

}  // namespace

std::pair<std::vector<chatInfo>, std::string> getChats() {
  std::lock_guard<std::mutex> lk(chatMu);
  return {chatList, chatStatusText};
}

void setChatState(const std::string& text, const std::vector<chatInfo>& list) {
  bool redraw;
  {
    std::lock_guard<std::mutex> lk(chatMu);
    // The panel is notified only when the status text or the number of chats changes. A list with
    // the same count but other entries is stored without notifying.
    redraw = text != chatStatusText || list.size() != chatList.size();
    chatStatusText = text;
    chatList = list;
  }
  // Notifies after chatMu is released.
  if (redraw) sessionState.changed();
}

std::chrono::seconds pollChatsOnce() {
  cloudAuthResult a = cloudAuth();
  if (!a.ok || a.expired || a.org.empty()) {
    setChatState(L("nicht verfügbar – zuerst bei Claude anmelden (Inhalte)"), {});
    return seconds(60);
  }
  const std::string host = claudeWebHost;
  HttpRequest req;
  // Asks for at most 15 conversations.
  req.url = claudeWebBase() + "/api/organizations/" + urlEscape(a.org) + "/chat_conversations?limit=15";
  req.headers = {{"Authorization", "Bearer " + a.token},
                 {"Accept", "application/json"},
                 {"User-Agent", "Orvisk/" + appVersion}};
  req.timeoutMs = 20000;
  // A redirect is not followed. It arrives as a non-200 status and ends in the last branch.
  req.followRedirects = false;
  req.maxBytes = 4u << 20;
  HttpResponse res = httpDo(req);
  if (!res.ok()) {
    setChatState(L("offline"), {});
    return seconds(60);
  }
  // A 403 counts as a bot block when a mitigation header is present, or when the server header
  // names the proxy and the body is not JSON. Polling then backs off for 30 minutes.
  if (res.status == 403 && (!res.header("cf-mitigated").empty() ||
                            (res.header("Server") == "cloudflare" && res.header("Content-Type") != "application/json"))) {
    logf("chats: %s blockiert (Cloudflare-Schutz)", host.c_str());
    setChatState(L(host + " blockiert Programme mit einem Bot-Schutz – normale Chats lassen sich so leider nicht anzeigen"),
                 {});
    return minutes(30);
  }
  if (res.status == 200) {
    json j = parseJsonIn(res.body, "chats reply");
    if (!j.is_array()) {
      setChatState(L("unerwartete Antwort von " + host), {});
      return minutes(10);
    }
    std::vector<chatInfo> list;
    for (auto& e : j) {
      if (!e.is_object()) continue;
      chatInfo c;
      if (e.contains("uuid") && e["uuid"].is_string()) c.ID = e["uuid"];
      if (e.contains("name") && e["name"].is_string()) c.Name = e["name"];
      if (c.Name.empty()) c.Name = L("Neuer Chat");
      if (e.contains("updated_at") && e["updated_at"].is_string())
        c.Updated = parseRFC3339(e["updated_at"].get<std::string>()).value_or(Time{});
      list.push_back(std::move(c));
    }
    // Newest first.
    std::sort(list.begin(), list.end(), [](const chatInfo& a, const chatInfo& b) { return a.Updated > b.Updated; });
    setChatState(fill("verbunden (%d Chats)", (int)list.size()), list);
    return seconds(20);
  }
  logf("chats: %s antwortet HTTP %d", host.c_str(), res.status);
  setChatState(fill(host + " lässt das nicht zu (HTTP %d) – normale Chats können leider nicht angezeigt werden",
                    res.status),
               {});
  return minutes(10);
}

void chatPollLoop() {
  std::this_thread::sleep_for(seconds(6));
  for (;;) {
    // The configuration is read again each round, so switching the feature takes effect after the
    // current delay. That delay can be up to 30 minutes after a block.
    Config c = getCfg();
    if (c.showChats && !c.claudeOff) {
      std::this_thread::sleep_for(pollChatsOnce());
    } else {
      setChatState(L("aus"), {});
      std::this_thread::sleep_for(seconds(10));
    }
  }
}
