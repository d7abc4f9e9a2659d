// Claude Code's settings file: adding, removing and checking the program's HTTP hooks.
#pragma once
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "win/guard.h"

struct Config;

std::string claudeSettingsPath();

// The settings object; an error when the file cannot be read or is not a JSON object.
std::optional<nlohmann::json> readSettings(errStr* err);
std::optional<errStr> writeSettings(const nlohmann::json& settings);

bool isOurGroup(const nlohmann::json& group);
void removeOurHooks(nlohmann::json& settings);

std::optional<errStr> installHooks(const Config& c);
std::optional<errStr> uninstallHooks();
bool hooksInstalled(const Config& c);
