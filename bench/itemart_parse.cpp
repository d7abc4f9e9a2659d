// Parse of the built-in catalogue as embedded in the program, and of a generated one of about its size.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "itemart/catalog_data.h"
#include "itemart/db.h"

namespace {

// Secret items carry a hint, some others an unlock rule, as in the built-in catalogue.
std::string extra(int n) {
  // Checked before the unlock rule, so an n divisible by both 17 and 23 (391, say) gets only the
  // secret fields. The trailing comma is there because the result is spliced in just before
  // "draw".
  if (n % 17 == 0) return R"("secret":true,"hint":{"de":"Ein kleiner Hinweis","en":"A small hint"},)";
  // The level runs from 2 to 71 as n % 70 wraps: n = 23 gives 25, n = 46 gives 48.
  if (n % 23 == 0) return R"("unlock":{"kind":"level","n":)" + std::to_string(2 + n % 70) + "},";
  return "";
}

std::string catalogue() {
  static const char* slots[] = {"species", "fur", "aura", "trail", "back", "neck",
                                "face",    "head", "emote", "frame", "title", "room"};
  // Items per slot, in the order of slots; together 1428 items.
  static const int counts[] = {105, 138, 75, 63, 156, 115, 96, 226, 85, 47, 86, 236};
  static const char* rarities[] = {"common", "rare", "epic", "legend", "mythic", "unique", "secret"};
  static const char* anims[] = {"\"sparkle\"", "\"glow\"", "[\"bob\",\"sparkle\"]", "\"crown_jewels\"",
                                "[\"glow\",\"orbit\",\"rainbow\"]"};
  std::string s = R"({"version":2,"rarities":["common","rare","epic","legend","mythic","unique","secret"],)";
  s += R"("sets":[)";
  // Each generated item's "set" field is n % 63, so every item points into one of these 63 sets.
  for (int i = 0; i < 63; ++i) {
    char buf[400];
    std::snprintf(buf, sizeof buf,
                  R"(%s{"id":"set:s%d","name":{"de":"Satz %d","en":"Set %d"},"items":["head:i%d","neck:i%d",)"
                  R"("face:i%d","back:i%d"],"bonus":{"id":"aura:b%d","name":{"de":"Bonus","en":"Bonus"}}})",
                  i ? "," : "", i, i, i, i, i, i, i, i);
    s += buf;
  }
  s += R"(],"templates":[)";
  for (int i = 0; i < 494; ++i) s += (i ? ",\"tpl_" : "\"tpl_") + std::to_string(i) + "\"";
  s += R"(],"items":[)";
  int n = 0;
  // n keeps counting across all slots, so rarity (n % 7), animation (n % 5) and price cycle
  // through the whole list rather than restarting per slot.
  for (int k = 0; k < 12; ++k)
    for (int i = 0; i < counts[k]; ++i, ++n) {
      char buf[1200];
      const char* slot = slots[k];
      std::string draw = R"("tpl":"hat_tophat","pal":["#3fc1bf","#24827f","#fac83c"])";
      if (n % 3 == 0) draw += R"(,"pat":"dots","acc":"star")";
      // Every 5th item replaces the template drawing outright, so an n that is also a multiple of
      // 3 (15, say) loses its pattern and accessory.
      if (n % 5 == 0)
        draw = R"("px":[".AAA.","AcAAA","BBBBB","aAAAa"],"map":{"1":"#112233","2":"#445566"},"ox":2,"oy":-3,)"
               R"("pal":["#3fc1bf","#24827f"])";
      std::snprintf(buf, sizeof buf,
                    R"(%s{"id":"%s:item_%d","slot":"%s","name":{"de":"Ding %d","en":"Thing %d"},)"
                    R"("rarity":"%s","src":["shop"],"set":"set:s%d","anim":%s,"price":%d,)"
                    R"(%s"draw":{%s}})",
                    n ? "," : "", slot, n, slot, n, n, rarities[n % 7], n % 63, anims[n % 5], 200 * (1 + n % 4),
                    extra(n).c_str(), draw.c_str());
      s += buf;
    }
  s += "]}";
  return s;
}

// Parses doc 20 times and prints best, median and worst; false when it does not parse.
bool measure(const char* what, std::string_view doc) {
  size_t items = 0;
  std::vector<double> ms;
  // The item count printed is the one from the last run; every run parses the same doc.
  for (int run = 0; run < 20; ++run) {
    auto t0 = std::chrono::steady_clock::now();
    auto r = itemart::Parse(doc);
    auto t1 = std::chrono::steady_clock::now();
    if (!r.db) {
      std::printf("%s: parse failed: %s\n", what, r.err.c_str());
      return false;
    }
    items = r.db->Items.size();
    ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
  }
  // Sorted so that front, middle and back are best, median and worst; with 20 runs the median is
  // ms[10], the upper of the two middle values.
  std::sort(ms.begin(), ms.end());
  std::printf("itemart Parse, %s: %zu items, %zu KB: best %.2f ms, median %.2f ms, worst %.2f ms (target < 20 ms)\n",
              what, items, doc.size() / 1024, ms.front(), ms[ms.size() / 2], ms.back());
  return true;
}

}  // namespace

int main() {
  bool ok = measure("built-in items.json", itemart::CatalogDoc());
  std::string doc = catalogue();
  // The generated catalogue is measured even when the built-in one failed, because measure comes
  // first in the &&.
  ok = measure("generated", doc) && ok;
  return ok ? 0 : 1;
}
