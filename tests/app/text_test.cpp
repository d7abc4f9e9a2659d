// The shared text helpers, one row per rule that callers rely on.
#include "base/text.h"

#include <gtest/gtest.h>

namespace {

std::string num(size_t n) { return std::to_string(n); }
std::string opt(const std::optional<std::string>& s) { return s ? *s : "<none>"; }
std::string yes(bool b) { return b ? "yes" : "no"; }

}  // namespace

// Every got is computed while the array is built, before any check runs, and a failing row is
// named by its what text. Worked row: base64("f") splits the bits of 0x66 into sextets 25 and 32,
// giving "Zg", plus "==" for the two empty groups.
TEST(Text, Helpers) {
  // Blanks that trimSpace must remove from both ends. The "x\xA0 " row shows that a lone byte
  // equal to the last byte of nbsp, without its lead byte, is kept.
  const std::string nbsp = "\xC2\xA0", emSpace = "\xE2\x80\x83", ideoSpace = "\xE3\x80\x80";
  // euro is three bytes and grin four, which is why the 3-byte cut of "a" + euro keeps only "a".
  // fffd is the replacement written once per rejected byte: the three bytes of the surrogate give
  // three of them.
  const std::string euro = "\xE2\x82\xAC", grin = "\xF0\x9F\x98\x80", fffd = "\xEF\xBF\xBD";
  struct {
    const char* what;
    std::string got, want;
  } cases[] = {
      // Stepping: a well-formed sequence is one step, anything else a single byte.
      {"utf8Len ASCII", num(utf8Len("a", 0)), "1"},
      {"utf8Len 4 bytes", num(utf8Len(grin, 0)), "4"},
      {"utf8Len cut off", num(utf8Len("\xE2\x82", 0)), "1"},
      {"utf8Len bad continuation", num(utf8Len("\xC3" "A", 0)), "1"},
      {"utf8Prev whole", num(utf8Prev("a" + euro, 4)), "1"},
      {"utf8Prev stray tail", num(utf8Prev("a\x82\xAC", 3)), "2"},
      {"codePoints mixed", num(codePoints("a\xC3\xA9" + euro + grin)), "4"},
      {"codePoints stray bytes", num(codePoints("\xFF\x80")), "2"},
      {"firstCodePoints multi-byte", firstCodePoints("\xC3\xA4\xC3\xB6\xC3\xBC", 2), "\xC3\xA4\xC3\xB6"},
      {"firstCodePoints shorter", firstCodePoints("ab", 5), "ab"},
      {"cutUtf8 inside a character", cutUtf8("a" + euro, 3), "a"},
      {"cutUtf8 fits", cutUtf8("abc", 3), "abc"},
      {"fixUTF8 keeps valid", fixUTF8("a" + euro + grin), "a" + euro + grin},
      {"fixUTF8 overlong", fixUTF8("a\xC0\x80" "b"), "a" + fffd + fffd + "b"},
      {"fixUTF8 surrogate", fixUTF8("\xED\xA0\x80"), fffd + fffd + fffd},
      {"fixUTF8 beyond U+10FFFF", fixUTF8("\xF4\x90\x80\x80"), fffd + fffd + fffd + fffd},
      {"utf8ValidLen overlong", num(utf8ValidLen("\xE0\x80\xAF", 0)), "0"},
      // White space: Unicode blanks at both ends, never a stray byte.
      {"trim ASCII", trimSpace(" \t a b \r\n"), "a b"},
      {"trim Unicode", trimSpace(nbsp + emSpace + "x" + ideoSpace), "x"},
      {"trim only blanks", trimSpace(nbsp + " " + emSpace), ""},
      {"trim keeps stray byte", trimSpace("x\xA0 "), "x\xA0"},
      {"trim keeps inner", trimSpace("a" + nbsp + "b"), "a" + nbsp + "b"},
      {"space U+205F", yes(isUnicodeSpace(0x205Fu)), "yes"},
      {"space U+200B is not", yes(isUnicodeSpace(0x200Bu)), "no"},
      // Plain text: control characters become spaces, printable text stays.
      {"plainText controls", plainText("a\tb\r\nc\x01" "d\x7F" "e"), "a b  c d e"},
      {"plainText C1", plainText("a\xC2\x85" "b" + nbsp), "a b" + nbsp},
      {"plainText keeps", plainText("&Datei " + euro + grin), "&Datei " + euro + grin},
      {"plainText stray byte", plainText("a\xFF"), "a" + fffd},
      // A right-to-left override would show "setup\u202Etxt.exe" as "setupexe.txt".
      {"plainText drops overrides", plainText("setup\xE2\x80\xAE" "txt.exe"), "setuptxt.exe"},
      {"plainText drops isolates and marks", plainText("\xE2\x81\xA6" "a\xE2\x80\x8F" "b\xEF\xBB\xBF"), "ab"},
      {"plainText keeps the emoji joiner", plainText("\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB"),
       "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB"},
      // Letter case.
      {"asciiLower", asciiLower("\xC3\x84" "BC-x"), "\xC3\x84" "bc-x"},
      {"lowerText Latin-1", lowerText("\xC3\x84" "BC\xC3\x97"), "\xC3\xA4" "bc\xC3\x97"},
      {"equalsNoCase", yes(equalsNoCase("Content-Type", "content-type")), "yes"},
      {"equalsNoCase length", yes(equalsNoCase("abc", "ab")), "no"},
      {"startsWithNoCase", yes(startsWithNoCase("Bearer x", "bEARER")), "yes"},
      {"endsWithNoCase", yes(endsWithNoCase("a.JSONL", ".jsonl")), "yes"},
      {"endsWithNoCase short", yes(endsWithNoCase("l", ".jsonl")), "no"},
      // Base64, both alphabets, and the strict reverse.
      {"base64 empty", base64(""), ""},
      {"base64 one", base64("f"), "Zg=="},
      {"base64 two", base64("fo"), "Zm8="},
      {"base64 three", base64("foo"), "Zm9v"},
      {"base64 high bytes", base64("\xFB\xFF"), "+/8="},
      {"base64url high bytes", base64url("\xFB\xFF"), "-_8"},
      {"unbase64", opt(unbase64("Zm8=")), "fo"},
      {"unbase64 binary", opt(unbase64("+/8=")), "\xFB\xFF"},
      {"unbase64 no padding", opt(unbase64("Zm8")), "<none>"},
      {"unbase64 padding inside", opt(unbase64("Zm=8")), "<none>"},
      {"unbase64 url alphabet", opt(unbase64("-_8=")), "<none>"},
      {"unbase64 empty", opt(unbase64("")), "<none>"},
  };
  // One EXPECT per row, so a single run reports every broken rule, not only the first.
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}
