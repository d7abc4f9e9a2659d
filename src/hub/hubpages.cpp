// The hub's pages as far as they are built: today closes with the world cards; the other pages
// name themselves and say they come later.
#include "base/config.h"
#include "base/i18n.h"
#include "hub/advent.h"
#include "hub/frame.h"
#include "hub/pending.h"
#include "hub/season.h"
#include "hub/today.h"
#include "hub/wheel.h"
#include "hub/world.h"
#include "team/team.h"

namespace {
void comingCard(pagePainter& p, const std::string& key) {
  for (const hubNavDef& n : hubNav)
    if (key == n.key) p.card(n.icon, L(std::string(n.title)), L(std::string("kommt noch")));
}
}  // namespace

void hubToday(pagePainter& p, const Config& c) {
  if (!c.playState->is_object())
    p.callout("⏳",
              L("Dein Spielstand kommt beim nächsten Abgleich mit dem Pemmi-Server (alle 2 Minuten). Bis dahin zählt "
                "Pemmi einfach mit."),
              setMuted);
  hubSeasonBanner(p, c);
  hubAdventBanner(p, c);
  hubWheelChest(p, c);
  worldQuestList(p, c);
  hubDailyOffers(p, c);
  hubCharmsCard(p, c);
  teamGoalCard(p);
  worldNeedsCard(p, c);
  worldStreakCard(p, c);
  worldLevelRoad(p, c);
}

