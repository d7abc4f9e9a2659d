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
// While the search index is built: the hub's findable entries.
void hubIndexPage(sp& p, placedKeys& placed, const Config& c);
