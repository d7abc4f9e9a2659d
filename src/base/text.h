// Small UTF-8 and ASCII text helpers used all over the program. No Windows headers: the
// parsers that use them also build natively for the sanitizer runs.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Bytes of the code point that starts at s[i]: 1..4 for a well-formed sequence, 1 for a stray
// or cut-off byte (so a loop stepping with it always moves on).
size_t utf8Len(std::string_view s, size_t i);
// Start of the code point that ends at s[end-1] (end > 0), with the same stray-byte rule.
size_t utf8Prev(std::string_view s, size_t end);
// Bytes of the well-formed UTF-8 sequence at s[i] (no overlong form, surrogate or code point
// above U+10FFFF), 0 when there is none.
size_t utf8ValidLen(std::string_view s, size_t i);
// The code point of one step of utf8Len; a stray byte reads as itself (>= 0x80 is not ASCII).
uint32_t decodeCodePoint(std::string_view ch);
// Number of utf8Len steps in s.
size_t codePoints(std::string_view s);
// The first n code points of s (all of it when shorter).
std::string firstCodePoints(std::string_view s, size_t n);
// At most maxBytes bytes of s, never cutting a code point in two.
std::string cutUtf8(std::string_view s, size_t maxBytes);
// At most maxBytes bytes of the end of s, never cutting a code point in two.
std::string lastUtf8(std::string_view s, size_t maxBytes);
// Invalid UTF-8 (stray bytes, overlong forms, surrogates) replaced by U+FFFD, byte by byte.
std::string fixUTF8(std::string_view s);
// Bytes of s that are no part of well-formed UTF-8, and its well-formed sequences of 2 to 4 bytes:
// text with faults and no multi-byte sequence at all was most likely written in a legacy code page.
struct utf8Census {
  size_t invalid = 0, multiByte = 0;
};
utf8Census countUTF8(std::string_view s);

// s as plain text to show: control characters (C0, DEL, C1) become spaces, direction overrides and
// other invisible format characters (isFormatChar) go, and invalid UTF-8 is replaced, so outside
// text can neither break lines nor steer the drawing.
std::string plainText(std::string_view s);
bool isFormatChar(uint32_t cp);
// C0 controls, DEL and C1 controls.
bool isControlChar(uint32_t cp);

// Unicode white space (the Go/Unicode White_Space set).
bool isUnicodeSpace(uint32_t cp);
// One utf8Len step; a stray byte is never space.
bool isUnicodeSpace(std::string_view ch);
// Unicode white space removed at both ends.
std::string trimSpace(std::string_view s);

// 'A'..'Z' lowered, every other byte kept.
std::string asciiLower(std::string_view s);
// asciiLower plus the Latin-1 capitals U+00C0..U+00DE (without U+00D7).
std::string lowerText(std::string_view s);
// Equality / prefix / suffix ignoring ASCII letter case.
bool equalsNoCase(std::string_view a, std::string_view b);
bool startsWithNoCase(std::string_view s, std::string_view prefix);
bool endsWithNoCase(std::string_view s, std::string_view suffix);

// Standard base64 with padding, and its strict reverse (nothing unless the text is exactly that).
std::string base64(std::string_view bytes);
std::optional<std::string> unbase64(std::string_view text);
// Unpadded base64url, and its strict reverse: only that alphabet, no padding, and the unused bits
// of the last character zero (so one byte string has exactly one accepted text).
std::string base64url(std::string_view bytes);
std::optional<std::string> unbase64url(std::string_view text);

// The number of the leading decimal digits; 0 when the text starts with none (stops at the first
// other character, saturates instead of overflowing).
int64_t atoiSafe(std::string_view s);

// Translated formats are never given to printf: these fill their places in one pass, so what a
// value holds is never read as a format.
// Each "%d" replaced by the next number; places without one stay.
std::string fillCounts(std::string_view format, std::initializer_list<int64_t> n);
// The first "%s" replaced by the text.
std::string fillName(std::string format, const std::string& text);
// Each "%d" or "%s" replaced by the next value in order, "%%" by "%"; places without one stay.
std::string fillArgs(std::string_view format, const std::vector<std::string>& values);
