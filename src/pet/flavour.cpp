/*
 * Turns session, time and config data into the mascot's accessory, remarks, greetings, counters,
 * idle poses and particle positions, with no window. Session lists are scanned in order and the
 * first match decides; newTool and rollDay change what they are handed, and the rest return fresh
 * values.
 */
#include "pet/flavour.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "base/config.h"
#include "base/i18n.h"
#include "base/text.h"

namespace {

bool oneOf(const std::string& s, std::initializer_list<const char*> set) {
  for (const char* v : set)
    if (s == v) return true;
  return false;
}

bool contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

}  // namespace

const uint32_t confettiColors[6] = {0x6E6EF0, 0x50CDFA, 0x8CC878, 0xF5AA78, 0xC88CF5, 0x5E80E2};

std::string accessoryFor(const std::vector<Session>& sessions) {
  // A failed session outranks every running tool, wherever it stands in the list.
  for (const Session& s : sessions)
    if (s.Status == stError) return "aid";
  for (const Session& s : sessions) {
    if (s.Status != stTool) continue;
    const std::string& t = s.Tool;
    if (oneOf(t, {"Glob", "Grep", "WebSearch"})) return "lupe";
    if (oneOf(t, {"Bash", "PowerShell"})) return "laptop";
    if (oneOf(t, {"Edit", "Write", "MultiEdit", "NotebookEdit"})) return "hammer";
    if (oneOf(t, {"Read", "WebFetch"}) || (t.size() == 12 && t.starts_with("Notebook") && t.ends_with("Read")))
      return "glasses";
    // Only the first session running a tool is consulted: an unknown tool there yields "" even
    // when a later session runs a known one.
    return "";
  }
  return "";
}

std::vector<std::string> toolLines(const Session& s) {
  const std::string& t = s.Tool;
  if (oneOf(t, {"Bash", "PowerShell"})) {
    std::string cmd = asciiLower(s.ToolCmd);
    // Checks run in order on the lower-cased command, so a command such as "git test" draws the
    // test lines.
    if (contains(cmd, "test") || contains(cmd, "pytest") || contains(cmd, "jest"))
      return {"Tests laufen, Daumen drücken!", "Bitte grün, bitte grün …"};
    if (cmd.starts_with("git ")) return {"Git-Magie …", "Ich committe mal was."};
    if (contains(cmd, "npm") || contains(cmd, "build") || contains(cmd, "go build"))
      return {"Wird gebaut …", "Kompilier, kompilier …"};
    if (contains(cmd, "install")) return {"Pakete auspacken!"};
    return {"Tipp, tipp, tipp …", "Kurz im Terminal …"};
  }
  if (oneOf(t, {"Edit", "Write", "MultiEdit", "NotebookEdit"}))
    return {"Ich bastel am Code …", "Hämmer, hämmer …", "Schön machen!"};
  if (oneOf(t, {"Task", "Agent"})) return {"Ich hol mir Hilfe!", "Team-Arbeit!"};
  if (oneOf(t, {"Glob", "Grep"})) return {"Wo war das nochmal …", "Ich such mal eben."};
  if (t == "Read") return {"Lese, lese …", "Spannende Datei!"};
  if (oneOf(t, {"WebFetch", "WebSearch"})) return {"Ich google mal kurz …", "Ab ins Internet!"};
  return {};
}

const Session* newTool(const std::vector<Session>& sessions, std::string& lastKey) {
  for (const Session& s : sessions) {
    if (s.Status != stTool) continue;
    std::string key = s.ID + "|" + s.Tool + "|" + s.Detail;
    // An unchanged key means the same tool call as last time: nothing is new, and later sessions
    // are not looked at.
    if (key == lastKey) return nullptr;
    lastKey = key;
    return &s;
  }
  return nullptr;
}

greeting greetingAt(const std::tm& t) {
  int h = t.tm_hour;
  // Friday late afternoon and evening take precedence over every other slot; on other days hours
  // 4, 11 and 14 to 22 have no greeting.
  if (t.tm_wday == 5 && h >= 16 && h < 23) return {'f', "Freitag! Wochenende in Sicht!"};
  if (h >= 5 && h <= 10) return {'m', "Guten Morgen! Schön, dass du da bist."};
  if (h >= 12 && h <= 13) return {'l', "Mahlzeit!"};
  if (h == 23 || h <= 3) return {'n', "Schon spät … nicht zu lange, ja?"};
  return {};
}

std::vector<std::string> ownLines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  // start <= size lets the text after the last newline count; an empty text gives one blank piece,
  // which is dropped, so no lines.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = trimSpace(std::string_view(text).substr(start, end - start));
    if (!line.empty()) out.push_back(std::move(line));
    start = end + 1;
  }
  return out;
}

void rollDay(Config& c, const std::string& today) {
  if (c.statsDate == today) return;
  c.statsDate = today;
  c.statDone = c.statAnswers = c.statPrompts = c.statPets = c.statFed = 0;
}

std::string statsLineFor(const Config& c, const std::string& today) {
  if (c.statsDate != today) return L("Heute noch nichts – auf geht's!");
  char b[256];
  std::snprintf(b, sizeof b, L("Heute: %d erledigt · %d Antworten · %d× gestreichelt · %d× gefüttert"),
                int(c.statDone), int(c.statAnswers), int(c.statPets), int(c.statFed));
  return b;
}

std::vector<std::string> idleCandidates(int hour, int mood, bool spinOpen) {
  if (mood == 1) return {"look", "hop"};
  if (hour >= 6 && hour <= 22) {
    std::vector<std::string> c{"look", "wave", "yawn", "stretch", "hop"};
    if (spinOpen) c.push_back("spin");
    return c;
  }
  // Outside 6 to 22 yawn is listed twice, so it is drawn half the time when one entry is picked
  // with equal chance.
  return {"yawn", "yawn", "stretch", "look"};
}

bool idleAt(const std::string& kind, double t, double scale, idlePose& out) {
  out = idlePose{};
  if (kind == "look") {
    if (t >= 1.6) return false;
    out.lookX = t < 0.6 ? -1 : t < 1.2 ? 1 : 0;
    return true;
  }
  if (kind == "wave") {
    if (t >= 1.6) return false;
    // The arm alternates between 1 and 2 six times a second, e.g. t 0.25 gives floor(1.5) = 1, so
    // arm 2.
    out.arm = int(std::floor(6 * t)) % 2 + 1;
    return true;
  }
  if (kind == "yawn") {
    if (t >= 1.3) return false;
    out.eyesClosed = out.mouthOpen = true;
    return true;
  }
  if (kind == "stretch") {
    if (t >= 0.9) return false;
    // Rises and sinks on a half sine over 0.9 s, peaking at the rounded 4·scale at 0.45 s; scale
    // 1.5 peaks at dy −6.
    out.dy = -int(std::trunc(std::round(4 * scale) * std::sin(t * std::numbers::pi / 0.9)));
    out.eyesClosed = true;
    return true;
  }
  if (kind == "hop") return t < 0.6;
  if (kind == "spin") return t < 1.2;
  return false;
}

void particleAt(const particle& p, double a, int32_t& x, int32_t& y) {
  x = int32_t(std::trunc(p.x + p.vx * a));
  // The 120·a² term is half of 240 px/s²; e.g. vy 40 after 0.5 s adds 20 + 30 = 50 px.
  y = int32_t(std::trunc(p.y + p.vy * a + 120 * a * a));
}
