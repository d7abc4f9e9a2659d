// The shared times of the mascot's visit to the maker's website (web/sitevisit.h runs the visit):
// when the site was last in front and in which section, when the visit began, and until when the
// mascot walks onto the page and romps there. The task "site", the twin bridge and the GUI thread
// use them, and the mascot asks them whether it is on the website. siteMu guards them.
#pragma once
#include <mutex>
#include <string>

#include "base/clock.h"

struct siteTimes {
  std::string section;
  steadyStamp lastSeen, visitStart, approachUntil, rompUntil;
};
extern std::mutex siteMu;
extern siteTimes siteShared;  // guarded by siteMu

siteTimes siteTimesNow();
// Tests: a fresh start, and the shared times as given.
void resetSiteState();
void setSiteTimes(const siteTimes& t);
// The section the watcher saw last.
std::string siteLastSection();
// Something else ended the mascot's walk (a grab): the visit's walk and its romp are over, so the
// twin is told "here" from now on.
void siteWalkEnded();
// The mascot romps with its twin on the website.
bool siteRomping();
// The mascot walks on the website and parties with its twin (it says nothing then).
bool sitePartying();
