// Finds, in the program's source, every German text that reaches L when shown: written in the
// call (L("…"), L(std::string("…")), either branch of a ?:), kept in a table whose cells pass
// through L, returned by a helper whose result is passed to L, or handed to a function that passes
// its parameter on to L. Used by the translation tests only.
#pragma once
#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace shown {

// Reads one C++ string literal at s[i] (i at the opening quote); returns its bytes.
inline std::string readLiteral(const std::string& s, size_t& i) {
  std::string out;
  i++;
  while (i < s.size() && s[i] != '"') {
    if (s[i] == '\\' && i + 1 < s.size()) {
      char e = s[++i];
      switch (e) {
        case 'n':
          out += '\n';
          break;
        case 't':
          out += '\t';
          break;
        case 'r':
          out += '\r';
          break;
        case '0':
          out += '\0';
          break;
        case 'x': {
          unsigned v = 0;
          while (i + 1 < s.size() && isxdigit((unsigned char)s[i + 1]))
            v = v * 16 + std::stoi(std::string(1, s[++i]), nullptr, 16);
          out += char(v);
          break;
        }
        default:
          out += e;
      }
      i++;
      continue;
    }
    out += s[i++];
  }
  i++;  // closing quote
  return out;
}

inline bool identChar(char c) { return isalnum((unsigned char)c) || c == '_'; }

// Code with comments, char literals and raw strings blanked, so only real calls are seen.
inline std::string codeOnly(const std::string& s) {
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
inline bool hasLetter(const std::string& t) {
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

struct source {
  std::string name;  // shown in reports
  std::string code;  // after codeOnly
};

// A text and the files its literal is written in.
using textSites = std::map<std::string, std::set<std::string>>;

class collector {
 public:
  explicit collector(std::vector<source> files) : src(std::move(files)) {
    for (size_t f = 0; f < src.size(); f++) indexDefs(f);
  }

  textSites collect() {
    for (size_t f = 0; f < src.size(); f++) {
      const std::string& s = src[f].code;
      // L(...) itself.
      forCalls(f, "L", [&](size_t, const std::vector<span>& args) {
        for (const span& a : args) expr(f, a.b, a.e, false);
      });
      // Toasts, format helpers and the cloud and usage status are shown through the lookup as a
      // whole or piece by piece: every piece with a letter needs a row of its own.
      for (const char* call : {"updToast", "toast", "fmtInt", "fmt1", "setCloudState", "setUsageErr"})
        forCalls(f, call, [&](size_t, const std::vector<span>& args) {
          for (const span& a : args) expr(f, a.b, a.e, true);
        });
      // A session's Label, which the panel translates when it paints.
      for (size_t i = 0; (i = s.find("Label", i)) != std::string::npos; i += 5) {
        if (i == 0 || (s[i - 1] != '.' && s[i - 1] != '>')) continue;
        if (i + 5 < s.size() && identChar(s[i + 5])) continue;
        size_t j = skipSpace(s, i + 5);
        if (j + 1 >= s.size() || s[j] != '=' || s[j + 1] == '=') continue;
        expr(f, j + 1, exprEnd(s, j + 1), false);
      }
    }
    return found;
  }

 private:
  struct span {
    size_t b, e;  // [b, e)
  };
  struct def {
    std::string name;  // empty for a lambda that is not stored under a name
    size_t paramOpen, paramClose, bodyOpen, bodyClose;
    std::vector<std::string> params;
    size_t needed = 0;  // parameters without a default
  };

  std::vector<source> src;
  std::vector<std::vector<def>> defs;  // per file
  textSites found;
  std::set<std::tuple<size_t, size_t, size_t, bool>> done;  // expressions already followed
  std::set<std::tuple<std::string, size_t, bool>> sinksDone;
  std::set<const def*> returning;  // helpers whose returns are being followed
  int depth = 0;
  std::string trail;  // where the expression being followed came from, for a report

 public:
  bool traced = false;
  std::map<std::string, std::string> via;  // text -> how it was reached, when traced

 private:
  static size_t skipSpace(const std::string& s, size_t i) {
    while (i < s.size() && isspace((unsigned char)s[i])) i++;
    return i;
  }
  static size_t skipSpaceBack(const std::string& s, size_t i) {  // i: one past
    while (i > 0 && isspace((unsigned char)s[i - 1])) i--;
    return i;
  }
  static span trim(const std::string& s, span a) {
    a.b = skipSpace(s, a.b);
    while (a.e > a.b && isspace((unsigned char)s[a.e - 1])) a.e--;
    return a;
  }
  static bool word(const std::string& s, size_t i, const std::string& w) {
    return s.compare(i, w.size(), w) == 0 && (i == 0 || !identChar(s[i - 1])) &&
           (i + w.size() >= s.size() || !identChar(s[i + w.size()]));
  }
  static std::string identBack(const std::string& s, size_t end, size_t& start) {  // end: one past
    start = end;
    while (start > 0 && identChar(s[start - 1])) start--;
    return s.substr(start, end - start);
  }

  // The bracket closing the one at s[open] (s.size() when never closed).
  static size_t closing(const std::string& s, size_t open) {
    int d = 0;
    for (size_t i = open; i < s.size();) {
      char c = s[i];
      if (c == '"') {
        readLiteral(s, i);
        continue;
      }
      if (c == '(' || c == '[' || c == '{') d++;
      if (c == ')' || c == ']' || c == '}')
        if (--d == 0) return i;
      i++;
    }
    return s.size();
  }
  static size_t opening(const std::string& s, size_t close) {
    int d = 0;
    for (size_t i = close + 1; i-- > 0;) {
      char c = s[i];
      if (c == ')' || c == ']' || c == '}') d++;
      if (c == '(' || c == '[' || c == '{')
        if (--d == 0) return i;
    }
    return std::string::npos;
  }
  // Parts of [b, e) between top-level separators; with angle, <…> nests too (parameter lists).
  static std::vector<span> split(const std::string& s, size_t b, size_t e, char sep, bool angle = false) {
    std::vector<span> out;
    int d = 0;
    size_t start = b;
    for (size_t i = b; i < e;) {
      char c = s[i];
      if (c == '"') {
        readLiteral(s, i);
        continue;
      }
      if (c == '(' || c == '[' || c == '{' || (angle && c == '<')) d++;
      if (c == ')' || c == ']' || c == '}' || (angle && c == '>' && s[i - 1] != '-')) d--;
      if (d == 0 && c == sep) {
        out.push_back(trim(s, {start, i}));
        start = i + 1;
      }
      i++;
    }
    span last = trim(s, {start, e});
    if (last.e > last.b || !out.empty()) out.push_back(last);
    return out;
  }
  // End of the expression starting at b: the first top-level ';' or ',' or an unmatched closer.
  static size_t exprEnd(const std::string& s, size_t b) {
    int d = 0;
    for (size_t i = b; i < s.size();) {
      char c = s[i];
      if (c == '"') {
        readLiteral(s, i);
        continue;
      }
      if (c == '(' || c == '[' || c == '{') d++;
      if (c == ')' || c == ']' || c == '}')
        if (d-- == 0) return i;
      if (d == 0 && (c == ';' || c == ',')) return i;
      i++;
    }
    return s.size();
  }

  // Function bodies and lambdas, with their parameter names.
  void indexDefs(size_t f) {
    static const std::set<std::string> notDefs = {"if", "for", "while", "switch", "catch", "return", "sizeof", "TEST"};
    static const std::set<std::string> quals = {"const", "noexcept", "override", "final", "mutable"};
    const std::string& s = src[f].code;
    defs.emplace_back();
    for (size_t i = 0; i < s.size(); i++) {
      if (s[i] == '"') {
        readLiteral(s, i);
        i--;
        continue;
      }
      if (s[i] != '{') continue;
      size_t j = skipSpaceBack(s, i), st;
      while (quals.count(identBack(s, j, st))) j = skipSpaceBack(s, st);
      if (j == 0 || s[j - 1] != ')') continue;
      size_t p = opening(s, j - 1);
      if (p == std::string::npos) continue;
      size_t k = skipSpaceBack(s, p);
      def d;
      if (k > 0 && s[k - 1] == ']') {
        size_t lb = opening(s, k - 1);
        if (lb == std::string::npos) continue;
        size_t q = skipSpaceBack(s, lb);
        if (q > 0 && s[q - 1] == '=')
          identBack(s, skipSpaceBack(s, q - 1), st), d.name = s.substr(st, skipSpaceBack(s, q - 1) - st);
      } else {
        d.name = identBack(s, k, st);
        if (d.name.empty() || notDefs.count(d.name) || isdigit((unsigned char)d.name[0])) continue;
      }
      d.paramOpen = p;
      d.paramClose = j - 1;
      d.bodyOpen = i;
      d.bodyClose = closing(s, i);
      for (span a : split(s, p + 1, j - 1, ',', true)) {
        bool defaulted = false;
        for (size_t q = a.b; q < a.e; q++)  // a default value is no part of the name
          if (s[q] == '=') {
            defaulted = true;
            a.e = skipSpaceBack(s, q);
            break;
          }
        size_t e = a.e;
        if (e > a.b && s[e - 1] == ']') e = skipSpaceBack(s, opening(s, e - 1));
        d.params.push_back(identBack(s, e, st));
        if (!defaulted && a.e > a.b) d.needed = d.params.size();
      }
      defs[f].push_back(d);
    }
  }

  // Calls of name(...) in file f, with their arguments; not its definitions.
  template <class Fn>
  void forCalls(size_t f, const std::string& name, Fn fn) {
    const std::string& s = src[f].code;
    for (size_t i = 0; (i = s.find(name, i)) != std::string::npos; i += name.size()) {
      if (i > 0 && (identChar(s[i - 1]) || s[i - 1] == ':')) continue;
      if (name == "L" && i > 0 && (s[i - 1] == '.' || s[i - 1] == '>')) continue;
      size_t p = skipSpace(s, i + name.size());
      if (p >= s.size() || s[p] != '(' || (p > i + name.size() && name == "L")) continue;
      bool isDef = false;
      for (const def& d : defs[f])
        if (d.paramOpen == p) isDef = true;
      if (isDef) continue;
      size_t c = closing(s, p);
      fn(p, split(s, p + 1, c, ','));
    }
  }

  void text(size_t f, const std::string& t) {
    if (!hasLetter(t)) return;
    found[t].insert(src[f].name);
    if (!trail.empty() && !via.count(t)) via[t] = trail;
  }

  // The literal run at [b, e), when the span is nothing else.
  static bool literalRun(const std::string& s, span a, std::string& out) {
    size_t i = a.b;
    out.clear();
    bool any = false;
    while (i < a.e) {
      if (s.compare(i, 3, "u8\"") == 0) i += 2;
      if (i >= a.e || s[i] != '"') return false;
      out += readLiteral(s, i);
      any = true;
      i = std::min(skipSpace(s, i), a.e);
    }
    return any && i == a.e;
  }

  // The texts an expression at [b, e) of file f can show. With pieces, the parts of a text built
  // with + count each; without, such parts are pieces of one key and no text of their own.
  void expr(size_t f, size_t b, size_t e, bool pieces) {
    const std::string& s = src[f].code;
    span a = trim(s, {b, e});
    if (a.e <= a.b || depth > 24 || !done.insert({f, a.b, a.e, pieces}).second) return;
    depth++;
    size_t was = trail.size();
    if (traced) {
      size_t line = 1 + std::count(s.begin(), s.begin() + a.b, '\n');
      trail += " < " + src[f].name + ":" + std::to_string(line);
    }
    exprIn(f, a, pieces);
    trail.resize(was);
    depth--;
  }

  void exprIn(size_t f, span a, bool pieces) {
    const std::string& s = src[f].code;
    // c ? x : y: the branches are texts, the condition is not.
    {
      int d = 0;
      size_t q = std::string::npos, colon = std::string::npos;
      int nested = 0;
      for (size_t i = a.b; i < a.e;) {
        char c = s[i];
        if (c == '"') {
          readLiteral(s, i);
          continue;
        }
        if (c == '(' || c == '[' || c == '{') d++;
        if (c == ')' || c == ']' || c == '}') d--;
        if (d == 0 && c == '?') {
          if (q == std::string::npos)
            q = i;
          else
            nested++;
        }
        if (d == 0 && c == ':' && q != std::string::npos) {
          if (s[i + 1] == ':' || s[i - 1] == ':') {
            i += 1;
          } else if (nested > 0) {
            nested--;
          } else {
            colon = i;
            break;
          }
        }
        i++;
      }
      if (q != std::string::npos && colon != std::string::npos) {
        expr(f, q + 1, colon, pieces);
        expr(f, colon + 1, a.e, pieces);
        return;
      }
    }
    // a + b: pieces of a built text.
    {
      std::vector<span> parts = split(s, a.b, a.e, '+');
      if (parts.size() > 1) {
        if (!pieces) return;
        for (const span& p : parts) expr(f, p.b, p.e, true);
        return;
      }
    }
    std::string lit;
    if (literalRun(s, a, lit)) {
      text(f, lit);
      return;
    }
    // (x), and a cast (const char*)x
    if (s[a.b] == '(') {
      size_t c = closing(s, a.b);
      if (c + 1 == a.e) return expr(f, a.b + 1, c, pieces);
      bool cast = true;
      for (size_t i = a.b + 1; i < c; i++)
        if (!identChar(s[i]) && !strchr(":*& ", s[i])) cast = false;
      if (cast) return expr(f, c + 1, a.e, pieces);
      return;
    }
    for (const char* tail : {".c_str()", ".data()"}) {
      size_t n = strlen(tail);
      if (a.e - a.b > n && s.compare(a.e - n, n, tail) == 0) return expr(f, a.b, a.e - n, pieces);
    }
    if (!identChar(s[a.b])) return;
    // A name, qualified or not, and what follows it.
    size_t i = a.b, last = a.b;
    while (i < a.e && (identChar(s[i]) || (s[i] == ':' && i + 1 < a.e && s[i + 1] == ':'))) {
      if (s[i] == ':') {
        i += 2;
        last = i;
        continue;
      }
      i++;
    }
    std::string name = s.substr(last, i - last);
    size_t k = skipSpace(s, i);
    if (k >= a.e) return ident(f, a.b, name, pieces);
    if (s[k] == '(') {
      size_t c = closing(s, k);
      if (skipSpace(s, c + 1) != a.e) return;  // rows.front().x and kin: not followed
      std::vector<span> args = split(s, k + 1, c, ',');
      if (name == "L" || name == "string" || name == "string_view" || name == "move") {
        if (!args.empty()) expr(f, args[0].b, args[0].e, pieces);
        return;
      }
      if (name == "LCTX") {
        std::string ctx, de;
        if (args.size() == 2 && literalRun(s, args[0], ctx) && literalRun(s, args[1], de)) text(f, ctx + "\x04" + de);
        return;
      }
      if (!pieces) returnsOf(name, pieces);  // a built text's parts are what is written in it
      return;
    }
    if (s[k] == '[') {
      if (pieces) return;
      size_t c = closing(s, k);
      size_t m = skipSpace(s, c + 1);
      if (m >= a.e) return table(f, name, "", -1, pieces);
      std::string field;
      if (memberAfter(s, m, a.e, field)) return table(f, name, field, -1, pieces);
      return;
    }
    std::string field;
    if (memberAfter(s, k, a.e, field)) return member(f, a.b, name, field, pieces);
  }

  // ".field" or "->field" filling [m, e).
  static bool memberAfter(const std::string& s, size_t m, size_t e, std::string& field) {
    if (s[m] == '.')
      m++;
    else if (s.compare(m, 2, "->") == 0)
      m += 2;
    else
      return false;
    m = skipSpace(s, m);
    size_t n = m;
    while (n < e && identChar(s[n])) n++;
    if (n != e || n == m) return false;
    field = s.substr(m, n - m);
    return true;
  }

  // The definitions around position pos of file f, innermost first.
  std::vector<const def*> around(size_t f, size_t pos) const {
    std::vector<const def*> out;
    for (const def& d : defs[f])
      if (d.bodyOpen < pos && pos < d.bodyClose) out.push_back(&d);
    std::sort(out.begin(), out.end(), [](const def* x, const def* y) { return x->bodyOpen > y->bodyOpen; });
    return out;
  }

  // A range-for header in [from, to) that binds name: its range expression and the column the name
  // takes (-1: the whole element).
  bool loopOver(size_t f, size_t from, size_t to, const std::string& name, span& range, int& column) const {
    const std::string& s = src[f].code;
    bool got = false;
    for (size_t i = from; (i = s.find("for", i)) != std::string::npos && i < to; i += 3) {
      if (!word(s, i, "for")) continue;
      size_t p = skipSpace(s, i + 3);
      if (p >= s.size() || s[p] != '(') continue;
      size_t c = closing(s, p);
      if (c >= to) continue;
      size_t colon = std::string::npos;
      for (size_t q = p + 1; q < c; q++)
        if (s[q] == ':' && s[q + 1] != ':' && s[q - 1] != ':')
          colon = q;
        else if (s[q] == ';')
          break;
      if (colon == std::string::npos) continue;
      size_t lb = s.find('[', p);
      if (lb != std::string::npos && lb < colon) {
        size_t rb = closing(s, lb);
        std::vector<span> names = split(s, lb + 1, rb, ',');
        for (size_t n = 0; n < names.size(); n++)
          if (s.substr(names[n].b, names[n].e - names[n].b) == name) {
            range = trim(s, {colon + 1, c});
            column = int(n);
            got = true;
          }
      } else {
        size_t st;
        if (identBack(s, skipSpaceBack(s, colon), st) == name) {
          range = trim(s, {colon + 1, c});
          column = -1;
          got = true;
        }
      }
    }
    return got;
  }

  // The table a range expression walks: a name, or a function that returns one.
  bool rangeTable(size_t f, span r, size_t& tf, std::string& tname) const {
    const std::string& s = src[f].code;
    size_t i = r.b, last = r.b;
    while (i < r.e && (identChar(s[i]) || s[i] == ':')) {
      if (s[i] == ':') last = i + 1;
      i++;
    }
    std::string name = s.substr(last, i - last);
    if (name.empty()) return false;
    if (i == r.e) {
      tf = f;
      tname = name;
      return true;
    }
    if (s[i] != '(') return false;
    for (size_t g = 0; g < src.size(); g++)
      for (const def& d : defs[g])
        if (d.name == name) {
          const std::string& t = src[g].code;
          for (size_t q = d.bodyOpen; (q = t.find("return", q)) != std::string::npos && q < d.bodyClose; q += 6) {
            if (!word(t, q, "return")) continue;
            span e = trim(t, {q + 6, exprEnd(t, q + 6)});
            size_t st;
            std::string n = identBack(t, e.e, st);
            if (st == e.b && !n.empty()) {
              tf = g;
              tname = n;
              return true;
            }
          }
        }
    return false;
  }

  // Assignments and initialisations of name in [from, to) of file f, outside the definitions
  // listed in skip when given.
  std::vector<span> assignments(size_t f, size_t from, size_t to, const std::string& name) const {
    const std::string& s = src[f].code;
    std::vector<span> out;
    for (size_t i = from; (i = s.find(name, i)) != std::string::npos && i < to; i += name.size()) {
      if (!word(s, i, name) || (i > 0 && (s[i - 1] == '.' || s[i - 1] == '>' || s[i - 1] == ':'))) continue;
      size_t k = skipSpace(s, i + name.size());
      if (k < s.size() && s[k] == '[') k = skipSpace(s, closing(s, k) + 1);
      if (k >= s.size()) continue;
      if (s[k] == '=' && s[k + 1] != '=') {
        size_t b = k + 1;
        out.push_back({b, exprEnd(s, b)});
      } else if (s[k] == '{' && i > 0 &&
                 (identChar(s[skipSpaceBack(s, i) - 1]) || strchr("*&>", s[skipSpaceBack(s, i) - 1]))) {
        out.push_back({k + 1, closing(s, k)});
      }
    }
    return out;
  }

  void ident(size_t f, size_t pos, const std::string& name, bool pieces) {
    for (const def* d : around(f, pos)) {
      for (size_t k = 0; k < d->params.size(); k++)
        if (d->params[k] == name) {
          // A helper that hands back its argument as a fallback ("return key;") shows no text of its own.
          if (!d->name.empty() && !returning.count(d)) sinks(*d, k, pieces);
          return;
        }
      span range;
      int column;
      size_t tf;
      std::string tname;
      if (loopOver(f, d->bodyOpen, pos, name, range, column)) {
        if (rangeTable(f, range, tf, tname)) table(tf, tname, "", column, pieces);
        return;
      }
      std::vector<span> as = assignments(f, d->bodyOpen, pos, name);
      if (!as.empty()) {
        for (const span& a : as) expr(f, a.b, a.e, pieces);
        return;
      }
    }
    // A constant or table at file level, here or in another file.
    if (pieces) return;
    for (size_t g = 0; g < src.size(); g++) {
      size_t h = (f + g) % src.size();
      for (const span& a : assignments(h, 0, src[h].code.size(), name)) {
        if (!around(h, a.b).empty()) continue;
        const std::string& t = src[h].code;
        if (a.b > 0 && t[a.b - 1] == '{') return table(h, name, "", -1, pieces);
        size_t b = skipSpace(t, a.b);
        if (b < t.size() && t[b] == '{') return table(h, name, "", -1, pieces);
        expr(h, a.b, a.e, pieces);
        return;
      }
    }
  }

  void member(size_t f, size_t pos, const std::string& name, const std::string& field, bool pieces) {
    const std::string& s = src[f].code;
    for (const def* d : around(f, pos)) {
      span range;
      int column;
      size_t tf;
      std::string tname;
      if (loopOver(f, d->bodyOpen, pos, name, range, column)) {
        if (column < 0 && rangeTable(f, range, tf, tname)) table(tf, tname, field, -1, pieces);
        return;
      }
      // f = T.find(…), &T[…], T.at(…)
      for (const span& a0 : assignments(f, d->bodyOpen, pos, name)) {
        span a = trim(s, a0);
        size_t b = a.b;
        if (s[b] == '&') b = skipSpace(s, b + 1);
        size_t n = b;
        while (n < a.e && identChar(s[n])) n++;
        if (n > b && (s.compare(n, 6, ".find(") == 0 || s.compare(n, 4, ".at(") == 0 || s[n] == '['))
          table(f, s.substr(b, n - b), field, -1, pieces);
        else if (n > b && s[skipSpace(s, n)] == '(' && !pieces)
          recordReturns(s.substr(b, n - b), field, pieces);
      }
      for (size_t k = 0; k < d->params.size(); k++)
        if (d->params[k] == name) return;
    }
  }

  // Where table name is defined with an initialiser: its file, the type written before it and the
  // braces of its initialiser.
  bool tableDecl(size_t f, const std::string& name, size_t& tf, std::string& type, span& init) const {
    for (size_t g = 0; g < src.size(); g++) {
      size_t h = (f + g) % src.size();
      const std::string& s = src[h].code;
      for (size_t i = 0; (i = s.find(name, i)) != std::string::npos; i += name.size()) {
        if (!word(s, i, name) || (i > 0 && strchr(".>:", s[i - 1]))) continue;
        size_t k = skipSpace(s, i + name.size());
        if (k < s.size() && s[k] == '[') k = skipSpace(s, closing(s, k) + 1);
        if (k < s.size() && s[k] == '=') k = skipSpace(s, k + 1);
        if (k >= s.size() || s[k] != '{') continue;
        // the type before the name, over a struct body and template arguments
        size_t t = skipSpaceBack(s, i);
        if (t == 0 || !(identChar(s[t - 1]) || strchr("*&>}", s[t - 1]))) continue;
        while (t > 0) {
          char c = s[t - 1];
          if (c == '}') {
            size_t o = opening(s, t - 1);
            if (o == std::string::npos) break;
            t = o;
          } else if (c == '>') {
            int d = 0;
            size_t q = t;
            while (q > 0) {
              q--;
              if (s[q] == '>') d++;
              if (s[q] == '<' && --d == 0) break;
            }
            t = q;
          } else if (identChar(c) || strchr(":*& \t\n\r", c)) {
            t--;
          } else {
            break;
          }
        }
        tf = h;
        type = s.substr(t, i - t);
        init = {k, closing(s, k)};
        return true;
      }
    }
    return false;
  }

  // Member names of a struct body "{ … }".
  static std::vector<std::string> membersOf(const std::string& s, size_t open, size_t close) {
    std::vector<std::string> out;
    for (span st : split(s, open + 1, close, ';')) {
      std::string t = s.substr(st.b, st.e - st.b);
      if (t.empty() || t.find('(') != std::string::npos || t.rfind("static", 0) == 0 || t.rfind("using", 0) == 0)
        continue;
      std::vector<span> decls = split(s, st.b, st.e, ',', true);
      for (span dcl : decls) {
        for (size_t q = dcl.b; q < dcl.e; q++)
          if (s[q] == '=' || s[q] == '{' || s[q] == '[') {
            dcl.e = skipSpaceBack(s, q);
            break;
          }
        size_t b;
        out.push_back(identBack(s, dcl.e, b));
      }
    }
    return out;
  }

  int columnOf(const std::string& type, const std::string& field) const {
    if (type.find("pair<") != std::string::npos || type.find("map<") != std::string::npos)
      return field == "first" ? 0 : field == "second" ? 1 : -2;
    size_t o = type.find('{');
    std::vector<std::string> names;
    if (o != std::string::npos) {
      names = membersOf(type, o, closing(type, o));
    } else {
      // const std::vector<row>, std::array<row, 4>, static const row
      std::string t = type;
      size_t lt = t.find('<');
      if (lt != std::string::npos) t = t.substr(lt + 1, t.find_first_of(",>", lt) - lt - 1);
      std::string name;
      for (size_t i = 0; i < t.size();) {
        if (!identChar(t[i])) {
          i++;
          continue;
        }
        size_t j = i;
        while (j < t.size() && identChar(t[j])) j++;
        std::string w = t.substr(i, j - i);
        if (w != "const" && w != "static" && w != "constexpr" && w != "inline" && w != "std") name = w;
        i = j;
      }
      for (const source& x : src) {
        const std::string& s = x.code;
        for (const char* kw : {"struct ", "class "})
          for (size_t i = 0; (i = s.find(kw + name, i)) != std::string::npos; i++) {
            size_t k = i + strlen(kw) + name.size();
            if (k < s.size() && identChar(s[k])) continue;
            k = skipSpace(s, k);
            if (s.compare(k, 5, "final") == 0) k = skipSpace(s, k + 5);
            if (k < s.size() && s[k] == '{' && names.empty()) names = membersOf(s, k, closing(s, k));
          }
      }
    }
    for (size_t i = 0; i < names.size(); i++)
      if (names[i] == field) return int(i);
    return -2;
  }

  // The cells of table name: whole elements, the member field, or the given column.
  void table(size_t f, const std::string& name, const std::string& field, int column, bool pieces) {
    size_t tf;
    std::string type;
    span init;
    if (!tableDecl(f, name, tf, type, init)) return;
    if (!field.empty()) column = columnOf(type, field);
    if (column == -2) return;
    const std::string& s = src[tf].code;
    for (span el : split(s, init.b + 1, init.e, ',')) {
      if (el.e <= el.b) continue;
      if (s[el.b] != '{') {
        if (column < 0) expr(tf, el.b, el.e, pieces);
        continue;
      }
      if (column < 0) continue;
      std::vector<span> cells = split(s, el.b + 1, closing(s, el.b), ',');
      bool designated = false;
      for (const span& c : cells)
        if (s[c.b] == '.') {
          designated = true;
          size_t n = c.b + 1;
          while (n < c.e && identChar(s[n])) n++;
          if (s.substr(c.b + 1, n - c.b - 1) == field) {
            size_t eq = s.find('=', n);
            if (eq < c.e) expr(tf, eq + 1, c.e, pieces);
          }
        }
      if (!designated && size_t(column) < cells.size()) expr(tf, cells[column].b, cells[column].e, pieces);
    }
  }

  // Texts a function returns.
  void returnsOf(const std::string& name, bool pieces) {
    for (size_t g = 0; g < src.size(); g++) {
      const std::string& s = src[g].code;
      for (const def& d : defs[g]) {
        if (d.name != name) continue;
        for (size_t q = d.bodyOpen; (q = s.find("return", q)) != std::string::npos && q < d.bodyClose; q += 6) {
          if (!word(s, q, "return")) continue;
          std::vector<const def*> in = around(g, q);
          if (in.empty() || in.front() != &d) continue;  // a return of a lambda inside
          returning.insert(&d);
          expr(g, q + 6, exprEnd(s, q + 6), pieces);
          returning.erase(&d);
        }
      }
    }
  }

  // The field of the records a function returns as "return {a, b, …};".
  void recordReturns(const std::string& name, const std::string& field, bool pieces) {
    for (size_t g = 0; g < src.size(); g++) {
      const std::string& s = src[g].code;
      for (const def& d : defs[g]) {
        if (d.name != name) continue;
        size_t st = skipSpaceBack(s, d.paramOpen), nb;
        identBack(s, st, nb);  // the function's name; its type is the word before it
        size_t tb = nb;
        identBack(s, skipSpaceBack(s, nb), tb);
        int column = columnOf(s.substr(tb, nb - tb), field);
        if (column < 0) continue;
        for (size_t q = d.bodyOpen; (q = s.find("return", q)) != std::string::npos && q < d.bodyClose; q += 6) {
          if (!word(s, q, "return")) continue;
          size_t o = skipSpace(s, q + 6);
          if (s[o] != '{') continue;
          std::vector<span> cells = split(s, o + 1, closing(s, o), ',');
          if (size_t(column) < cells.size()) expr(g, cells[column].b, cells[column].e, pieces);
        }
      }
    }
  }

  // A parameter that reaches L: what every caller passes there.
  // Calls are matched by name and by a number of arguments the definition takes.
  void sinks(const def& d, size_t k, bool pieces) {
    if (d.name == "L" || !sinksDone.insert({d.name, k, pieces}).second) return;
    for (size_t g = 0; g < src.size(); g++)
      forCalls(g, d.name, [&](size_t, const std::vector<span>& args) {
        if (k < args.size() && args.size() >= d.needed && args.size() <= d.params.size())
          expr(g, args[k].b, args[k].e, pieces);
      });
  }
};

// The rows {German, English} of an english.inc file, as written; a key may be LCTX("context", "text").
inline std::vector<std::pair<std::string, std::string>> tableRows(const std::string& file) {
  std::string s = codeOnly(file);
  std::vector<std::pair<std::string, std::string>> out;
  auto cell = [&](size_t& i, std::string& t) {
    while (i < s.size() && isspace((unsigned char)s[i])) i++;
    bool ctx = s.compare(i, 5, "LCTX(") == 0;
    if (ctx) i += 5;
    t.clear();
    for (int part = 0; part < (ctx ? 2 : 1); part++) {
      if (part == 1) {
        while (i < s.size() && isspace((unsigned char)s[i])) i++;
        if (i >= s.size() || s[i] != ',') return false;
        i++;
        t += '\x04';
      }
      bool any = false;
      while (true) {
        while (i < s.size() && isspace((unsigned char)s[i])) i++;
        if (i >= s.size() || s[i] != '"') break;
        t += readLiteral(s, i);
        any = true;
      }
      if (!any) return false;
    }
    if (ctx) {
      while (i < s.size() && isspace((unsigned char)s[i])) i++;
      if (i >= s.size() || s[i] != ')') return false;
      i++;
    }
    return true;
  };
  for (size_t i = 0; (i = s.find('{', i)) != std::string::npos;) {
    i++;
    std::string de, en;
    if (!cell(i, de)) continue;
    while (i < s.size() && isspace((unsigned char)s[i])) i++;
    if (i >= s.size() || s[i] != ',') continue;
    i++;
    if (!cell(i, en)) continue;
    out.push_back({de, en});
  }
  return out;
}

}  // namespace shown
