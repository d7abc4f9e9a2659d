#include "base/jsonin.h"

#include <algorithm>

#include "base/log.h"
#include "base/text.h"

std::string jsonOutOfBounds(std::string_view t, size_t maxBytes) {
  if (t.size() > maxBytes) return "larger than " + std::to_string(maxBytes) + " bytes";
  int depth = 0;
  const char* p = t.data();
  const char* end = p + t.size();
  while (p < end) {
    char c = *p++;
    if (c == '"') {
      // Brackets inside a string do not count; an escape hides the next byte.
      while (p < end && *p != '"') p += *p == '\\' ? 2 : 1;
      p++;
    } else if (c == '[' || c == '{') {
      if (++depth > kJsonMaxDepth) return "nested deeper than " + std::to_string(kJsonMaxDepth) + " levels";
    } else if (c == ']' || c == '}') {
      depth--;
    }
  }
  return "";
}

bool jsonInBounds(std::string_view text, const char* what, size_t maxBytes) {
  std::string why = jsonOutOfBounds(text, maxBytes);
  if (why.empty()) return true;
  if (what) logf("%s: refused, %s", what, why.c_str());
  return false;
}

const nlohmann::json* jsonMember(const nlohmann::json& o, std::string_view key, bool anyCase) {
  if (!o.is_object()) return nullptr;
  auto it = o.find(std::string(key));
  if (it != o.end()) return &*it;
  if (!anyCase) return nullptr;
  for (it = o.begin(); it != o.end(); ++it)
    if (equalsNoCase(it.key(), key)) return &*it;
  return nullptr;
}

int64_t jsonInt(const nlohmann::json& o, const char* key, int64_t fallback) {
  if (!o.is_object()) return fallback;
  auto it = o.find(key);
  if (it == o.end()) return fallback;
  if (it->is_number_unsigned()) {
    uint64_t u = it->get<uint64_t>();
    return u > uint64_t(INT64_MAX) ? fallback : int64_t(u);
  }
  return it->is_number_integer() ? it->get<int64_t>() : fallback;
}

int64_t jsonAmount(const nlohmann::json& o, const char* key, int64_t fallback) {
  return std::clamp(jsonInt(o, key, fallback), -kServiceNumMax, kServiceNumMax);
}

std::string jsonText(const nlohmann::json& o, const char* key, const std::string& fallback) {
  if (!o.is_object()) return fallback;
  auto it = o.find(key);
  return it != o.end() && it->is_string() ? it->get<std::string>() : fallback;
}

bool jsonBool(const nlohmann::json& o, const char* key, bool fallback) {
  if (!o.is_object()) return fallback;
  auto it = o.find(key);
  return it != o.end() && it->is_boolean() ? it->get<bool>() : fallback;
}
