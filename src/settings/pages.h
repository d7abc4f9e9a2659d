// The pages of the settings window. A page is a painter without side effects: it draws from the
// configuration copy of its pass, registers the actions of its controls and places its edit
// fields (marking their keys in placed); only those actions change anything.
#pragma once
#include <ctime>

#include "settings/settings.h"

struct Config;

void secGeneral(sp& p, placedKeys& placed, const Config& c);
void secAccount(sp& p, placedKeys& placed, const Config& c);
void secLook(sp& p, placedKeys& placed, const Config& c);
void secContent(sp& p, placedKeys& placed, const Config& c);
void secMascot(sp& p, placedKeys& placed, const Config& c);
void secBehavior(sp& p, placedKeys& placed, const Config& c);
void secSound(sp& p, placedKeys& placed, const Config& c);
void secMedia(sp& p, placedKeys& placed, const Config& c);
void secKeys(sp& p, placedKeys& placed, const Config& c);
void secProjects(sp& p, placedKeys& placed, const Config& c);
void secPixel(sp& p, placedKeys& placed, const Config& c);
void secAchievements(sp& p, placedKeys& placed, const Config& c);
void secTeam(sp& p, placedKeys& placed, const Config& c);
void secChangelog(sp& p, placedKeys& placed, const Config& c);
void secAdvanced(sp& p, placedKeys& placed, const Config& c);
void secFeedback(sp& p, placedKeys& placed, const Config& c);
// The walk option shown for walks and walkMinutes (0, "Aus", when none matches), and the option
// one step in dir from the last one matching (walks off counts as 0 minutes), cyclically.
int walkOptionShown(bool walks, int64_t minutes);
int walkOptionStep(bool walks, int64_t minutes, int dir);
// The walk stepper of a row: shows the option of walks and walkMinutes; its arrows step cyclically,
// "Aus" switching the walks off and keeping the minutes.
void walkStepper(sp& p, const RECT& r, const Config& c);
// Dresses the mascot in its default look and confirms it.
void resetLook();
// The padlock of locked items, 7 x 8 cells of u pixels from (x, y).
void drawLockIcon(HDC dc, int x, int y, int u);
// The release-channel rows inside the General page's "Start & Updates" card.
void secChannel(sp& p, placedKeys& placed);
// Pet mode on or off, remembering the display mode to restore (nothing when already so).
void setPetMode(Config& c, bool on);
// The mascot in fur with the worn items (keys, "" for none), top-left at (x, y), scale device pixels
// per cell, in mood; the configured look is in force again afterwards. The caller may set
// curSpecies just before: it holds for this drawing.
void drawLook(HDC dc, int x, int y, int scale, const std::string& fur, const std::string& head, int mood,
              const std::string& neck, const std::string& back, const std::string& face);
// "brelvo" or "classic" when theme, accent and species make that design, else "custom".
std::string designKey(const Config& c);
// The usage part of the Content page's status line: values present, marked stale, last error.
std::string usageStateText(bool have, bool stale, const std::string& err);
// Labels of the decoration tiles at that local time ("auto" names the season it picks then).
labelMap seasonLabels(const std::tm& local);
// While the search index is built: the hub's findable entries.
void hubIndexPage(sp& p, placedKeys& placed, const Config& c);
