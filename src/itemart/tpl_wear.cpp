// Wearable templates and accessory icons.
#include "itemart/tpl_wear.h"

namespace itemart {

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
      {"logo", {"W.W", "WWW", "W.W"}},
      {"cross", {".W.", "WWW", ".W."}},
      {"pumpkin", {".L.", "XXX", "XXX"}},
      {"shell", {"PJP", ".P."}},
      {"sun", {"Y.Y", ".Y.", "Y.Y"}},
      {"drop", {".U.", "UUU", ".U."}},
  };
  return t;
}

}  // namespace itemart
