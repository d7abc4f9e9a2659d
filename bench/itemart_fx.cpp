// Item-art effects for one frame of a fully dressed mascot: the body effects of species and fur, the
// pixel effects of every worn item (front and back) and their surround particles, as a walker painting
// at 30 fps would run them. Builds for the host too (only itemart):
//   g++ -std=c++20 -O2 -Isrc bench/itemart_fx.cpp src/itemart/*.cpp -DORVISK_ITEMS_JSON='"'$PWD/data/items.json'"'
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "itemart/bodies.h"
#include "itemart/fx.h"

using namespace itemart;

namespace {

Item worn(const std::string& id, std::vector<std::string> anim) {
  Item it;
  it.ID = id;
  it.Anim.names = std::move(anim);
  it.pal = {0x3C78DC, 0xE04650, 0x5AD06A};
  return it;
}

// Roughly the pixels a hat, a cape or a pair of wings contribute.
std::vector<P> itemPixels(int64_t x0, int64_t y0, int w, int h) {
  std::vector<P> px;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) px.push_back({x0 + x, y0 + y, 0x808080});
  return px;
}

}  // namespace

int main() {
  // The heaviest mix the catalogue allows: several effects on every slot at once.
  const Item species = worn("species:phoenix", {"flame", "orbit"});
  const Item fur = worn("fur:galaxy", {"color_cycle", "starfield"});
  const Item aura = worn("aura:storm", {"lightning", "portal", "pulse_ring"});
  const Item trail = worn("trail:comet", {"sparkle", "confetti_burst"});
  const Item head = worn("head:crown", {"crown_jewels", "light_rays"});
  const Item face = worn("face:visor", {"hologram"});
  const Item neck = worn("neck:scarf", {"liquid", "snow"});
  const Item back = worn("back:wings", {"wings_flap", "feathers", "shadow_clone"});
  const Item emote = worn("emote:notes", {"pixelstorm", "music_notes"});
  const Item* items[] = {&aura, &trail, &head, &face, &neck, &back, &emote};

  const auto& rows = bodyTpls().at("pemmi");
  const int frames = 3000;
  size_t sink = 0;
  auto start = std::chrono::steady_clock::now();
  for (int f = 0; f < frames; ++f) {
    Env env;
    env.Body = &rows;
    env.T = f / 30.0;
    env.Moving = (f / 90) % 2 == 1;
    env.Burst = 0.5;
    for (const Item* body : {&species, &fur}) {
      auto fx = BodyFX(body, env);
      sink += fx.back.size() + fx.front.size();
    }
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 15; ++x) sink += bodyColorFX(fur, x, y, 0xF0A04B, env.T) & 1;
    for (const Item* it : items) {
      auto front = itemPixels(3, -4, 9, 4), behind = itemPixels(-5, 2, 25, 7);
      pixelFX(*it, front, env, false);
      pixelFX(*it, behind, env, true);
      surroundFX(*it, behind, front, bodyBox, &rows, {}, env);
      sink += front.size() + behind.size();
    }
  }
  double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / frames;
  std::printf("item-art effects of a fully dressed mascot: %.1f us per frame (%.2f%% of a 33.3 ms frame)\n", us,
              us / 333.33);
  std::printf("(checksum %zu)\n", sink);
  return 0;
}
