/*
 * Returns true as soon as any one source wants the user: open requests, a prompt item, a busy
 * inbox, the away card, a down network, else the sessions judged at the current wall time.
 */
#include "overlay/attention.h"

#include "base/clock.h"
#include "bridge/mood.h"
#include "bridge/state.h"
#include "game/away.h"
#include "play/play.h"
#include "overlay/netwatch.h"
#include "team/courier.h"

bool needsAttention(const std::vector<Session>& sessions, const std::vector<std::shared_ptr<Pending>>& requests) {
  if (!requests.empty()) return true;
  if (promptItem()) return true;
  if (inboxBusy()) return true;
  wallTime now = wallNow();
  if (awayCardShowing()) return true;
  if (netIsDown()) return true;
  return sessionsNeedAttention(sessions, now);
}
