// The build's version text.
#pragma once
#include <string>

// For example "v0.9.0"; "dev" marks a build that never updates itself.
extern const std::string appVersion;

// The version and, unless "dev", " · " and the release channel's label.
std::string versionLabel();
