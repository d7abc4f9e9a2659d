/*
 * Holds one news card shared across threads: showNews and hideNews write its title, lines and
 * expiry under newsMu, and getNews copies them out for renderNews and the pet. fetchNews asks the
 * release service first and GitHub only when that gives no release. It turns the release bodies
 * into notes through takeLines and newsLines, then hands them to showNews for 30 s.
 */
#include "web/news.h"

#include <algorithm>
#include <mutex>

#include "base/clock.h"
#include "base/config.h"
#include "base/i18n.h"
#include "base/jsonin.h"
#include "base/text.h"
#include "base/version.h"
#include "bridge/state.h"
#include "bridge/toast.h"
#include "kit/paint.h"
#include "kit/panel.h"
#include "mascot/speech.h"
#include "pet/petbubble.h"
#include "kit/theme.h"
#include "win/mailbox.h"
#include "win/tables.h"
#include "win/win32.h"
#include "web/update.h"
#include "web/webclient.h"

using namespace std::chrono_literals;

namespace {

std::mutex newsMu;
std::string newsTitle;             // guarded by newsMu
std::vector<std::string> newsList;  // guarded by newsMu
// getNews compares against it; hideNews clears only this, leaving title and lines as they were.
steadyStamp newsUntil;             // guarded by newsMu; empty while hidden

constexpr COLORREF newsPink = 0x00AA96FF;
constexpr size_t kMaxReleases = 100;  // more than either list ever sends
constexpr size_t kMaxBody = 64 << 10;

// The notes of one body: its "- " lines, without empty ones and merge notes.
void takeLines(const std::string& body, std::vector<std::string>& out) {
  // A last line without '\n' still counts, since end falls back to the size. Example: "- Fix\n-
  // \n- Merge x" yields only "Fix".
  size_t i = 0;
  while (i < body.size()) {
    size_t end = body.find('\n', i);
    if (end == std::string::npos) end = body.size();
    std::string line = trimSpace(std::string_view(body).substr(i, end - i));
    i = end + 1;
    if (line.rfind("- ", 0) != 0) continue;
    std::string note = trimSpace(std::string_view(line).substr(2));
    if (note.empty() || startsWithNoCase(note, "merge")) continue;
    out.push_back(note);
  }
}

}  // namespace

void showNews(const std::string& title, const std::vector<std::string>& lines, std::chrono::milliseconds d) {
  {
    std::lock_guard lk(newsMu);
    newsTitle = title;
    newsList = lines;
    newsUntil = steadyNow() + d;
  }
  if (cfgValue(&Config::petMode)) postEvent(msgNewsToPet, 0);
  sessionState.changed();
}

bool getNews(newsItem& out) {
  std::lock_guard lk(newsMu);
  out.tag = newsTitle;
  out.lines = newsList;
  // Title and lines are copied even when this returns false, and a card with no lines counts as
  // hidden.
  return newsUntil && steadyNow() < *newsUntil && !newsList.empty();
}

void hideNews() {
  {
    std::lock_guard lk(newsMu);
    newsUntil.reset();
  }
  sessionState.changed();
}

std::vector<mItem> newsSignMenuItems() {
  // The row removes the sign, hides the card and closes the menu, in that order.
  if (!getCfg().petMode || !signActive() || !speech.newsSign) return {};
  return {named("sign", selRow(std::string("📜 ") + L("Schild weglegen"), colOk,
                               [] {
                                 putSignAway();
                                 hideNews();
                                 panelCalls().closeMenu();
                               },
                               L("Alles Neue steht unter Einstellungen → Neuigkeiten")))};
}

int renderNews(const painter& p, int x, int y, int w) {
  newsItem n;
  if (!getNews(n)) return 0;
  int x0 = x + sc(12), wi = w - sc(24);
  auto content = [&](const painter& q) {
    int ty = y + sc(9);
    std::string hint = L("Hotkey schließt");
    int hw = q.measureW(hint, fontSmall);
    // The title leaves room for the hint plus sc(8) on its line, and the hint is lowered by half
    // the difference of the two line heights.
    int th = q.text(n.tag, fontBold, newsPink, x0, ty, std::max(0, wi - hw - sc(8)));
    q.text(hint, fontSmall, colMuted, x0, ty + (lineBold - lineSmall) / 2, wi, false, 0, true);
    int ly = ty + th + sc(4);
    for (const std::string& line : n.lines) ly += q.text("• " + line, fontSmall, colText, x0, ly, wi, true, 8) + sc(3);
    return ly + sc(7) - y;
  };
  // A first pass on a copy that draws nothing, with sig and shown cleared, gives the height, so
  // the frame is painted before the text.
  painter m = p;
  m.draw = false;
  m.sig = nullptr;
  m.shown = nullptr;
  int height = content(m);
  if (p.draw) roundRect(p.dc, x, y, x + w, y + height, sc(14), colCard, newsPink, sc(1));
  content(p);
  return height + sc(8);
}

std::vector<releaseNotes> serviceReleases(const nlohmann::json& j) {
  std::vector<releaseNotes> out;
  const nlohmann::json* list = jsonMember(j, "releases");
  if (!list || !list->is_array()) return out;
  for (const auto& r : *list) {
    if (out.size() == kMaxReleases) break;
    releaseNotes rn{jsonText(r, "tag"), ""};
    const nlohmann::json* notes = jsonMember(r, "notes");
    // Each string note becomes a "- " line, so takeLines reads both sources alike. The 64 KiB
    // check comes before appending, so the last note may pass it.
    if (notes && notes->is_array())
      for (const auto& note : *notes)
        if (note.is_string() && rn.body.size() < kMaxBody) rn.body += "- " + note.get<std::string>() + "\n";
    out.push_back(std::move(rn));
  }
  return out;
}

std::vector<releaseNotes> gitHubReleases(const nlohmann::json& j) {
  std::vector<releaseNotes> out;
  if (!j.is_array()) return out;
  for (const auto& r : j) {
    if (out.size() == kMaxReleases) break;
    out.push_back({jsonText(r, "tag_name"), cutUtf8(jsonText(r, "body"), kMaxBody)});
  }
  return out;
}

std::vector<std::string> newsLines(const std::vector<releaseNotes>& list, const std::string& running,
                                   const std::string& from) {
  std::vector<std::string> lines;
  for (const releaseNotes& r : list) {
    // Example: running v1.4.0, from v1.2.0, list v1.5.0, v1.4.0, v1.3.0, v1.2.0: v1.4.0 and v1.3.0
    // are taken; with from empty, only v1.4.0.
    if (newer(r.tag, running)) continue;  // not installed yet
    bool pick = from.empty() ? r.tag == running : newer(r.tag, from);
    if (pick) takeLines(r.body, lines);
  }
  // Twelve notes become eight plus "… und mehr", nine lines in all, and the marker passes through
  // plainText and oneLine too.
  if (lines.size() > 8) {
    lines.resize(8);
    lines.push_back("… und mehr");
  }
  for (std::string& l : lines) l = oneLine(plainText(l), 300);
  return lines;
}

void fetchNews(const std::string& from, bool manual) {
  // A plain request: the release list carries no User-Agent of its own.
  HttpRequest req;
  req.url = webServiceBase() + "/api/release?list=1&n=30";
  req.timeoutMs = 20000;
  req.maxBytes = 1u << 20;
  webReply w = webCall(req, "release list");
  std::vector<releaseNotes> list;
  if (w.res.status == 200) list = serviceReleases(w.json);
  // A failed call and an empty list both lead to GitHub. There, a bad repo name, a failed request
  // or unparsable JSON ends quietly.
  if (list.empty()) {
    std::string repo = cfgValue(&Config::updateRepo);
    if (!repoNameOK(repo)) return;
    HttpResponse g = ghRequest(ghApiBase() + "/repos/" + repo + "/releases?per_page=20", "application/vnd.github+json");
    if (!g.ok() || g.status != 200) return;
    nlohmann::json j = parseJsonIn(g.body, "GitHub releases");
    if (j.is_discarded()) return;
    list = gitHubReleases(j);
  }
  std::vector<std::string> lines = newsLines(list, appVersion, from);
  if (lines.empty()) {
    if (manual) updToast(L("Keine Änderungsnotizen für ") + appVersion + L(" gefunden."), colDim);
    return;
  }
  showNews("Neu in " + appVersion, lines, 30s);
  postEvent(msgNewsCheer, 0);
}
