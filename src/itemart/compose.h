// The whole dressed mascot from an outfit, and the small icon of any single item.
#pragma once
#include <string>
#include <vector>

#include "itemart/db.h"
#include "itemart/render.h"

namespace itemart {

// Body rows of a species item: its own twelve rows, a body of the table by its "body_" template, or
// the "classic" body.
const std::vector<std::string>& SpeciesRows(const Item& species);

// Backs, then the body, then fronts, in painting order. Of env only T, Moving, Left and Burst count;
// frame, title and room items of the outfit are not drawn.
std::vector<P> Compose(const Outfit& outfit, const Env& env);

// Icon size in pixels.
inline constexpr int64_t iconW = 26, iconH = 24;
// The item as a 26 x 24 icon; every pixel lies inside it.
std::vector<P> RenderIcon(const Item& it, double t);
// When an item's still icon is taken: 0, unless the item's effect draws nothing at 0 (a bolt that
// strikes only after 1/7 s), then the first moment, in steps of 1/120 s, at which it shows.
double IconTime(const Item& it);

}  // namespace itemart
