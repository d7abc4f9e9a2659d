// Built-in mascot bodies: 12 rows of 15 characters per species key.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace itemart {

using rowsTable = std::map<std::string, std::vector<std::string>, std::less<>>;

// Built on first use and read-only afterwards, so any thread (and any static initialiser) may read it.
const rowsTable& bodyTpls();

}  // namespace itemart
