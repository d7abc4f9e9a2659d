// Small item and clock fixtures shared by the item-art tests.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "itemart/db.h"
#include "itemart/render.h"

namespace itemfix {

using namespace itemart;

// An item of a slot drawn by template tpl, with a four-colour palette unless one is given.
inline Item item(std::string slot, std::string tpl, std::vector<std::string> anim = {},
                 std::vector<uint32_t> pal = {0x3C78DC, 0xE04650, 0x5AD06A, 0xFAC83C}) {
  Item it;
  it.ID = slot + ":" + tpl;
  it.Slot = std::move(slot);
  it.Draw.Tpl = std::move(tpl);
  it.Anim.names = std::move(anim);
  it.pal = std::move(pal);
  return it;
}

// An item with only animation names and a three-colour palette, for the effect tests.
inline Item fxItem(std::vector<std::string> anim, std::string id = "aura:test") {
  Item it;
  it.ID = std::move(id);
  it.Anim.names = std::move(anim);
  it.pal = {0x3C78DC, 0xE04650, 0x5AD06A};
  return it;
}

// The effect state at time t; burst 99 means no celebration is running.
inline Env at(double t, bool moving = false, bool left = false, double burst = 99) {
  Env e;
  e.T = t;
  e.Moving = moving;
  e.Left = left;
  e.Burst = burst;
  return e;
}

// A filled w x h rectangle of one colour.
inline std::vector<P> block(int64_t x0, int64_t y0, int64_t w, int64_t h, uint32_t c = 0x808080) {
  std::vector<P> px;
  for (int64_t y = y0; y < y0 + h; ++y)
    for (int64_t x = x0; x < x0 + w; ++x) px.push_back({x, y, c});
  return px;
}

// The places of a pixel list, in its order.
inline std::vector<std::pair<int64_t, int64_t>> cells(const std::vector<P>& px) {
  std::vector<std::pair<int64_t, int64_t>> out;
  for (const auto& p : px) out.push_back({p.X, p.Y});
  return out;
}

}  // namespace itemfix
