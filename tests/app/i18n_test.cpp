#include "base/i18n.h"

#include <gtest/gtest.h>

#include <cstring>

#include <filesystem>
#include <set>

#include "shown_texts.h"
#include "support/support.h"

namespace {

struct englishOn {
  englishOn(std::string_view lang) : was(uiEnglish.load()) { setUiLanguage(lang); }
  ~englishOn() { uiEnglish = was; }
  bool was;
};

}  // namespace

TEST(I18n, LookupFollowsLanguage) {
  static const struct {
    const char* language;
    const char* de;
    const char* shown;
  } cases[] = {
      {"en", "Bereit", "Ready"},
      {"en", "Fertig", "Done"},
      {"en", "fertig – yay!", "done – yay!"},
      {"en", "Ping ist hoch: %d ms", "Ping is high: %d ms"},
      {"en", "Bereit ", "Bereit "},
      {"en", "bereit", "bereit"},
      {"en", "Kein Eintrag für diesen Text", "Kein Eintrag für diesen Text"},
      {"EN", "Bereit", "Bereit"},
      {"en-US", "Bereit", "Bereit"},
      {"de", "Bereit", "Bereit"},
      {"", "Bereit", "Bereit"},
      // a text with two meanings: each context reads its own English, and German shows no context
      {"en", "Punkte", "points"},
      {"en", LCTX("fur pattern", "Punkte"), "Dots"},
      {"de", LCTX("fur pattern", "Punkte"), "Punkte"},
      {"en", "Würfe", "Throws"},
      {"en", LCTX("team board", "Würfe"), "throws"},
      {"en", LCTX("nowhere", "Kein Eintrag"), "Kein Eintrag"},
  };
  for (const auto& c : cases) {
    englishOn on(c.language);
    EXPECT_STREQ(L(c.de), c.shown) << c.language << " " << c.de;
    EXPECT_EQ(L(std::string(c.de)), c.shown) << c.language << " " << c.de;
    EXPECT_EQ(L(std::string_view(c.de)), c.shown) << c.language << " " << c.de;
  }
}

TEST(I18n, GermanFormIsReturnedAsIsWhenOff) {
  englishOn on("de");
  const char* de = "Bereit";
  EXPECT_EQ(L(de), de);  // the same pointer: nothing copied
}

TEST(I18n, LaterTablesWin) {
  static const std::pair<const char*, const char*> base[] = {{"Danke!", "Thanks!"}, {"Bereich", "Area"}, {nullptr, nullptr}};
  static const std::pair<const char*, const char*> later[] = {{"Danke!", "Thank you!"}, {nullptr, nullptr}};
  trMap m;
  mergeEnglish(m, base);
  mergeEnglish(m, later);
  EXPECT_EQ(m.at("Danke!"), "Thank you!");
  EXPECT_EQ(m.at("Bereich"), "Area");

  englishOn on("en");
  EXPECT_STREQ(L("Danke!"), "Thank you!");
  EXPECT_STREQ(L("Bereich"), "Category");
  EXPECT_STREQ(L("bis"), "until");
  EXPECT_STREQ(L("Alles aktuell"), "Up to date");
}

// ---------------------------------------------------------------------------------------------
// Every text the program passes to L must have an English row.

namespace {

// The collected texts of some source files, by file name.
shown::textSites shownIn(const std::vector<std::pair<std::string, std::string>>& files) {
  std::vector<shown::source> src;
  for (const auto& [name, code] : files) src.push_back({name, shown::codeOnly(code)});
  return shown::collector(std::move(src)).collect();
}

std::set<std::string> textsOf(const shown::textSites& t) {
  std::set<std::string> out;
  for (const auto& [text, files] : t) out.insert(text);
  return out;
}

// The texts without an English row, as rows to paste, with the files they are written in.
std::string missingRows(const shown::textSites& texts, const trMap& table, size_t& missing) {
  std::string report;
  missing = 0;
  for (const auto& [t, files] : texts) {
    if (table.count(t)) continue;
    missing++;
    size_t mark = t.find('\x04');
    std::string key = mark == std::string::npos
                          ? "\"" + t + "\""
                          : "LCTX(\"" + t.substr(0, mark) + "\", \"" + t.substr(mark + 1) + "\")";
    report += "  {" + key + ", \"\"},  //";
    for (const auto& f : files) report += " " + f;
    report += "\n";
  }
  return report;
}

}  // namespace

TEST(I18n, CollectorFindsCalls) {
  static const struct {
    const char* code;
    std::set<std::string> texts;
  } cases[] = {
      // written in the call, at any depth, in either branch; never a compared value or a piece of a
      // text that is looked up as a whole
      {R"x(
    a = L("Eins"); b = L(on ? "Zwei" : "Drei"); c = URL("nicht"); d = x.L("nicht");
    // L("Kommentar")
    e = L("Vier " "zusammen"); g = L(std::string("nicht") + s);
    h = L("Anf\"uhrung"); i = L(host + " Stück" " zwei"); j = L("Stück " + host); s.Label = "Fünf"; p->Label = on ? "Sechs" : "Sieben"; if (s.Label == "nicht") {}
    s.Label = src == "nicht" ? "Acht" : "Neun"; q = L(k != "nicht" ? "Zehn" : k);
    updToast("Elf " + v + " Zwölf", c); st.toast(ok ? "Dreizehn" : "Vierzehn " + n, c, d);
    fmtInt("Noch %lld", n); fmtInt("  +%lld", n); updToast(x == "nicht" ? y : "Fünfzehn", c); updToast(" %" + v, c);
  )x",
       {"Eins", "Zwei", "Drei", "Vier zusammen", "Anf\"uhrung", "Fünf", "Sechs", "Sieben", "Acht", "Neun", "Zehn",
        "Elf ", " Zwölf", "Dreizehn", "Vierzehn ", "Noch %lld", "Fünfzehn"}},
      // wrapped in a string, a cast, parentheses or a nested ?: inside the call
      {R"x(
    a = L(std::string("Münzen")); b = L(std::string(on ? "Kiste" : (x ? "Rad" : "Laden")));
    c = L((const char*)"Gesperrt"); d = L(std::string_view("Neu")).c_str(); e = p.card("🏅", L(std::string("Titel")), x);
    f = L(LCTX("Muster", "Punkte"));
  )x",
       {"Münzen", "Kiste", "Rad", "Laden", "Gesperrt", "Neu", "Titel", std::string("Muster\x04Punkte")}},
      // a helper's returns, a table's shown column, a local, and what callers hand to a parameter
      // that reaches L; not the keys beside them, nor a helper's fallback to its own argument
      {R"x(
    std::string headName(const std::string& key) {
      static const std::pair<const char*, const char*> fixed[] = {{"bow", "Schleife"}, {"crown", "Krone"}};
      for (const auto& f : fixed)
        if (key == f.first) return f.second;
      if (key == "x") return "Eigener Hut";
      return key;
    }
    struct slotRow { const char* key; const char* label; int order; };
    const slotRow slots[] = {{"head", "Kopf", 1}, {"frame", LCTX("Garderobe", "Rahmen"), 2}};
    const std::map<std::string, const char*> tabs = {{"all", "Alle"}, {"new", "Neu"}};
    static const char* const sizes[] = {"Klein", "Groß"};
    const char* kLocked = "Gesperrt";
    void row(const std::string& label, int w) { draw(L(label), w); }
    struct chanText { std::string name, desc; bool test; };
    chanText chanOf(const std::string& k) {
      if (k == "dev") return {"Entw", "Die neuesten Builds", true};
      return {"Live", "Für alle", false};
    }
    void paint() {
      shown(L(headName(k)));
      for (const slotRow& s : slots) shown(L(s.label));
      for (const auto& [key, label] : tabs) shown(L(label));
      auto t = tabs.find(k);
      shown(L(std::string(t->second)));
      shown(L(sizes[i]));
      const char* size = big ? "Riesig" : "Winzig";
      shown(L(size));
      shown(L(kLocked));
      row("Zeile", 3);
      row(big ? "Breit" : "Schmal", 4);
      chanText ch = chanOf(k);
      shown(L(ch.desc));
    }
  )x",
       {"Schleife", "Krone", "Eigener Hut", "Kopf", std::string("Garderobe\x04Rahmen"), "Alle", "Neu", "Klein", "Groß",
        "Riesig", "Winzig", "Gesperrt", "Zeile", "Breit", "Schmal", "Die neuesten Builds", "Für alle"}},
  };
  for (const auto& c : cases) EXPECT_EQ(textsOf(shownIn({{"fixture.cpp", c.code}})), c.texts) << c.code;
}

// A text without a row fails the check, however the call is written.
TEST(I18n, CheckFailsOnATextWithoutRow) {
  shown::textSites got = shownIn({{"hub/welcome.cpp", R"x(
    void greet() { shown(L(std::string("Neu hier")), L("Bereit")); }
  )x"}});
  size_t missing = 0;
  std::string report = missingRows(got, trEnglish, missing);
  EXPECT_EQ(missing, 1u) << report;
  EXPECT_NE(report.find("{\"Neu hier\", \"\"},  // hub/welcome.cpp"), std::string::npos) << report;
}

TEST(I18n, EveryShownTextHasEnglish) {
  namespace fs = std::filesystem;
  fs::path root = fs::u8path(testsupport::sourcePath("src"));
  ASSERT_TRUE(fs::exists(root)) << root.string();
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    auto ext = e.path().extension().string();
    if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    files.push_back({fs::relative(e.path(), root).generic_string(), testsupport::readFile(e.path().string())});
  }
  shown::textSites got = shownIn(files);
  size_t missing = 0;
  std::string report = missingRows(got, trEnglish, missing);
  EXPECT_EQ(missing, 0u) << missing << " shown texts have no English row (of " << got.size()
                         << " found); add them to src/<area>/english.inc:\n"
                         << report;
}

// One German text, one English text: a text that means two things gets a context in its key
// (LCTX), so a later area's row never changes what an earlier area shows.
TEST(I18n, TablesAgreeOnEveryText) {
  namespace fs = std::filesystem;
  fs::path root = fs::u8path(testsupport::sourcePath("src"));
  std::map<std::string, std::map<std::string, std::set<std::string>>> english;  // German -> English -> where
  std::string twice;
  for (const auto& area : fs::directory_iterator(root)) {
    fs::path inc = area.path() / "english.inc";
    if (!fs::exists(inc)) continue;
    std::string name = area.path().filename().string();
    std::set<std::string> keys;
    for (const auto& [de, en] : shown::tableRows(testsupport::readFile(inc.string()))) {
      english[de][en].insert(name);
      if (!keys.insert(de).second) twice += "  " + name + ": \"" + de + "\"\n";
    }
  }
  ASSERT_GT(english.size(), 0u);
  std::string differ;
  for (const auto& [de, ens] : english) {
    if (ens.size() < 2) continue;
    differ += "  \"" + de + "\":";
    for (const auto& [en, areas] : ens) {
      differ += " \"" + en + "\" (";
      for (const auto& a : areas) differ += a + (a == *areas.rbegin() ? "" : ", ");
      differ += ")";
    }
    differ += "\n";
  }
  EXPECT_TRUE(differ.empty()) << "German texts that two tables translate differently:\n" << differ;
  EXPECT_TRUE(twice.empty()) << "German texts a table holds twice:\n" << twice;
}

#if __has_include("kit/theme.h")
#include "kit/theme.h"
#include "mascot/attire.h"

// Names the settings and menus show from the panel's tables.
TEST(I18n, ShownTablesHaveEnglish) {
  std::set<std::string> missing;
  auto check = [&](const char* label) {
    if (label && *label && !trEnglish.count(label)) missing.insert(label);
  };
  for (const auto& r : themeTable) check(r.label);
  for (const auto& r : accentTable) check(r.label);
  for (const auto& r : blinkTable) check(r.label);
  for (const auto& r : styleLabels) check(r.label);
  std::string report;
  for (const auto& t : missing) report += "  {\"" + t + "\", \"\"},\n";
  EXPECT_TRUE(missing.empty()) << "labels without an English row (src/overlay/english.inc):\n" << report;
}
#endif
