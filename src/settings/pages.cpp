// Pages not built yet: each shows one card naming its section, and nothing it cannot do; the
// account page already holds the play-state card.
#include "settings/pages.h"

#include "base/i18n.h"
#include "settings/settings.h"
#include "hub/frame.h"
#include "hub/world.h"

namespace {
void namedCard(pagePainter& p, const char* key) {
  if (const section* s = findSection(key)) p.card(s->icon, L(s->title), L(s->desc));
}
}  // namespace

void secAccount(pagePainter& p, placedKeys&, const Config&) {
  namedCard(p, "account");
  accountCard(p);
}
void secFeedback(pagePainter& p, placedKeys&, const Config&) {
  p.card("💬", L("Feedback & Fehler melden"), L("Sag uns, was nicht klappt oder was du dir wünschst"));
}
void hubIndexPage(pagePainter& p, placedKeys&, const Config&) { hubIndex(p); }
