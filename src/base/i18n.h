// German-to-English texts. Every shown text is written in German and passed through L when shown.
#pragma once
#include <atomic>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

struct trHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using trMap = std::unordered_map<std::string, std::string, trHash, std::equal_to<>>;

// German text -> English text; complete before any second thread exists, then only read. Built by
// the composition root (app/english.cpp) from every area's english.inc.
extern const trMap trEnglish;

// True exactly when the configured language is "en"; set on each overlay refresh.
extern std::atomic<bool> uiEnglish;
// Sets uiEnglish from the configured language: only exactly "en" (not "EN", not "en-US").
void setUiLanguage(std::string_view language);

// Adds rows {German, English} (ended by a null German text); a later row replaces an earlier one.
void mergeEnglish(trMap& m, const std::pair<const char*, const char*>* rows);

// A German text that means two things gets a context in its key, so that each place reads its own
// English: L(LCTX("fur pattern", "Punkte")) is "Dots" where "Punkte" alone is "points". Without an
// English row due, L shows the German text after the context.
#define LCTX(context, de) context "\x04" de

// The English text of de when uiEnglish is set and the table holds it, else de itself.
// The const char* form allocates nothing (returns de or a pointer into the table).
const char* L(const char* de);
std::string L(const std::string& de);
std::string L(std::string_view de);
