// The settings window.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

struct Config;

extern HWND settingsHwnd;  // 0 while closed

// Runs change on a copy of the configuration, stores and saves it, rebuilds the fonts when the
// font changed, repaints the panel and the settings window.
void applyCfg(const std::function<void(Config&)>& change);
// Opens the settings window on that section ("" = the last one shown).
void openSettingsSection(const std::string& key);
// The team section's edit fields are rebuilt; repaints when open.
void onTeamChanged();
// A short message flashed in the open settings window.
void settingsFlash(const std::string& text, uint32_t color);
