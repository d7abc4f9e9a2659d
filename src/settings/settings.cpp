#include "settings/settings.h"

HWND settingsHwnd = nullptr;

void applyCfg(const std::function<void(Config&)>&) {}
void openSettingsSection(const std::string&) {}
void onTeamChanged() {}
