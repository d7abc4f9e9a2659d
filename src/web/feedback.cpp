/*
 * Draws and sends the feedback page of the settings window. secFeedback paints the form from the
 * one feedbackForm that fbForm returns and writes each edit, toggle and choice back into it.
 * sendFeedback cleans the text, lets fbRefusal decide whether it may go, builds the record with
 * version, channel, Windows version, screen size and, when chosen, the scrubbed log tail, and
 * hands it to funOp. On success thank stores the send time for the one-minute rule, clears the
 * form and lets the mascot react; on failure fbFailText fills the status line.
 */
#include "web/feedback.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/config.h"
#include "base/i18n.h"
#include "base/log.h"
#include "base/text.h"
#include "base/version.h"
#include "win/mailbox.h"
#include "win/tables.h"
#include "win/win32.h"
#include "mascot/speech.h"
#include "mascot/state.h"
#include "mascot/worldmon.h"
#include "kit/windows.h"
#include "play/funapi.h"
#include "kit/menu.h"
#include "kit/theme.h"
#include "pet/flavour.h"
#include "pet/interact.h"

using namespace std::chrono_literals;
using nlohmann::json;

namespace {
// The same limit serves three places: the edit field's typing limit, the cut in fbCleanText and
// the counter's denominator under the box.
constexpr size_t textMax = 2000;
constexpr COLORREF fbHint = 0x50C8FA;
constexpr COLORREF fbMuted = 0x8A929E;

int64_t unixNow() { return std::chrono::duration_cast<std::chrono::seconds>(wallNow().time_since_epoch()).count(); }

void setMsg(const std::string& text, COLORREF colour) {
  fbForm().msg = text;
  fbForm().msgColor = colour;
  windowCalls().repaint();
}

// The edit reports CR LF; a text that came another way is shown with CR LF too.
std::string withCRLF(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); i++) {
    // Only a bare LF gets a CR: "a\nb" becomes "a\r\nb", while "a\r\nb" stays as it is, so text
    // that came from the edit gets no second CR.
    if (s[i] == '\n' && (i == 0 || s[i - 1] != '\r')) out += '\r';
    out += s[i];
  }
  return out;
}

// Counts a CR LF pair as one character, the way the user sees a line break: "ab\r\nc" has 5 code
// points and 1 pair, so 4.
size_t shownChars(const std::string& s) {
  size_t pairs = 0;
  for (size_t i = s.find("\r\n"); i != std::string::npos; i = s.find("\r\n", i + 2)) pairs++;
  return codePoints(s) - pairs;
}

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
  // The search resumes after the inserted text: "a\r\n\r\nb" with CR LF turned into LF becomes
  // "a\n\nb".
  for (size_t i = s.find(from); i != std::string::npos; i = s.find(from, i + to.size())) s.replace(i, from.size(), to);
  return s;
}

void thank() {
  // This send time is what fbRefusal later measures the minute from.
  applyCfg([now = unixNow()](Config& k) { k.feedbackAt = now; });
  feedbackForm& f = fbForm();
  f.text.clear();
  f.attachLog = false;
  // The edit keeps its own text, so it is emptied too; the IsWindow test covers a page that closed
  // while the request ran.
  if (HWND edit = windowCalls().edit("fbtext"); edit && IsWindow(edit)) SetWindowTextW(edit, L"");
  setMsg(std::string("💛 ") + L("Danke! Dein Feedback ist angekommen."), setGreen);
  windowCalls().flash(L("Danke für dein Feedback! 💛"), colOk);
  say(pickLine({"Danke für dein Feedback! 💛", "Danke! Das lese ich mir ganz genau durch.", "Juhu, Post! Danke dir!"}),
      4s);
  mascot.hopAt = steadyNow();
  spawnHearts(5);
  kickAnim();
}
}  // namespace

feedbackForm& fbForm() {
  static feedbackForm f;
  return f;
}

// ---- pieces without a window

std::string winVersionOf(std::optional<uint32_t> major, uint32_t minor, uint32_t build) {
  if (!major) return "Windows";
  std::string name;
  // Windows 11 still reports major 10, and build 22000 divides the two: 19045 gives "Windows 10
  // (Build 19045)", 22631 gives "Windows 11 (Build 22631)".
  if (*major == 10)
    name = build < 22000 ? "Windows 10" : "Windows 11";
  else
    name = "Windows " + std::to_string(*major) + "." + std::to_string(minor);
  return name + " (Build " + std::to_string(build) + ")";
}

// RtlGetVersion is looked up at run time in ntdll; unlike GetVersionEx, it reports the real
// version whatever the program's compatibility manifest says.
std::string winVersion() {
  using rtlGetVersion = LONG(WINAPI*)(OSVERSIONINFOW*);
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  auto fn = ntdll ? (rtlGetVersion)(void*)GetProcAddress(ntdll, "RtlGetVersion") : nullptr;
  if (!fn) return winVersionOf(std::nullopt, 0, 0);
  OSVERSIONINFOW v{};
  v.dwOSVersionInfoSize = sizeof v;  // 276
  fn(&v);
  return winVersionOf(v.dwMajorVersion, v.dwMinorVersion, v.dwBuildNumber);
}

std::string screenSizeOf(int w, int h, double scale, int monitors) {
  char buf[64];
  snprintf(buf, sizeof buf, "%dx%d @%d%%", w, h, int(std::lround(scale * 100)));
  std::string out = buf;
  if (monitors >= 2) out += ", " + std::to_string(monitors) + " " + L("Monitore");
  return out;
}

std::string screenSizeText() {
  return screenSizeOf(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), dpiScale,
                      int(worldMonitors().size()));
}

std::string logTailOf(const std::string& path) {
  // The log is being written by other threads: share it for writing, read what is there.
  HANDLE h = CreateFileW(u16(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return "";
  std::string raw;
  LARGE_INTEGER size{};
  bool ok = GetFileSizeEx(h, &size);
  // Only the last 8192 bytes are read: a 10000-byte file starts at byte 1808, a smaller file at 0.
  int64_t start = ok && size.QuadPart > 8192 ? size.QuadPart - 8192 : 0;
  LARGE_INTEGER at{};
  at.QuadPart = start;
  // When the size cannot be read or the seek fails, the whole result is empty.
  ok = ok && SetFilePointerEx(h, at, nullptr, FILE_BEGIN);
  if (ok) {
    raw.resize(8192);
    DWORD got = 0;
    // A failed read keeps nothing; a short file gives fewer than 8192 bytes.
    if (!ReadFile(h, raw.data(), DWORD(raw.size()), &got, nullptr)) got = 0;
    raw.resize(got);
  }
  CloseHandle(h);
  if (!ok) return "";
  // A read that began inside the file drops everything up to the first line feed, so the tail
  // starts on a whole line; with no line feed the text is kept whole.
  if (start > 0) {
    size_t lf = raw.find('\n');
    if (lf != std::string::npos) raw.erase(0, lf + 1);
  }
  std::string out;
  out.reserve(raw.size());
  bool bad = false;
  // Each run of invalid bytes becomes a single "?": two bad bytes followed by "ok" give "?ok".
  for (size_t i = 0; i < raw.size();) {
    size_t n = utf8ValidLen(raw, i);
    if (n == 0) {
      if (!bad) out += '?';
      bad = true;
      i++;
      continue;
    }
    bad = false;
    out.append(raw, i, n);
    i += n;
  }
  return out;
}

std::string logTail() { return logTailOf(logPath()); }

fbPreview fbPreviewOf(const std::string& tail) {
  std::vector<std::string> lines;
  // Trailing line feeds are cut before splitting, so "a\nb\n\n" counts 2 lines and a tail of only
  // line feeds counts 0.
  size_t end = tail.find_last_not_of('\n');
  std::string body = end == std::string::npos ? "" : tail.substr(0, end + 1);
  for (size_t s = 0; !body.empty();) {
    size_t lf = body.find('\n', s);
    lines.push_back(body.substr(s, lf == std::string::npos ? std::string::npos : lf - s));
    if (lf == std::string::npos) break;
    s = lf + 1;
  }
  fbPreview pv;
  pv.lines = int(lines.size());
  pv.shown.assign(lines.end() - std::min<size_t>(lines.size(), 12), lines.end());
  return pv;
}

// crashScrub runs here, so the preview and the record that is sent pass through the same scrubber.
std::string feedbackLogTail() { return crashScrub(logTail()); }

bool fbMailOK(const std::string& a) {
  size_t at = a.find('@');
  if (at == std::string::npos || at == 0) return false;
  if (a.find('.', at + 1) == std::string::npos) return false;
  if (a.find_first_of(" \t\r\n") != std::string::npos) return false;
  return a.size() <= 200;
}

std::string fbCleanText(const std::string& text) {
  // CR LF becomes LF first, so trimming and the cut at 2000 code points see the text as it will be
  // sent.
  return firstCodePoints(trimSpace(replaceAll(text, "\r\n", "\n")), textMax);
}

// The reasons are the untranslated source texts, which the caller passes through L; the first
// check that fails decides.
std::string fbRefusal(const std::string& cleanText, const std::string& mail, bool signedIn, int64_t feedbackAt,
                      int64_t nowSec) {
  if (codePoints(cleanText) < 5) return "Schreib bitte ein paar Worte dazu.";
  std::string m = trimSpace(mail);
  // The address is checked only for a user who is not signed in and has typed something; an empty
  // field is allowed.
  if (!signedIn && !m.empty() && !fbMailOK(m)) return "Die E-Mail-Adresse sieht nicht richtig aus.";
  // feedbackAt 0 means nothing has been sent yet; with feedbackAt 1000, now 1059 is refused and
  // 1060 is allowed.
  if (feedbackAt > 0 && nowSec - feedbackAt < 60)
    return "Du hast gerade schon Feedback geschickt – bitte warte eine Minute.";
  return "";
}

json feedbackRecord(const Config& c, const feedbackForm& f, const std::string& tail) {
  json r = {{"text", fbCleanText(f.text)},
            {"kind", f.kind},
            {"version", appVersion},
            {"channel", c.relChannel.empty() ? std::string("live") : c.relChannel},
            {"os", winVersion()},
            {"screenSize", screenSizeText()}};
  std::string mail = trimSpace(f.mail);
  // A signed-in user, meaning one with a stored session, sends no address, whatever the field
  // holds.
  if (c.acctSessionProtected.empty() && !mail.empty()) r["email"] = mail;
  if (f.attachLog && !tail.empty()) r["logTail"] = tail;
  return r;
}

std::string fbFailText(int status, const std::string& text) {
  if (status == 429) return L("Ganz schön viel Feedback auf einmal – bitte versuch es in ein paar Minuten nochmal.");
  // A 404, or a 400 whose text mentions "op" in any case, counts as the operation not being ready;
  // any other text is shown as the service sent it.
  if (status == 404 || (status == 400 && asciiLower(text).find("op") != std::string::npos))
    return L("Feedback ist auf dem Server noch nicht bereit – bitte später nochmal versuchen.");
  return "⚠ " + text;
}

// ---- the page and its ways in

void openFeedback() {
  feedbackForm& f = fbForm();
  windowHooks& w = windowCalls();
  std::string section = w.section();
  bool searching = !w.query().empty();
  // The way back is noted only while the settings window shows another section; only the world
  // section without a search leads back to the hub.
  if (settingsHwnd && section != "feedback") {
    f.backSection = section;
    f.backToHub = section == "world" && !searching;
  }
  if (searching) w.clearSearch();
  f.msg.clear();
  w.openSection("feedback");
}

void sendFeedback() {
  feedbackForm& f = fbForm();
  Config c = getCfg();
  std::string text = fbCleanText(f.text);
  bool signedIn = !c.acctSessionProtected.empty();
  if (std::string why = fbRefusal(text, f.mail, signedIn, c.feedbackAt, unixNow()); !why.empty()) {
    setMsg(L(why), fbHint);
    return;
  }
  json record = feedbackRecord(c, f, f.attachLog ? feedbackLogTail() : "");
  setMsg(L("Wird gesendet …"), fbMuted);
  // funOp runs the request in its own task, and while funIsBusy reports it, the page shows a
  // button with no action.
  funOp(
      "feedback", record, [](const std::string&) { thank(); },
      [](int status, const std::string& text) { setMsg(fbFailText(status, text), fbHint); });
}

void secFeedback(pagePainter& p, placedKeys& placed, const Config& c) {
  feedbackForm& f = fbForm();
  panelCtx* ctx = p.ctx;
  button(p, RECT{p.x + p.w - sc(150), p.y - sc(58), p.x + p.w, p.y - sc(24)}, std::string("← ") + L("Zurück"),
         btnNormal, [ctx] {
           destroyEdits(*ctx);
           ctx->editCues.clear();
           feedbackForm& f = fbForm();
           if (f.backToHub) {
             windowCalls().openHub("");
             return;
           }
           windowCalls().switchSection(f.backSection.empty() || f.backSection == "feedback" ? "general"
                                                                                           : f.backSection);
           windowCalls().repaint();
         });

  p.card("💬", L("Was möchtest du uns sagen?"),
         L("Jede Nachricht wird von uns gelesen. Antworten können wir nur, wenn du angemeldet bist oder eine E-Mail "
           "angibst."));
  segmented(p, p.row(L("Art"), "", sc(330)), {"bug", "idea", "other"},
            {{"bug", "🐞 " + std::string(L("Fehler"))},
             {"idea", "💡 " + std::string(L("Idee"))},
             {"other", "💬 " + std::string(L("Sonstiges"))}},
            f.kind, [](const std::string& k) { fbForm().kind = k; });
  p.rowX(L("Deine Nachricht"), f.kind == "idea" ? L("Was wünschst du dir?") : L("Was ist passiert? Was hast du erwartet?"),
         0, 0, 0);
  p.y += sc(6);

  RECT box{p.x, p.y, p.x + p.w, p.y + sc(150)};
  editBox(p, box);
  editAtML(*ctx, "fbtext", withCRLF(f.text), box, [](const std::string& t) { fbForm().text = t; });
  // The limit is set on the native edit once it exists, with the same 2000 that fbCleanText uses.
  if (auto it = ctx->editFields.find("fbtext"); it != ctx->editFields.end() && it->second.hwnd)
    SendMessageW(it->second.hwnd, EM_LIMITTEXT, textMax, 0);
  if (!ctx->indexMode) placed.insert("fbtext");
  p.y = box.bottom + sc(6);

  stext(p.hdc, std::to_string(shownChars(f.text)) + " / " + std::to_string(textMax), setFontSmall, fbMuted, p.x, p.y,
        p.x + p.w, p.y + sc(18), tmRight);
  p.y += sc(22);

  // When signed in there is no address field, and feedbackRecord sends no address either.
  if (!c.acctSessionProtected.empty()) {
    p.rowX(L("Antwort an"), c.acctEmail + " – " + L("du bist angemeldet."), 0, 0, 0);
  } else {
    RECT r = p.row(L("E-Mail (optional)"), L("Nur wenn du eine Antwort möchtest. Wird nur dafür verwendet."), sc(280));
    editBox(p, r);
    editAtOpt(*ctx, "fbmail", f.mail, 200, false, false, [](const std::string& t) { fbForm().mail = t; }, r);
    editCue(*ctx, "fbmail", L("name@beispiel.de"));
    if (!ctx->indexMode) placed.insert("fbmail");
  }
  toggle(p,
         p.row(L("Logdatei mitsenden"),
               L("Hilft uns bei Fehlern: die letzten 8 KB von overlay.log. Unten siehst du genau, was mitgeht."),
               sc(60)),
         f.attachLog, [](bool on) { fbForm().attachLog = on; });

  p.card("📎", L("Wird automatisch mitgeschickt"), L("Damit wir Fehler nachstellen können – nichts weiter."));
  const std::pair<std::string, std::string> facts[] = {
      {L("Version"), appVersion},
      {L("Kanal"), c.relChannel.empty() ? std::string("live") : c.relChannel},
      {L("System"), winVersion()},
      {L("Bildschirm"), screenSizeText()},
  };
  for (const auto& [label, value] : facts) {
    stext(p.hdc, label, setFontNormal, setDim, p.x, p.y, p.x + sc(130), p.y + sc(22), tmMidLine);
    stext(p.hdc, value, setFontNormal, setText, p.x + sc(140), p.y, p.x + p.w, p.y + sc(22), tmMidLine);
    p.y += sc(24);
  }
  if (f.attachLog) {
    // The preview is the scrubbed tail, exactly what sendFeedback attaches.
    std::string tail = feedbackLogTail();
    fbPreview pv = fbPreviewOf(tail);
    p.y += sc(6);
    char head[200];
    snprintf(head, sizeof head, L("Logdatei: %d Zeilen, %.1f KB – die letzten Zeilen:"), pv.lines,
             double(tail.size()) / 1024);
    stext(p.hdc, head, setFontSmall, setDim, p.x, p.y, p.x + p.w, p.y + sc(18), tmMidLine);
    p.y += sc(22);
    int n = int(pv.shown.size());
    // The box grows with the shown lines, at most 12: 17 scaled pixels for each line plus 12 of
    // padding.
    int boxH = sc(17) * n + sc(12);
    roundRect(p.hdc, p.x, p.y, p.x + p.w, p.y + boxH, sc(8), setInset, setLine, sc(1));
    for (int i = 0; i < n; i++) {
      int t = p.y + sc(6) + sc(17) * i;
      stext(p.hdc, pv.shown[i], setFontSmall, fbMuted, p.x + sc(8), t, p.x + p.w - sc(8), t + sc(17), tmMidLine);
    }
    p.y += boxH + sc(8);
  }
  p.endCard();

  if (!f.msg.empty()) p.callout("ℹ", f.msg, f.msgColor);
  RECT send{p.x + p.w - sc(200), p.y, p.x + p.w, p.y + sc(40)};
  // While the operation runs, the button has no action, so a click cannot start a second send.
  if (funIsBusy("feedback"))
    button(p, send, L("Wird gesendet …"), btnNormal, nullptr);
  else
    button(p, send, std::string("📨 ") + L("Absenden"), btnPrimary, [] { sendFeedback(); });
  p.y += sc(54);
}

int hubFeedbackButton(pagePainter& p, const RECT& card, int right) {
  std::string label = std::string("💬 ") + L("Feedback");
  int h = sc(26);
  int w = textW(*p.ctx, p.hdc, label, setFontSmall) + sc(20);
  // The button is centred in the card: a card from 10 to 50 with h 26 gives a top of 17.
  int top = card.top + (card.bottom - card.top - h) / 2;
  RECT r{right - w, top, right, top + h};
  roundRect(p.hdc, r.left, r.top, r.right, r.bottom, h, p.hovered(r) ? setCardHi : setInset, setLine, sc(1));
  stext(p.hdc, label, setFontSmall, setDim, r.left, r.top, r.right, r.bottom, tmCentred);
  p.hit(r, [](int, int) { openFeedback(); });
  return r.left - sc(8);
}

mItem feedbackMenuItem() {
  return named("feedback", selRow(std::string("💬 ") + L("Feedback senden"), 0,
                                  [] {
                                    panelCalls().closeMenu();
                                    openFeedback();
                                  },
                                  L("Fehler melden oder eine Idee schicken")));
}
