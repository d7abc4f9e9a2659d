// How a team mate's mascot looks, as the mate's events and parcels carry it (keys "fur", "head",
// "neck", "back", "ph", "pb", "sp", "ti"): plain texts, so every floor that draws a mate can hold one.
#pragma once
#include <string>
#include <vector>

struct teamLook {
  std::string fur, head, neck, back;
  std::vector<std::string> hat;   // drawn hat, 6 rows of 15; empty when none
  std::vector<std::string> body;  // drawn body, 12 rows of 15; empty when none
  std::string species, title;
};
