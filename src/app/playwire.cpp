#include "app/playwire.h"

#include <string>
#include <vector>

#include "base/config.h"
#include "game/achieve.h"
#include "game/items.h"
#include "pet/interact.h"
#include "play/play.h"
#include "team/team.h"

void wirePlayHooks() {
  playHooks& h = playCalls();
  h.achievements = [](const Config& c) {
    std::vector<std::string> ids;
    for (auto& a : achTable)
      if (hasAch(a.id, c)) ids.push_back(a.id);
    return ids;
  };
  h.ownedLocal = ownedLocal;
  h.worn = [](const std::string& slot, const Config& c) { return slot == "head" ? headItem(c) : wornIn(slot, c); };
  h.fetchTeamGoal = fetchTeamGoal;
}
