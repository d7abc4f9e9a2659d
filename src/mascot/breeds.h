// Mascot species: the built-in bodies and the extra species list of the team server.
#pragma once
#include <mutex>
#include <string>
#include <vector>

// One species.
struct petDef {
  std::string Key;     // 1..16 of a-z 0-9
  std::string Name;    // German display name, not empty
  std::string NameEn;  // may be empty
  std::string Fur;     // fur the wardrobe puts on with it; may be empty
  std::vector<std::string> Rows;  // 12 rows of 15 letters
};

// The built-in species in their order; "classic" and "pemmi" carry no rows of their own here.
const std::vector<petDef>& builtinPets();
// Guards the accepted remote list.
extern std::mutex petsMu;

// The built-in list followed by the remote entries whose key is no built-in key.
std::vector<petDef> allPets();

// The 12 body rows of that species ("." is empty); the classic body when nothing else has it.
std::vector<std::string> speciesRows(const std::string& key);
// The same rows, kept for the last key asked until a species source changes (drawings read them
// every frame). GUI thread.
const std::vector<std::string>& speciesRowsOf(const std::string& key);
// A source of species rows changed (the remote list, the item database): kept rows are read anew.
void speciesChanged();
// The species' display name in the interface language; "Klassik" when unknown.
std::string speciesName(const std::string& key);

// Key 1..16 of a-z 0-9, a name, exactly 12 rows of exactly 15 letters of ".#Dwpkyro".
bool validPet(const std::string& key, const std::string& name, const std::string& nameEn, const std::string& fur,
              const std::vector<std::string>& rows);
// Takes a "pets.json" document: false (list unchanged) when it does not parse, else the first 100
// valid entries replace the remote list.
bool setRemotePets(const std::string& data);

// Config folder + "\pets.json".
std::string petsCachePath();
// Reads the cache into the remote list (a missing or bad file changes nothing).
void loadPetsCache();
// One download from the team server: a 200 body of at most 256 KiB that setRemotePets accepts is
// taken and cached. True when the list was replaced.
bool fetchPets();

// The task "pets": cache, then a download after 8 s and every 24 hours. Never returns.
void petsLoop();
