// Prints what one getCfg costs with a full record (lists, maps and long texts filled).
#include <windows.h>

#include <chrono>
#include <cstdio>

#include "base/config.h"

// The 40 projects, five teams, ten outfits and the long texts give getCfg a record with heap-held
// lists, maps and strings to hand back, not just the defaults.
int main() {
  Config c = defaultConfig();
  auto& projects = c.projects.edit();
  for (int i = 0; i < 40; i++) projects["project-with-a-long-name-" + std::to_string(i)].alias = "Alias " + std::to_string(i);
  c.teams = teamList(std::vector<TeamEntry>(5, TeamEntry{"team-id-0123456789", "member-0123456789", std::string(300, 'x'), "Team"}));
  c.playState = rawJson(nlohmann::json::parse(R"({"level": 12, "owned": ["head:cap", "neck:scarf", "aura:stars"], "coins": 4000})"));
  c.outfits = outfitList(std::vector<hubOutfit>(10, hubOutfit{"Outfit", "pemmi", "brelvo", "head:cap"}));
  c.achievements = std::string(400, 'a');
  c.collected = std::string(200, 'c');
  c.customLines = std::string(500, 'l');
  c.secretClaims = std::string(100, 's');
  c.moments = std::string(100, 'm');
  c.acctSessionProtected = std::string(400, 'p');
  c.githubTokenProtected = std::string(400, 'g');
  c.teamTokenProtected = std::string(400, 't');
  c.sec = std::string(64, 'k');
  {
    std::lock_guard lk(cfgMu);
    // getCfg reads the shared record, so the filled one is put there under cfgMu before any
    // timing.
    cfg = c;
  }
  const int rounds = 200000;
  int64_t sink = 0;
  // Warm-up: 1000 calls before the clock starts, so first-call costs stay out of the figure.
  for (int i = 0; i < 1000; i++) sink += getCfg().port;
  // CPU time of this thread as well as wall time: on a busy machine the wall time mostly waits.
  auto cpu = [] {
    FILETIME a, b, k, u;
    GetThreadTimes(GetCurrentThread(), &a, &b, &k, &u);
    // FILETIME counts 100 ns ticks split into two 32-bit halves; kernel plus user time is joined
    // as high × 2^32 + low and then scaled to nanoseconds, so 1 tick gives 100 ns.
    return (double(k.dwLowDateTime) + double(k.dwHighDateTime) * 4294967296.0 + double(u.dwLowDateTime) +
            double(u.dwHighDateTime) * 4294967296.0) * 100.0;
  };
  double c0 = cpu();
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < rounds; i++) sink += getCfg().port;
  auto t1 = std::chrono::steady_clock::now();
  double c1 = cpu();
  // Mean over 200000 calls: 0.04 s of wall time gives 200 ns per call.
  double ns = std::chrono::duration<double, std::nano>(t1 - t0).count() / rounds;
  printf("getCfg: %.0f ns wall, %.0f ns CPU per call (full record, %d calls, sizeof(Config) = %zu bytes)\n", ns,
         (c1 - c0) / rounds, rounds, sizeof(Config));
  // sink & 0 adds nothing, but it keeps every summed port in use, so the timed calls are not
  // dropped.
  printf("sc(14): %d\n", sc(14) + int(sink & 0));
  return 0;
}
