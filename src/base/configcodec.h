// What the file side of the configuration (config.cpp) uses of its text side (configcodec.cpp).
#pragma once
#include <string>

struct Config;

// Reads the port and the game identity out of a config.json text that did not load (nested too
// deep, cut short): only plain members at its top level count.
void keepPortAndIdentity(const std::string& text, Config& c);
