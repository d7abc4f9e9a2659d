/*
 * Fills the menu registry's row and page slots with the providers' item functions and sets its
 * UFO-trip action, so the menu reaches these providers only through the registry. Each call
 * overwrites the same slots.
 */
#include "app/menuwire.h"

#include "game/adventure.h"
#include "game/shopsign.h"
#include "hub/hub.h"
#include "hub/hubtricks.h"
#include "kit/menu.h"
#include "pet/interact.h"
#include "team/courier.h"
#include "team/prank.h"
#include "team/teamboard.h"
#include "team/teamthrow.h"
#include "team/teamwin.h"
#include "web/feedback.h"
#include "web/news.h"

void wireMenuRows() {
  menuRegistry& r = menuProviders();
  r.rows[menuRows::newsSign] = newsSignMenuItems;
  r.rows[menuRows::shopSign] = shopSignMenuItems;
  r.rows[menuRows::guest] = guestMenuItems;
  r.rows[menuRows::away] = awayMenuItems;
  r.rows[menuRows::adventure] = adventureMenuItems;
  r.rows[menuRows::pet] = petMenuItems;
  r.rows[menuRows::courier] = courierMenuItems;
  r.rows[menuRows::hub] = hubMenuItems;
  // The feedback provider returns a single item, so the lambda wraps it as a one-item row.
  r.rows[menuRows::feedback] = [] { return std::vector<mItem>{feedbackMenuItem()}; };
  r.pages["board"] = boardMenuItems;
  r.pages["guest"] = guestSubMenu;
  r.pages["prank"] = prankMenuItems;
  r.pages["tricks"] = trickMenuItems;
  r.ufoTrip = [] { startAdventure(adventureKind::ufo); };
}
