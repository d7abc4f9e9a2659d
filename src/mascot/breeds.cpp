/*
 * Keeps the mascot's species list: a fixed built-in table whose body rows come from the item-art
 * body templates, plus a remote list from the team server that is validated, cached in the config
 * folder and guarded by petsMu. speciesRows resolves a key through classic, pemmi, the combined
 * list and the item database, and falls back to the classic body. speciesRowsOf keeps that answer
 * for one key until speciesChanged bumps a generation counter. setRemotePets swaps in a new list
 * under the lock and then bumps that counter. petsLoop reads the cache first, then downloads once
 * a day.
 */
#include "mascot/breeds.h"

#include <windows.h>

#include <atomic>
#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>

#include "base/config.h"
#include "base/files.h"
#include "win/http.h"
#include "base/i18n.h"
#include "base/jsonin.h"
#include "win/mailbox.h"
#include "win/win32.h"
#include "bridge/oauth.h"
#include "bridge/state.h"
#include "play/itemsdb.h"
#include "itemart/bodies.h"

// Guards only remotePets; builtinPets needs no lock because its function-local static is built
// once.
std::mutex petsMu;

namespace {

// Replaced only by setRemotePets; readers copy entries out while holding petsMu.
std::vector<petDef> remotePets;  // petsMu

// Counts accepted entries: invalid ones are skipped and do not use up the 100.
constexpr size_t maxRemotePets = 100;
// 256 KiB, handed to httpDo as the body limit.
constexpr size_t maxPetsBytes = 262144;
constexpr int petsTimeoutMs = 20000;
// Longest display name shown; the pickers cut what is still too wide.
constexpr int maxNameChars = 40;

// Rows of the item-art body table; none when that body is not drawn yet.
std::vector<std::string> bodyRows(const std::string& key) {
  const auto& t = itemart::bodyTpls();
  auto it = t.find(key);
  return it == t.end() ? std::vector<std::string>{} : it->second;
}

const std::vector<std::string>& classicRows() {
  // Built on first use; if no "classic" template exists, this stays empty for the rest of the run.
  static const std::vector<std::string> r = bodyRows("classic");
  return r;
}

// A remote name as one line of printable text.
std::string displayName(const std::string& s) {
  std::string t = s;
  // Control characters and DEL become spaces before oneLine limits the text to maxNameChars.
  for (char& ch : t)
    if ((unsigned char)ch < 0x20 || ch == 0x7F) ch = ' ';
  return oneLine(t, maxNameChars);
}

}  // namespace

const std::vector<petDef>& builtinPets() {
  static const std::vector<petDef> list = [] {
    struct row {
      const char *key, *name, *nameEn, *fur;
    };
    static const row table[] = {
        {"classic", "Klassik", "Classic", "orange"},
        {"pemmi", "Pemmi (Brelvo)", "Pemmi (Brelvo)", "brelvo"},
        {"cat", "Katze", "Cat", "tiger"},
        {"bunny", "Hase", "Bunny", "snow"},
        {"bear", "Bär", "Bear", "choco"},
        {"frog", "Frosch", "Frog", "lime"},
        {"ghost", "Geist", "Ghost", "snow"},
        {"robot", "Roboter", "Robot", "blue"},
        {"slime", "Schleim", "Slime", "mint"},
        {"owl", "Eule", "Owl", "choco"},
        {"penguin", "Pinguin", "Penguin", "night"},
        {"fox", "Fuchs", "Fox", "orange"},
        {"dino", "Dino", "Dino", "lime"},
        {"alien", "Alien", "Alien", "mint"},
        {"octopus", "Krake", "Octopus", "lilac"},
        {"chick", "Küken", "Chick", "gold"},
        {"pig", "Schwein", "Pig", "pink"},
        {"mushroom", "Pilz", "Mushroom", "cherry"},
        // The world species of the item code.
        {"phoenix", "Phönix", "Phoenix", "sunset"},
        {"griffin", "Greif", "Griffin", "honey"},
        {"polarbear", "Eisbär", "Polar bear", "snow"},
        {"mech", "Mech", "Mech", "slate"},
        {"emperor", "Kaiserpinguin", "Emperor penguin", "night"},
        {"arcticfox", "Polarfuchs", "Arctic fox", "snow"},
        {"snowowl", "Schneeeule", "Snowy owl", "snow"},
        {"yeti", "Yeti", "Yeti", "blue"},
    };
    std::vector<petDef> out;
    for (const row& r : table) {
      petDef p{r.key, r.name, r.nameEn, r.fur, {}};
      // classic and pemmi are answered by speciesRows itself.
      if (p.Key != "classic" && p.Key != "pemmi") p.Rows = bodyRows(p.Key);
      out.push_back(std::move(p));
    }
    return out;
  }();
  return list;
}

std::vector<petDef> allPets() {
  const auto& b = builtinPets();
  std::vector<petDef> out = b;
  std::lock_guard lk(petsMu);
  for (const petDef& p : remotePets) {
    bool builtin = false;
    // A remote entry whose key is a built-in key is hidden; with 26 built-ins and at most 100
    // remote entries the scan stays small.
    for (const petDef& q : b) builtin = builtin || q.Key == p.Key;
    if (!builtin) out.push_back(p);
  }
  return out;
}

namespace {

// The first entry of allPets with that key, found without copying the list.
std::optional<petDef> findPet(const std::string& key) {
  const auto& b = builtinPets();
  // Built-ins are searched first and without the lock, so a built-in key always wins; the copy
  // returned lets the lock go before the caller uses it.
  for (const petDef& p : b)
    if (p.Key == key) return p;
  std::lock_guard lk(petsMu);
  for (const petDef& p : remotePets)
    if (p.Key == key) return p;
  return std::nullopt;
}

}  // namespace

std::vector<std::string> speciesRows(const std::string& key) {
  if (key.empty() || key == "classic") return classicRows();
  if (key == "pemmi") {
    auto r = bodyRows("pemmi");
    // pemmi uses only its template, and only when it has exactly 12 rows; the remote list is never
    // asked.
    return r.size() == 12 ? r : classicRows();
  }
  // A found entry without 12 rows falls through to the database; a same-key remote entry behind a
  // built-in is not tried.
  if (auto p = findPet(key); p && p->Rows.size() == 12) return p->Rows;
  if (auto db = dbSpeciesRows(key); db.size() == 12) return db;
  return classicRows();
}

namespace {
// Starts at 1 while keptGen starts at 0, so the first speciesRowsOf call always computes.
std::atomic<uint64_t> speciesGen{1};
}  // namespace

void speciesChanged() { speciesGen++; }

const std::vector<std::string>& speciesRowsOf(const std::string& key) {
  // These statics have no lock, so all calls must come from one thread; the returned reference
  // changes when the key or the generation changes.
  static std::string keptKey;
  static uint64_t keptGen = 0;
  static std::vector<std::string> kept;
  uint64_t gen = speciesGen.load();
  if (gen != keptGen || key != keptKey) {
    kept = speciesRows(key);
    keptKey = key;
    keptGen = gen;
  }
  return kept;
}

std::string speciesName(const std::string& key) {
  bool en = uiEnglish.load();
  if (auto p = findPet(key)) return displayName(en && !p->NameEn.empty() ? p->NameEn : p->Name);
  std::string de, enName;
  // Database names do not pass through displayName.
  if (dbSpeciesNames(key, de, enName)) return en && !enName.empty() ? enName : de;
  return L("Klassik");
}

bool validPet(const std::string& key, const std::string& name, const std::string&, const std::string&,
              const std::vector<std::string>& rows) {
  if (key.empty() || key.size() > 16) return false;
  for (char ch : key)
    if (!((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9'))) return false;
  // nameEn and fur are not checked; they may be anything.
  if (name.empty() || rows.size() != 12) return false;
  for (const std::string& r : rows) {
    if (r.size() != 15) return false;
    for (char ch : r)
      if (std::string_view(".#Dwpkyro").find(ch) == std::string_view::npos) return false;
  }
  return true;
}

bool setRemotePets(const std::string& data) {
  using nlohmann::json;
  json doc = parseJsonIn(data, "pets list");
  if (doc.is_discarded() || !doc.is_object()) return false;
  std::vector<petDef> list;
  auto it = doc.find("pets");
  // A missing or null "pets" gives an empty list, which still replaces the remote list and returns
  // true.
  if (it != doc.end() && !it->is_null()) {
    if (!it->is_array()) return false;
    for (const json& e : *it) {
      if (list.size() >= maxRemotePets) break;
      if (!e.is_object()) continue;
      // An absent or null field leaves the string empty and passes; a non-string drops the entry.
      // An empty key or name then fails validPet.
      auto text = [&](const char* k, std::string& out) {
        auto f = e.find(k);
        if (f == e.end() || f->is_null()) return true;
        if (!f->is_string()) return false;
        out = f->get<std::string>();
        return true;
      };
      petDef p;
      if (!text("key", p.Key) || !text("name", p.Name) || !text("nameEn", p.NameEn) || !text("fur", p.Fur)) continue;
      auto rows = e.find("rows");
      bool rowsOk = rows != e.end() && rows->is_array();
      if (rowsOk)
        for (const json& r : *rows) {
          if (!r.is_string()) {
            rowsOk = false;
            break;
          }
          p.Rows.push_back(r.get<std::string>());
        }
      if (!rowsOk || !validPet(p.Key, p.Name, p.NameEn, p.Fur, p.Rows)) continue;
      list.push_back(std::move(p));
    }
  }
  {
    std::lock_guard lk(petsMu);
    // The old list ends up in list and is destroyed at return, after the lock is released.
    remotePets.swap(list);
  }
  // Bumped after the swap, so the next speciesRowsOf reads rows from the new list.
  speciesChanged();
  return true;
}

std::string petsCachePath() { return configDir() + "\\pets.json"; }

void loadPetsCache() {
  // An unreadable file does nothing; a rejected document leaves the list unchanged.
  if (auto data = readWholeFile(petsCachePath())) setRemotePets(*data);
}

bool fetchPets() {
  HttpRequest req;
  req.url = teamServer() + "/pets.json";
  req.timeoutMs = petsTimeoutMs;
  // A longer body would be cut and no longer parse: it is refused whole instead.
  req.maxBytes = maxPetsBytes;
  HttpResponse r = httpDo(req);
  // Any failure keeps both the current list and the cached file.
  if (!r.ok() || r.status != 200 || r.body.empty()) return false;
  // The body is parsed before it is written, so the cache only receives a document that
  // setRemotePets accepted.
  if (!setRemotePets(r.body)) return false;
  CreateDirectoryW(u16(configDir()).c_str(), nullptr);
  replaceFileOK(petsCachePath(), r.body);
  // The species pickers repaint with the new list.
  onGUI([] {
    if (settingsHwnd) InvalidateRect(settingsHwnd, nullptr, FALSE);
  });
  return true;
}

void petsLoop() {
  loadPetsCache();
  // The first download comes 8 s after the cache; a failed fetch waits the full 24 hours.
  std::this_thread::sleep_for(std::chrono::seconds(8));
  for (;;) {
    fetchPets();
    std::this_thread::sleep_for(std::chrono::hours(24));
  }
}
