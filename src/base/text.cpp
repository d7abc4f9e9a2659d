#include "base/text.h"

#include <cstdint>

// ---------------------------------------------------------------------------------------------
// UTF-8 stepping

size_t utf8Len(std::string_view s, size_t i) {
  unsigned char c = (unsigned char)s[i];
  size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
  if (i + n > s.size()) return 1;
  for (size_t k = 1; k < n; k++)
    if (((unsigned char)s[i + k] & 0xC0) != 0x80) return 1;
  return n;
}

size_t utf8Prev(std::string_view s, size_t end) {
  size_t st = end - 1;
  while (st > 0 && ((unsigned char)s[st] & 0xC0) == 0x80 && end - st < 4) st--;
  // Only a whole sequence ending exactly at end counts; otherwise the last byte stands alone.
  if (st + utf8Len(s, st) != end) st = end - 1;
  return st;
}

uint32_t decodeCodePoint(std::string_view ch) {
  if (ch.empty()) return 0;
  unsigned char c = (unsigned char)ch[0];
  if (ch.size() == 1) return c;
  uint32_t cp = ch.size() == 2 ? (c & 0x1F) : ch.size() == 3 ? (c & 0x0F) : (c & 0x07);
  for (size_t k = 1; k < ch.size(); k++) cp = (cp << 6) | ((unsigned char)ch[k] & 0x3F);
  return cp;
}

size_t codePoints(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); i += utf8Len(s, i)) n++;
  return n;
}

std::string firstCodePoints(std::string_view s, size_t n) {
  size_t i = 0;
  for (size_t k = 0; k < n && i < s.size(); k++) i += utf8Len(s, i);
  return std::string(s.substr(0, i));
}

std::string cutUtf8(std::string_view s, size_t maxBytes) {
  if (s.size() <= maxBytes) return std::string(s);
  size_t n = maxBytes;
  while (n > 0 && ((unsigned char)s[n] & 0xC0) == 0x80) n--;
  return std::string(s.substr(0, n));
}

std::string lastUtf8(std::string_view s, size_t maxBytes) {
  if (s.size() <= maxBytes) return std::string(s);
  size_t n = s.size() - maxBytes;
  while (n < s.size() && ((unsigned char)s[n] & 0xC0) == 0x80) n++;
  return std::string(s.substr(n));
}

size_t utf8ValidLen(std::string_view s, size_t i) {
  static const uint32_t minCp[] = {0, 0, 0x80, 0x800, 0x10000};
  size_t len = utf8Len(s, i);
  if (len == 1) return (unsigned char)s[i] < 0x80 ? 1 : 0;
  uint32_t cp = decodeCodePoint(s.substr(i, len));
  bool ok = cp >= minCp[len] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
  return ok ? len : 0;
}

utf8Census countUTF8(std::string_view s) {
  utf8Census c;
  for (size_t i = 0; i < s.size();) {
    size_t len = utf8ValidLen(s, i);
    if (!len) {
      c.invalid++;
      i++;
      continue;
    }
    c.multiByte += len > 1;
    i += len;
  }
  return c;
}

std::string fixUTF8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    size_t len = utf8ValidLen(s, i);
    if (len) {
      out.append(s, i, len);
      i += len;
    } else {
      out += "\xEF\xBF\xBD";
      i++;
    }
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// White space

bool isUnicodeSpace(uint32_t cp) {
  return cp == 0x20 || (cp >= 0x09 && cp <= 0x0D) || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
         (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F ||
         cp == 0x3000;
}

bool isUnicodeSpace(std::string_view ch) {
  if (ch.empty()) return false;
  uint32_t cp = decodeCodePoint(ch);
  if (ch.size() == 1 && cp >= 0x80) return false;  // stray byte
  return isUnicodeSpace(cp);
}

std::string trimSpace(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e) {
    size_t n = utf8Len(s, b);
    if (!isUnicodeSpace(s.substr(b, n))) break;
    b += n;
  }
  while (e > b) {
    size_t st = utf8Prev(s, e);
    if (st < b || !isUnicodeSpace(s.substr(st, e - st))) break;
    e = st;
  }
  return std::string(s.substr(b, e - b));
}

// ---------------------------------------------------------------------------------------------
// Letter case

namespace {
char lowerByte(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
}  // namespace

std::string asciiLower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = lowerByte(c);
  return out;
}

std::string lowerText(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    size_t n = utf8Len(s, i);
    std::string_view ch = s.substr(i, n);
    i += n;
    uint32_t cp = decodeCodePoint(ch);
    if (n == 1) {
      out += lowerByte(ch[0]);
    } else if (n == 2 && cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) {
      cp += 0x20;
      out += char(0xC0 | (cp >> 6));
      out += char(0x80 | (cp & 0x3F));
    } else {
      out += ch;
    }
  }
  return out;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); i++)
    if (lowerByte(a[i]) != lowerByte(b[i])) return false;
  return true;
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && equalsNoCase(s.substr(0, prefix.size()), prefix);
}

bool endsWithNoCase(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && equalsNoCase(s.substr(s.size() - suffix.size()), suffix);
}

// ---------------------------------------------------------------------------------------------
// Base64

namespace {

const char b64std[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
const char b64url[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::string encode(std::string_view in, const char* tbl, bool pad) {
  std::string out;
  out.reserve((in.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < in.size(); i += 3) {
    uint32_t v = (uint8_t(in[i]) << 16) | (uint8_t(in[i + 1]) << 8) | uint8_t(in[i + 2]);
    for (int k = 18; k >= 0; k -= 6) out += tbl[(v >> k) & 63];
  }
  size_t rest = in.size() - i;
  if (rest > 0) {
    uint32_t v = uint8_t(in[i]) << 16;
    if (rest == 2) v |= uint8_t(in[i + 1]) << 8;
    out += tbl[(v >> 18) & 63];
    out += tbl[(v >> 12) & 63];
    if (rest == 2) out += tbl[(v >> 6) & 63];
    if (pad) out.append(3 - rest, '=');
  }
  return out;
}

int b64value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::string base64(std::string_view bytes) { return encode(bytes, b64std, true); }
std::string base64url(std::string_view bytes) { return encode(bytes, b64url, false); }

std::optional<std::string> unbase64url(std::string_view in) {
  if (in.size() % 4 == 1) return std::nullopt;
  std::string out;
  out.reserve(in.size() / 4 * 3 + 2);
  uint32_t v = 0;
  int bits = 0;
  for (char c : in) {
    int d = c == '-' ? 62 : c == '_' ? 63 : (c == '+' || c == '/') ? -1 : b64value(c);
    if (d < 0) return std::nullopt;
    v = (v << 6) | uint32_t(d);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += char((v >> bits) & 0xFF);
    }
  }
  if (v & ((1u << bits) - 1)) return std::nullopt;
  return out;
}

std::optional<std::string> unbase64(std::string_view in) {
  if (in.empty() || in.size() % 4 != 0) return std::nullopt;
  std::string out;
  out.reserve(in.size() / 4 * 3);
  uint32_t v = 0;
  int bits = 0;
  size_t pad = 0;
  for (size_t i = 0; i < in.size(); i++) {
    char c = in[i];
    if (c == '=') {
      if (i + 2 < in.size()) return std::nullopt;  // padding only in the last two places
      pad++;
      continue;
    }
    if (pad) return std::nullopt;
    int d = b64value(c);
    if (d < 0) return std::nullopt;
    v = (v << 6) | uint32_t(d);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += char((v >> bits) & 0xFF);
    }
  }
  return out;
}

bool isFormatChar(uint32_t cp) {
  // The direction marks, embeddings, overrides and isolates, the invisible separators and joiners
  // that no visible text needs (the emoji joiner U+200D and U+200C stay), and the byte order mark.
  return cp == 0x061C || cp == 0x180E || cp == 0x200B || cp == 0x200E || cp == 0x200F ||
         (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2060 && cp <= 0x206F) || cp == 0xFEFF ||
         (cp >= 0xFFF9 && cp <= 0xFFFB);
}

bool isControlChar(uint32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp < 0xA0); }

std::string plainText(std::string_view s) {
  std::string fixed = fixUTF8(s), out;
  out.reserve(fixed.size());
  for (size_t i = 0; i < fixed.size();) {
    size_t n = utf8Len(fixed, i);
    uint32_t cp = decodeCodePoint(std::string_view(fixed).substr(i, n));
    if (isControlChar(cp))
      out += ' ';
    else if (!isFormatChar(cp))
      out.append(fixed, i, n);
    i += n;
  }
  return out;
}

int64_t atoiSafe(std::string_view s) {
  int64_t n = 0;
  for (char ch : s) {
    if (ch < '0' || ch > '9') break;
    if (n > (INT64_MAX - 9) / 10) return INT64_MAX;
    n = n * 10 + (ch - '0');
  }
  return n;
}

std::string fillCounts(std::string_view format, std::initializer_list<int64_t> n) {
  std::string out;
  auto next = n.begin();
  for (size_t i = 0; i < format.size(); i++) {
    if (format.substr(i, 2) == "%d" && next != n.end()) {
      out += std::to_string(*next++);
      i++;
    } else {
      out += format[i];
    }
  }
  return out;
}

std::string fillName(std::string format, const std::string& text) {
  if (size_t at = format.find("%s"); at != std::string::npos) format.replace(at, 2, text);
  return format;
}

std::string fillArgs(std::string_view format, const std::vector<std::string>& values) {
  std::string out;
  size_t k = 0;
  for (size_t i = 0; i < format.size(); i++) {
    char c = i + 1 < format.size() && format[i] == '%' ? format[i + 1] : 0;
    if (c == '%' || ((c == 's' || c == 'd') && k < values.size())) {
      out += c == '%' ? std::string("%") : values[k++];
      i++;
      continue;
    }
    out += format[i];
  }
  return out;
}
