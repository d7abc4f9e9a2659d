// Wearable templates and accessory icons.
//
// Letters: A to D are the item's palette, a and c the darker and lighter A; G, K, N, W are fixed
// colours. Outlines are drawn in a so a piece stays readable on any fur; c marks the highlight.
#include "itemart/tpl_wear.h"

#include <utility>

namespace itemart {

namespace {

using entry = std::pair<const char*, spriteTpl>;

// Fills the spriteTpl fields in their order: rows, ox, oy, the accessory anchor accX/accY, an
// optional front layer of rows and the mirror flag. Omitted trailing arguments give accX -1, accY
// 0, no front rows and no mirror. back_backpack and back_lute are the entries that pass front
// rows, as the sixth argument.
spriteTpl tpl(std::vector<std::string> rows, int ox, int oy, int accX = -1, int accY = 0,
              std::vector<std::string> front = {}, bool mirror = false) {
  // rows and front are taken by value and moved in, so the braced literal lists in the tables
  // build straight into the template.
  return spriteTpl{std::move(rows), ox, oy, accX, accY, std::move(front), mirror};
}

// One wing, drawn on both sides of the body.
spriteTpl wing(std::vector<std::string> rows) { return tpl(std::move(rows), 0, 0, -1, 0, {}, true); }

// clang-format off: one pixel row per line, so the source shows the picture.
// Head: base list.
const entry hatBase[] = {
    {"hat_tophat",
     tpl({".....AAAAA.....", ".....AcAAA.....", ".....AcAAA.....", ".....BBBBB.....", "...AAAAAAAAA..."}, 0,
         -5, 9, 3)},
    {"hat_cap", tpl({"....aaaaaa.....", "..aAAcAAAAAa...", ".aAAAAAAAAAaBBB"}, 0, -3, 7, 1)},
    {"hat_beanie",
     tpl({"......CCC......", "....aAAAAAa....", "..aAAcAAAAAAa..", ".aAAAAAAAAAAAa.", ".BBBBBBBBBBBBB."}, 0,
         -5)},
    {"hat_crown",
     tpl({"..c....c....c..", "..AA..AcA..AA..", "..AAAAAAAAAAA..", "..ABAAAAAAABA..", "..aaaaaaaaaaa.."}, 0,
         -5, 7, 2)},
    {"hat_wizard", tpl({".......aa......", "......aAa......", ".....aAAAa.....", "....aAAcAAa....",
                        "...aBBBBBBBa...", ".aaAAAAAAAAAaa."},
                       0, -6, 7, 2)},
    {"hat_cowboy",
     tpl({".....aaaaa.....", "....aAAAAAa....", "....aAAcAAa....", "a..aBBBBBBBa..a", ".aaAAAAAAAAAaa."}, 0,
         -4, 7, 2)},
    {"hat_helmet", tpl({".....aaaaa.....", "...aAAcAAAAa...", "..aAAcAAAAAAa..", ".aAAAAAAAAAAAa.",
                        ".aBBBBBBBBBBBa.", ".aa.........aa."},
                       0, -3, 7, 1)},
    {"hat_horns",
     tpl({"W.............W", "GW...........WG", ".GW..aaaaa..WG.", "..GWaAAcAAaWG..", "...aBBBBBBBa..."}, 0,
         -5, 7, 3)},
    {"hat_ears", tpl({"..a.........a..", ".aAa.......aAa.", ".aCAa.....aACa.", "aACCAa...aACCAa"}, 0, -3)},
    {"hat_tiara", tpl({".......A.......", "...A..ABA..A...", "..aAAAAAAAAAa.."}, 0, -2)},
    {"hat_tricorn",
     tpl({".....aaaaa.....", "aa.aaAAAAAaa.aa", "aAAAAAAcAAAAAAa", ".aaBBBBBBBBBaa."}, 0, -4, 7, 1)},
    {"hat_kabuto", tpl({"D.............D", ".D...........D.", "..D..aaaaa..D..", "...DaAAcAAaD...",
                        ".aaAAAAAAAAAaa.", "aBBBBBBBBBBBBBa"},
                       0, -5, 7, 1)},
    {"hat_toque",
     tpl({"...aa.aaa.aa...", "..aAcaAcAaAAa..", "..aAAAAAAAAAa..", "...aAAAAAAAa...", "...BBBBBBBBB..."}, 0,
         -5, 7, 4)},
    {"hat_beret",
     tpl({".......a.......", "....aaaAaaa....", "..aAAcAAAAAAa..", "..aaaaaaaaaAAAa"}, 0, -3, 10, 2)},
    {"hat_bucket",
     tpl({"....aaaaaaa....", "...aAAcAAAAa...", "...aBBBBBBBa...", ".aAAAAAAAAAAAa."}, 0, -4, 9, 2)},
    {"hat_headband", tpl({"AAAAAAAAAAAAAAAA.", "aaaaaaaaaaaaaaa.A"}, 0, 1, 7, 0)},
    {"hat_hood", tpl({"....aaaaaaa....", "..aAAAAAAAAAa..", ".aAAAcAAAAAAAa.", "aAAaaaaaaaaaAAa",
                      "aAa.........aAa", "aAa.........aAa", "aAa.........aAa"},
                     0, -2, 7, 1)},
    {"hat_antenna", tpl({".cC.........Cc.", ".CC.........CC.", "...a.......a...", "....a.....a...."}, 0, -4)},
    {"hat_halo", tpl({"....cAAAAAc....", "..AA.......AA..", "....aaaaaaa...."}, 0, -6)},
    {"hat_bandana",
     tpl({".....aaaaa.....", "...aAAcAAAAa...", "..aACAAACAAAaAA", ".aaaaaaaaaaaaAA"}, 0, -3, 7, 1)},
    {"hat_mushroom",
     tpl({"....aaaaaaa....", "..aAWWAAAAAAa..", ".aAAAAAWWAAWAa.", ".aaaaaaaaaaaaa."}, 0, -4)},
    {"hat_party", tpl({"..C..", "..A..", ".aBA.", ".aAA.", "aBBBA"}, 9, -5)},
    {"hat_hardhat",
     tpl({".....aaaaa.....", "...aAAAcAAAa...", "..aAAAAcAAAAa..", "aAAAAAAAAAAAAAa"}, 0, -4, 7, 2)},
    {"hat_jester",
     tpl({"C......C......C", "aA....aBa....Aa", ".aAA.aBBBa.AAa.", "..aAABBBBBAAa..", "..ccccccccccc.."}, 0,
         -5, 7, 4)},
    {"hat_bunny",
     tpl({"..aa.......aa..", ".aCAa.....aACa.", ".aCAa.....aACa.", ".aCAa.....aACa.", "..aAa.....aAa.."}, 0,
         -5)},
    {"hat_bun",
     tpl({"......aaa......", ".....aAcAa.....", ".....aAAAa.....", "....aBBBBBa...."}, 0, -4, 9, 2)},
    {"hat_witch", tpl({"..........a....", ".........aA....", "........aAAa...", "......aAAcAa...",
                       ".....aBBBBBBa..", "aaAAAAAAAAAAAaa"},
                      0, -6, 8, 4)},
    {"hat_phones", tpl({"....aaaaaaa....", "..aAAcAAAAAAa..", ".aA.........Aa.", "aBBa.......aBBa",
                        "aBBa.......aBBa", "aBBa.......aBBa", ".aa.........aa."},
                       0, -2)},
    {"hat_sombrero",
     tpl({".....aaaaa.....", "....aAAcAAa....", "...aBCBCBCBa...", "aAAAAAAAAAAAAAa"}, 0, -4)},
    {"hat_flowers", tpl({"CDC.BDB.CDC.BDB", "aAaAaAaAaAaAaAa"}, 0, -1)},
    {"hat_astro",
     tpl({"....aaaaaaa....", "..aAAAAAAAAAa..", ".aAcWAAAAAAAAa.", ".aAWAAAAAAAAAa.", "aBBBBBBBBBBBBBa"}, 0,
         -5)},
    {"hat_fez", tpl({".....aaaaa.....", ".....aAcAaD....", "....aAAcAAaD...", "....aAAAAAaD..."}, 0, -4)},
};
// Head: additions.
const entry hatMore[] = {
    {"hat_laurel", tpl({"..A.A.....A.A..", ".AcAcA...AcAcA.", "aA...........Aa"}, 0, -2)},
    {"hat_nemes", tpl({"....aaaDaaa....", "..aAAAADAAAAa..", ".aDDDDDDDDDDDa.", "aAAAAAAAAAAAAAa",
                       "aDDa.......aDDa", "aAAa.......aAAa", "aDDa.......aDDa", "aAAa.......aAAa"},
                      0, -4)},
    {"hat_valkyrie",
     tpl({"W.............W", "GW...aaaaa...WG", "GWWaAAcAAAAaWWG", ".GaAAAAAAAAAaG.", "..aBBBBBBBBBa.."}, 0,
         -5, 7, 2)},
    {"hat_jackal", tpl({"..a.........a..", ".aAa.......aAa.", ".acAa.....aAca.", ".aAAAaaaaaAAAa.",
                        "aAAAAAAAAAAAAAa", "aDDDDDDDDDDDDDa"},
                       0, -6)},
    {"hat_kasa",
     tpl({"......aaa......", ".....aAcAa.....", "...aAAAcAAAa...", ".aAAAAAcAAAAAa.", "aaaaaaaaaaaaaaa"}, 0,
         -5, 7, 2)},
    {"hat_santa", tpl({"...........WW..", "........aaAWW..", "......aAAAa....", "....aAAAAAAa...",
                       "...aAcAAAAAAa..", ".WWWWWWWWWWWWW."},
                      0, -6)},
    {"hat_antlers",
     tpl({"N.N.........N.N", "NN.N.......N.NN", ".NNN.......NNN.", "aANAAAAAAAAANAa"}, 0, -4, 7, 3)},
    {"hat_grad", tpl({"...aaaaaaaaa...", "aAAAAAACCCCCAAa", "...aAAAAAAAaC..", "...aAAAAAAAaC.."}, 0, -4)},
    {"hat_nurse",
     tpl({"....aaaaaaa....", "...aAAABAAAa...", "...aAABBBAAa...", "...aAAABAAAa...", "..aaaaaaaaaaa.."}, 0,
         -5)},
    {"hat_fire", tpl({"......aaa......", "....aAAcAAa....", "...aAADDDAAa...", "...aAADDDAAa...",
                      "..aAAAADAAAAa..", "aAAAAAAAAAAAAAa"},
                     0, -5)},
    {"hat_police",
     tpl({"..aaaaaaaaaaa..", ".aAAAAAAAAAAAa.", "..aBBBBBBBBBa..", "...KKKKKKKKK..."}, 0, -4, 7, 1)},
    {"hat_pilot",
     tpl({"....aaaaaaa....", "..aAAAcAAAAAa..", ".aGGGGaaaGGGGa.", ".GcWcGGGGGcWcG.", ".aA.........Aa."}, 0,
         -4)},
    {"hat_diver",
     tpl({"....aaaaaaa....", "..aAAcGGGAAAa..", ".aAAcGcWcGAAAa.", ".aAAAGcccGAAAa.", "aDaDaDaDaDaDaDa"}, 0,
         -5)},
    {"hat_mohawk", tpl({"......aAa......", ".....aAcAa.....", ".....aAcAa.....", "....aAAAAAa...."}, 0, -4)},
    {"hat_pompadour",
     tpl({".....aaaaa.....", "...aAcAAAAAa...", "..aAcAaAAaAAAa.", ".aAAAAAAAAAAAAa"}, 0, -4)},
    {"hat_turban",
     tpl({".....aaaaa.....", "...aAAcAAAAa...", "..aAcAAaAAAAa..", ".aAAAaAAAaAAAa.", ".aAAAAAAAAAAAa."}, 0,
         -5, 7, 3)},
    {"hat_ushanka", tpl({"...aaaaaaaaa...", ".aAAAAAAAAAAAa.", "aCCCCCCCCCCCCCa", "aCCa.......aCCa",
                         "aAAa.......aAAa", "aAAa.......aAAa", ".aa.........aa."},
                        0, -3, 7, 1)},
    {"hat_earmuffs", tpl({"....AAAAAAA....", "..AA.......AA..", ".A...........A.", "CCC.........CCC",
                          "CCC.........CCC", ".C...........C."},
                         0, -2)},
    {"hat_icecream", tpl({"......aCa......", ".....aAcAa.....", "....aAAAAAa....", "...aBcBBBBBa...",
                          "...aBBBBBBBa...", "....NNNNNNN...."},
                         0, -6)},
    {"hat_fish", tpl({"Aa...aaaaaaa...", ".aAaAAcAAAAAKa.", "Aa...aaaaaaa..."}, 0, -3)},
    {"hat_nest",
     tpl({"......aCa......", ".....aCKCDD....", "..A.AaCCCaA.A..", ".aAaAAaNaAAaAa.", "..aNaNaNaNaNa.."}, 0,
         -5)},
    {"hat_cloud",
     tpl({".....aaaa......", "..aaacAAAaaa...", ".acAAAAAAAAcAa.", "aAAAAAAAAAAAAAa", ".aaaaaaaaaaaaa."}, 0,
         -8)},
    {"hat_star", tpl({".......a.......", "......aAa......", ".aaaaaAcAaaaaa.", "..aAAAAcAAAAa..",
                      "....aAAAAAa....", "...aAAAaAAAa...", "..aaa.....aaa.."},
                     0, -7)},
    {"hat_propeller",
     tpl({"..BBBBBaBBBBB..", ".......a.......", "....aaAAAaa....", "..aCCAAAAACCa..", ".aCCCAAAAACCCa."}, 0,
         -5)},
    {"hat_spartan", tpl({"....BBBBBBB....", "..BBBBBBBBBBB..", "...aaaaaaaaa...", "..aAAcAAAAAAa..",
                         ".aAAAAAAAAAAAa.", ".aAa.......aAa."},
                        0, -5)},
    {"hat_bigbow",
     tpl({"aaa.......aaa", "aAAaa.a.aaAAa", "aAcAAaBaAAcAa", "aAAaa.a.aaAAa", "aaa.......aaa"}, 1, -4)},
    {"hat_dinohood", tpl({"....C..C..C....", "...aCaaCaaCa...", "..aAAAAAAAAAa..", ".aAAcAAAAAAAAa.",
                          "aAAWaWaWaWaWAAa", "aAa.........aAa"},
                         0, -4)},
    {"hat_sailor",
     tpl({"....aaaaaaa....", "..aAAAAAAAAAa..", ".aAAAAAAAAAAAa.", "aBBBBBBBBBBBBBa", ".aaaaaaaaaaaaa."}, 0,
         -3, 7, 2)},
    {"hat_pumpkin", tpl({".......N.......", ".....aaNaa.....", "..aaAAAaAAAaa..", ".aAcAAaAaAAAAa.",
                         ".aAAKAAaAAKAAa.", ".aAAAKKKKKAAAa.", "..aaaaaaaaaaa.."},
                        0, -6)},
    {"hat_elf", tpl({"...........aC..", ".........aAa...", ".......aAAa....", ".....aAAAAa....",
                     "...aAAcAAAAa...", "..BCBCBCBCBCB.."},
                    0, -6)},
    {"hat_dome", tpl({"....ccccccc....", "..cc.......cc..", ".c.W.........c.", "c.W...........c",
                      "c.............c", "c.............c", "c.............c", ".c...........c."},
                     0, -3)},
    {"hat_headlamp",
     tpl({"......aaa......", ".....aCWCa.....", ".....aaaaa.....", "aAAAAAAAAAAAAAa"}, 0, -4)},
    {"hat_shark",
     tpl({".......a.......", "......aAa......", ".....aAcAa.....", "..aKAAAAAAAKa..", ".aWaWaWaWaWaWa."}, 0,
         -5)},
};

// Neck: base list.
const entry neckBase[] = {
    {"neck_scarf",
     tpl({"aAAAAAAAAAAAAAa", "aBBBBBBBBBBBBBa", "........aAAa...", "........aBBa...", "........AaAa..."}, 0,
         8)},
    {"neck_bowtie", tpl({"AA.AA", "AcBcA", "AA.AA"}, 5, 8)},
    {"neck_tie", tpl({"BBB", ".A.", "AcA", "AAA", ".A."}, 6, 8)},
    {"neck_pendant", tpl({"A...........A", ".A.........A.", "..AA.....AA..", "....AAaAA....", ".....aCa.....",
                          "......a......"},
                         1, 7, 6, 3)},
    {"neck_collar",
     tpl({"aaaaaaaaaaaaa", "AAcAAAAAAAcAA", "aaaaaaGaaaaaa", ".....G.G.....", "......G......"}, 1, 8, 6, 3)},
    {"neck_ruff", tpl({"cAcAcAcAcAcAcAc", "AaAaAaAaAaAaAaA", ".a.a.a.a.a.a.a."}, 0, 8)},
    {"neck_kerchief", tpl({"aAAAAAAAAAAAa", ".aAAcAAAAAAa.", "...aAAAAAa...", ".....aAa....."}, 1, 8, 6, 2)},
    {"neck_lei", tpl({"CA.........AC", ".BCA.....ACB.", "...ACBCBCA..."}, 1, 8)},
    {"neck_medal", tpl({"BB.BB", ".BBB.", ".aDa.", "aDDDa", ".aDa."}, 5, 7, 2, 3)},
    {"neck_bell", tpl({"aaaaaaaaaaaaa", "AAAAAaDaAAAAA", ".....DDD.....", ".....aKa....."}, 1, 8)},
    {"neck_jabot", tpl({".aAAAa.", ".AcAcA.", "aAcAcAa", ".AcAcA.", "..aAa.."}, 4, 8)},
    {"neck_boa", tpl({".cAc..cAc..cAc.", "cAAAccAAAccAAAc", "AAaAAAAaAAAAaAA", ".a..a..a..a..a."}, 0, 8)},
    {"neck_chain",
     tpl({"A...........A", ".c.........c.", "..A.......A..", "...cA...Ac...", ".....AcA....."}, 1, 8, 6, 4)},
    {"neck_cape_clasp", tpl({"aAAAAAAAAAAAa", "AAAAAaDaAAAAA", "Aa.........aA"}, 1, 8, 6, 1)},
};

// Neck: additions.
const entry neckMore[] = {
    {"neck_ankh", tpl({"A...........A", ".AA.......AA.", "..AAADDDAAA..", ".....D.D.....", "....DDDDD....",
                       "......D......", "......D......"},
                      1, 6)},
    {"neck_torc", tpl({"AcAcAcAcAcAcA", ".aAcAcAcAcAa.", "....CC.CC...."}, 1, 8)},
    {"neck_garland", tpl({"AaAAaAAaAAaAAaA", ".B..C..B..C..B."}, 0, 8)},
    {"neck_whistle", tpl({"A...........A", ".A.........A.", "..A.......A..", "...AA...AA...", ".....AGGGGG..",
                          "......GKGG..."},
                         1, 7)},
    {"neck_stethoscope", tpl({"A...........A", ".A.........A.", "..A.......A..", "..G.......A..",
                              ".........GGG.", ".........GWG."},
                             1, 7)},
    {"neck_lanyard", tpl({"A...........A", ".AA.......AA.", "...AAWWWAA...", ".....WKW....."}, 1, 8)},
    {"neck_pearls", tpl({"cA.........Ac", "..cAc...cAc..", ".....cAc....."}, 1, 8)},
    {"neck_camera", tpl({"A..KK.....A", ".AKKKKKKKA.", "..KKGWGKK..", "..KKGGGKK.."}, 2, 8)},
    {"neck_key", tpl({"A...........A", ".AA.......AA.", "...AAADAAA...", ".....D.D.....", "......D......",
                      "......DD.....", "......DD....."},
                     1, 6)},
    {"neck_dogtag", tpl({"G...........G", ".G.........G.", "..G.......G..", "...GG...GG...", ".....WWGG....",
                         ".....WWGG...."},
                        1, 7)},
    {"neck_usekh", tpl({"aAAAAAAAAAAAAAa", "aDDDDDDDDDDDDDa", ".aBBBBBBBBBBBa.", "..aDADADADADa.."}, 0, 8)},
    {"neck_spikes", tpl({"G.G.G.G.G.G.G", "AAAAAAAAAAAAA"}, 1, 8, 6, 1)},
    {"neck_icicle", tpl({"AAAAAAAAAAAAA", ".c.c.c.c.c.c.", "...c.....c..."}, 1, 8)},
};

// Face: base list. The eyes sit at columns 4-5 and 9-10 of rows 4-5; lenses
// leave them open.
const entry faceBase[] = {
    {"face_glasses", tpl({"AAAA.AAAA", "A..AAA..A", "A..A.A..A", "AAAA.AAAA"}, 3, 3)},
    {"face_shades", tpl({"AAAAAAAAAAA", ".KWKK.KWKK.", "..KK...KK.."}, 2, 4)},
    {"face_visor", tpl({".aaaaaaaaa.", "aAcAAAAAAAa", "aAAAAAAAAAa", ".aaaaaaaaa."}, 2, 3)},
    {"face_domino", tpl({".AAAA.AAAA.", "AA..AAA..AA", "aA..A.A..Aa", ".aaa...aaa."}, 2, 3)},
    {"face_monocle", tpl({".DD.", "D..D", "D..D", ".DD.", "..D.", "..D."}, 8, 3)},
    {"face_beard",
     tpl({"AA.........AA", "AAAA.....AAAA", "AAAAaAAAaAAAA", ".aAAAAAAAAAa.", "...aAAAAAa..."}, 1, 7)},
    {"face_stache", tpl({"A.AAAAA.A", ".AAA.AAA."}, 3, 6)},
    {"face_patch",
     tpl({"aaaaaaaaaaaaaaa", "........aAAAa..", "........aAAAa..", ".........aaa..."}, 0, 3, 10, 1)},
    {"face_goggles", tpl({"...aaaa.aaaa...", "AAAa..aaa..aAAA", "...a..a.a..a...", "...aaaa.aaaa..."}, 0, 3)},
    {"face_paint", tpl({".AAA.......AAA.", ".BBB.......BBB."}, 0, 5)},
    {"face_ninja", tpl({"AAAAAAAAAAAAA", "AAAAAAcAAAAAA", ".aaaaaaaaaaa."}, 1, 6)},
    {"face_hearts", tpl({"AA.AAA.AA", "AcAAAAcAA", ".AAA.AAA.", "..A...A.."}, 3, 3)},
    {"face_nose", tpl({".A.", "cAA", ".a."}, 6, 5)},
    {"face_cyber", tpl({"GGGG", "GcAG", "GAAG", ".GGG"}, 8, 3)},
    {"face_stars", tpl({".C.........C.", "CCC.......CCC", ".C.........C."}, 1, 5)},
};

// Face: additions.
const entry faceMore[] = {
    {"face_round", tpl({".AA...AA.", "A..AAA..A", "A..A.A..A", ".AA...AA."}, 3, 3)},
    {"face_3d", tpl({"AAAAAAAAAAA", "ABBBAAACCCA", "ABBBA.ACCCA", "AAAAA.AAAAA"}, 2, 3)},
    {"face_vr",
     tpl({"..aaaaaaaaaaa..", "AAaAcAAAAAAAaAA", "AAaAAAAAAAAAaAA", "..aBBBBBBBBBa..", "...aaaaaaaaa..."}, 0,
         3)},
    {"face_snorkel", tpl({"..aaaaaaaaaaa.B", "AAac........aAB", "AAa.........aAB", "..aaaaaaaaaaa.B"}, 0, 3)},
    {"face_whiskers", tpl({"AA.........AA", "AAA.......AAA", "AA.........AA"}, 1, 6)},
    {"face_freckles", tpl({".a.a.....a.a.", "..a.......a.."}, 1, 6)},
    {"face_bandaid", tpl({"..AA", ".AcA", "AcA.", "AA.."}, 9, 0)},
    {"face_curlstache", tpl({"A.aAAAAAa.A", ".AAA...AAA."}, 2, 6)},
    {"face_eyeblack", tpl({".KK...KK.", ".KK...KK."}, 3, 6)},
    {"face_bubblegum", tpl({".AAA.", "AcAAA", "AAAAA", ".AAA."}, 8, 6)},
    {"face_masquerade", tpl({".acAa.aAAa.DD", "aA..AAA..AaD.", "aA..A.A..Aa..", ".aAa...aAa..."}, 2, 3)},
    {"face_fangs", tpl({"W.W", "W.W"}, 6, 8)},
};

// Back: base list. A mirrored wing's column 4 touches the body, column 0 is the
// tip.
const entry backBase[] = {
    {"back_wings_feather", wing({"...AA", "..AcA", ".AAAA", "AAAAB", ".AAAB", "..AAB", "...AB"})},
    {"back_wings_bat", wing({"a....", "aa.aa", "aAaAA", "aAAAA", "a.aAA", "...aA", "....a"})},
    {"back_wings_fairy", wing({".aa..", "acca.", "accAa", ".aAAa", "..acA", ".acca", ".aa.."})},
    {"back_wings_bfly", wing({"aaa..", "aCAaa", "aAAAA", ".aaAA", ".aBAA", "aBBa.", ".aa.."})},
    {"back_wings_dragon", wing({"W....", "Aa..A", "ABaaA", "ABBBA", "ABBBA", "A.aBA", "...aA"})},
    {"back_wings_mech", wing({"KGG..", "KAAG.", ".KGGG", ".KAAG", "..KGG", "..KAG", "...KG"})},
    {"back_backpack", tpl({"AA.................AA", "AA.................AA", "BB.................BB",
                           "AA.................AA", "AA.................AA", "aa.................aa"},
                          -3, 4, -1, 0,
                          {"......................", "......................", "......b.......b.......",
                           "......b.......b.......", "......b.......b......."})},
    {"back_sword", tpl({".....D", "...GA.", "...GG.", "..WG..", ".WG...", "WG...."}, 12, -4)},
    {"back_shield", tpl({"aaaaa", "aAcAa", "aABAa", "aAAAa", ".aAa.", "..a.."}, -4, 3, 2, 2)},
    {"back_lute", tpl({"........N", ".......NN", "......N..", "..aaaN...", ".aAAcAa..", "aAAKKAAa.",
                       "aAAKKAAa.", ".aAAAAa..", "..aaaa..."},
                      12, 1, -1, 0, {".b", "b.", "..", ".."})},
    {"back_quiver", tpl({"W.W.", "N.N.", "aAAa", "aAAa", "aBBa", "aAAa", ".aa."}, 14, -1)},
    {"back_balloon", tpl({".AA.", "AcAA", "AAAa", ".Aa.", "..a.", "..G.", ".G..", ".G..", "..G."}, 15, -7)},
    {"back_flag", tpl({"NAAA.", "NAAAA", "NAAAA", "Naaa.", "N....", "N....", "N....", "N....", "N....",
                       "N....", "N....", "N....", "N...."},
                      15, -6, 2, 1)},
    {"back_tail", tpl({"...Aa", "...Aa", "..AAa", "AAAa.", "aaa.."}, 14, 6)},
    {"back_board",
     tpl({".a.", "aAa", "KAK", "aAa", "aCa", "aAa", "aCa", "aAa", "aAa", "KAK", "aAa", ".a."}, 14, -4)},
    {"back_bindle", tpl({"..aAa", "..ABA", ".NaAa", ".N...", "N....", "N...."}, 13, -3)},
    {"back_tank", tpl({".G.", "aAa", "AcA", "AcA", "AAA", "ABA", "AAA", "AAA", ".a."}, -3, 2)},
};

// Back: additions.
const entry backMore[] = {
    {"back_wings_angel", wing({"..aaa", ".aAcA", "aAAAA", "aAAAA", "aAaAA", "a.aAA", "..aAA", "...aA"})},
    {"back_wings_bee", wing({".aa..", "acca.", "acccA", ".acca", "..aa."})},
    {"back_wings_crystal", wing({"a....", "aW..a", "acWac", ".AcWA", ".aAcA", "..aAA", "...aA"})},
    {"back_wings_pixel", wing({"AA...", "AAcc.", "AAccA", "ccAAA", "ccAAA", "..ccA"})},
    {"back_wings_flame", wing({"A....", "AA.A.", "ACAAA", ".ACCA", "AACCA", ".ACCA", "..AAA"})},
    {"back_tail_fox", tpl({"....aWW", "...aAWW", "..aAAAa", "aAAAAa.", "aAAAa..", ".aaa..."}, 12, 4)},
    {"back_tail_mermaid", tpl({"..c..c", "..AccA", "...AA.", "..aAA.", "aAcAa.", "aAAa.."}, 12, 5)},
    {"back_trident",
     tpl({"D.D.D", "D.D.D", "DDDDD", "..D..", "..A..", "..A..", "..A..", "..A..", "..A..", "..A..", "..A.."},
         13, -5)},
    {"back_hammer", tpl({"GWGGG", "GGGGG", "..N..", "..N..", "..A..", "..A..", "..N.."}, 12, -3)},
    {"back_bow", tpl({"GA...", "G.A..", "G..A.", "G...B", "G..A.", "G.A..", "GA..."}, 14, -2)},
    {"back_guitar",
     tpl({".......N", "......N.", ".....N..", ".aAaN...", "aAKAa...", "aAAAa...", ".aaa...."}, 12, -1)},
    {"back_skis", tpl({"c.c", "A.A", "A.A", "A.A", "A.A", "G.G", "AGA", "A.A", "A.A", "A.A", "a.a"}, 14, -4)},
    {"back_umbrella", tpl({".....N.....", "...aaAaa...", ".aAcAAAAAa.", "aAAAAAAAAAa", "a.aa.N.aa.a",
                           ".....N.....", ".....N.....", ".....N.N...", "......N...."},
                          9, -7)},
    {"back_staff",
     tpl({".D.", "DWD", "NDN", ".N.", ".N.", ".N.", ".N.", ".N.", ".N.", ".N.", ".N.", ".N.", ".N.", ".N."},
         14, -5)},
    {"back_sundisk",
     tpl({"A...DDD...A", "A..DWDDD..A", ".A.DDDDD.A.", ".A.DDDDD.A.", "..A.DDD.A..", "...AAAAA..."}, 2, -6)},
    {"back_lantern", tpl({"..A..", ".AAA.", "ACDCA", "ADWDA", "ACDCA", ".aaa."}, 14, -2)},
    {"back_broom", tpl({"......N", ".....N.", "....N..", "...G...", "..AGA..", ".AcAA..", "AAaA..."}, -5, 3)},
    {"back_racket", tpl({".AAA.", "AGWGA", "AWGWA", "AGWGA", ".AAA.", "..A..", "..B..", "..B.."}, 13, -4)},
    {"back_fishrod",
     tpl({"......AG", ".....A.G", "....A..G", "...A...G", "..A....G", ".AG...GG", "B.......", "B......."}, 12,
         -6)},
    {"back_roundshield", tpl({".aaa.", "aABAa", "aBDBa", "aABAa", ".aaa."}, -5, 4)},
    {"back_plates", tpl({"..A....A....A..", ".AcA..AcA..AcA.", "aAAAaaAAAaaAAAa"}, 0, -2)},
};

// clang-format on

template <size_t NB, size_t NA>
tplTable build(const entry (&base)[NB], const entry (&more)[NA]) {
  // Builds one table from a base list and an additions list. NB and NA are deduced from the array
  // references, so each caller passes the arrays themselves.
  tplTable t;
  // emplace leaves an existing key alone, so within the base list the first entry of a key stays;
  // an addition then replaces it.
  for (const auto& [key, tpl] : base) t.emplace(key, tpl);
  // An addition replaces a base entry of the same key.
  for (const auto& [key, tpl] : more) t.insert_or_assign(key, tpl);
  return t;
}

}  // namespace

// Head pieces. Most hats are 15 columns wide at ox 0, centred on column 7. oy sets the height:
// hat_tophat's 5 rows at oy -5 end on row -1, just above row 0, while hat_hood's 7 rows at oy -2
// run down to row 4 around the face. hat_cloud's 5 rows at oy -8 stop at row -4, leaving a gap
// above the head.
const tplTable& hatTpls() {
  // Built on the first call under the language's thread-safe initialisation of function-local
  // statics; later calls return the same table.
  static const tplTable t = build(hatBase, hatMore);
  return t;
}

// Neck pieces. Every entry in both neck lists is centred on column 7: 15-wide pieces sit at ox 0,
// 13-wide ones at ox 1 (columns 1 to 13), neck_camera's 11 columns at ox 2, and neck_tie's 3
// columns at ox 6 (columns 6 to 8). Most start at oy 8; the long hanging ones, such as neck_ankh
// and neck_key, start higher at 6 or 7.
const tplTable& neckTpls() {
  static const tplTable t = build(neckBase, neckMore);
  return t;
}

// Face pieces. Taking ox and oy as the place of the top-left character, face_glasses at (3, 3)
// puts its open lens cells, columns 1-2 of rows 1-2, onto columns 4-5 of rows 4-5, the eye cells
// named in the face note. In the same way, face_eyeblack at (3, 6) lays its K marks on columns 4-5
// and 9-10 of rows 6-7, just under the eyes.
const tplTable& faceTpls() {
  static const tplTable t = build(faceBase, faceMore);
  return t;
}

// Back pieces. Wings pass through wing(), are drawn mirrored on both sides and sit at (0, 0). The
// other pieces set ox away from the body: negative values (-3 to -5) place them on the left, and
// 12 to 15 place them on the right. A negative oy lifts a tall piece such as back_flag above the
// head row.
const tplTable& backTpls() {
  static const tplTable t = build(backBase, backMore);
  return t;
}

const rowsTable& accTpls() {
  static const rowsTable t = {
      {"star", {".Y.", "YWY", ".Y."}},
      {"heart", {"R.R", "RRR", ".R."}},
      {"gem", {".I.", "IVI", ".V."}},
      {"skull", {"WWW", "KWK", ".W."}},
      {"feather", {"..D", ".DD", "D.."}},
      {"flower", {".P.", "PYP", ".P."}},
      {"bolt", {".Y", "YY", "Y."}},
      {"moon", {".YY", "Y..", ".YY"}},
      {"leaf", {".L", "LF"}},
      {"clover", {".L.", "LFL", ".L."}},
      {"flame", {".X.", "XYX", "XRX"}},
      {"snow", {"I.I", ".W.", "I.I"}},
      {"note", {".KK", ".K.", "KK."}},
      {"anchor", {".O.", "OOO", "O.O"}},
      {"coin", {"YOY"}},
      {"bow", {"P.P", "PRP", "P.P"}},
      {"badge", {"YYY", "YRY", "YYY"}},
      {"eye", {"WWW", "WKW", "WWW"}},
      {"cog", {"GHG", "H.H", "GHG"}},
      {"bone", {"W.W", ".W.", "W.W"}},
      {"cherry", {".L.", "R.R"}},
      {"pixel", {"T"}},
      // An O, the product's initial.
      {"logo", {"WWW", "W.W", "WWW"}},
      {"cross", {".W.", "WWW", ".W."}},
      {"pumpkin", {".L.", "XXX", "XXX"}},
      {"shell", {"PJP", ".P."}},
      {"sun", {"Y.Y", ".Y.", "Y.Y"}},
      {"drop", {".U.", "UUU", ".U."}},
  };
  return t;
}

}  // namespace itemart
