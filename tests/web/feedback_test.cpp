// The feedback form's rules and its sending: what is refused before anything goes out, the log
// tail at its 8192-byte boundary and scrubbed as the preview shows it, the system lines, and the
// operation "feedback" against the fake game service (the body, the thanks, the failure lines, the
// minute's limit).
#include <gtest/gtest.h>

#include <windows.h>

#include "base/config.h"
#include "base/log.h"
#include "base/version.h"
#include "play/funapi.h"
#include "support/playenv.h"
#include "mascot/speech.h"
#include "support/support.h"
#include "web/feedback.h"
#include "win/mailbox.h"

using nlohmann::json;
using fakes::FakeReply;

namespace {

TEST(FeedbackRules, RefusalsBeforeSending) {
  const int64_t t = 1800000000;
  const struct {
    const char* why;
    std::string text, mail;
    bool signedIn;
    int64_t feedbackAt, now;
    std::string refusal;
  } cases[] = {
      {"four letters are too short", "abcd", "", false, 0, t, "Schreib bitte ein paar Worte dazu."},
      {"five letters pass", "abcde", "", false, 0, t, ""},
      {"five letters that are emoji pass: characters, not bytes", "🐞🐞🐞🐞🐞", "", false, 0, t, ""},
      {"a bad address of a user not signed in", "Hallo Welt", "a@b", false, 0, t,
       "Die E-Mail-Adresse sieht nicht richtig aus."},
      {"blanks around an address are trimmed first", "Hallo Welt", "  a@b.de  ", false, 0, t, ""},
      {"a signed-in user's address is never tested", "Hallo Welt", "kaputt", true, 0, t, ""},
      {"59 s after an accepted one", "Hallo Welt", "", false, t - 59, t,
       "Du hast gerade schon Feedback geschickt – bitte warte eine Minute."},
      {"60 s after an accepted one", "Hallo Welt", "", false, t - 60, t, ""},
      {"the short text is named before the address and the minute", "abc", "kaputt", false, t - 1, t,
       "Schreib bitte ein paar Worte dazu."},
  };
  for (const auto& tc : cases)
    EXPECT_EQ(fbRefusal(fbCleanText(tc.text), tc.mail, tc.signedIn, tc.feedbackAt, tc.now), tc.refusal) << tc.why;
}

TEST(FeedbackRules, ReplyAddresses) {
  const struct {
    std::string address;
    bool ok;
  } cases[] = {
      {"jo@example.org", true},
      {"jo@example", false},        // no full stop after the at sign
      {"jo.x@example", false},      // a full stop, but only before it
      {"@example.org", false},      // the at sign first
      {"jo @example.org", false},   // a blank inside
      {"jo@exa\tmple.org", false},  // a tab inside
      {"jo@example.org\n", false},
      {"jürgen@müller.de", true},
      {std::string(188, 'a') + "@example.org", true},   // 200 bytes
      {std::string(189, 'a') + "@example.org", false},  // 201 bytes
  };
  for (const auto& tc : cases) EXPECT_EQ(fbMailOK(tc.address), tc.ok) << tc.address;
}

TEST(FeedbackRules, MessageAsSent) {
  std::string emoji;
  for (int i = 0; i < 2001; i++) emoji += "😀";
  const struct {
    const char* why;
    std::string in, out;
  } cases[] = {
      {"CR LF becomes LF, the ends are trimmed", "  Zeile 1\r\nZeile 2\r\n\r\n ", "Zeile 1\nZeile 2"},
      {"2001 emoji are cut to 2000 code points", emoji, emoji.substr(0, emoji.size() - 4)},
  };
  for (const auto& tc : cases) EXPECT_EQ(fbCleanText(tc.in), tc.out) << tc.why;
}

TEST(FeedbackRules, SystemLines) {
  const struct {
    std::optional<uint32_t> major;
    uint32_t minor, build;
    std::string want;
  } versions[] = {
      {10, 0, 19045, "Windows 10 (Build 19045)"},
      {10, 0, 21999, "Windows 10 (Build 21999)"},
      {10, 0, 22000, "Windows 11 (Build 22000)"},
      {6, 1, 7601, "Windows 6.1 (Build 7601)"},
      {std::nullopt, 0, 0, "Windows"},
  };
  for (const auto& tc : versions) EXPECT_EQ(winVersionOf(tc.major, tc.minor, tc.build), tc.want);
  const struct {
    int w, h;
    double scale;
    int monitors;
    std::string want;
  } screens[] = {
      {1920, 1080, 1.0, 1, "1920x1080 @100%"},
      {2560, 1440, 1.25, 1, "2560x1440 @125%"},
      {1920, 1080, 1.5, 2, "1920x1080 @150%, 2 Monitore"},
      {1366, 768, 1.75, 3, "1366x768 @175%, 3 Monitore"},
  };
  for (const auto& tc : screens) EXPECT_EQ(screenSizeOf(tc.w, tc.h, tc.scale, tc.monitors), tc.want);
}

TEST(FeedbackRules, FailureLines) {
  const struct {
    int status;
    std::string text, want;
  } cases[] = {
      {429, "egal", "Ganz schön viel Feedback auf einmal – bitte versuch es in ein paar Minuten nochmal."},
      {404, "weg", "Feedback ist auf dem Server noch nicht bereit – bitte später nochmal versuchen."},
      {400, "unknown OP", "Feedback ist auf dem Server noch nicht bereit – bitte später nochmal versuchen."},
      {400, "Text fehlt", "⚠ Text fehlt"},
      {0, "Keine Verbindung – bitte später nochmal.", "⚠ Keine Verbindung – bitte später nochmal."},
      {500, "Das hat nicht geklappt (500)", "⚠ Das hat nicht geklappt (500)"},
  };
  for (const auto& tc : cases) EXPECT_EQ(fbFailText(tc.status, tc.text), tc.want) << tc.status << " " << tc.text;
}

TEST(FeedbackRules, LogTailFromAWholeLine) {
  testsupport::TempDir dir;
  std::string path = dir.file("overlay.log");
  auto lines = [](size_t bytes) {  // lines of 64 bytes, the last one shorter
    std::string s;
    for (int i = 0; s.size() < bytes; i++) {
      char line[80];
      snprintf(line, sizeof line, "%06d %056d\n", i, 0);
      s += line;
    }
    s.resize(bytes);
    return s;
  };
  const struct {
    const char* why;
    std::string file, want;
  } cases[] = {
      {"8192 bytes are sent whole from the first byte", lines(8192), lines(8192)},
      {"one byte more: from the line after the first line feed of the last 8192",
       lines(8193), lines(8193).substr(lines(8193).find('\n', 1) + 1)},
      {"a small file whole", "a\nb\n", "a\nb\n"},
      {"a run of invalid bytes is one question mark", "ok \xFF\xFE\xC3 end\n\xE2\x82\xAC\n", "ok ? end\n\xE2\x82\xAC\n"},
      {"an empty file", "", ""},
  };
  for (const auto& tc : cases) {
    ASSERT_TRUE(testsupport::writeFile(path, tc.file));
    EXPECT_EQ(logTailOf(path), tc.want) << tc.why;
  }
  EXPECT_EQ(logTailOf(dir.file("missing.log")), "");
}

TEST(FeedbackRules, PreviewShowsTheLastTwelveLines) {
  std::string tail;
  for (int i = 1; i <= 15; i++) tail += "Zeile " + std::to_string(i) + "\n";
  fbPreview pv = fbPreviewOf(tail + "\n\n");
  EXPECT_EQ(pv.lines, 15);
  ASSERT_EQ(pv.shown.size(), 12u);
  EXPECT_EQ(pv.shown.front(), "Zeile 4");
  EXPECT_EQ(pv.shown.back(), "Zeile 15");
  EXPECT_EQ(fbPreviewOf("").lines, 0);
}

struct FeedbackSend : PlayEnv {
  void SetUp() override {
    PlayEnv::SetUp();
    fbForm() = feedbackForm{};
  }
  // Sends and waits, with a bound, until the outcome reached the form.
  void send() {
    sendFeedback();
    ASSERT_TRUE(testsupport::waitFor([] { return !funIsBusy("feedback"); }));
    runGUIQueue();
  }
};

TEST_F(FeedbackSend, TheRecordWithTheScrubbedTailAndTheThanks) {
  // What a log line can hold that must not leave the machine.
  testsupport::writeFile(appdata.file("Orvisk\\overlay.log"),
                         "start C:\\Users\\Jürgen Maier\\AppData\\x.txt\n"
                         "mail an jo@example.org ging raus\n"
                         "token sk-ant-api03-AbCdEf0123456789AbCdEf0123456789 benutzt\n");
  feedbackForm& f = fbForm();
  f.kind = "idea";
  f.text = "  Ein Hut für Regentage\r\nbitte!  ";
  f.mail = " jo@example.org ";
  f.attachLog = true;
  std::string preview = feedbackLogTail();
  send();

  auto calls = svc.calls("feedback");
  ASSERT_EQ(calls.size(), 1u);
  const json& b = calls[0].body;
  EXPECT_EQ(b["text"], "Ein Hut für Regentage\nbitte!");
  EXPECT_EQ(b["kind"], "idea");
  EXPECT_EQ(b["version"], appVersion);
  EXPECT_EQ(b["channel"], "live");
  EXPECT_EQ(b["os"], winVersion());
  EXPECT_EQ(b["screenSize"], screenSizeText());
  EXPECT_EQ(b["email"], "jo@example.org");
  ASSERT_TRUE(b.contains("logTail"));
  std::string sent = b["logTail"];
  EXPECT_EQ(sent, preview) << "the preview shows exactly what is sent";
  for (const char* secret : {"Jürgen", "jo@example.org", "AbCdEf0123456789"})
    EXPECT_EQ(sent.find(secret), std::string::npos) << secret;
  EXPECT_NE(sent.find("ging raus"), std::string::npos) << "the rest of the line stays";

  EXPECT_EQ(f.msg, "💛 Danke! Dein Feedback ist angekommen.");
  EXPECT_EQ(f.msgColor, 0x8CD278u);
  EXPECT_EQ(f.text, "");
  EXPECT_FALSE(f.attachLog);
  EXPECT_EQ(f.kind, "idea") << "the kind stays";
  EXPECT_EQ(f.mail, " jo@example.org ") << "the address stays";
  EXPECT_EQ(getCfg().feedbackAt, nowSec.load());
  EXPECT_EQ(restart().feedbackAt, nowSec.load()) << "saved";
  EXPECT_TRUE(speech.text == "Danke für dein Feedback! 💛" || speech.text == "Danke! Das lese ich mir ganz genau durch." ||
              speech.text == "Juhu, Post! Danke dir!")
      << speech.text;
}

TEST_F(FeedbackSend, SignedInSendsNoAddressAndNoLogUnlessAsked) {
  {
    std::lock_guard lk(cfgMu);
    cfg.acctSessionProtected = "sealed";
    cfg.acctEmail = "me@example.org";
    cfg.relChannel = "beta";
  }
  fbForm().text = "Alles prima hier";
  fbForm().mail = "kaputt";  // neither tested nor sent
  send();
  auto calls = svc.calls("feedback");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_FALSE(calls[0].body.contains("email"));
  EXPECT_FALSE(calls[0].body.contains("logTail"));
  EXPECT_EQ(calls[0].body["channel"], "beta");
  EXPECT_EQ(calls[0].body["kind"], "bug") << "the initial kind";
}

TEST_F(FeedbackSend, TheMinuteCountsFromTheLastAcceptedOne) {
  fbForm().text = "Erste Nachricht";
  send();
  ASSERT_EQ(svc.calls("feedback").size(), 1u);
  advance(59);
  fbForm().text = "Zweite Nachricht";
  send();
  EXPECT_EQ(svc.calls("feedback").size(), 1u) << "refused locally";
  EXPECT_EQ(fbForm().msg, "Du hast gerade schon Feedback geschickt – bitte warte eine Minute.");
  EXPECT_EQ(fbForm().msgColor, 0x50C8FAu);
  EXPECT_EQ(fbForm().text, "Zweite Nachricht") << "the form keeps its text";
  advance(1);
  send();
  EXPECT_EQ(svc.calls("feedback").size(), 2u);
}

TEST_F(FeedbackSend, FailuresKeepTheFormAndTheMinute) {
  const struct {
    const char* why;
    FakeReply reply;
    std::string msg;
  } cases[] = {
      {"a 400 naming the op: not ready", FakeReply::json(400, R"({"error":"Unbekannte Op: feedback"})"),
       "Feedback ist auf dem Server noch nicht bereit – bitte später nochmal versuchen."},
      {"a 400 with another text shows it", FakeReply::json(400, R"({"error":"Text zu lang"})"), "⚠ Text zu lang"},
      {"429", FakeReply::json(429, "{}"),
       "Ganz schön viel Feedback auf einmal – bitte versuch es in ein paar Minuten nochmal."},
  };
  for (const auto& tc : cases) {
    svc.queue("feedback", tc.reply);
    fbForm().text = "Etwas klemmt";
    fbForm().attachLog = true;
    send();
    EXPECT_EQ(fbForm().msg, tc.msg) << tc.why;
    EXPECT_EQ(fbForm().msgColor, 0x50C8FAu) << tc.why;
    EXPECT_EQ(fbForm().text, "Etwas klemmt") << tc.why;
    EXPECT_TRUE(fbForm().attachLog) << tc.why;
    EXPECT_EQ(getCfg().feedbackAt, 0) << tc.why;
  }
  goOffline();
  send();
  EXPECT_EQ(fbForm().msg, "⚠ Keine Verbindung – bitte später nochmal.");
}

}  // namespace
