// The hub as a page of the settings window (its entry in the section list and the search).
#include "settings/pages.h"

#include "base/i18n.h"
#include "settings/settings.h"
#include "hub/frame.h"

void hubIndexPage(pagePainter& p, placedKeys&, const Config&) { hubIndex(p); }
