#include "game/items.h"

#include "app/config.h"
#include "app/tables.h"
#include "mascot/mascot.h"
#include "mascot/pixeled.h"
#include "mascot/walkdrive.h"

std::map<std::string, wItem> worldItems;

std::string wornIn(const std::string&, const Config&) { return ""; }
std::pair<unsigned long, bool> worldPattern(int, int, unsigned long base) { return {base, false}; }

namespace {

// The built-in furs; colours as 0xRRGGBB, an eye of 0 takes the default eye colour.
struct furRow {
  const char* key;
  const char* name;
  uint32_t body, shade, high, cheek;
  const char* pattern;
  uint32_t pat, eye;
};
const furRow furList[] = {
    {"brelvo", "Brelvo-Türkis", 0x3FC1BF, 0x248280, 0xBEF0EE, 0xF696A0, "", 0, 0x123234},
    {"orange", "Orange", 0xDE7A58, 0xAA5238, 0xFAC8B0, 0xF6968C, "", 0, 0},
    {"peach", "Pfirsich", 0xFAB68C, 0xD28764, 0xFFE4CD, 0xFA8282, "", 0, 0},
    {"cherry", "Kirsche", 0xDC4854, 0xA52837, 0xFAAAAF, 0xFF96A0, "", 0, 0},
    {"choco", "Schoko", 0x8C5C3E, 0x643E28, 0xC8A082, 0xDC8278, "", 0, 0},
    {"gold", "Gold", 0xF0C346, 0xBE8C28, 0xFFF0AA, 0xFAA078, "", 0, 0},
    {"lime", "Limette", 0xAAD750, 0x73A02D, 0xE1F5AA, 0xF5A096, "", 0, 0},
    {"mint", "Minze", 0x6EC8A0, 0x3C916E, 0xC8F5E1, 0xF5A0AA, "", 0, 0},
    {"ocean", "Ozean", 0x3CAABE, 0x237387, 0xAAE6F0, 0xF096AA, "", 0, 0},
    {"blue", "Himmelblau", 0x6EA0E6, 0x466EB4, 0xC8E1FF, 0xF0A0BE, "", 0, 0},
    {"night", "Mitternacht", 0x5C6CBA, 0x3A4282, 0xAAB4F0, 0xD282B4, "", 0, 0},
    {"lilac", "Flieder", 0xAA82DC, 0x7855AA, 0xE6D2FA, 0xFAA0C8, "", 0, 0},
    {"pink", "Zuckerwatte", 0xF596BE, 0xC86491, 0xFFDCEB, 0xFF7896, "", 0, 0},
    {"snow", "Schneeweiß", 0xF0EEEA, 0xC3BEB9, 0xFFFFFF, 0xFAA0AA, "", 0, 0},
    {"koala", "Koala", 0x9698A2, 0x696B76, 0xD2D4DC, 0xF0A0AA, "", 0, 0},
    {"tiger", "Tiger", 0xEB8C32, 0xAA5F1E, 0xFFE1BE, 0xFAA08C, "stripes", 0x32231E, 0},
    {"cow", "Kuh", 0xF5F3EE, 0xBEB9B4, 0xFFFFFF, 0xFAA0AA, "spots", 0x282628, 0},
    {"panda", "Panda", 0xF5F3EE, 0x3C3A3C, 0xFFFFFF, 0xFAA0AA, "panda", 0x282628, 0xFAFAFA},
    {"galaxy", "Galaxie", 0x37285F, 0x231941, 0x7864BE, 0xC86EBE, "stars", 0xFAF0C8, 0xF0F0FF},
    {"lava", "Lava", 0x462D2D, 0x2D1C1C, 0x785046, 0xFA783C, "lava", 0xFA8C32, 0xFFD278},
    {"rainbow", "Regenbogen", 0xDE7A58, 0xAA5238, 0xFFFFFF, 0xF6968C, "rainbow", 0, 0},
    {"honey", "Honig", 0xE8A83C, 0xB27620, 0xFFDE96, 0xF58C78, "", 0, 0},
    {"coral", "Koralle", 0xFA8072, 0xC8544C, 0xFFCDC3, 0xFF6E82, "", 0, 0},
    {"forest", "Wald", 0x468C5A, 0x2A5F3A, 0xA0D2A0, 0xF09696, "", 0, 0},
    {"slate", "Schiefer", 0x788496, 0x525C6E, 0xC4CCDA, 0xF5A0AF, "", 0, 0},
    {"sakura", "Kirschblüte", 0xFAC4D6, 0xD68CA8, 0xFFECF4, 0xFA7896, "dots", 0xFFFFFF, 0},
    {"zebra", "Zebra", 0xF5F3EE, 0xB9B4AF, 0xFFFFFF, 0xFAA0AA, "stripes", 0x232126, 0},
    {"giraffe", "Giraffe", 0xF0C86E, 0xBE9146, 0xFFEBB4, 0xF59682, "spots", 0x965A2D, 0},
    {"sunset", "Sonnenuntergang", 0xF58C50, 0x96466E, 0xFFDCA0, 0xFF8296, "sunset", 0, 0},
    {"aurora", "Polarlicht", 0x3CC8AA, 0x324682, 0xC8FFF0, 0xE68CD2, "aurora", 0, 0x141E32},
};

}  // namespace

std::string furName(const std::string& key) {
  if (key == "custom") return "Eigenes Fell";
  // catalogue furs are named by the catalogue once the wardrobe reads it
  for (const furRow& f : furList)
    if (key == f.key) return f.name;
  return "Orange";
}

// Nothing is locked until the wardrobe's unlock rules and the owned items are there.
bool lookLocked(const std::string&, const std::string&, const Config&) { return false; }

void applyFurKey(const std::string& key) {
  const furRow* f = &furList[0];
  for (const furRow& r : furList)
    if (key == r.key) {
      f = &r;
      break;
    }
  curFur = fur{rgbOfRef(f->body), rgbOfRef(f->shade), rgbOfRef(f->high), rgbOfRef(f->cheek),
               f->eye ? COLORREF(rgbOfRef(f->eye)) : defaultEyeColor, f->pattern, rgbOfRef(f->pat)};
  furRainbow = curFur.pattern == "rainbow";
  pixelBodyOn = false;
}

void applyFur(const Config& c) {
  applyFurKey(lookLocked("fur", c.fur, c) ? "brelvo" : c.fur);
  curSpecies = lookLocked("species", c.species, c) ? "pemmi" : c.species;
  lookOverrideHat.reset();
  pixelBodyOn = c.pixelBodyOn;
  if (pixelBodyOn) pixelBodyRows = normGrid(*c.pixelBody, 12, 15);
}

std::vector<std::string> lockRuleIDs() { return {}; }
bool lookLockedLegacy(const std::string&, const std::string&, const Config&) { return true; }
