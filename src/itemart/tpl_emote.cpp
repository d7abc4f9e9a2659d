// Emote pictures. A is the emote item's main colour, B its dark, C its accent, c a highlight of
// A; K and W are fixed ink and white, so one picture suits every palette.
#include "itemart/tpl_emote.h"

#include <initializer_list>

#include "itemart/tables.h"

namespace itemart {

namespace {

// One picture as written in source: its template name and its rows as string literals, which are
// copied into strings when the table is built.
struct pic {
  const char* name;
  std::initializer_list<const char*> rows;
};

// The letters A, B, C, c, K and W map as the file note says, and '.' stays empty. Blank rows, such
// as the gap in emote_bang and emote_question, are part of a picture: they keep the dot one row
// clear of the stroke. Pictures differ in size, from emote_crown's 4 rows of 5 to 7 rows of 7, and
// each one is placed by its own rows.
const pic baseEmotes[] = {
    {"emote_heart", {".AA.AA.", "AcAAAAA", "AAAAAAA", ".AAAAA.", "..AAA..", "...A..."}},
    {"emote_star", {"...A...", "..AAA..", "AAAcAAA", ".AAAAA.", ".AA.AA.", ".A...A."}},
    {"emote_laugh", {".AAAAA.", "AKAAAKA", "WAAAAAW", "AKKKKKA", "AAKKKAA", ".AAAAA."}},
    {"emote_note", {"..AAAAA", "..A...A", "..A...A", "AAA.AAA", "AA..AA."}},
    {"emote_bang", {"..AAB..", "..AAB..", "..AAB..", "...A...", ".......", "..AAB.."}},
    {"emote_question", {".AAAAA.", "AA...AA", "....AA.", "...AA..", ".......", "...AA.."}},
    {"emote_zzz", {"AAAA...", "..A....", ".A.....", "AAAA...", "....BBB", ".....B.", "....BBB"}},
    {"emote_coffee", {".W..W..", "..W..W.", "AKKKA..", "AAAAAAA", "AcAAA.A", ".AAAAA."}},
    {"emote_coin", {".AAAAA.", "AcAAAAB", "AcABAAB", "AAABAAB", "AAAAAAB", ".BBBBB."}},
    {"emote_thumb", {"...AA..", "..AA...", "BBAAAAA", "BBAAccA", "BBAAAAA", "BBAAAA."}},
    {"emote_flower", {".A.A.", "AACAA", ".AAA.", "..B..", "BBB..", "..B.."}},
    {"emote_sun", {"...B...", ".B.A.B.", "..cAA..", "BAAAAAB", "..AAA..", ".B.A.B.", "...B..."}},
    {"emote_rain", {"..AA...", ".AAAAA.", "AAAAAAA", ".B.B.B.", "B.B.B.."}},
    {"emote_bolt", {"..AAA", ".AAA.", "AAAAA", "..AA.", ".AA..", ".A..."}},
    {"emote_crown", {"A.A.A", "AAAAA", "ACACA", "AAAAA"}},
    {"emote_pizza", {"BBBBBBB", "AACAAAA", ".AAACA.", "..CAA..", "...A..."}},
    {"emote_cookie", {".AAAA.", "AKAAcA", "AAAKAA", "AcAAKA", ".AAAA."}},
    {"emote_ghost", {".AAAA.", "AAAAAA", "AKAAKA", "AAAAAA", "AAAAAA", "A.AA.A"}},
    {"emote_drop", {"..A..", ".AAA.", "AcAAA", "AcAAA", ".AAA."}},
    {"emote_sparkle", {"...A...", "...A...", "..AAA..", "AAAWAAA", "..AAA..", "...A...", "...A..."}},
    {"emote_fire", {"...A...", "..AA.A.", ".AAAAA.", ".AACAA.", "AACCCAA", ".AAAAA."}},
    {"emote_rocket", {"...A...", "..AWA..", "..AAA..", ".BAAAB.", ".B.C.B.", "...C..."}},
    {"emote_gg", {"AAA.AAA", "A...A..", "A.A.A.A", "AAA.AAA"}},
    {"emote_paw", {".A.A.", "A...A", ".AAA.", "AAAAA", ".AAA."}},
};

// Added after the base list; a picture here replaces a base one of the same name.
const pic moreEmotes[] = {
    {"emote_snowflake", {"A.A.A", ".AAA.", "AAWAA", ".AAA.", "A.A.A"}},
    {"emote_pumpkin", {"..B..", ".AAA.", "AKAKA", "AAAAA", "AKKKA", ".AAA."}},
    {"emote_egg", {".AAA.", "AcAAA", "BABAB", "ABABA", "AAAAA", ".AAA."}},
    {"emote_tree", {"...C...", "..AAA..", ".AACAA.", "..AAA..", ".AAAAC.", "AACAAAA", "...B..."}},
    {"emote_gift", {".CC.CC.", "...C...", "BBBCBBB", "AAACAAA", "AAACAAA", "AAACAAA"}},
    {"emote_candy", {"A.....A", "AABBBAA", ".BcBBB.", "AABBBAA", "A.....A"}},
    {"emote_icecream", {".AAA.", "AAcAA", "AAAAA", "BBBBB", ".BBB.", "..B.."}},
    {"emote_donut", {".ACAA.", "AA..CA", "AC..AA", "BAACAB", ".BBBB."}},
    {"emote_cake", {"...C...", "...W...", ".AAAAA.", "AAcAAAA", "BBBBBBB", "AAAAAAA"}},
    {"emote_ball", {".AAAA.", "AcAAAA", "BBBBBB", "AAAAAA", ".AAAA."}},
    {"emote_trophy", {"AAAAAAA", "A.AcA.A", ".AAAAA.", "...A...", "..AAA..", ".BBBBB."}},
    {"emote_moon", {".AAA.", "AAA..", "AA...", "AA...", "AAA..", ".AAA."}},
    {"emote_cloud", {"..AA...", ".AAAAA.", "AcAAAAA", "AAAAAAA"}},
    {"emote_umbrella", {"...A...", ".AAAAA.", "AAAAAAA", "A..B..A", "...B...", ".B.B...", "..B...."}},
    {"emote_skull", {".AAAAA.", "AAAAAAA", "AKKAKKA", "AAAKAAA", ".AAAAA.", ".A.A.A."}},
    {"emote_bat", {"..A.A..", "A.AAA.A", "AAKAKAA", "AAAAAAA", "A.AAA.A", "...A..."}},
    {"emote_catface", {"A.....A", "AA...AA", "AAAAAAA", "AKAAAKA", "AAAKAAA", ".AAAAA."}},
    {"emote_fish", {"...AA..", "A.AAAA.", "AAAAKAA", "A.AAAA.", "...AA.."}},
    {"emote_leaf", {"...AAA", "..AABA", ".AABAA", "AABAA.", "ABAA..", "B....."}},
    {"emote_diamond", {".cAAAB.", "cAAAAAB", ".AAAAB.", "..AAB..", "...B..."}},
    {"emote_planet", {"..AAA..", ".AcAAA.", "BBBBBBB", ".AAAAA.", "..AAA.."}},
    {"emote_alien", {"..AAA..", ".AAAAA.", "AAAAAAA", "KKAAAKK", "AKKAKKA", ".AAAAA.", "..AAA.."}},
    {"emote_robot", {"...C...", ".AAAAA.", "BAWAWAB", "BAAAAAB", ".AKKKA.", ".AAAAA."}},
    {"emote_dino", {"....AAA", "....AKA", ".B.BAA.", "AAAAAA.", ".AAAA..", ".A..A.."}},
    {"emote_sushi", {".AAAAA.", "AAcAcAA", "WWWKWWW", "WWWKWWW", ".WWKWW."}},
    {"emote_burger", {".AAAAA.", "AcAcAAA", "CCCCCCC", "BBBBBBB", ".AAAAA."}},
    {"emote_controller", {".AAAAA.", "AAKAACA", "AKKKCAA", "AAKAAAA", "AA...AA"}},
    {"emote_firework", {"C..A..C", ".C.A.C.", "..AAA..", "AAAWAAA", "..AAA..", ".C.A.C.", "C..A..C"}},
    {"emote_clover", {".AA.AA.", "AcA.AAA", ".AAAAA.", "AAA.AAA", ".AA.AA.", "...B...", "..B...."}},
    {"emote_rainbow", {"..AAA..", ".ABBBA.", "ABCCCBA", "ABC.CBA", "ABC.CBA"}},
    {"emote_anchor", {"..A..", ".A.A.", "..A..", "AAAAA", "..A..", "A.A.A", ".AAA."}},
    {"emote_crystal", {"..c..", ".cAB.", "cAAAB", "cAAAB", ".AAB.", "..B.."}},
    {"emote_eye", {"..AAA..", ".AWBWA.", "AWBKBWA", ".AWBWA.", "..AAA.."}},
    {"emote_letter", {"AAAAAAA", "ABAAABA", "AABABAA", "AAABAAA", "AAAAAAA"}},
    {"emote_dumbbell", {"AA...AA", "AA...AA", "AABBBAA", "AA...AA", "AA...AA"}},
    {"emote_mic", {".AAA.", "AcAAA", "AAAAA", ".AAA.", "..B..", ".BBB."}},
    {"emote_cool", {".AAAAA.", "AAAAAAA", "KKKKKKK", "AKKAKKA", "AAAAAAA", "AAAAKAA", ".AAAAA."}},
    {"emote_popper", {"....C.B", ".B.C.B.", "..AAC..", ".AAAA..", "AAAA...", "AA....."}},
};

}  // namespace

// joinTables adds baseEmotes and then moreEmotes, each entry through insert_or_assign, so on a
// shared name the moreEmotes picture wins. The lambda turns a pic into a (name, rows) pair,
// copying the literal rows into a vector of strings. The static is built on the first call, under
// the language's thread-safe initialisation of function-local statics, and every later call
// returns that same table.
const rowsTable& emoteTpls() {
  static const rowsTable t = joinTables<rowsTable>(baseEmotes, moreEmotes, [](const pic& p) {
    return std::pair{p.name, std::vector<std::string>(p.rows.begin(), p.rows.end())};
  });
  return t;
}

}  // namespace itemart
