/*
 * Installs the session table's callbacks, which turn finished sessions, answers, notices and
 * prompts into counter bumps, the away summary and team events. The slots are assigned under the
 * table's mutex, which guards them against a read while they are being replaced.
 */
#include "app/news.h"

#include "base/config.h"
#include "bridge/state.h"
#include "play/achieve.h"
#include "bridge/toast.h"
#include "game/away.h"
#include "play/play.h"
#include "pet/stats.h"
#include "team/team.h"
#include "web/update.h"

void wireSessionNews(State& st) {
  std::lock_guard lk(st.mu);
  st.onFinished = [](const std::string& name, bool local) {
    if (local) awayDone(name);
    teamQueueEventTo("done", "", local && getCfg().teamShareProject ? name : "", "");
    bumpStat([](Config& k) {
      k.statDone++;
      k.totalDone++;
      k.weekDone++;
    });
    playCount("claude");
  };
  st.onAnswered = [] {
    bumpStat([](Config& k) {
      k.statAnswers++;
      k.weekAnswers++;
      k.totalAnswers++;
    });
  };
  st.onNotice = updToast;
  st.onPrompt = [] {
    bumpStat([](Config& k) { k.statPrompts++; });
    onPromptTime();
  };
}
