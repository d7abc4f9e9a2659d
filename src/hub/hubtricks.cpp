/*
 * Reads the play state's trick records and keeps the learned ones in the order sent. From them it
 * builds one menu row that switches the menu to the "tricks" page. That page has a header and one
 * row per learned trick, which closes the menu and starts the trick.
 */
#include "hub/hubtricks.h"

#include "base/config.h"
#include "base/i18n.h"
#include "pet/trickrules.h"
#include "pet/tricks.h"

std::vector<hubTrick> learnedTricks(const Config& c) {
  std::vector<hubTrick> out;
  hubStateExtra h = hubStateOf(c);
  for (hubTrick& t : h.tricks)
    if (t.learned) out.push_back(std::move(t));
  return out;
}

std::vector<hubTrick> learnedTricks() { return learnedTricks(getCfg()); }

std::vector<mItem> trickPageRow(const Config& c) {
  size_t n = learnedTricks(c).size();
  if (n == 0) return {};
  auto open = [] { menuState.page = "tricks"; };
  mItem row = selRow("🤸 " + std::string(L("Trick zeigen  ›")), 0, open,
                     std::to_string(n) + " " + L("Tricks gelernt"));
  row.right = open;
  row.id = "tricks";
  return {row};
}

std::vector<mItem> trickMenuItems() {
  std::vector<mItem> rows{pageHeader("🤸 " + std::string(L("Trick zeigen")))};
  for (const hubTrick& t : learnedTricks()) {
    std::string id = t.id;
    // id is captured by value, so each row's action keeps its own trick id after the loop variable
    // is gone.
    rows.push_back(named("trick:" + id, selRow(std::string(trickLookup(id).icon) + " " + t.name, 0, [id] {
      closeMenu();
      startTrick(id);
    })));
  }
  return rows;
}
