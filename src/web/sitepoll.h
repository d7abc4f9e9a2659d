// Site notices of the release service and the task "sitepoll" that asks for them every 15 minutes.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct siteNotice;

// Whether a notice is to be shown: an id, a text that is not blank, not expired at nowMs (an
// "until" of 0 or less never expires) and not the one seen last (ids over 200 bytes compared cut,
// as they are stored).
bool noticeDue(const siteNotice& n, const std::string& seenId, int64_t nowMs);
// "⚠️ Wichtig" for the level "wichtig", else "📣 Brelvo".
std::string noticeTitle(const std::string& level);
// The words of text in lines of at most width characters (the joining blank not counted); a
// longer word stands alone, uncut.
std::vector<std::string> wrapWords(const std::string& text, size_t width);

// Shows a due notice once: noted as seen (saved) first, then handed to the GUI thread. Any thread.
void showSiteNotice(const std::optional<siteNotice>& n);
// The notice waiting for the GUI thread: title and text ("" before the first).
std::pair<std::string, std::string> pendingNotice();
// GUI thread, event code 52: the pending notice on the news card, or on the sign in pet mode.
void onSiteNotice();
// The body of the task "sitepoll": the release service every 15 minutes, from 8 s after start.
void sitePollLoop();
