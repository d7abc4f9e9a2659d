// The media helper's protocol and the rules over what plays, apart from the process and the
// windows: the script text with its placeholders filled, the line reader with its cap, one JSON
// line decoded, the app's display name, the shown timeline position and when the mascot dances.
// No Windows headers: every rule is a row of a table.
#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "mascot/state.h"

// One line of the helper (keys matched by name; unknown keys ignored).
struct mediaLine {
  bool playing = false;
  std::string title, artist, status, app;
  double pos = 0, end = 0;  // seconds
  int64_t upd = 0;          // ms since 1970 (UTC), 0 when unknown
  int64_t art = 0;          // cover sequence number, 0 when no session
  bool hasArt = false;
  std::string artErr;       // "" when absent
};

// A line that is a JSON object, else nullopt. Texts are cut to a few KiB.
std::optional<mediaLine> decodeMediaLine(std::string_view line);

// "Spotify.exe" → "Spotify", "…\vlc.exe" → "Vlc", "Vendor.Player_id!Vendor.Music" → "Music".
std::string prettyApp(std::string_view app);

// s for the inside of a single-quoted PowerShell string: every quote PowerShell takes as a single
// quote (' and the typographic ‘ ’ ‚ ‛) is doubled, so no path can close the string.
std::string psSingleQuoted(std::string_view s);
// The script to run: __PID__ and __ART__ filled in, CR LF line ends, a UTF-8 byte-order mark.
std::string helperScriptFor(std::string_view script, uint32_t pid, std::string_view artPath);

// Splits the helper's output into lines (LF or CR LF); a line longer than cap bytes stops it.
struct lineReader {
  size_t cap = 64 * 1024;
  std::string part;      // the unfinished line
  bool overflow = false; // a line went over cap: nothing more is read
  // Appends bytes and returns the lines they complete.
  std::vector<std::string> feed(std::string_view bytes);
};

// The position the card shows: the last reported one, moved on by the time since it was valid
// while playing with a known length, never beyond that length.
double shownPosition(bool playing, double pos, double end, std::optional<wallTime> base, wallTime now);

// The rule of the mascot's dance (the mascot's record, the setting and the play phase's start).
bool danceAllowed(const mascotRecord& m, bool noDance, const steadyStamp& playStart, steadyTime now);

// The dance's drawing effects at a time: hop offset (px, ≤ 0), arm pose, eyes closed.
struct danceStep {
  int dy = 0;
  int arm = 1;
  bool eyesShut = false;
};
danceStep danceStepAt(double sinceBeat, int64_t beatCount, double scale);
