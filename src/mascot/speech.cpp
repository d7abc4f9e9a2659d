/*
 * Fills the shared speech record: say stores the translated line and its end, showSign a sign with
 * its end and wakes the animation.
 */
#include "mascot/speech.h"

#include "base/i18n.h"
#include "win/mailbox.h"
#include "mascot/sitetimes.h"

speechRecord speech;

void say(const std::string& text, std::chrono::milliseconds d) {
  // While partying, a line is dropped, not held back for later.
  if (sitePartying()) return;  // the twin party on the website has the stage
  speech.text = L(text);
  speech.until = steadyNow() + d;
}

void showSign(const std::string& title, const std::string& text, std::chrono::milliseconds d) {
  speech.signTitle = title;
  speech.signText = text;
  speech.signUntil = steadyNow() + d;
  speech.newsSign = false;
  speech.signClick = nullptr;
  kickAnim();
}

bool signActive() { return steadyNow() < speech.signUntil; }
