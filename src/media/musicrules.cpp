/*
 * Turns the media helper's output into data and holds the pure rules over what plays. lineReader
 * splits raw output into capped lines, and decodeMediaLine turns each line into a mediaLine, with
 * missing or bad values falling back to 0, false or "". helperScriptFor fills the script's
 * placeholders, quoting the art path with psSingleQuoted. prettyApp, shownPosition, danceAllowed
 * and danceStepAt are free functions: each takes its inputs as arguments and keeps no state
 * between calls.
 */
#include "media/musicrules.h"

#include <cmath>

#include "base/jsonin.h"
#include "base/text.h"

namespace {

// Titles and artists come from any app: a few KiB is more than a card line shows.
constexpr size_t kTextCap = 4096;

// A missing key, a non-number, NaN and infinity all read as 0, which the callers treat as unknown.
double jsonNumber(const nlohmann::json& o, const char* key) {
  auto it = o.find(key);
  if (it == o.end() || !it->is_number()) return 0;
  double v = it->get<double>();
  return std::isfinite(v) ? v : 0;
}

std::string jsonCut(const nlohmann::json& o, const char* key) { return cutUtf8(jsonText(o, key), kTextCap); }

// The search resumes after the inserted text, so a replacement that contains what (as "\r\n"
// contains "\n") is not replaced again and the loop ends.
void replaceAll(std::string& s, std::string_view what, std::string_view with) {
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size()))
    s.replace(at, what.size(), with);
}

}  // namespace

std::optional<mediaLine> decodeMediaLine(std::string_view line) {
  // The same 64 KiB bound as lineReader's default cap; any input that does not yield an object
  // gives nullopt.
  nlohmann::json j = parseJsonIn(line, nullptr, 64 * 1024);
  if (!j.is_object()) return std::nullopt;
  mediaLine m;
  m.playing = jsonBool(j, "playing");
  m.title = jsonCut(j, "title");
  m.artist = jsonCut(j, "artist");
  m.status = jsonCut(j, "status");
  m.app = jsonCut(j, "app");
  m.pos = jsonNumber(j, "pos");
  m.end = jsonNumber(j, "end");
  m.upd = int64_t(jsonNumber(j, "upd"));
  m.art = jsonInt(j, "art");
  m.hasArt = jsonBool(j, "hasArt");
  m.artErr = jsonCut(j, "artErr");
  return m;
}

std::string prettyApp(std::string_view app) {
  std::string s(app);
  // Trace "Vendor.Player_id!Vendor.Music": the part after the last '!' is "Vendor.Music", no path
  // or ".exe", and the last dot leaves "Music".
  if (size_t bang = s.rfind('!'); bang != std::string::npos) s = s.substr(bang + 1);
  if (size_t slash = s.find_last_of("\\/"); slash != std::string::npos) s = s.substr(slash + 1);
  for (const char* ext : {".exe", ".EXE"})
    if (s.size() >= 4 && s.compare(s.size() - 4, 4, ext) == 0) s.resize(s.size() - 4);
  // A dot at the very end does not split, so "abc." stays "abc."; only an ASCII lowercase first
  // letter is raised.
  if (size_t dot = s.rfind('.'); dot != std::string::npos && dot + 1 < s.size()) s = s.substr(dot + 1);
  if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = char(s[0] - 'a' + 'A');
  return s;
}

std::string psSingleQuoted(std::string_view s) {
  // PowerShell reads U+2018, U+2019, U+201A and U+201B as single quotes too.
  static const std::string_view quotes[] = {"'", "\xE2\x80\x98", "\xE2\x80\x99", "\xE2\x80\x9A", "\xE2\x80\x9B"};
  std::string out;
  for (size_t i = 0; i < s.size();) {
    // Stepping by whole UTF-8 characters lets a three-byte typographic quote match as one unit,
    // and each quote gets its twin right after it: "it's" becomes "it''s".
    size_t n = utf8Len(s, i);
    std::string_view ch = s.substr(i, n);
    out += ch;
    for (std::string_view q : quotes)
      if (ch == q) out += ch;
    i += n;
  }
  return out;
}

std::string helperScriptFor(std::string_view script, uint32_t pid, std::string_view artPath) {
  std::string s(script);
  // The values first, each on its own, so nothing substituted is read as a placeholder again.
  std::string art = psSingleQuoted(artPath);
  std::string out;
  for (size_t i = 0; i < s.size();) {
    // One left-to-right pass: a path that itself contains "__PID__" or "__ART__" is copied as text
    // and never filled a second time.
    if (s.compare(i, 7, "__PID__") == 0) {
      out += std::to_string(pid);
      i += 7;
    } else if (s.compare(i, 7, "__ART__") == 0) {
      out += art;
      i += 7;
    } else {
      out += s[i++];
    }
  }
  // Normalising to LF first keeps an existing CR LF from becoming CR CR LF in the next step.
  replaceAll(out, "\r\n", "\n");
  replaceAll(out, "\n", "\r\n");
  // The UTF-8 byte-order mark makes PowerShell read the script as UTF-8.
  return "\xEF\xBB\xBF" + out;
}

std::vector<std::string> lineReader::feed(std::string_view bytes) {
  std::vector<std::string> lines;
  // Once overflowed, the reader stays dead: every later feed returns no lines.
  if (overflow) return lines;
  for (char ch : bytes) {
    if (ch == '\n') {
      // Only a CR right before the LF is dropped; a lone CR elsewhere stays in the line.
      if (!part.empty() && part.back() == '\r') part.pop_back();
      lines.push_back(std::move(part));
      part.clear();
      continue;
    }
    // The CR of a CR LF may sit at the cap.
    if (part.size() >= cap + (ch == '\r' ? 1 : 0)) {
      overflow = true;
      part.clear();
      return lines;
    }
    part += ch;
  }
  return lines;
}

double shownPosition(bool playing, double pos, double end, std::optional<wallTime> base, wallTime now) {
  if (playing && end > 0 && base) {
    // With pos 10, end 200 and base 3 s ago this shows 13; paused or with end 0 the reported pos
    // is shown as is.
    pos += std::chrono::duration<double>(now - *base).count();
    if (pos > end) pos = end;
  }
  return pos;
}

bool danceAllowed(const mascotRecord& m, bool noDance, const steadyStamp& playStart, steadyTime now) {
  // A play phase younger than 2 s does not start the dance.
  if (noDance || !playStart || now - *playStart < std::chrono::seconds(2)) return false;
  if (m.activity != mascotActivity::home) return false;  // walking, held or flying
  if (!m.awayAt.empty() || m.winPlay != winPlayKind::none) return false;
  // During a ufo adventure, phases 1 to 5 block the dance and later phases allow it.
  if (m.adventure == adventureKind::ufo && m.adventurePhase > 0) return m.adventurePhase > 5;
  return true;
}

danceStep danceStepAt(double sinceBeat, int64_t beatCount, double scale) {
  danceStep s;
  // The hop lasts 0.2 s after a beat: at scale 1, 0.1 s gives -5 px and 0.05 s gives -int(5 ×
  // 0.707) = -3; a negative sinceBeat gives no hop.
  if (sinceBeat >= 0 && sinceBeat < 0.2) {
    const double pi = 3.14159265358979323846;
    s.dy = -int(std::lround(5 * scale) * std::sin(pi * sinceBeat / 0.2));
  }
  // Arms alternate 2, 1, 2, … with the count; eyes close on beats 2, 6, 10, ….
  s.arm = int(beatCount % 2) + 1;
  s.eyesShut = beatCount % 4 == 2;
  return s;
}
