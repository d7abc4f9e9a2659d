// Mascot species: the built-in bodies and the extra species list of the team server.
#pragma once
#include <string>
#include <vector>

// The 12 body rows of 15 characters of that species ("." is empty); the default body otherwise.
std::vector<std::string> speciesRows(const std::string& key);

// The task "pets": refreshes the extra species list once a day. Never returns.
void petsLoop();
