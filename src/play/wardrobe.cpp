/*
 * Reads the user's custom fur design from the "custom" object of a play state, and yields none
 * when the state or that entry is not an object.
 */
#include "play/wardrobe.h"

#include "base/config.h"
#include "base/jsonin.h"

std::optional<furCustom> furCustomIn(const nlohmann::json& st) {
  if (!st.is_object()) return std::nullopt;
  auto o = st.find("custom");
  if (o == st.end() || !o->is_object()) return std::nullopt;
  return furCustom{jsonText(*o, "c1"), jsonText(*o, "c2"), jsonText(*o, "pat"), jsonText(*o, "c3")};
}

std::optional<furCustom> customFurOf(const Config& c) { return furCustomIn(*c.playState); }
