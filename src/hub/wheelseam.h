// Tests put their own win overlay and screen check in place of the hub's; {} puts them back.
#pragma once
#include <functional>
#include <string>

void setWheelSeams(std::function<void(const std::string&, const std::string&, const std::string&, bool)> celebrate,
                   std::function<bool()> visible);
