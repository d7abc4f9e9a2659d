// The daily surprise hat and the collection album it fills.
#pragma once
#include <string>

struct Config;

// Once per local day, maybe a surprise hat (every 240 ticks).
void rollSurprise();

// The hat key is in the album (`collected`, comma-separated).
bool hasCollected(const std::string& key, const Config& c);

// What one day's roll did to the record.
struct surpriseRoll {
  bool rolled = false;  // the day had not been rolled yet
  bool hit = false;     // a hat was picked
  bool isNew = false;   // it was not in the album before
  std::string name;     // the hat's German name
};
// The roll of day today on the live record: draw 0..99 (a hat below 20), hat an index into the
// built-in hat table. A day already rolled changes nothing. The caller holds cfgMu.
surpriseRoll takeSurprise(Config& c, const std::string& today, int draw, size_t hat);
