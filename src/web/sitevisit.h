// The mascot's visits to the maker's website in the foreground browser. Not built: the website is
// never seen, so the mascot never romps or parties there.
#pragma once
#include <windows.h>

#include <string>

// The watch for the website in the foreground browser. Not built: returns at once.
void siteWatchLoop();
void onSiteSeen(HWND browser);
void onSiteLeft();
// A random line for that website section.
void siteComment(const std::string& section);
// The section the watcher saw last.
std::string siteLastSection();
// The mascot romps with its twin on the website.
bool siteRomping();
// The mascot walks on the website and parties with its twin (it says nothing then).
bool sitePartying();
