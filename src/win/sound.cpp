#include "win/sound.h"

#include <windows.h>
#include <mmsystem.h>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include "base/config.h"
#include "win/guard.h"
#include "win/tunes.h"

namespace {

// Rendered files by name, volume and style; never removed, so a playing file outlives its call.
std::mutex soundCacheMu;
std::map<std::string, std::string> soundCache;

std::mutex playerMu;
soundPlayer player;

// The switch of a sound; nullptr for a sound that always plays.
bool Config::*soundSwitch(std::string_view name) {
  static const struct {
    std::string_view name;
    bool Config::*key;
  } switches[] = {
      {"permission", &Config::soundOnPermission}, {"remind", &Config::soundOnPermission},
      {"done", &Config::soundOnDone},             {"question", &Config::soundQuestion},
      {"error", &Config::soundError},             {"achievement", &Config::soundAchievement},
      {"visit", &Config::soundVisit},             {"boom", &Config::soundVisit},
      {"rocket", &Config::soundVisit},            {"hello", &Config::soundHello},
      {"poke", &Config::soundMascot},             {"pet", &Config::soundMascot},
      {"feed", &Config::soundMascot},             {"throw", &Config::soundMascot},
      {"land", &Config::soundMascot},             {"walk", &Config::soundMascot},
  };
  for (const auto& s : switches)
    if (s.name == name) return s.key;
  return nullptr;
}

// ---- the audio output. Only the newest sound waits: it would cut an older one off anyway.
struct audioOut {
  audioDevice dev;
  std::mutex mu;
  std::condition_variable cv;
  std::optional<soundOut> pending;
  bool started = false;
  bool silentSaid = false;  // the task's own

  void loop() {
    for (;;) {
      soundOut s;
      {
        std::unique_lock lk(mu);
        cv.wait(lk, [this] { return pending.has_value(); });
        s = std::move(*pending);
        pending.reset();
      }
      // Without a device (Wine without sound, a server, a headset pulled out) this one stays
      // silent; the next sound tries again.
      if (!dev.present()) {
        silent("Keine Audio-Ausgabe gefunden: Töne bleiben stumm, bis eine da ist.");
      } else if (!dev.play(s)) {
        silent("Ton \"" + s.name + "\" fehlgeschlagen: Töne bleiben stumm, bis einer klappt.");
      } else {
        silentSaid = false;  // heard again: a later loss is said again
      }
    }
  }
  void silent(const std::string& why) {
    if (silentSaid) return;
    silentSaid = true;
    dev.say(why);
  }
};

}  // namespace

audioDevice systemAudio() {
  return {[] { return waveOutGetNumDevs() > 0; },
          [](const soundOut& s) {
            if (s.beep) return MessageBeep(s.beep) != FALSE;
            return !s.wav || PlaySoundW(reinterpret_cast<LPCWSTR>(s.wav->data()), nullptr,
                                        SND_MEMORY | SND_ASYNC | SND_NODEFAULT) != FALSE;
          },
          [](const std::string& why) { logf("%s\n", why.c_str()); }};
}

soundPlayer audioOutput(audioDevice dev) {
  // Shared with its task, which waits for sounds for the life of the process.
  auto out = std::make_shared<audioOut>();
  out->dev = std::move(dev);
  return [out](const soundOut& s) {
    std::lock_guard lk(out->mu);
    out->pending = s;
    if (!out->started) {
      out->started = true;
      goSafe("sound", [out] { out->loop(); });
    }
    out->cv.notify_one();
  };
}

void setSoundPlayer(soundPlayer p) {
  std::lock_guard lk(playerMu);
  player = std::move(p);
}

void playSoundOpt(const std::string& name, bool force) {
  Config c = getCfg();
  if (!force) {
    if (bool Config::*key = soundSwitch(name); key && !(c.*key)) return;
  }
  if (c.volume < 1) return;
  soundOut s;
  s.name = name;
  if (c.soundStyle == "windows") {
    bool alert = name == "error" || name == "remind" || name == "question" || name == "permission";
    s.beep = alert ? MB_ICONEXCLAMATION : MB_ICONASTERISK;
  } else {
    const std::vector<note>* tune = tuneFor(name);
    if (!tune) return;
    std::lock_guard lk(soundCacheMu);
    std::string& wav = soundCache[soundCacheKey(name, c.volume, c.soundStyle)];
    if (wav.empty()) {
      double level = double(c.volume) / 100 * (quietSound(name) ? 0.7 : 1.0);
      wav = makeTune(*tune, c.soundStyle, level);
    }
    s.wav = &wav;
  }
  soundPlayer p;
  {
    std::lock_guard lk(playerMu);
    p = player;
  }
  if (p) p(s);
}
