/*
 * Turns sound names into WAV bytes in memory. tuneFor finds a name's notes in a fixed table, and
 * makeTune walks those notes sample by sample, taking each sample's waveform from voice and its
 * loudness from envelope, then puts a 44-byte PCM header in front of the 16-bit samples. The style
 * string picks the branch in voice, envelope and makeTune alike, so an unknown style gets the
 * default waveform and envelope.
 */
#include "win/tunes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

namespace {

// Built once, on the first call, as a function-local static; std::less<> lets find take a
// string_view without building a std::string.
const std::map<std::string, std::vector<note>, std::less<>>& tuneTable() {
  // Each note is frequency, duration and an optional glide target: {500, 140, 900} slides from 500
  // to 900 Hz over 140 ms, and a frequency of 0 is a rest.
  static const std::map<std::string, std::vector<note>, std::less<>> t{
      {"done", {{1047, 90}, {1319, 90}, {1568, 160}}},
      {"permission", {{880, 120}, {0, 40}, {1175, 180}}},
      {"question", {{784, 110}, {1047, 170}}},
      {"oops", {{523, 90}, {392, 160}}},
      {"error", {{440, 120}, {330, 120}, {262, 200}}},
      {"achievement", {{784, 80}, {988, 80}, {1175, 80}, {1568, 240}}},
      {"visit", {{988, 160}, {0, 30}, {784, 220}}},
      {"remind", {{1175, 90}, {0, 60}, {1175, 90}}},
      {"hello", {{659, 90}, {880, 140}}},
      {"poke", {{500, 140, 900}}},
      {"pet", {{220, 70}, {0, 20}, {230, 70}, {0, 20}, {220, 90}}},
      {"feed", {{300, 50}, {0, 40}, {280, 50}, {0, 40}, {320, 60}}},
      {"throw", {{400, 260, 1400}}},
      {"land", {{180, 120, 90}}},
      {"walk", {{700, 50}, {0, 70}, {760, 50}}},
      {"rocket", {{500, 420, 1800}}},
      {"boom", {{140, 90, 60}, {0, 20}, {110, 160, 50}}},
  };
  return t;
}

// Little-endian, low byte first, as the RIFF header and the PCM samples need.
void put16(std::string& b, uint16_t v) {
  b.push_back(char(v & 0xFF));
  b.push_back(char(v >> 8));
}

void put32(std::string& b, uint32_t v) {
  put16(b, uint16_t(v & 0xFFFF));
  put16(b, uint16_t(v >> 16));
}

}  // namespace

const std::vector<note>* tuneFor(std::string_view name) {
  auto it = tuneTable().find(name);
  return it == tuneTable().end() ? nullptr : &it->second;
}

bool quietSound(std::string_view name) {
  for (std::string_view q : {"poke", "pet", "feed", "throw", "land", "walk"})
    if (q == name) return true;
  return false;
}

// For example "done", 80, "soft" gives "done:80:soft".
std::string soundCacheKey(std::string_view name, int64_t volume, std::string_view style) {
  std::string k(name);
  k += ':';
  k += std::to_string(volume);
  k += ':';
  k += style;
  return k;
}

double voice(std::string_view style, double f, double t, double) {
  double p = 2 * std::numbers::pi * f * t;
  if (style == "retro") return std::sin(p) >= 0 ? 0.55 : -0.55;
  if (style == "soft") return 0.8 * std::sin(p) + 0.25 * std::sin(0.5 * p);
  if (style == "bells") return 0.6 * std::sin(p) + 0.25 * std::sin(2.76 * p) + 0.12 * std::sin(5.4 * p);
  if (style == "kalimba") return 0.75 * std::sin(p) + 0.3 * std::sin(3 * p) * std::exp(-12 * t);
  if (style == "synth")
    return 0.5 * std::sin(p) + 0.25 * std::sin(2 * p) + 0.15 * std::sin(3 * p) + 0.1 * std::sin(4 * p);
  return 0.75 * std::sin(p) + 0.25 * std::sin(2 * p);  // cute, bubbles, minimal and anything else
}

// The shared attack rises linearly over 0.006 * rate samples, which is 132.3 at 22,050 Hz, so it
// reaches 1 at sample 133. d is the progress through the note and is 0 for an empty note, so there
// is no division by zero.
double envelope(std::string_view style, int64_t j, int64_t n, double rate) {
  double a = std::min(1.0, double(j) / (0.006 * rate));
  double d = n > 0 ? double(j) / double(n) : 0;
  if (style == "retro") return a * (1 - 0.6 * d);
  if (style == "soft") return std::min(1.0, double(j) / (0.02 * rate)) * std::exp(-2.2 * d);
  if (style == "bells") return a * std::exp(-2 * d);
  if (style == "kalimba") return a * std::exp(-5 * d);
  if (style == "minimal") return a * std::exp(-6 * d);
  return a * std::exp(-3.2 * d);
}

std::string makeTune(const std::vector<note>& notes, std::string_view style, double level) {
  std::vector<note> tune = notes;
  // Minimal keeps a single 70 ms note: the first one with a frequency, or the first entry when
  // every entry is a rest.
  if (style == "minimal" && !tune.empty()) {
    auto first = std::find_if(tune.begin(), tune.end(), [](const note& n) { return n.freq > 0; });
    note only = first == tune.end() ? tune.front() : *first;
    only.ms = 70;
    tune = {only};
  }
  std::vector<int16_t> samples;
  double sum = 0;  // the phase in cycles runs through the whole tune, so glides stay continuous
  for (const note& nt : tune) {
    double ms = nt.ms;
    if (style == "bells" && nt.freq > 0) ms *= 1.5;
    // The count truncates: 90 ms gives 1,984.5, so the note gets 1,984 samples.
    auto n = int64_t(ms * tuneRate / 1000);
    for (int64_t j = 0; j < n; j++) {
      if (nt.freq <= 0) {
        samples.push_back(0);
        continue;
      }
      double e = double(j) / double(n);
      double f = nt.freq;
      // A glide overrides the bubbles rise, which goes from 60 % to 100 % of the frequency along a
      // square-root curve.
      if (nt.glide > 0)
        f = nt.freq + (nt.glide - nt.freq) * e;
      else if (style == "bubbles")
        f = nt.freq * (0.6 + 0.4 * std::sqrt(e));
      double env = envelope(style, j, n, tuneRate);
      // sum counts cycles. Passing sum / f as t makes voice's phase 2π·f·t equal 2π·sum, which
      // stays continuous when f changes from one sample to the next.
      sum += f / tuneRate;
      double v = voice(style, f, sum / f, e) * env * 13000 * level;
      // The peak is 13000 * level times the voice's own factor; the clamp keeps the cast to
      // int16_t in range.
      samples.push_back(int16_t(std::clamp(std::trunc(v), -32768.0, 32767.0)));
    }
  }
  // Two bytes per mono 16-bit sample. The RIFF size field below is 36 + data, the file length
  // minus its first 8 bytes.
  auto data = uint32_t(2 * samples.size());
  std::string b;
  b.reserve(44 + data);
  b += "RIFF";
  put32(b, 36 + data);
  b += "WAVEfmt ";
  put32(b, 16);
  put16(b, 1);  // PCM
  put16(b, 1);  // mono
  put32(b, tuneRate);
  put32(b, tuneRate * 2);
  put16(b, 2);
  put16(b, 16);
  b += "data";
  put32(b, data);
  for (int16_t s : samples) put16(b, uint16_t(s));
  return b;
}
