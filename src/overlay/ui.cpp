#include "overlay/ui.h"

// Filled in as the panel window comes up; until then there is nothing to refresh.
void refresh() {}
