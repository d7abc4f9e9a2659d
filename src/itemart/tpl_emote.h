// Emote pictures shown inside the speech bubble, keyed by template name.
#pragma once
#include "itemart/bodies.h"

namespace itemart {

// Rows of colour letters (A, B, C, D, c, K, W); every picture fits the bubble's 7 x 7 inside.
// Built on first use, read-only afterwards.
const rowsTable& emoteTpls();

}  // namespace itemart
