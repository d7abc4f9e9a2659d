// The today page: the cards of the season, the advent calendar, the wheel, the quests, the daily
// offers, the charms, the team goal, then the world's needs, streak and level road.
#include "base/config.h"
#include "base/i18n.h"
#include "hub/advent.h"
#include "hub/frame.h"
#include "hub/season.h"
#include "hub/today.h"
#include "hub/wheel.h"
#include "hub/world.h"
#include "team/team.h"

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

