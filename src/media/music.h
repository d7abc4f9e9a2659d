// What Windows plays, fed by the media helper (a hidden PowerShell child that prints one JSON line
// per poll), the beat the mascot dances to, and the dance itself.
#pragma once
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "base/clock.h"
#include "mascot/mascot.h"
#include "media/musicrules.h"

// The now-playing state; every field under musicMu.
struct nowPlaying {
  bool playing = false;
  bool known = false;         // set at least once since start: the first report pops up no card
  std::string title, artist;  // "" when nothing is selected
  std::string app;            // display name of the playing app
  steadyStamp playStart;      // the current playing phase began; empty while not playing
  double tlPos = 0, tlEnd = 0;          // seconds as last reported; tlEnd 0 when unknown
  std::optional<wallTime> tlBase;       // when tlPos was valid
  steadyStamp lastToggle;               // the last local play/pause toggle
};
extern std::mutex musicMu;
extern nowPlaying music;

// The beat: a fixed 508 ms pulse while something plays. Written by the music task, read by the
// GUI thread.
struct beatRecord {
  std::atomic<int64_t> atNs{INT64_MIN};  // steady ns of the last beat; INT64_MIN before the first
  std::atomic<int64_t> count{0};         // beats since start
};
extern beatRecord musicBeat;
// Seconds since the last beat at now; a large value before the first.
double sinceBeat(steadyTime now);

// Starts the background task "music", which runs the helper while the dance or the card is wanted
// and power saving is off, and the beat. GUI thread, once at start-up.
void musicLoop();
// Ends a running helper (at exit; the job object ends it too if the program dies).
void stopMediaHelper();
// One decoded line of the helper: app, timeline, cover, the toggle guard, then setMusic.
void handleMediaLine(const mediaLine& line);
// Stores the play state; announces a new song (card off) or posts msgMediaCard (card on). Any thread.
void setMusic(bool playing, const std::string& title, const std::string& artist);
void setTimeline(int64_t updMs, double pos, double end);
// Flips the shown play state at once after a local play/pause (the helper's next 1.2 s of lines
// cannot undo it).
void toggleMusicShown();
// Touches "media-fast" so the helper polls every 300 ms; at most once every 5 s. GUI thread.
void mediaFast();
// The helper's command line: PowerShell running the script; under the test switch
// ORVISK_MEDIA_HELPER names a program that stands in for PowerShell.
std::string mediaHelperCommand(const std::string& scriptPath);

// Whether the mascot dances now. GUI thread.
bool musicDancing();
// While it dances: the dance pose, the hop on the beat, the arms and the eyes; else untouched.
void danceFx(petFX& fx, int& pose, int tick);
// Two music notes rising right of the mascot while it dances (x, y: the reference point).
void drawNotes(HDC dc, int x, int y, int unit);
