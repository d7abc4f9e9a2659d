// The synthesised sounds: the tune table, the styles' waveforms and envelopes, and the rendering
// of a tune into a WAV file in memory (22,050 Hz, mono, 16 bit). No audio file ships.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct note {
  double freq = 0;   // Hz; 0 is a rest
  double ms = 0;     // duration
  double glide = 0;  // Hz reached at the note's end; 0 for none
};

constexpr int tuneRate = 22050;

// The tune of a sound name; nullptr when there is none.
const std::vector<note>* tuneFor(std::string_view name);
// The mascot's own small noises play at 70 % of the level.
bool quietSound(std::string_view name);
// The cache key of a rendering: name ":" volume ":" style.
std::string soundCacheKey(std::string_view name, int64_t volume, std::string_view style);

// The sample of a style's waveform before its envelope; t is the running phase time (phase = 2π·f·t).
double voice(std::string_view style, double f, double t, double progress);
// The style's loudness at sample j of a note of n samples.
double envelope(std::string_view style, int64_t j, int64_t n, double rate);
// The whole tune as a WAV file at linear gain level (0..1).
std::string makeTune(const std::vector<note>& notes, std::string_view style, double level);
