// Synthesised sounds: the one entry point, its switches and cache, and the audio output.
#pragma once
#include <functional>
#include <string>

// Plays the sound of that name unless the settings silence it (force skips the per-sound
// switches, not the volume). Any thread; never waits for the audio device.
void playSoundOpt(const std::string& name, bool force);

// What reaches the audio output: a rendered WAV file (kept by the cache for the life of the
// process) or, in the style "windows", a system message beep (MB_ICONEXCLAMATION or MB_ICONASTERISK).
struct soundOut {
  std::string name;
  const std::string* wav = nullptr;
  unsigned beep = 0;
};
using soundPlayer = std::function<void(const soundOut&)>;
// Where sounds go. Until the program installs the audio output at start-up nothing is played, so
// a test is never heard unless it installs a player of its own.
void setSoundPlayer(soundPlayer p);
// The device under the audio output: whether one is there now, and playing one sound (false: it
// failed). Tests put in their own.
struct audioDevice {
  std::function<bool()> present;
  std::function<bool(const soundOut&)> play;
  std::function<void(const std::string&)> say;  // the log
};
audioDevice systemAudio();
// The audio output: a background task plays each sound, so neither opening the device nor a slow
// driver holds up the caller. Each sound tries the device again (a headset plugged back in, a
// device that appears after start); a missing or failing device is logged once, until a sound
// plays again.
soundPlayer audioOutput(audioDevice dev = systemAudio());
