#include "web/sitepoll.h"

#include <chrono>
#include <mutex>

#include "base/clock.h"
#include "base/config.h"
#include "base/text.h"
#include "base/wake.h"
#include "bridge/state.h"
#include "mascot/speech.h"
#include "win/mailbox.h"
#include "web/news.h"
#include "web/release.h"

using namespace std::chrono_literals;

namespace {
std::mutex noticeMu;
std::string pendingTitle, pendingText;  // guarded by noticeMu; overwritten by the next notice
// The seen id is stored cut to this many bytes; a longer id is compared in the same form.
constexpr size_t noticeIdMax = 200;
}  // namespace

bool noticeDue(const siteNotice& n, const std::string& seenId, int64_t nowMs) {
  if (n.id.empty() || trimSpace(n.text).empty()) return false;
  if (n.until > 0 && n.until < nowMs) return false;
  return cutUtf8(n.id, noticeIdMax) != seenId;
}

std::string noticeTitle(const std::string& level) { return level == "wichtig" ? "⚠️ Wichtig" : "📣 Brelvo"; }

std::vector<std::string> wrapWords(const std::string& text, size_t width) {
  std::vector<std::string> lines;
  std::string line;
  size_t used = 0;  // characters on the line, blanks not counted
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && isUnicodeSpace(std::string_view(text).substr(i, utf8Len(text, i)))) i += utf8Len(text, i);
    size_t start = i;
    while (i < text.size() && !isUnicodeSpace(std::string_view(text).substr(i, utf8Len(text, i)))) i += utf8Len(text, i);
    if (start == i) break;
    std::string word = text.substr(start, i - start);
    size_t n = codePoints(word);
    if (!line.empty() && used + n > width) {
      lines.push_back(line);
      line.clear();
      used = 0;
    }
    line += (line.empty() ? "" : " ") + word;
    used += n;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

void showSiteNotice(const std::optional<siteNotice>& n) {
  int64_t nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(wallNow().time_since_epoch()).count();
  if (!n || !noticeDue(*n, cfgValue(&Config::noticeSeen), nowMs)) return;
  // Seen before it is shown: a crash while showing it must not show it again on every start.
  std::string id = cutUtf8(n->id, noticeIdMax);
  applyCfgBG([id](Config* c) { c->noticeSeen = id; });
  {
    std::lock_guard lk(noticeMu);
    pendingTitle = noticeTitle(n->level);
    // One plain line: the service's text can neither break the card's lines nor steer the drawing.
    pendingText = oneLine(plainText(cutUtf8(n->text, 4096)), 120);
  }
  postEvent(msgSiteNotice, 0);
}

std::pair<std::string, std::string> pendingNotice() {
  std::lock_guard lk(noticeMu);
  return {pendingTitle, pendingText};
}

void onSiteNotice() {
  auto [title, text] = pendingNotice();
  if (text.empty()) return;
  if (getCfg().petMode) {
    std::vector<std::string> lines = wrapWords(text, 38);
    std::string shown;
    for (size_t i = 0; i < lines.size() && i < 3; i++) shown += (i ? "\n" : "") + lines[i];
    showSign(title, shown, 30s);
    speech.newsSign = true;
    return;
  }
  showNews(title, {text}, 30s);
}

void sitePollLoop() {
  wakeSignal never;  // nothing wakes the poll early; the task lives as long as the process
  never.wait(8s);
  steadyStamp lastQuery;
  for (;;) {
    if (longerAgo(lastQuery, steadyNow(), 15min)) {
      lastQuery = steadyNow();
      siteLatestRel();
    }
    never.wait(15min);
  }
}
