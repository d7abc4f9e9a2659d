// The built-in item catalogue, data/items.json, embedded into the program at build time.
#pragma once
#include <string_view>

namespace itemart {

// The document's bytes exactly as the file holds them; valid for the whole run.
std::string_view CatalogDoc();

}  // namespace itemart
