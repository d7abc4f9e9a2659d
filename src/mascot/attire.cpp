// What the mascot wears without a window: the built-in and special hats, the tool accessories,
// the season's extra and the names of head items.
#include "mascot/attire.h"

#include "base/i18n.h"
#include "itemart/db.h"
#include "play/items.h"
#include "play/itemsdb.h"

namespace {

// Shared by the santa and night heads below, which differ only in their palettes.
const std::vector<std::string> santaRows{"......RRRR..WW", "....RRRRRRRRWW", "...RRRRRRRRR..", "..WWWWWWWWWWW.."};

// Heads that headSprite tries before headTable. None of these keys appears in headTable, so their
// display names come from the fixed list in headName instead.
const std::map<std::string, petSprite> specialHeads{
    {"bow", {10, -2, {"PP.PP", "PPDPP", "P...P"}, {{'P', 0xAA78F5}, {'D', 0x7846C8}}}},
    {"crown",
     {0, -3, {"....Y..Y..Y....", "....YYYYYYY....", "....YRYBYRY...."}, {{'Y', 0x3CCDFA}, {'R', 0x503CDC}, {'B', 0xF0A05A}}}},
    {"santa", {0, -4, santaRows, {{'R', 0x3732D7}, {'W', 0xF8F8F8}}}},
    {"night", {0, -4, santaRows, {{'R', 0xAF5C46}, {'W', 0xA0EBFA}}}},
    {"party",
     {0, -5, {".......Y.......", "......PP.......", "......PYP......", ".....PPPPP.....", ".....YPYPY....."},
      {{'P', 0xBE6EF0}, {'Y', 0x50D7FA}}}},
    {"flower", {6, -4, {".P.", "PYP", ".P.", ".G."}, {{'G', 0x5AAA5A}, {'P', 0xC8A0FA}, {'Y', 0x5ADCFA}}}},
};

// Tool accessories by key. toolSprite returns lupe and hammer through a shifted copy and every
// other entry as it stands.
const std::map<std::string, petSprite> toolSprites{
    {"aid", {9, 0, {"TT..", ".TDT", "..TT"}, {{'T', 0xA0CDF0}, {'D', 0x78A0D2}}}},
    {"lupe",
     {14, 3, {".GGG.", "GLLLG", "GLLLG", "GLLLG", ".GGG.", "B....", "B...."}, {{'G', 0xD7CDCD}, {'L', 0xFAD7AF}, {'B', 0x325078}}}},
    {"hammer", {14, 3, {"GGGGG", "GGGGG", "..B..", "..B..", "..B..", "..B.."}, {{'G', 0xAFA5A0}, {'B', 0x375F8C}}}},
    {"laptop",
     {3, 8, {".KKKKKKK.", ".KSKSSKK.", ".KKKKKKK.", "LLLLLLLLL"}, {{'K', 0x483E3C}, {'S', 0x78C828}, {'L', 0xC8C0BE}}}},
    {"glasses", {3, 3, {"KKKK.KKKK", "K..KKK..K", "K..K.K..K", "KKKK.KKKK"}, {{'K', 0x3C282D}}}},
};

}  // namespace

// Built-in hats with key, display name and sprite. headSprite searches it only after the special
// heads, and headName only after its fixed names, each scanning linearly and taking the first
// matching key.
const std::vector<headDef> headTable{
    {"tophat", "Zylinder", {0, -4, {".....KKKKK.....", ".....KKKKK.....", ".....KRRRK.....", "...KKKKKKKKK..."}, {{'K', 0x282023}, {'R', 0x3C32C8}}}},
    {"bunny", "Hasenohren", {0, -4, {"....W.....W....", "...WPW...WPW...", "...WPW...WPW...", "...WWW...WWW..."}, {{'W', 0xF5F5F5}, {'P', 0xBEAAFA}}}},
    {"pirate", "Piratenhut", {0, -3, {"......KKK......", "...KKKKWKKKK...", "..KKKKKKKKKKK.."}, {{'K', 0x221C1E}, {'W', 0xF0F0F0}}}},
    {"wizard", "Zauberhut", {0, -5, {".......B.......", "......BYB......", ".....BBBBB.....", "....BBYBBBB....", "..BBBBBBBBBBB.."}, {{'B', 0xBE4650}, {'Y', 0x50DCFA}}}},
    {"cowboy", "Cowboyhut", {0, -3, {".....BBBBB.....", "....BBBBBBB....", "BBBBBBBBBBBBBBB"}, {{'B', 0x376496}}}},
    {"flowers", "Blumenkranz", {0, -1, {"..PYP.BYB.PYP..", "...G...G...G..."}, {{'P', 0xBE96FA}, {'B', 0xFAB48C}, {'Y', 0x50DCFA}, {'G', 0x5AAA5A}}}},
    {"halo", "Heiligenschein", {0, -5, {"....YYYYYYY....", "...Y.......Y...", "....YYYYYYY...."}, {{'Y', 0x6EE1FF}}}},
    {"antenna", "Antennen", {0, -3, {"...R.......R...", "....K.....K....", ".....K...K....."}, {{'R', 0x5A50F0}, {'K', 0x372D32}}}},
    {"beanie", "Bommelmütze", {0, -4, {".......W.......", ".....GGGGG.....", "....GGGGGGG....", "...WWWWWWWWW..."}, {{'G', 0x78AA50}, {'W', 0xF5F5F5}}}},
    {"cap", "Baseballkappe", {0, -2, {"....BBBBBBB....", "...BBBBWBBBB...", "...DDDDDDDDDDDD"}, {{'B', 0xC86E3C}, {'W', 0xF5F5F5}, {'D', 0xA05028}}}},
    {"headphones", "Kopfhörer", {0, -2, {"....KKKKKKK....", "...K.......K...", "..K.........K..", ".K...........K.", ".K...........K.", "RR...........RR", "RR...........RR", "RR...........RR"}, {{'K', 0x3C3232}, {'R', 0x5046DC}}}},
    {"unicorn", "Einhorn", {0, -4, {".......W.......", "......WY.......", "......YW.......", ".....WYWY......"}, {{'W', 0xFAFAFA}, {'Y', 0x5AD2FA}}}},
    {"catears", "Katzenohren", {0, -2, {"...K.......K...", "..KPK.....KPK..", "..KKK.....KKK.."}, {{'K', 0x3C3C46}, {'P', 0xB4A0FA}}}},
    {"viking", "Wikingerhelm", {0, -3, {"....GGGGGGG....", "W..GGGGGGGGG..W", "WW.GGGGGGGGG.WW", ".WWYYYYYYYYYWW."}, {{'G', 0xB6ACAA}, {'Y', 0x3CB4DC}, {'W', 0xD2EBF5}}}},
    {"grad", "Doktorhut", {0, -3, {"..KKKKKKKKKKK..", ".....KKKKK..Y..", ".....KKKKK..Y.."}, {{'K', 0x2D2323}, {'Y', 0x46D2FA}}}},
    {"propeller", "Propellermütze", {0, -4, {"....RR.BB......", "......K........", "....YBYBYBY....", "...BYBYBYBYB..."}, {{'R', 0x4646E6}, {'B', 0xDC8246}, {'Y', 0x46D2FA}, {'K', 0x282828}}}},
    {"sombrero", "Sombrero", {0, -3, {"......SSS......", ".....SRRRS.....", "SSSSSSSSSSSSSSS"}, {{'S', 0x5FB9E1}, {'R', 0x3C3CC8}}}},
    {"beret", "Baskenmütze", {0, -3, {".......K.......", "....RRRRRRR....", "..RRRRRRRRRRR..", "...DDDDDDDDD..."}, {{'K', 0x231E3C}, {'R', 0x4132C8}, {'D', 0x2D1E96}}}},
    {"witch", "Hexenhut", {0, -6, {".........K.....", "........KK.....", ".......KKK.....", "......KKKKK....", ".....PPPYPP....", "..KKKKKKKKKKK.."}, {{'K', 0x502837}, {'P', 0xD25A96}, {'Y', 0x46D2FA}}}},
    {"tiara", "Diadem", {0, -2, {".......B.......", "...Y..YYY..Y...", "...YYYYYYYYY..."}, {{'Y', 0x46CDFA}, {'B', 0xAA64F0}}}},
    {"sprout", "Pflänzchen", {0, -3, {".....GG.GG.....", "......GgG......", ".......g......."}, {{'G', 0x5AC86E}, {'g', 0x3C8C46}}}},
    {"bucket", "Fischerhut", {0, -3, {".....BBBBB.....", "....BBBBBBB....", "..DDDDDDDDDDD.."}, {{'B', 0x91CDE1}, {'D', 0x69A0B4}}}},
    {"chef", "Kochmütze", {0, -4, {"....WWW.WWW....", "...WWWWWWWWW...", "....WWWWWWW....", "....GGGGGGG...."}, {{'W', 0xFAFAFA}, {'G', 0xD7D2D2}}}},
};

const petSprite pumpkinSprite{
    16, 7, {"..G...", ".OOOO.", "OODOOD", "OOOOOO", ".OOOO."}, {{'O', 0x237DEB}, {'D', 0x1450AA}, {'G', 0x3C965A}}};

// Returns a pointer into the namespace-scope tables, which live for the whole program. Returns
// null for any key in neither table, for example "none" or "custom", which headName still names.
const petSprite* headSprite(const std::string& key) {
  if (auto it = specialHeads.find(key); it != specialHeads.end()) return &it->second;
  for (const headDef& h : headTable)
    if (h.key == key) return &h.art;
  return nullptr;
}

// Tries the fixed names first, then headTable, then the world item "head:" + key, then the item
// database entry's name in the language uiEnglish selects when that name is not empty. Every other
// key, the empty one included, yields "Automatisch".
std::string headName(const std::string& key) {
  static const std::pair<const char*, const char*> fixed[] = {
      {"bow", "Schleife"},   {"none", "Keiner"},     {"party", "Partyhut"},   {"santa", "Weihnachtsmütze"},
      {"crown", "Krone"},    {"night", "Schlafmütze"}, {"custom", "Eigener Hut"}, {"flower", "Blume"},
  };
  // Linear scan over eight pairs; the first exact match wins.
  for (const auto& f : fixed)
    if (key == f.first) return f.second;
  for (const headDef& h : headTable)
    if (key == h.key) return h.name;
  if (const wItem* w = worldItem("head:" + key)) return w->name;
  if (const itemart::Item* it = dbItemKey("head", key)) {
    const std::string& n = it->Name.Get(uiEnglish.load());
    if (!n.empty()) return n;
  }
  return "Automatisch";
}

// Returns null for an unknown key. For lupe and hammer the pointer refers to one static copy per
// tool that is overwritten on each call for that tool, so a caller must not keep it across calls.
const petSprite* toolSprite(const std::string& key, int frame) {
  auto it = toolSprites.find(key);
  if (it == toolSprites.end()) return nullptr;
  if (key != "lupe" && key != "hammer") return &it->second;
  // the magnifier bobs down and the hammer up on odd frames
  static petSprite moved[2];
  // Slot 0 belongs to the lupe and slot 1 to the hammer, so the two tools never overwrite each
  // other's copy.
  petSprite& m = moved[key == "hammer" ? 1 : 0];
  // Recopied from the table on every call, so the offset is applied to the stored dy and never
  // accumulates from frame to frame.
  m = it->second;
  // Keeps the step at 0 or 1 even for negative frames: for frame -3, -3 % 2 is -1, plus 2 gives 1,
  // and 1 % 2 is 1.
  int step = ((frame % 2) + 2) % 2;
  // The lupe's dy grows by the step and the hammer's shrinks by it. Frame 5 moves the lupe from dy
  // 3 to 4 and the hammer from 3 to 2, while even frames leave both as stored.
  m.dy += key == "lupe" ? step : -step;
  return &m;
}

// Maps a broken-down date to a seasonal extra key, with "" outside the listed days. tm_mon counts
// months from 0, hence the +1.
std::string season(const std::tm& t) {
  int m = t.tm_mon + 1, d = t.tm_mday;
  // Tested before the December rule, since 31 December would otherwise give santa.
  if ((m == 12 && d == 31) || (m == 1 && d == 1)) return "party";
  if (m == 12) return "santa";
  // Covers 24 to 31 October; earlier October days fall through to "".
  if (m == 10 && d >= 24) return "halloween";
  return "";
}
