// The phone-link card and the feedback page as the settings window paints them: what each state of
// the card shows, what the page's controls store in the form, and pictures of both for a person
// ("settings_mobile_card.png", "settings_feedback.png" in the build folder).
#include <gtest/gtest.h>

#include <windows.h>

#include "base/config.h"
#include "base/log.h"
#include "pagerig.h"
#include "settings/pages.h"
#include "settings/settings.h"
#include "support/cfgscope.h"
#include "support/support.h"
#include "web/feedback.h"
#include "web/mobile.h"

using namespace setkit;

namespace {

struct WebPages : ::testing::Test {
  testsupport::cfgScope keep;  // the live record as it was, for the tests after these
  std::map<std::string, pageFn> saved = sectionPages();
  WebPages() {
    // Nothing here may reach the real service: a pairing started by a click finds no one.
    SetEnvironmentVariableW(L"ORVISK_WEB_SERVICE", L"http://127.0.0.1:1");
    resetMobileState();
    fbForm() = feedbackForm{};
  }
  ~WebPages() override {
    EXPECT_TRUE(testsupport::waitFor([] { return !mobileState().pairing; }));
    resetMobileState();
    sectionPages() = saved;
    SetEnvironmentVariableW(L"ORVISK_WEB_SERVICE", nullptr);
  }
};

TEST_F(WebPages, ThePhoneCardInEachState) {
  sectionPages()["general"] = [](pagePainter& p, placedKeys&, const Config&) { secMobile(p); };
  const struct {
    const char* why;
    bool on;
    std::string code, err;
    std::vector<std::string> shown, hidden;
  } cases[] = {
      {"off: the switch only", false, "K7 Q&2", "", {"Pemmi aufs Handy", "Status aufs Handy schicken"},
       {"Dein Code", "Link zum Handy", "Nochmal versuchen"}},
      {"on with a code: code, link and a new code", true, "K7 Q&2", "",
       {"Dein Code", "Link zum Handy", "Neuen Code erzeugen"}, {"Nochmal versuchen"}},
      {"on with a code and a failed push: still the code", true, "K7 Q&2", "Senden fehlgeschlagen – versuche es gleich wieder.",
       {"Dein Code", "Link zum Handy"}, {"Nochmal versuchen"}},
      {"on without a code, no error: being made", true, "", "", {"Status aufs Handy schicken"},
       {"Dein Code", "Nochmal versuchen"}},
      {"on without a code after a failed pairing: try again", true, "", "Keine Verbindung zur Pemmi-Webseite.",
       {"Nochmal versuchen"}, {"Dein Code"}},
  };
  for (const auto& tc : cases) {
    PageRig rig("general");
    {
    std::lock_guard lk(cfgMu);
      cfg.mobileOn = tc.on;
      cfg.mobileCode = tc.code;
    }
    setMobileErr(tc.err);
    for (const auto& l : tc.shown) EXPECT_TRUE(rig.has(l)) << tc.why << ": " << l;
    for (const auto& l : tc.hidden) EXPECT_FALSE(rig.has(l)) << tc.why << ": " << l;
    if (tc.on && !tc.code.empty() && tc.err.empty()) {
      rig.paint();
      rig.png("settings_mobile_card.png");
    }
  }

  // The switch with a code known: on, and no pairing is asked for.
  PageRig rig("general");
  {
    std::lock_guard lk(cfgMu);
      cfg.mobileCode = "K7 Q&2";
  }
  rig.click("Status aufs Handy schicken");
  EXPECT_TRUE(getCfg().mobileOn);
  EXPECT_FALSE(mobileState().pairing);
  rig.click("Status aufs Handy schicken");
  EXPECT_FALSE(getCfg().mobileOn);
  EXPECT_EQ(getCfg().mobileCode, "K7 Q&2") << "the code stays when the link is switched off";
}

TEST_F(WebPages, TheFeedbackPageStoresWhatTheUserEnters) {
  {
    PageRig rig("feedback");
    EXPECT_TRUE(rig.has("Was möchtest du uns sagen?"));
    EXPECT_TRUE(rig.has("E-Mail (optional)"));
    EXPECT_FALSE(rig.has("Antwort an"));
    rig.click("Art", 1);
    EXPECT_EQ(fbForm().kind, "idea");
    rig.type("fbtext", "Ein Hut\r\nfür Regentage");
    EXPECT_EQ(fbForm().text, "Ein Hut\r\nfür Regentage");
    EXPECT_EQ(rig.editInitial("fbtext"), "");
    rig.type("fbmail", "jo@example.org");
    EXPECT_EQ(fbForm().mail, "jo@example.org");
    rig.click("Logdatei mitsenden");
    EXPECT_TRUE(fbForm().attachLog);
    testsupport::writeFile(logPath(), "2026-12-16 05:00:00 [1.0] Start\n2026-12-16 05:00:01 [1.0] Mail an jo@example.org\n");
    fbForm().msg = "Die E-Mail-Adresse sieht nicht richtig aus.";
    fbForm().msgColor = 0x50C8FA;
    rig.paint();
    rig.png("settings_feedback.png");
  }

  // Signed in: the reply goes to the account's address; no address field.
  PageRig signedIn("feedback");
  {
    std::lock_guard lk(cfgMu);
    cfg.acctSessionProtected = "sealed";
    cfg.acctEmail = "me@example.org";
  }
  EXPECT_TRUE(signedIn.has("Antwort an"));
  EXPECT_FALSE(signedIn.has("E-Mail (optional)"));
}

}  // namespace
