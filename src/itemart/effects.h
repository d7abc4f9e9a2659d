// Effect clock and day-night tint, and the names of the effects that act on an item's pixels.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace itemart {

// Hour of day (0 <= hour < 24) at animation time t. The package reads no clock itself: the
// catalogue loader replaces this once, before parsing, with the local wall clock. Until then a
// demo day runs from 10:00 at t = 0, three hours per second.
using hourFn = double (*)(double t);
extern hourFn HourFunc;
double demoHour(double t);

// How far into the night the hour is (0..1); full night from 21:00 to 5:00, two-hour ramps.
double nightFactor(double h);
// How close the hour is to dawn (6:30) or dusk (19:30), 0..1 within 1.5 hours of either.
double duskFactor(double h);
// The colour as it looks at that hour.
uint32_t dayTint(uint32_t c, double h);

// 3x3 hue rotation, row-major: row r weighs red, green and blue into output channel r.
using mat3 = std::array<double, 9>;
mat3 hueMat(double deg);
uint32_t applyMat(const mat3& m, uint32_t c);

template <size_t N>
struct nameSet {
  std::array<std::string_view, N> names;
  constexpr bool contains(std::string_view s) const {
    for (auto n : names)
      if (n == s) return true;
    return false;
  }
};

// Effects that change an item's own pixels.
inline constexpr nameSet<10> pixelFXNames{{"hologram", "pixelstorm", "crown_jewels", "liquid", "daynight",
                                           "color_cycle", "wings_flap", "cape_wind", "flame", "lightning"}};
// Effects drawn around the body.
inline constexpr nameSet<21> surroundFXNames{
    {"orbit", "butterflies", "snow", "rain", "leaves", "petals", "starfield", "pulse_ring", "ghost_trail",
     "confetti_burst", "music_notes", "hearts_float", "bubbles", "shadow_clone", "portal", "aurora_borealis",
     "galaxy_swirl", "feathers", "jewel_beams", "light_rays", "heartbeat"}};

}  // namespace itemart
