// Title badges: small rows per badge name, drawn in the title item's palette.
#include "itemart/fx.h"

namespace itemart {

// Badge rows keyed by template name, built on the first call and shared afterwards; the letters
// are coloured from the title item's palette by spriteRows, and '.' stays empty.
const rowsTable& titleTpls() {
  static const rowsTable t = {
      {"title_ribbon", {"...AAAAAAAAA...", "BB.AcccccccA.BB", "BBBAAAAAAAAABBB", ".BBAAAAAAAAABB.", "BB.aaaaaaaaa.BB"}},
      {"title_scroll",
       {".JJJJJJJJJJJJ.", "JAJJJJJJJJJJAJ", ".JJKKKK.KKKJJ.", ".JJJJJJJJJJJJ.", "JAJJJJJJJJJJAJ", ".JJJJJJJJJJJJ."}},
      {"title_badge",
       {"..AAAAAAA..", ".AcccccccA.", "AAAABBBAAAA", "AAABBCBBAAA", ".AAABBBAAA.", "..AAAAAAA..", "...B...B...",
        "..B.....B.."}},
      {"title_star",
       {"......A......", ".....AAA.....", "BBBBAAcAABBBB", ".BBBAAAAABBB.", "..BBAAAAABB..", "....AA.AA...."}},
      {"title_shield", {"AAAAAAAAA", "AcBBBBBcA", "ABBCCCBBA", "ABBBCBBBA", ".ABBBBBA.", "..ABBBA..", "...AAA..."}},
      {"title_wings", {"CC.......CC", "CCC.AAA.CCC", ".CCAAcAACC.", "..CAAAAAC..", "....AAA...."}},
      {"title_crown", {"A..A..A..A", "AA.AA.AA.A", "AAAAAAAAAA", "ABACABACAA", "BBBBBBBBBB"}},
  };
  return t;
}

// An unknown template falls back to title_ribbon, which the table holds, so at() finds it. The
// rows are drawn from (0, 0). Sparkle is added for a sparkle animation or for mythic or secret
// rarity, and pixelFX then runs with an environment built from the time alone.
std::vector<P> RenderTitleIcon(const Item& it, double t) {
  const auto& tbl = titleTpls();
  auto f = tbl.find(it.Draw.Tpl);
  const auto& rows = f != tbl.end() ? f->second : tbl.at("title_ribbon");
  std::vector<P> px;
  it.spriteRows(px, rows, 0, 0, t);
  if (it.Anim.Has("sparkle") || it.Rarity == "mythic" || it.Rarity == "secret") px = sparkle(px, strSeed(it.ID), t);
  pixelFX(it, px, timeOnly(t), false);
  return px;
}

}  // namespace itemart
