// The feedback form: a page of the settings window (section "feedback", no sidebar entry) reached
// from the menus, the General page and the hub's top bar. It sends a bug report, an idea or a remark
// through the game service's operation "feedback", one at a time and at most one accepted a minute.
// GUI thread only, but for the request, which funOp runs in a task of its own.
#pragma once
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "kit/widgets.h"

struct Config;
struct mItem;

// The form's state: kept while the page is left and reopened, never saved.
struct feedbackForm {
  std::string kind = "bug";  // "bug", "idea" or "other"
  std::string text;          // as the edit field reported it (CR LF line breaks)
  std::string mail;
  bool attachLog = false;
  std::string msg;  // the page's status line
  COLORREF msgColor = 0;
  std::string backSection = "general";
  bool backToHub = false;
};
feedbackForm& fbForm();

// ---- pieces without a window ----

// "Windows 10 (Build 19045)" from the version numbers; no numbers (RtlGetVersion missing): "Windows".
std::string winVersionOf(std::optional<uint32_t> major, uint32_t minor, uint32_t build);
std::string winVersion();
// "1920x1080 @100%", with ", 2 Monitore" for two or more monitors.
std::string screenSizeOf(int w, int h, double scale, int monitors);
std::string screenSizeText();
// The last at most 8192 bytes of the file from a whole line on, invalid UTF-8 runs as "?"; "" when
// it cannot be read.
std::string logTailOf(const std::string& path);
std::string logTail();
// The tail of overlay.log as it leaves the machine, through the program's scrubber: the page's
// preview shows exactly this.
std::string feedbackLogTail();
// The preview of a tail: its number of lines (trailing line feeds left out) and the last 12.
struct fbPreview {
  int lines = 0;
  std::vector<std::string> shown;
};
fbPreview fbPreviewOf(const std::string& tail);
bool fbMailOK(const std::string& address);
// The message as sent: CR LF as LF, trimmed, its first 2000 code points.
std::string fbCleanText(const std::string& text);
// Why a send is refused before it goes out ("" when it may go): too short, a bad address of a
// user not signed in, or an accepted feedback less than 60 s before nowSec.
std::string fbRefusal(const std::string& cleanText, const std::string& mail, bool signedIn, int64_t feedbackAt,
                      int64_t nowSec);
// The body of the operation "feedback" (the log tail only when given and not empty).
nlohmann::json feedbackRecord(const Config& c, const feedbackForm& f, const std::string& tail);
// The page's line for a failed request.
std::string fbFailText(int status, const std::string& text);

// ---- the page and its ways in ----

void openFeedback();
void sendFeedback();
void secFeedback(pagePainter& p, placedKeys& placed, const Config& c);
// The hub's feedback button with its right side at right; returns the edge left of it.
int hubFeedbackButton(pagePainter& p, const RECT& card, int right);
// The menu row "💬 Feedback senden" of the overlay's mascot page and the pet's menu.
mItem feedbackMenuItem();
