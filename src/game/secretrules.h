// The rules that discover the game's secrets, on given keys, points and times, so that they are
// tested without a hook, a window or a clock.
#pragma once
#include <chrono>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "mascot/worldmon.h"

using secretTime = std::chrono::steady_clock::time_point;

// A secret found: its kind and the fields of its claim (null for none).
struct secretFind {
  std::string kind;
  nlohmann::json fields;
};

// The key a claim is remembered under: kind, then ":" word, then ":" time when they are texts.
std::string secretKeyOf(const std::string& kind, const nlohmann::json& fields);
// Whether key is one of the comma-separated claimed keys.
bool secretClaimed(const std::string& claims, const std::string& key);
// claims with key appended, joined with ",", no comma at either end.
std::string secretClaimsWith(const std::string& claims, const std::string& key);

// Keys from the secret hook: the Konami sequence among the last ten, words among the last 16
// letters (kept nowhere else, never logged).
struct keyWatch {
  int keys[12] = {};
  int64_t count = 0;
  std::string typed;
  std::vector<secretFind> key(int vk);
};

// Pokes: 20 within 5 s.
struct pokeWatch {
  secretTime times[24] = {};
  int64_t count = 0;
  std::optional<secretFind> poke(secretTime now);
};

// Dragging the mascot: full turns, shakes and the four corners of monitor work areas.
struct dragWatch {
  bool hasPrev = false;
  int prevX = 0, prevY = 0;
  secretTime prevAt{};
  double turn = 0;  // radians turned since the last full turn
  bool hasDir = false;
  int dirX = 0, dirY = 0;
  int streak = 0;  // full turns in this drag
  secretTime streakStart{};
  int64_t total = 0;  // lifetime turns; loaded from the stored count on first use
  secretTime shakes[6] = {};
  int64_t shakeCount = 0;
  int shakeDir = 0;
  bool shook = false;
  secretTime lastShake{};
  std::optional<secretTime> corners[4];

  struct step {
    std::vector<secretFind> finds;
    bool dizzy = false;     // a tenth lifetime turn: the mascot says so
    bool shake = false;     // one shake counted
    int64_t storeSpins = 0; // the lifetime count to store (a tenth turn), else 0
  };
  // One cursor position while the mascot is held; mons are the monitors (empty: no corners),
  // scale the display scale, storedSpins the saved lifetime count.
  step track(int x, int y, secretTime now, const std::vector<monRect>& mons, double scale, int64_t storedSpins);
};

// Full moon within 1.2 days, by the synodic month from the new moon of 2000-01-06 18:14 UTC.
bool fullMoonAt(std::chrono::system_clock::time_point t);
// One of the eight moon phase icons, new moon first.
std::string moonPhaseIcon(std::chrono::system_clock::time_point t);
// "03:33" or "00:00" when the local time reads so (the petting secret), else "".
std::string petAtTime(const std::tm& local);
// From the minute 23:59 on 31 December to the minute 00:10 on 1 January.
bool newYearWindow(const std::tm& local);
