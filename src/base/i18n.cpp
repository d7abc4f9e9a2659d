#include "base/i18n.h"

#include <cstring>
#include <utility>

namespace {

// The German text of a key, without its context.
const char* withoutContext(const char* de) {
  const char* mark = strchr(de, '\x04');
  return mark ? mark + 1 : de;
}
std::string_view withoutContext(std::string_view de) {
  size_t mark = de.find('\x04');
  return mark == std::string_view::npos ? de : de.substr(mark + 1);
}

}  // namespace


void mergeEnglish(trMap& m, const std::pair<const char*, const char*>* rows) {
  for (; rows && rows->first; rows++) m.insert_or_assign(rows->first, rows->second ? rows->second : rows->first);
}

void setUiLanguage(std::string_view language) { uiEnglish = language == "en"; }

std::atomic<bool> uiEnglish{false};

const char* L(const char* de) {
  if (!de) return de;
  if (!uiEnglish.load(std::memory_order_relaxed)) return withoutContext(de);
  auto it = trEnglish.find(std::string_view(de));
  return it == trEnglish.end() ? withoutContext(de) : it->second.c_str();
}

std::string L(std::string_view de) {
  if (!uiEnglish.load(std::memory_order_relaxed)) return std::string(withoutContext(de));
  auto it = trEnglish.find(de);
  return it == trEnglish.end() ? std::string(withoutContext(de)) : it->second;
}

std::string L(const std::string& de) { return L(std::string_view(de)); }
