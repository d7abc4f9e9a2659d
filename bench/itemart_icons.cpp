// Item icons: every item of the built-in catalogue drawn as its 26 x 24 icon, as the hub's shop and
// wardrobe pages would draw them, and one animated room piece per frame. Builds for the host too
// (only itemart):
//   g++ -std=c++20 -O2 -Isrc bench/itemart_icons.cpp src/itemart/*.cpp -DORVISK_ITEMS_JSON='"'$PWD/data/items.json'"'
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "itemart/catalog_data.h"
#include "itemart/compose.h"
#include "itemart/room.h"

using namespace itemart;

namespace {

double nowUs() {
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

int main() {
  auto parsed = Parse(CatalogDoc());
  if (!parsed.db) {
    std::printf("catalogue does not parse: %s\n", parsed.err.c_str());
    return 1;
  }
  const DB& db = *parsed.db;
  size_t sink = 0;
  const int rounds = 5;
  // Still icons (t = 0), all items, several rounds; the slowest slot is reported too.
  std::map<std::string, double> slotUs;
  std::map<std::string, int> slotN;
  double worst = 0;
  std::string worstID;
  double start = nowUs();
  for (int r = 0; r < rounds; ++r)
    for (const Item& it : db.Items) {
      double t0 = nowUs();
      sink += RenderIcon(it, 0).size();
      double d = nowUs() - t0;
      slotUs[it.Slot] += d;
      slotN[it.Slot]++;
      if (d > worst) worst = d, worstID = it.ID;
    }
  double total = nowUs() - start;
  const double perIcon = total / double(rounds * db.Items.size());
  std::printf("icons of all %zu items: %.1f ms per pass, %.1f us per icon (slowest %s: %.1f us)\n", db.Items.size(),
              total / rounds / 1000, perIcon, worstID.c_str(), worst);
  for (const auto& [slot, us] : slotUs) std::printf("  %-8s %6.1f us per icon\n", slot.c_str(), us / slotN[slot]);
  std::printf("a hub page of 60 icons: %.2f ms\n", 60 * perIcon / 1000);

  // Animated icons: the first 60 items redrawn at 30 frames a second.
  const int frames = 300;
  start = nowUs();
  for (int f = 0; f < frames; ++f)
    for (size_t i = 0; i < std::min<size_t>(60, db.Items.size()); ++i) sink += RenderIcon(db.Items[i], f / 30.0).size();
  std::printf("animated page of 60 icons: %.2f ms per frame\n", (nowUs() - start) / frames / 1000);

  // A furnished room: every room item drawn once per frame.
  const auto& rooms = db.BySlot("room");
  start = nowUs();
  for (int f = 0; f < frames; ++f)
    for (const Item* it : rooms) sink += RenderRoom(it, 4, f / 30.0).px.size();
  std::printf("all %zu room pieces: %.1f us per frame\n", rooms.size(), (nowUs() - start) / frames);
  std::printf("(checksum %zu)\n", sink);
  return 0;
}
