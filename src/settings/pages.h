// The pages of the settings window. A page is a painter without side effects: it draws from the
// configuration copy of its pass, registers the actions of its controls and places its edit
// fields (marking their keys in placed); only those actions change anything.
#pragma once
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
// Dresses the mascot in its default look and confirms it.
void resetLook();
// The padlock of locked items, 7 x 8 cells of u pixels from (x, y).
void drawLockIcon(HDC dc, int x, int y, int u);
// The release-channel rows inside the General page's "Start & Updates" card.
void secChannel(sp& p, placedKeys& placed);
// Pet mode on or off, remembering the display mode to restore (nothing when already so).
void setPetMode(Config& c, bool on);
// While the search index is built: the hub's findable entries.
void hubIndexPage(sp& p, placedKeys& placed, const Config& c);
