// The team's weekly goal: fetched from the game service (not the team server) when the hub asks
// for a sync, at most every 120 s, and shown as a card on the hub's today page.
#include <algorithm>
#include <mutex>

#include "base/clock.h"
#include "base/config.h"
#include "base/i18n.h"
#include "base/jsonin.h"
#include "base/text.h"
#include "bridge/state.h"
#include "pet/itemnames.h"
#include "play/play.h"
#include "kit/widgets.h"
#include "team/team.h"
#include "win/device.h"
#include "win/mailbox.h"
#include "kit/windows.h"

using json = nlohmann::json;

namespace {

std::mutex teamGoalMu;
std::optional<teamGoalT> teamGoalCur;  // guarded by teamGoalMu
std::string teamGoalTeam;              // the team teamGoalCur was fetched for; guarded by teamGoalMu
steadyStamp teamGoalFetchedAt;         // guarded by teamGoalMu

// The goal keys of one object; none when a present key has the wrong type.
std::optional<teamGoalT> goalOf(const json& o) {
  if (!o.is_object()) return std::nullopt;
  teamGoalT g;
  auto num = [&](const char* key, int64_t& out) {
    auto it = o.find(key);
    if (it == o.end() || it->is_null()) return true;
    if (!it->is_number_integer()) return false;
    out = it->is_number_unsigned() ? int64_t(std::min<uint64_t>(it->get<uint64_t>(), INT64_MAX)) : it->get<int64_t>();
    return true;
  };
  if (!num("goal", g.goal) || !num("have", g.have)) return std::nullopt;
  if (auto it = o.find("done"); it != o.end() && !it->is_null()) {
    if (!it->is_boolean()) return std::nullopt;
    g.done = it->get<bool>();
  }
  if (auto it = o.find("text"); it != o.end() && !it->is_null()) {
    if (!it->is_string()) return std::nullopt;
    g.text = oneLine(fixUTF8(it->get_ref<const std::string&>()), 120);
  }
  if (auto it = o.find("reward"); it != o.end()) g.reward = *it;
  return g;
}

}  // namespace

std::optional<teamGoalT> parseTeamGoal(const std::string& body, std::optional<playState>* state) {
  json j = parseJsonIn(body, "team goal");
  if (!j.is_object()) return std::nullopt;
  auto top = goalOf(j);
  if (!top) return std::nullopt;
  std::optional<teamGoalT> team;
  if (auto it = j.find("team"); it != j.end() && !it->is_null()) {
    team = goalOf(*it);
    if (!team) return std::nullopt;
  }
  if (auto it = j.find("state"); it != j.end() && !it->is_null()) {
    auto st = decodePlayState(*it);
    if (!st) return std::nullopt;
    if (state) *state = std::move(st);
  }
  return team ? team : top;
}

void fetchTeamGoal() {
  if (!inTeam()) return;
  std::string team = cfgValue(&Config::teamId);
  {
    std::lock_guard lk(teamGoalMu);
    steadyTime now = steadyNow();
    if (teamGoalFetchedAt && now - *teamGoalFetchedAt < std::chrono::seconds(120)) return;
    teamGoalFetchedAt = now;
  }
  playReply r = playPost("team", json{{"device", deviceID()}});
  if (!r.error.empty() || r.status != 200) return;
  std::optional<playState> state;
  auto goal = parseTeamGoal(r.body, &state);
  if (!goal) return;
  if (state) takeState(std::move(state));
  if (goal->goal <= 0) return;
  {
    std::lock_guard lk(teamGoalMu);
    // An answer for the team active before a switch is not the new team's goal.
    if (cfgValue(&Config::teamId) != team) return;
    teamGoalCur = std::move(goal);
    teamGoalTeam = team;
  }
  windowCalls().repaint();
}

void clearTeamGoal() {
  // Another team's goal goes at once; after leaving the last team the last goal stays shown.
  // The new team's goal is fetched at the next chance.
  std::string team = cfgValue(&Config::teamId);
  std::lock_guard lk(teamGoalMu);
  teamGoalFetchedAt.reset();
  if (!team.empty() && team != teamGoalTeam) teamGoalCur.reset();
}

std::optional<teamGoalT> teamGoal() {
  std::lock_guard lk(teamGoalMu);
  return teamGoalCur;
}

std::string teamRewardText(const json& reward) {
  if (reward.is_number_integer()) {
    int64_t n = reward.is_number_unsigned() ? int64_t(std::min<uint64_t>(reward.get<uint64_t>(), INT64_MAX))
                                            : reward.get<int64_t>();
    return n > 0 ? std::to_string(n) + " 🪙" : "";
  }
  if (reward.is_string()) return oneLine(fixUTF8(reward.get_ref<const std::string&>()), 120);
  if (reward.is_null()) return "";
  if (reward.is_object()) {
    std::string out;
    if (auto it = reward.find("coins"); it != reward.end() && it->is_number_integer() && it->get<int64_t>() > 0)
      out = std::to_string(it->get<int64_t>()) + " 🪙";
    if (auto it = reward.find("item"); it != reward.end() && it->is_string() && !it->get_ref<const std::string&>().empty())
      out += (out.empty() ? "" : " + ") + oneLine(itemDisplayName(cutUtf8(it->get_ref<const std::string&>(), 128)), 60);
    return out;
  }
  return "";
}

void teamGoalCard(pagePainter& p) {
  auto g = teamGoal();
  if (!g) return;
  p.card("👥", L("Team-Ziel der Woche"), g->text);
  if (g->done) p.cardBadge("✓ " + std::string(L("geschafft")), 0x8CD278);
  if (!p.ctx->indexMode)
    progressBar(p.hdc, p.x, p.y, p.x + p.w, p.y + sc(10), 0x8CD278,
                float(double(g->have) / double(std::max<int64_t>(g->goal, 1))));
  p.y += sc(16);
  std::string reward = teamRewardText(g->reward);
  p.info(std::to_string(g->have) + " / " + std::to_string(g->goal) + "  ·  " + L("Belohnung für alle:") + " " + reward,
         0xB2BBC8);
}
