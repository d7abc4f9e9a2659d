// The game hub inside the settings window.
#pragma once
#include <string>

struct Config;

// Opens the hub at that page ("wardrobe", ...).
void openHub(const std::string& page);
// The worn title badge's name, "" when none.
std::string myTitleText(const Config& c);
