/*
 * Follows what is playing by running a helper script as a child process and reading its standard
 * output line by line. Each decoded line updates the shared nowPlaying record under musicMu
 * through handleMediaLine, setTimeline and setMusic. musicLoop starts a beat thread, which counts
 * a fixed beat while music plays, and a helper thread, which restarts the helper a minute after it
 * ends and idles while the features are off. The beat count and time drive danceFx, drawNotes and
 * the card's mascot. stopMediaHelper, together with a kill-on-close job, ends the child with the
 * program.
 */
#include "media/music.h"

#include <cmath>
#include <map>
#include <thread>
#include <vector>

#include "base/config.h"
#include "base/files.h"
#include "base/wide.h"
#include "bridge/state.h"
#include "play/achieve.h"
#include "mascot/speech.h"
#include "mascot/state.h"
#include "media/mediaart.h"
#include "media/mediaosd.h"
#include "win/cmdline.h"
#include "win/guard.h"
#include "win/mailbox.h"
#include "win/start.h"
#include "win/tables.h"
#include "win/win32.h"

// The script as data/media-helper.ps1 has it, pulled in by the assembler (see helper_script.cpp).
std::string_view mediaHelperScript();

std::mutex musicMu;
nowPlaying music;
// Its atNs and count are read and written atomically by several threads.
beatRecord musicBeat;

namespace {

using namespace std::chrono_literals;

std::string lastArtErr;       // helper task only
steadyStamp lastFast;         // GUI thread
bool dancerDone = false;      // GUI thread
std::string lastStartErr;     // helper task: a start failure is logged once, not every minute

// The running helper, so that the exit can end it.
std::mutex helperMu;
HANDLE helperProcess = nullptr;
// Once set, no new helper starts, and one that is just starting is killed.
bool helperStopped = false;

struct handleCloser {
  HANDLE h = nullptr;
  ~handleCloser() {
    if (h) CloseHandle(h);
  }
};

// Nothing needs the helper when dancing is off and the card is off too.
bool featuresOff(const Config& c) { return c.noMusicDance && !c.mediaOverlay; }

void killHelper(HANDLE process) {
  TerminateProcess(process, 1);
  WaitForSingleObject(process, 5000);
}

// A job that ends the helper with the program, even when the program dies without its exit path.
HANDLE helperJob() {
  // Created once. Its handle is never closed, so the kill-on-close limit ends the helper when this
  // process's handles close.
  static HANDLE job = [] {
    HANDLE j = CreateJobObjectW(nullptr, nullptr);
    if (!j) return j;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION lim{};
    lim.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(j, JobObjectExtendedLimitInformation, &lim, sizeof lim);
    return j;
  }();
  return job;
}

void runMediaHelper() {
  std::string dir = configDir();
  std::string scriptPath = dir + "\\media-helper.ps1";
  // The script is written to the config directory with this process's id and the art path filled
  // in. If writing fails, the loop tries again after 60 s.
  std::string text = helperScriptFor(mediaHelperScript(), GetCurrentProcessId(), artPath());
  if (!replaceFileOK(scriptPath, text)) return;

  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &sa, 0)) return;
  handleCloser readGuard{readEnd};
  // Only the write end is inherited by the child; the read end stays in this process.
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);

  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
  si.wShowWindow = SW_HIDE;
  si.hStdOutput = writeEnd;
  PROCESS_INFORMATION pi{};
  std::wstring cmd = u16(mediaHelperCommand(scriptPath));
  // Started suspended, so it joins the job before any of its code runs.
  bool started = startProcess([&] {
    return CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW | CREATE_SUSPENDED, nullptr,
                          nullptr, &si, &pi);
  });
  // The error is captured before CloseHandle can overwrite it.
  DWORD startErr = GetLastError();
  CloseHandle(writeEnd);  // the child holds its copy: the pipe ends when the child does
  if (!started) {
    std::string err = lastErrorText(startErr);
    // Logged only when the error text differs from the last one.
    if (err != lastStartErr) logf("musik: Hilfsprogramm startet nicht: %s", err.c_str());
    lastStartErr = err;
    return;
  }
  lastStartErr.clear();
  handleCloser procGuard{pi.hProcess};
  if (HANDLE job = helperJob()) AssignProcessToJobObject(job, pi.hProcess);
  ResumeThread(pi.hThread);
  CloseHandle(pi.hThread);
  {
    std::lock_guard<std::mutex> lock(helperMu);
    // stopMediaHelper may have run between the start and this point. The process is not yet
    // stored, so it is killed here.
    if (helperStopped) {
      killHelper(pi.hProcess);
      return;
    }
    helperProcess = pi.hProcess;
  }

  lineReader reader;
  char buf[4096];
  DWORD got = 0;
  bool stop = false;
  // Reading ends at end of file, once the child exits and its write end closes. After each line
  // the features are checked again, so switching them off stops the reading.
  while (!stop && ReadFile(readEnd, buf, sizeof buf, &got, nullptr) && got > 0) {
    for (const std::string& l : reader.feed(std::string_view(buf, got))) {
      if (auto line = decodeMediaLine(l)) handleMediaLine(*line);
      if (withCfg(featuresOff)) {
        stop = true;
        break;
      }
    }
    if (reader.overflow) stop = true;
  }
  {
    std::lock_guard<std::mutex> lock(helperMu);
    // Cleared before any kill, so stopMediaHelper no longer reaches a handle that is about to
    // close.
    helperProcess = nullptr;
  }
  // Killed when the reading stopped early, so that waiting for it cannot hang.
  if (stop) killHelper(pi.hProcess);
  WaitForSingleObject(pi.hProcess, INFINITE);
}

void beatLoop() {
  for (;;) {
    // A fixed beat of about 118 per minute. Only the beats while playing are stamped and counted.
    std::this_thread::sleep_for(508ms);
    bool playing;
    {
      std::lock_guard<std::mutex> lock(musicMu);
      playing = music.playing;
    }
    if (playing) {
      musicBeat.atNs = std::chrono::duration_cast<std::chrono::nanoseconds>(steadyNow().time_since_epoch()).count();
      musicBeat.count++;
    }
  }
}

const std::vector<std::string> noteRows{"..KK", "..K.", "..K.", "KKK.", "KK.."};

// Nothing else starts the animation timer when a dance begins (2 s into a song) or the card is to
// show for a song that plays on: asked twice a second on the GUI thread.
void CALLBACK musicKick(HWND, UINT, UINT_PTR, DWORD) {
  guard("musicKick", false, [] {
    if (musicDancing() || mediaCardVisible()) kickAnim();
  });
}

}  // namespace

std::string mediaHelperCommand(const std::string& scriptPath) {
  std::string exe = "powershell.exe";
  // Only in test mode can the environment variable replace the executable. Every argument is
  // quoted separately.
  if (testSwitchOn()) {
    std::string fake = envVar(L"ORVISK_MEDIA_HELPER");
    if (!fake.empty()) exe = fake;
  }
  std::wstring cmd = quoteArg(u16(exe));
  for (const char* a : {"-NoProfile", "-NonInteractive", "-ExecutionPolicy", "Bypass", "-File"})
    cmd += L" " + quoteArg(u16(a));
  cmd += L" " + quoteArg(u16(scriptPath));
  return u8(cmd);
}

double sinceBeat(steadyTime now) {
  int64_t at = musicBeat.atNs.load();
  // INT64_MIN means no beat yet; the huge value keeps bob and dance steps off.
  if (at == INT64_MIN) return 1e9;
  return std::chrono::duration<double>(now - steadyTime(std::chrono::nanoseconds(at))).count();
}

void musicLoop() {
  // The timer belongs to the calling thread, which must run a message loop.
  if (!SetTimer(nullptr, 0, 500, musicKick)) logf("musik: SetTimer fehlgeschlagen (%lu)", GetLastError());
  goSafe("beat", beatLoop);
  goSafe("music", [] {
    for (;;) {
      // While idle or in power save, the shown music is cleared and the setting is checked every 5
      // s.
      bool idle = withCfg([](const Config& c) { return featuresOff(c) || c.powerSave; });
      if (idle) {
        setMusic(false, "", "");
        std::this_thread::sleep_for(5s);
        continue;
      }
      {
        std::lock_guard<std::mutex> lock(helperMu);
        if (helperStopped) return;
      }
      runMediaHelper();
      // After the helper ends, the shown music is cleared and the helper restarts 60 s later.
      setMusic(false, "", "");
      std::this_thread::sleep_for(60s);
    }
  });
}

void stopMediaHelper() {
  std::lock_guard<std::mutex> lock(helperMu);
  helperStopped = true;
  // Ending the process closes its pipe, which ends the reader's loop.
  if (helperProcess) TerminateProcess(helperProcess, 1);
}

void handleMediaLine(const mediaLine& line) {
  bool playing = line.playing;
  {
    std::lock_guard<std::mutex> lock(musicMu);
    music.app = prettyApp(line.app);
  }
  setTimeline(line.upd, line.pos, line.end);
  // Art counts only when the helper reports art and a title.
  setArtSeq(line.art, line.hasArt && !line.title.empty());
  if (!line.artErr.empty() && line.artErr != lastArtErr) {
    // A report starting with "ok " is a success and is logged without the prefix. Each text is
    // logged only when it changes.
    if (line.artErr.rfind("ok ", 0) == 0)
      logf("musik: Cover gelesen (%s)", line.artErr.substr(3).c_str());
    else
      logf("musik: Cover nicht lesbar: %s", line.artErr.c_str());
  }
  lastArtErr = line.artErr;
  {
    // A report made before the app reacted must not undo the user's toggle.
    std::lock_guard<std::mutex> lock(musicMu);
    // A report within 1.2 s of a toggle keeps the toggled state. A toggle at t followed by a
    // report at t + 0.5 s that says otherwise is overruled.
    if (music.lastToggle && steadyNow() - *music.lastToggle < 1200ms) playing = music.playing;
  }
  setMusic(playing, line.title, line.artist);
}

void setMusic(bool p, const std::string& title, const std::string& artist) {
  bool announce, changed;
  {
    std::lock_guard<std::mutex> lock(musicMu);
    // Announce when play starts, or when the title changes while playing. `changed` counts only
    // after the first report and only when play flips.
    announce = p && (title != music.title || !music.playing);
    changed = music.known && p != music.playing;
    music.known = true;
    music.playing = p;
    music.title = title;
    music.artist = artist;
    // playStart survives title changes while playing; it is reset only on pause.
    if (p && !music.playStart) music.playStart = steadyNow();
    if (!p) music.playStart.reset();
  }
  auto [overlay, noDance] = withCfg([](const Config& c) { return std::pair(c.mediaOverlay, c.noMusicDance); });
  // Without the card, a new track is spoken in a bubble on the GUI thread, cut to one line of 60,
  // unless dancing is off. With the card, a play/pause flip of a titled track posts msgMediaCard.
  if (!overlay) {
    if (announce && !title.empty() && !noDance) {
      std::string line = "♪ " + title + (artist.empty() ? "" : " – " + artist);
      onGUI([line = oneLine(line, 60)] { say(line, 4s); });
    }
  } else if (changed && !title.empty()) {
    postEvent(msgMediaCard, 0);
  }
}

void setTimeline(int64_t updMs, double pos, double end) {
  std::lock_guard<std::mutex> lock(musicMu);
  // The helper's own update time is used as the base when given. Otherwise the base moves to now
  // only when the values change or no base exists, so repeated reports do not restart the
  // position's count.
  if (updMs > 0)
    music.tlBase = wallTime(std::chrono::milliseconds(updMs));
  else if (pos != music.tlPos || end != music.tlEnd || !music.tlBase)
    music.tlBase = wallNow();
  music.tlPos = pos;
  music.tlEnd = end;
}

void toggleMusicShown() {
  std::lock_guard<std::mutex> lock(musicMu);
  steadyTime now = steadyNow();
  if (music.playing) {
    // Pausing clears playStart. Playing sets it if missing. lastToggle starts the 1.2 s protection
    // in handleMediaLine.
    music.playStart.reset();
  } else if (!music.playStart) {
    music.playStart = now;
  }
  music.playing = !music.playing;
  music.lastToggle = now;
}

void mediaFast() {
  steadyTime now = steadyNow();
  // Acts at most once every 5 s.
  if (!longerAgo(lastFast, now, 5s)) return;
  lastFast = now;
  std::string path = configDir() + "\\media-fast";
  HANDLE f = CreateFileW(u16(path).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f != INVALID_HANDLE_VALUE) {
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    // Sets the access and write times of the media-fast file. If the file does not exist or the
    // times cannot be set, it is written with "1".
    BOOL ok = SetFileTime(f, nullptr, &ft, &ft);
    CloseHandle(f);
    if (ok) return;
  }
  writeFileFlushed(path, "1");
}

bool musicDancing() {
  steadyStamp start;
  {
    std::lock_guard<std::mutex> lock(musicMu);
    start = music.playStart;
  }
  return danceAllowed(mascot, cfgValue(&Config::noMusicDance), start, steadyNow());
}

void danceFx(petFX& fx, int& pose, int) {
  if (!musicDancing()) return;
  steadyTime now = steadyNow();
  if (!dancerDone) {
    steadyStamp start;
    {
      std::lock_guard<std::mutex> lock(musicMu);
      start = music.playStart;
    }
    // Asked once per run; unlockAch itself ignores what is unlocked already.
    if (start && now - *start > 20s) {
      dancerDone = true;
      unlockAch("dancer");
    }
  }
  // The step comes from the time since the beat and the beat count. dy is added to, so it combines
  // with other offsets.
  danceStep s = danceStepAt(sinceBeat(now), musicBeat.count.load(), dpiScale);
  pose = poseHappy;
  fx.still = true;
  fx.dy += s.dy;
  fx.arm = s.arm;
  if (s.eyesShut) fx.eyesShut = true;
}

void drawNotes(HDC dc, int x, int y, int unit) {
  if (!musicDancing()) return;
  int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(wallNow().time_since_epoch()).count();
  // Kept between frames: only the accent can change, and a new value in a kept key allocates nothing.
  static std::map<char, COLORREF> colours[2] = {{{'K', 0}}, {{'K', 0xFF8CA0}}};
  colours[0]['K'] = colAccent;
  for (int i = 0; i < 2; i++) {
    // k cycles through 0 to 17 every 90 ms, about 1.6 s a loop. The second note is half a cycle
    // ahead, and sits 5 units right and 3 units higher as it rises.
    int64_t k = (ms / 90 + 9 * i) % 18;
    sprite(dc, x + 5 * i * unit, y - int(k * unit) / 2 - 3 * i * unit, unit, 0, 0, noteRows, colours[i]);
  }
}
