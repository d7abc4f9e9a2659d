/*
 * Decides which cloud "bridge" sessions run on another PC by keeping a set of folded machine ids
 * for this PC, guarded by machineMu. The set is seeded on the first learnLocalMachineOf call from
 * the machine GUID and the saved localMachineIds. Each learnLocalMachineOf call adds the
 * machine-id tag of any bridge entry whose title matches a local session's title, saves new ids to
 * the configuration in a background task, and notes whether any listed entry carries a local id.
 * remoteBridgeSessionOf depends on that note, so it answers false until a learn call has seen this
 * PC in the list.
 */
#include "bridge/remotepc.h"

#include <windows.h>

#include "base/config.h"
#include "win/guard.h"
#include "win/win32.h"

namespace {

std::mutex machineMu;
std::set<std::string> localMachines;
bool localMachinesLoaded = false;
// Whether the last list given to learnLocalMachineOf held any entry with a local tag.
bool localMachineSeen = false;

std::mutex guidSrcMu;
std::function<std::string()> guidSrc;

// Trimmed of white space and lower-cased, beyond ASCII too (titles are the user's words).
std::string fold(const std::string& s) {
  std::wstring w = u16(s);
  size_t a = 0, b = w.size();
  while (a < b && iswspace(w[a])) a++;
  while (b > a && iswspace(w[b - 1])) b--;
  w = w.substr(a, b - a);
  if (!w.empty()) CharLowerBuffW(w.data(), (DWORD)w.size());
  return u8(w);
}

std::string machineGuid() {
  std::function<std::string()> src;
  {
    std::lock_guard lk(guidSrcMu);
    // The function is copied under its lock and called outside it, so a slow source never holds
    // guidSrcMu.
    src = guidSrc;
  }
  return src ? src() : windowsMachineGuid();
}

// Caller holds machineMu.
void initLocalMachine() {
  // The set is seeded once, until resetLocalMachines clears the loaded flag.
  if (localMachinesLoaded) return;
  localMachinesLoaded = true;
  std::string g = machineGuid();
  if (!g.empty()) localMachines.insert(fold(g));
  Config c = getCfg();
  for (auto& id : *c.localMachineIds) localMachines.insert(fold(id));
}

}  // namespace

void setMachineGuidSource(std::function<std::string()> src) {
  std::lock_guard lk(guidSrcMu);
  guidSrc = std::move(src);
}

void resetLocalMachines() {
  std::lock_guard lk(machineMu);
  localMachines.clear();
  localMachinesLoaded = false;
  localMachineSeen = false;
}

std::string machineTagOf(const std::vector<std::string>& tags) {
  static const std::string prefix = "machine-id:";
  for (auto& t : tags)
    if (t.compare(0, prefix.size(), prefix) == 0) return fold(t.substr(prefix.size()));
  return {};
}

void learnLocalMachineOf(const std::vector<machineView>& list, const std::map<std::string, Session>& sessions) {
  std::vector<std::string> learned;
  {
    std::lock_guard lk(machineMu);
    initLocalMachine();
    std::set<std::string> titles;
    for (auto& [id, s] : sessions)
      if (!s.Cloud && !s.Title.empty()) titles.insert(fold(s.Title));
    for (auto& c : list) {
      if (fold(c.environmentKind) != "bridge") continue;
      std::string tag = machineTagOf(c.tags);
      // A tag is learned only if it is new and the entry's title equals the title of a local,
      // non-cloud session.
      if (tag.empty() || localMachines.count(tag) || !titles.count(fold(c.title))) continue;
      localMachines.insert(tag);
      learned.push_back(tag);
    }
    // Computed afresh on each call, over every entry of any kind.
    localMachineSeen = false;
    for (auto& c : list) {
      std::string tag = machineTagOf(c.tags);
      if (!tag.empty() && localMachines.count(tag)) localMachineSeen = true;
    }
  }
  if (learned.empty()) return;
  // The configuration is saved in a task of its own, never under the table's lock.
  goSafe("machineids", [learned] {
    applyCfgBG([&](Config* c) {
      for (auto& id : learned) {
        bool have = false;
        for (auto& e : *c->localMachineIds)
          if (fold(e) == fold(id)) have = true;
        if (!have) c->localMachineIds.edit().push_back(id);
      }
    });
  });
}

bool remoteBridgeSessionOf(const machineView& s) {
  std::string tag = machineTagOf(s.tags);
  if (tag.empty()) return false;
  {
    std::lock_guard lk(machineMu);
    // Until this PC has been seen in the list, no session counts as remote.
    if (!localMachineSeen || localMachines.count(tag)) return false;
  }
  std::string title = fold(s.title);
  // The caller holds the table's lock.
  for (auto& [id, l] : sessionState.sessions)
    if (!l.Cloud && !l.Title.empty() && fold(l.Title) == title) return false;
  return true;
}
