// Stand-ins of the hub pages still to come: a line each, deleted when the page lands.
#include "hub/pending.h"

#include "settings/settingsui.h"

int hubFeedbackButton(pagePainter&, const RECT&, int right) { return right; }
