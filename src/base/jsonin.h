// JSON from outside the process (hook bodies, service replies, files on disk, transcripts):
// parsed only within a bound on nesting and size. The parser itself does not recurse, but copies,
// dumps and comparisons of what it builds do, so a document nested 100,000 deep would run a
// thread's stack out long after parsing; and a deep document costs seconds to build.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

inline constexpr int kJsonMaxDepth = 100;
inline constexpr size_t kJsonMaxBytes = size_t(16) << 20;

// Why text is refused before it is parsed: too large or nested too deep; "" when within both.
// One pass that stops at the first level too deep.
std::string jsonOutOfBounds(std::string_view text, size_t maxBytes = kJsonMaxBytes);

// jsonOutOfBounds, and when refused a log line "<what>: ..." (what may be nullptr: no line).
bool jsonInBounds(std::string_view text, const char* what, size_t maxBytes = kJsonMaxBytes);

// text parsed as J (nlohmann::json or ordered_json); discarded when it is no JSON or out of bounds.
template <class J = nlohmann::json>
J parseJsonIn(std::string_view text, const char* what = nullptr, size_t maxBytes = kJsonMaxBytes) {
  if (!jsonInBounds(text, what, maxBytes)) return J(J::value_t::discarded);
  return J::parse(text.begin(), text.end(), nullptr, false);
}

// The member key of o, nullptr when o is no object or lacks it. anyCase: a key spelled in other
// ASCII letter case matches too (an exact spelling wins).
const nlohmann::json* jsonMember(const nlohmann::json& o, std::string_view key, bool anyCase = false);

// The integer member key of o, or fallback when o is no object or the member is absent, of
// another type or beyond 64 bits: a typed read that never throws.
int64_t jsonInt(const nlohmann::json& o, const char* key, int64_t fallback = 0);
// An amount a service sends (a level, XP, coins, a count): jsonInt clamped into ±kServiceNumMax,
// so the sums over bounded lists and the products with small factors made of it never overflow.
inline constexpr int64_t kServiceNumMax = 1'000'000'000'000'000;
int64_t jsonAmount(const nlohmann::json& o, const char* key, int64_t fallback = 0);
// The same for a text member and a true/false member.
std::string jsonText(const nlohmann::json& o, const char* key, const std::string& fallback = "");
bool jsonBool(const nlohmann::json& o, const char* key, bool fallback = false);
