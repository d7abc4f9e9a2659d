// Pages not built yet: each shows one card naming its section, and nothing it cannot do.
#include "settings/pages.h"

#include "base/i18n.h"
#include "settings/settings.h"
#include "hub/frame.h"
#include "hub/world.h"

void secFeedback(pagePainter& p, placedKeys&, const Config&) {
  p.card("💬", L("Feedback & Fehler melden"), L("Sag uns, was nicht klappt oder was du dir wünschst"));
}
void hubIndexPage(pagePainter& p, placedKeys&, const Config&) { hubIndex(p); }
