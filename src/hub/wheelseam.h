// The win overlay and the screen check the wheel and the chest use; tests put their own in place
// of the hub's, {} puts them back.
#pragma once
#include <functional>
#include <string>

void setWheelSeams(std::function<void(const std::string&, const std::string&, const std::string&, bool)> celebrate,
                   std::function<bool()> visible);
void hubWinSeam(const std::string& title, const std::string& text, const std::string& item, bool gold);
bool hubOnScreenSeam();
