// Item names for every page and line that lists items: the catalogue's, the world items', the
// built-in hats, cloths, species and furs', in the interface language.
#pragma once
#include <string>

// The name of any item id in the interface language; the id itself when no source knows it.
std::string itemDisplayName(const std::string& id);
