// The play state as the program stores it: the keys it knows, each of its own type and within
// bounds, read out of the service's JSON and written back as a fresh object. Nothing of the
// service's document is stored as it came, so config.json never holds more than this record.
#pragma once
#include <cstddef>

#include <nlohmann/json.hpp>

// Bounds of the stored record.
inline constexpr size_t kStateListMax = 1000;   // elements of any list
inline constexpr size_t kStateTextMax = 1000;   // code points of any text
inline constexpr size_t kStateMapMax = 1000;    // members of a text map
inline constexpr size_t kStateExtraMax = 16;    // unknown keys per object, and only plain values

// The stored form of a play state object: known keys of the right type, bounded; unknown keys
// only while plain (number, true/false, short text) and few. Not an object: null.
nlohmann::json playStateRecord(const nlohmann::json& state);
