#include "bridge/mood.h"

#include "base/config.h"
#include "bridge/state.h"

const char* const moodTextTable[4] = {"döst gerade … zZ", "arbeitet fleißig", "braucht dich!", "fertig – yay!"};

Mood currentMoodAt(const std::vector<Session>& sessions, size_t openRequests, wallTime now) {
  if (openRequests > 0) return moodNeedsYou;
  bool work = false, recent = false;
  for (const Session& s : sessions) {
    switch (s.Status) {
      case stPermission:
      case stInput:
      case stError:
        return moodNeedsYou;
      case stWorking:
      case stTool:
        work = true;
        break;
      case stDone:
        if (now - s.Updated < std::chrono::seconds(60)) recent = true;
        break;
      default:
        break;
    }
  }
  if (work) return moodWorking;
  if (recent) return moodDone;
  return moodIdle;
}

Mood currentMood(const std::vector<Session>& sessions, const std::vector<std::shared_ptr<Pending>>& requests) {
  return currentMoodAt(sessions, requests.size(), wallNow());
}

bool sessionsNeedAttention(const std::vector<Session>& sessions, wallTime now) {
  for (const Session& s : sessions) {
    if (s.Status == stPermission || s.Status == stInput || s.Status == stError) return true;
    if (s.Status == stDone && now - s.Updated < std::chrono::seconds(20)) return true;
  }
  return false;
}

bool sessionWorking(const Session& s) { return s.Status == stWorking || s.Status == stTool; }

bool workedLong(const std::vector<Session>& sessions, wallTime now) {
  for (const Session& s : sessions)
    if (sessionWorking(s) && s.WorkStart != Time{} && now - s.WorkStart > std::chrono::hours(1)) return true;
  return false;
}

bool isTired(const std::vector<Session>& sessions) {
  return cfgValue(&Config::animTired) && workedLong(sessions, wallNow());
}
