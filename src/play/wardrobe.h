// The user's own fur design as the play state holds it.
#pragma once
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

struct Config;

// The user's own fur design: colours as "RRGGBB" (a leading "#" allowed) and a pattern key.
struct furCustom {
  std::string c1, c2, pat, c3;  // main, belly, pattern key, pattern colour
  bool operator==(const furCustom&) const = default;
};

// The design under "custom" of a play state object; none when there is no such object.
std::optional<furCustom> furCustomIn(const nlohmann::json& st);
// Only the custom fur of the configuration's play state (the mascot asks on every frame).
std::optional<furCustom> customFurOf(const Config& c);
