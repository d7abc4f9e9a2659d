#include "base/i18n.h"

#include <gtest/gtest.h>

#include <cstring>

#include <filesystem>
#include <set>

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

// Reads one C++ string literal at s[i] (i at the opening quote); returns its bytes.
std::string readLiteral(const std::string& s, size_t& i) {
  std::string out;
  i++;
  while (i < s.size() && s[i] != '"') {
    if (s[i] == '\\' && i + 1 < s.size()) {
      char e = s[++i];
      switch (e) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case '0': out += '\0'; break;
        case 'x': {
          unsigned v = 0;
          while (i + 1 < s.size() && isxdigit((unsigned char)s[i + 1])) v = v * 16 + std::stoi(std::string(1, s[++i]), nullptr, 16);
          out += char(v);
          break;
        }
        default: out += e;
      }
      i++;
      continue;
    }
    out += s[i++];
  }
  i++;  // closing quote
  return out;
}

bool identChar(char c) { return isalnum((unsigned char)c) || c == '_'; }

// Code with comments, char literals and raw strings blanked, so only real calls are seen.
std::string codeOnly(const std::string& s) {
  std::string r = s;
  for (size_t i = 0; i < r.size();) {
    if (r.compare(i, 2, "//") == 0) {
      while (i < r.size() && r[i] != '\n') r[i++] = ' ';
    } else if (r.compare(i, 2, "/*") == 0) {
      size_t e = r.find("*/", i + 2);
      e = e == std::string::npos ? r.size() : e + 2;
      for (; i < e; i++)
        if (r[i] != '\n') r[i] = ' ';
    } else if (r[i] == 'R' && i + 1 < r.size() && r[i + 1] == '"' && (i == 0 || !identChar(r[i - 1]))) {
      size_t open = r.find('(', i);
      std::string delim = ")" + r.substr(i + 2, open - i - 2) + "\"";
      size_t e = r.find(delim, open);
      e = e == std::string::npos ? r.size() : e + delim.size();
      for (; i < e; i++)
        if (r[i] != '\n') r[i] = ' ';
    } else if (r[i] == '"') {
      size_t j = i;
      readLiteral(r, j);
      i = j;
    } else if (r[i] == '\'' && !(i > 0 && isxdigit((unsigned char)r[i - 1]))) {  // not a digit separator
      size_t j = i + 1;
      while (j < r.size() && r[j] != '\'') j += r[j] == '\\' ? 2 : 1;
      for (; i <= j && i < r.size(); i++) r[i] = ' ';
    } else {
      i++;
    }
  }
  return r;
}

// A Latin letter outside the conversions of a format ("%lld", "%02d", "%s"); separators and
// symbols (" · ", " %", "♥") are no text.
bool hasLetter(const std::string& t) {
  for (size_t i = 0; i < t.size(); i++) {
    unsigned char c = t[i];
    if (c == '%') {
      i++;
      while (i < t.size() && strchr("-+ 0#123456789.lhz", t[i])) i++;
      continue;  // the conversion letter itself
    }
    if (isalpha(c) || c == 0xC3) return true;  // 0xC3 leads ä, ö, ü, ß and their kin
  }
  return false;
}

// The literals at the top level from `from` to the closing ")" or ";": the whole argument, or the
// branches of a ?:. With pieces, the literals of a text built with + count too (each is looked
// up on its own when shown), as long as they hold a letter.
void collectFrom(const std::string& code, size_t j, std::set<std::string>& out, bool pieces = false) {
  int depth = 0;
  std::string lit;
  bool inLit = false;
  bool dropRun = false;  // the rest of a dropped run of adjacent literals
  while (j < code.size()) {
    char c = code[j];
    if (c == '"') {
      // a literal compared with == or != is a value, not a text
      size_t b = j;
      while (b > 0 && isspace((unsigned char)code[b - 1])) b--;
      bool compared = !inLit && b >= 2 && code[b - 1] == '=' && (code[b - 2] == '=' || code[b - 2] == '!');
      // a literal joined to a variable with + is a piece of a built text, whose rows are keyed by the whole
      bool piece = !inLit && b >= 1 && code[b - 1] == '+';
      lit += readLiteral(code, j);
      size_t a = j;
      while (a < code.size() && isspace((unsigned char)code[a])) a++;
      if (a + 1 < code.size() && code[a + 1] == '=' && (code[a] == '=' || code[a] == '!')) compared = true;
      if (a < code.size() && code[a] == '+') piece = true;
      if (piece && pieces && !compared && !dropRun) {
        if (hasLetter(lit)) out.insert(lit);
        lit.clear();
        continue;
      }
      if (compared || piece || dropRun) {
        lit.clear();
        dropRun = true;
        continue;
      }
      inLit = true;
      continue;
    }
    if (isspace((unsigned char)c)) {
      j++;
      continue;
    }
    dropRun = false;
    if (inLit) {
      if (depth == 0) out.insert(lit);
      lit.clear();
      inLit = false;
    }
    if (c == '(' || c == '[' || c == '{') depth++;
    if (c == ')' || c == ']' || c == '}') {
      if (depth-- == 0) break;
    }
    if (c == ';') break;
    j++;
  }
}

// The literals given to L(...), and those stored as a session's Label, which the panel
// translates when it paints. Toasts, format helpers and the cloud and usage status (translated
// when the Content page reads it) are shown through the lookup too: their format texts and the
// pieces they are built from need rows of their own.
void collectL(const std::string& code, std::set<std::string>& out) {
  for (const char* call : {"updToast(", "toast(", "fmtInt(", "fmt1(", "setCloudState(", "setUsageErr("}) {
    size_t n = strlen(call);
    for (size_t i = 0; (i = code.find(call, i)) != std::string::npos; i += n) {
      if (i > 0 && (identChar(code[i - 1]) || code[i - 1] == ':')) continue;
      std::set<std::string> got;
      collectFrom(code, i + n, got, true);
      for (const auto& t : got)
        if (hasLetter(t)) out.insert(t);
    }
  }
  for (size_t i = 0; (i = code.find("L(", i)) != std::string::npos; i += 2) {
    if (i > 0 && (identChar(code[i - 1]) || code[i - 1] == '.' || code[i - 1] == '>' || code[i - 1] == ':')) continue;
    collectFrom(code, i + 2, out);
  }
  for (size_t i = 0; (i = code.find("Label", i)) != std::string::npos; i += 5) {
    if (i == 0 || (code[i - 1] != '.' && code[i - 1] != '>')) continue;
    if (i + 5 < code.size() && identChar(code[i + 5])) continue;
    size_t j = i + 5;
    while (j < code.size() && code[j] == ' ') j++;
    if (j + 1 >= code.size() || code[j] != '=' || code[j + 1] == '=') continue;
    collectFrom(code, j + 1, out);
  }
}

}  // namespace

TEST(I18n, CollectorFindsCalls) {
  std::set<std::string> got;
  collectL(codeOnly(R"x(
    a = L("Eins"); b = L(on ? "Zwei" : "Drei"); c = URL("nicht"); d = x.L("nicht");
    // L("Kommentar")
    e = L("Vier " "zusammen"); f = L(fmt("nicht", 1)); g = L(std::string("nicht") + s);
    h = L("Anf\"uhrung"); i = L(host + " Stück" " zwei"); j = L("Stück " + host); s.Label = "Fünf"; p->Label = on ? "Sechs" : "Sieben"; if (s.Label == "nicht") {}
    s.Label = src == "nicht" ? "Acht" : "Neun"; q = L(k != "nicht" ? "Zehn" : k);
    updToast("Elf " + v + " Zwölf", c); st.toast(ok ? "Dreizehn" : "Vierzehn " + n, c, d);
    fmtInt("Noch %lld", n); fmtInt("  +%lld", n); updToast(x == "nicht" ? y : "Fünfzehn", c); updToast(" %" + v, c);
  )x"),
           got);
  EXPECT_EQ(got, (std::set<std::string>{"Eins", "Zwei", "Drei", "Vier zusammen", "Anf\"uhrung", "Fünf", "Sechs",
                                        "Sieben", "Acht", "Neun", "Zehn", "Elf ", " Zwölf", "Dreizehn", "Vierzehn ",
                                        "Noch %lld", "Fünfzehn"}));
}

TEST(I18n, EveryShownTextHasEnglish) {
  namespace fs = std::filesystem;
  std::map<std::string, std::set<std::string>> missing;  // text -> files
  fs::path root = fs::u8path(testsupport::sourcePath("src"));
  ASSERT_TRUE(fs::exists(root)) << root.string();
  size_t seen = 0;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    auto ext = e.path().extension().string();
    if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    std::set<std::string> texts;
    collectL(codeOnly(testsupport::readFile(e.path().string())), texts);
    for (const auto& t : texts) {
      seen++;
      if (!trEnglish.count(t)) missing[t].insert(fs::relative(e.path(), root).generic_string());
    }
  }
  std::string report;
  for (const auto& [t, files] : missing) {
    report += "  {\"" + t + "\", \"\"},  //";
    for (const auto& f : files) report += " " + f;
    report += "\n";
  }
  EXPECT_TRUE(missing.empty()) << missing.size() << " shown texts have no English row (of " << seen
                               << " found); add them to src/<area>/english.inc:\n"
                               << report;
}

#if __has_include("overlay/theme.h")
#include "overlay/theme.h"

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
