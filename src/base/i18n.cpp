#include "base/i18n.h"

#include <utility>


void mergeEnglish(trMap& m, const std::pair<const char*, const char*>* rows) {
  for (; rows && rows->first; rows++) m.insert_or_assign(rows->first, rows->second ? rows->second : rows->first);
}

void setUiLanguage(std::string_view language) { uiEnglish = language == "en"; }

std::atomic<bool> uiEnglish{false};

const char* L(const char* de) {
  if (!de || !uiEnglish.load(std::memory_order_relaxed)) return de;
  auto it = trEnglish.find(std::string_view(de));
  return it == trEnglish.end() ? de : it->second.c_str();
}

std::string L(std::string_view de) {
  if (!uiEnglish.load(std::memory_order_relaxed)) return std::string(de);
  auto it = trEnglish.find(de);
  return it == trEnglish.end() ? std::string(de) : it->second;
}

std::string L(const std::string& de) { return L(std::string_view(de)); }
