// The neighbours of the hook decoder and the session table that need Windows, as the host
// build sees them: the configuration only in memory, and no transcript on any disk.
#include <mutex>

#include "base/config.h"
#include "win/http.h"
#include "win/guard.h"
#include "bridge/discover.h"
#include "play/achieve.h"
#include "pet/stats.h"

Config cfg;
std::mutex cfgMu;


Config getCfg() {
  std::lock_guard<std::mutex> lk(cfgMu);
  return cfg;
}

Config updateCfg(const std::function<void(Config*)>& fn, cfgSave) {
  std::lock_guard<std::mutex> lk(cfgMu);
  fn(&cfg);
  return cfg;
}

bool hookTranscriptOK(const std::string&) { return false; }
bool isTranscriptFile(const std::string&) { return false; }
std::string firstCwd(const std::string&) { return {}; }
bool genericFolder(const std::string&) { return false; }
void lookupTitle(const std::string&, const std::string&) {}

// Service addresses: the built-in default (nothing here connects).
std::string serviceBase(const char*, const std::string& def) { return def; }

// The game client needs the network and achievements announce themselves on screen: nothing is
// counted, noted or unlocked here.
void onPromptTime() {}
void playCount(const std::string&) {}
void awayDone(const std::string&) {}
int achCount(const Config&) { return 0; }

// No log file on the host: a refused input is only refused.
void logf(const char*, ...) {}

// Counters change on the in-memory record; rolling the day and week over needs the local calendar
// of the pet code, which the host build leaves out.
void bumpStat(const std::function<void(Config&)>& change) {
  updateCfg([&](Config* c) {
    if (change) change(*c);
  });
}
