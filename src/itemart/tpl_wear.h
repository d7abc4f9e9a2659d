// Wearable templates and the small accessory icons drawn at a template's anchor.
#pragma once
#include "itemart/bodies.h"

namespace itemart {

// Accessory icons by name: rows of colour letters. Built on first use, read-only afterwards.
const rowsTable& accTpls();

}  // namespace itemart
