// Catalogue decoding and lookups. Builds natively too: no Windows in here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "itemart/db.h"
#include "itemart/color.h"

using namespace itemart;

namespace {

// Expects the document to parse, and records a failure showing the error and the document if it
// does not. The returned pointer may still be null, so callers check it before use.
std::shared_ptr<const DB> parseOK(const std::string& doc) {
  auto r = Parse(doc);
  EXPECT_TRUE(r.db) << r.err << "\n" << doc;
  EXPECT_EQ(r.err, "");
  return r.db;
}

// Splices extra fields, each starting with a comma, into a one-item head document. For example,
// oneItem(R"(,"price":1)") yields {"items":[{"id":"head:x","slot":"head","price":1}]}.
std::string oneItem(const std::string& fields) { return R"({"items":[{"id":"head:x","slot":"head")" + fields + "}]}"; }

}  // namespace

// Every case must fail the whole parse, return no DB, and name the path of the offending value in
// the error, such as "draw.ox" or "sets[0].items". For a document that is not an object or not
// valid JSON, the expected place is empty, which find always locates. Those cases therefore only
// require a non-empty error. Prices must be integer literals: 200.0 and 2e2 are refused even
// though they are whole, and 2^63 overflows.
TEST(Parse, RejectsWrongTypesAnywhere) {
  static const struct {
    const char* name;
    std::string doc;
    const char* where;  // the error names the place
  } cases[] = {
      {"anim number", oneItem(R"(,"anim":5)"), "anim"},
      {"anim array with number", oneItem(R"(,"anim":["glow",1])"), "anim"},
      {"anim object", oneItem(R"(,"anim":{"a":"b"})"), "anim"},
      {"anim array with null", oneItem(R"(,"anim":["glow",null])"), "anim"},
      {"price fraction", oneItem(R"(,"price":2.5)"), "price"},
      {"price written with a point", oneItem(R"(,"price":200.0)"), "price"},
      {"price with exponent", oneItem(R"(,"price":2e2)"), "price"},
      {"price string", oneItem(R"(,"price":"200")"), "price"},
      {"price beyond 64 bits", oneItem(R"(,"price":9223372036854775808)"), "price"},
      {"stages bool", oneItem(R"(,"stages":true)"), "stages"},
      {"stages fraction", oneItem(R"(,"stages":4.5)"), "stages"},
      {"ox fraction", oneItem(R"(,"draw":{"ox":1.5})"), "draw.ox"},
      {"oy string", oneItem(R"(,"draw":{"oy":"1"})"), "draw.oy"},
      {"mirror number", oneItem(R"(,"draw":{"mirror":1})"), "draw.mirror"},
      {"pal string", oneItem(R"(,"draw":{"pal":"#ff0000"})"), "draw.pal"},
      {"map value number", oneItem(R"(,"draw":{"map":{"x":5}})"), "draw.map"},
      {"draw array", oneItem(R"(,"draw":[])"), "draw"},
      {"secret string", oneItem(R"(,"secret":"yes")"), "secret"},
      {"new number", oneItem(R"(,"new":1)"), "new"},
      {"name string", oneItem(R"(,"name":"Hut")"), "name"},
      {"name.de number", oneItem(R"(,"name":{"de":1})"), "name.de"},
      {"hint string", oneItem(R"(,"hint":"Tipp")"), "hint"},
      {"src string", oneItem(R"(,"src":"shop")"), "src"},
      {"src number element", oneItem(R"(,"src":[1])"), "src"},
      {"unlock array", oneItem(R"(,"unlock":[])"), "unlock"},
      {"id number", R"({"items":[{"id":5}]})", "id"},
      {"items object", R"({"items":{}})", "items"},
      {"item number", R"({"items":[5]})", "items[0]"},
      {"version fraction", R"({"version":2.5,"items":[]})", "version"},
      {"sets item ids string", R"({"sets":[{"id":"s","items":"a"}],"items":[]})", "sets[0].items"},
      {"set bonus string", R"({"sets":[{"id":"s","bonus":"x"}],"items":[]})", "bonus"},
      {"templates number", R"({"templates":[1]})", "templates"},
      {"rarities object", R"({"rarities":{}})", "rarities"},
      {"secretKinds element string", R"({"secretKinds":["x"]})", "secretKinds[0]"},
      {"document array", R"([])", ""},
      {"document cut short", R"({"items":[)", ""},
      {"not json", R"(items)", ""},
      {"trailing garbage", R"({"items":[]} x)", ""},
  };
  for (const auto& c : cases) {
    // SCOPED_TRACE attaches the case name to every failed expectation inside this iteration.
    SCOPED_TRACE(c.name);
    auto r = Parse(c.doc);
    EXPECT_FALSE(r.db);
    EXPECT_NE(r.err, "");
    EXPECT_NE(r.err.find(c.where), std::string::npos) << r.err;
  }
}

// A type error in items[1] discards items[0] as well. The error path carries the item index.
TEST(Parse, ErrorOnSecondItemKeepsNothing) {
  auto r = Parse(R"({"items":[{"id":"head:a","slot":"head"},{"id":"head:b","price":1.5}]})");
  EXPECT_FALSE(r.db);
  EXPECT_NE(r.err.find("items[1].price"), std::string::npos) << r.err;
}

// Integer prices across the full int64 range are kept. null in any optional field counts as not
// given, so Price stays 0 and Hint stays empty.
TEST(Parse, AcceptsIntegersAndNullsAsNotGiven) {
  static const struct {
    const char* fields;
    int64_t price;
  } cases[] = {
      {R"(,"price":0)", 0},
      {R"(,"price":-5)", -5},
      {R"(,"price":9223372036854775807)", INT64_MAX},
      {R"(,"price":-9223372036854775808)", INT64_MIN},
      {R"(,"price":null,"anim":null,"draw":null,"hint":null,"name":null,"unlock":null,"src":null)", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fields);
    auto db = parseOK(oneItem(c.fields));
    // parseOK has already reported the failure, and skipping avoids dereferencing a null db.
    if (!db) continue;
    ASSERT_EQ(db->Items.size(), 1u);
    EXPECT_EQ(db->Items[0].Price, c.price);
    EXPECT_FALSE(db->Items[0].Hint);
  }
}

// Unlike type errors, a drawing out of bounds refuses only that item. ox 64 and oy -64 are kept,
// while 65 and -65 are refused. px, front and rows allow at most 32 rows of at most 32 characters.
// The reason text names the field and the offending count or value.
TEST(Parse, RefusesItemsOutsideTheDrawingBounds) {
  const std::string row32(32, 'A'), row33(33, 'A');
  // Builds a JSON array of n copies of r. For example, rows(2, "A") gives ["A","A"].
  auto rows = [](size_t n, const std::string& r) {
    std::string s = "[";
    for (size_t i = 0; i < n; ++i) s += (i ? ",\"" : "\"") + r + "\"";
    return s + "]";
  };
  static const struct {
    std::string draw;
    const char* why;  // empty: the item is kept
  } cases[] = {
      {R"({"ox":64,"oy":-64})", ""},
      {R"({"ox":65})", "ox 65"},
      {R"({"oy":-65})", "oy -65"},
      {R"({"ox":9223372036854775807})", "ox 9223372036854775807"},
      {R"({"oy":-9223372036854775808})", "oy -9223372036854775808"},
      {R"({"px":)" + rows(32, row32) + "}", ""},
      {R"({"px":)" + rows(33, "A") + "}", "px has 33 rows"},
      {R"({"px":)" + rows(1, row33) + "}", "px has a row of 33"},
      {R"({"front":)" + rows(2, row33) + "}", "front has a row of 33"},
      {R"({"rows":)" + rows(40, "A") + "}", "rows has 40 rows"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.draw);
    // The refused item is left out; the catalogue and the other items stay.
    auto r = Parse(R"({"items":[{"id":"head:bad","slot":"head","draw":)" + c.draw +
                   R"(},{"id":"head:good","slot":"head"}]})");
    ASSERT_TRUE(r.db) << r.err;
    EXPECT_TRUE(r.db->Item("head:good"));
    // A non-empty reason means the bad item must be missing from the ID index, and an empty reason
    // means it must be present.
    EXPECT_EQ(r.db->Item("head:bad") == nullptr, *c.why != 0);
    if (*c.why) {
      ASSERT_EQ(r.refused.size(), 1u);
      // rfind with position 0 tests for a prefix, so the refusal message must begin with the item
      // ID, a colon and the reason.
      EXPECT_EQ(r.refused[0].rfind(std::string("head:bad: ") + c.why, 0), 0u) << r.refused[0];
      // The slot index also leaves the refused item out, so only head:good is listed.
      EXPECT_EQ(r.db->BySlot("head").size(), 1u);
    } else {
      EXPECT_TRUE(r.refused.empty());
    }
  }
}

// One document sets every field. Key is derived from the ID. The palette strings and the letter
// map are kept raw in Draw and also decoded into pal and mp, with mp keyed by character. The
// unknown "extra" field is skipped.
TEST(Parse, ReadsEveryFieldOfAnItem) {
  auto db = parseOK(R"({"version":2,"rarities":["common","rare"],"templates":["hat_a","hat_b"],
    "secretKinds":[{"kind":"k","params":["p"],"de":"D","en":"E"}],
    "sets":[{"id":"set:pirate","name":{"de":"Piraten","en":"Pirates"},"items":["head:pirate_tricorn"],
             "bonus":{"id":"aura:gold","name":{"de":"Gold","en":"Gold"}}}],
    "items":[{"id":"head:pirate_tricorn","slot":"head","name":{"de":"Dreispitz","en":"Tricorn"},
      "rarity":"rare","src":["shop","set"],"set":"set:pirate","anim":["sparkle","bob"],"price":400,
      "hint":{"de":"H","en":"h"},"how":{"de":"W","en":"w"},"occasion":{"de":"O","en":"o"},"secret":true,
      "unlock":{"kind":"trick","trick":"salto"},"stages":4,"new":true,"extra":[1,2,3],
      "draw":{"tpl":"hat_tricorn","pal":["#112233"],"pat":"dots","acc":"skull","px":["AB"],
              "map":{"1":"#445566"},"ox":-2,"oy":3,"mirror":true,"rows":["r"],"front":["f"]}}]})");
  ASSERT_TRUE(db);
  EXPECT_EQ(db->Version, 2);
  EXPECT_EQ(db->Rarities, (std::vector<std::string>{"common", "rare"}));
  EXPECT_EQ(db->Templates.size(), 2u);
  ASSERT_EQ(db->SecretKinds.size(), 1u);
  EXPECT_EQ(db->SecretKinds[0].Kind, "k");
  EXPECT_EQ(db->SecretKinds[0].Params, std::vector<std::string>{"p"});
  EXPECT_EQ(db->SecretKinds[0].En, "E");
  ASSERT_EQ(db->Sets.size(), 1u);
  EXPECT_EQ(db->Sets[0].Name.En, "Pirates");
  EXPECT_EQ(db->Sets[0].Bonus.ID, "aura:gold");
  EXPECT_EQ(db->Sets[0].Bonus.Name.De, "Gold");

  const Item* it = db->Item("head:pirate_tricorn");
  ASSERT_TRUE(it);
  EXPECT_EQ(it->Slot, "head");
  EXPECT_EQ(it->Key, "pirate_tricorn");
  EXPECT_EQ(it->Name.De, "Dreispitz");
  EXPECT_EQ(it->Name.En, "Tricorn");
  EXPECT_EQ(it->Rarity, "rare");
  EXPECT_EQ(it->Src, (std::vector<std::string>{"shop", "set"}));
  EXPECT_EQ(it->Set, "set:pirate");
  EXPECT_EQ(it->Anim.String(), "sparkle+bob");
  EXPECT_EQ(it->Price, 400);
  ASSERT_TRUE(it->Hint && it->How && it->Occ);
  EXPECT_EQ(it->Hint->En, "h");
  EXPECT_EQ(it->How->De, "W");
  EXPECT_EQ(it->Occ->En, "o");
  EXPECT_TRUE(it->Secret);
  EXPECT_EQ(it->Unlock.at("kind"), "trick");
  EXPECT_EQ(it->Unlock.at("trick"), "salto");
  EXPECT_EQ(it->Stages, 4);
  EXPECT_TRUE(it->New);
  const Recipe& d = it->Draw;
  EXPECT_EQ(d.Tpl, "hat_tricorn");
  EXPECT_EQ(d.Pal, std::vector<std::string>{"#112233"});
  EXPECT_EQ(d.Pat, "dots");
  EXPECT_EQ(d.Acc, "skull");
  EXPECT_EQ(d.Px, std::vector<std::string>{"AB"});
  EXPECT_EQ(d.Map.at("1"), "#445566");
  EXPECT_EQ(d.Ox, -2);
  EXPECT_EQ(d.Oy, 3);
  EXPECT_TRUE(d.Mirror);
  EXPECT_EQ(d.Rows, std::vector<std::string>{"r"});
  EXPECT_EQ(d.Front, std::vector<std::string>{"f"});
  EXPECT_EQ(it->pal, std::vector<uint32_t>{0x112233});
  ASSERT_TRUE(it->mp);
  EXPECT_EQ(it->mp->at('1'), 0x445566u);
  // SetOf returns a pointer into db->Sets, found through the set's item list rather than the
  // item's own "set" field.
  EXPECT_EQ(db->SetOf("head:pirate_tricorn"), &db->Sets[0]);
}

// Unknown keys are skipped whatever they hold, even content that would be a type error under a
// known key. Matching is case-sensitive, so "ID" and "Price" are ignored and the lower-case keys
// win.
TEST(Parse, IgnoresKeysItDoesNotKnow) {
  static const char* docs[] = {
      R"({"other":{"items":[5],"price":"x"},"items":[{"id":"a:1","price":3}]})",
      R"({"items":[{"id":"a:1","extra":[[{"price":"x"}],{"draw":1}],"price":3}],"more":[null,{"a":[]}]})",
      R"({"items":[{"id":"a:1","price":3,"draw":{"tpl":"t","weird":{"ox":"no"}}}]})",
      R"({"items":[{"id":"a:1","price":3,"name":{"de":"D","fr":{"x":[1]}}}]})",
      R"({"items":[{"ID":"a:2","Price":"x","id":"a:1","price":3}]})",  // keys match exactly
  };
  for (const char* doc : docs) {
    SCOPED_TRACE(doc);
    auto db = parseOK(doc);
    if (!db) continue;
    ASSERT_EQ(db->Items.size(), 1u);
    EXPECT_EQ(db->Items[0].ID, "a:1");
    EXPECT_EQ(db->Items[0].Price, 3);
  }
}

// anim accepts a string or an array of strings. An empty string gives an empty list.
TEST(Parse, AnimForms) {
  static const struct {
    const char* anim;
    std::vector<std::string> want;
  } cases[] = {
      {R"("")", {}},
      {R"("glow")", {"glow"}},
      {R"(["glow","bob"])", {"glow", "bob"}},
      {R"([])", {}},
      {R"(["rainbow"])", {"rainbow"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.anim);
    auto db = parseOK(oneItem(std::string(R"(,"anim":)") + c.anim));
    if (!db) continue;
    EXPECT_EQ(db->Items[0].Anim.names, c.want);
  }
}

// An ID without a colon, starting with a colon, or ending with one yields an empty Key. Otherwise
// Key is everything after the first colon, so "trail:a:b" keeps "a:b".
TEST(Parse, KeyIsThePartAfterTheFirstColon) {
  static const struct {
    const char* id;
    const char* key;
  } cases[] = {
      {"head:pirate_tricorn", "pirate_tricorn"},
      {"nocolon", ""},
      {":lead", ""},
      {":a:b", ""},
      {"trail:a:b", "a:b"},
      {"x:", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    auto db = parseOK(std::string(R"({"items":[{"id":")") + c.id + R"("}]})");
    if (!db) continue;
    EXPECT_EQ(db->Items[0].Key, c.key);
  }
}

// Palette entries are read like Hex with grey 0x808080 as fallback. " #00FF00 " is accepted after
// trimming, while "#12345", "##123456", "word" and "" turn grey without shifting later slots. Map
// keys that are not exactly one character are dropped.
TEST(Parse, PaletteAndLetterMapColours) {
  auto db = parseOK(oneItem(
      R"(,"draw":{"pal":["#ff0000","word"," #00FF00 ","#12345","##123456",""],
                  "map":{"x":"#123456","xy":"#654321","":"#111111","q":"nope","m":"#ff00ff"}})"));
  ASSERT_TRUE(db);
  const Item& it = db->Items[0];
  // A bad entry keeps its slot as grey.
  EXPECT_EQ(it.pal, (std::vector<uint32_t>{0xFF0000, 0x808080, 0x00FF00, 0x808080, 0x808080, 0x808080}));
  ASSERT_TRUE(it.mp);
  EXPECT_EQ(it.mp->size(), 3u);  // only one-character keys
  EXPECT_EQ(it.mp->at('x'), 0x123456u);
  EXPECT_EQ(it.mp->at('m'), 0xFF00FFu);  // a colour the catalogue asks for stays as it is
  // An unreadable map colour is still magenta-like, but never the transparent colour key.
  uint32_t bad = it.mp->at('q');
  EXPECT_NE(bad, 0xFF00FFu);
  EXPECT_EQ(bad, 0xFE00FEu);
}

TEST(Parse, LetterMapAbsentWithoutEntries) {
  auto db = parseOK(R"({"items":[{"id":"a:1","draw":{"map":{}}},{"id":"a:2","draw":{"pal":[]}}]})");
  ASSERT_TRUE(db);
  // An empty map leaves mp unset rather than holding an empty map. An empty pal gives an empty
  // vector.
  EXPECT_FALSE(db->Items[0].mp);
  EXPECT_FALSE(db->Items[1].mp);
  EXPECT_TRUE(db->Items[1].pal.empty());
}

// Duplicate IDs are all kept in Items and BySlot, in document order, while Item returns the later
// one. Any slot name gets its own list. SetOf indexes every ID a set lists, even one with no item,
// and a later set overrides an earlier one. null items are skipped.
TEST(Parse, IndexesDuplicatesSetsAndStrangeSlots) {
  auto db = parseOK(R"({
    "sets":[{"id":"set:one","items":["head:a","head:gone"]},{"id":"set:two","items":["head:a"]}],
    "items":[{"id":"head:a","slot":"head","price":1},{"id":"neck:b","slot":"neck"},
             {"id":"head:a","slot":"head","price":2},{"id":"odd:c","slot":"odd"},null]})");
  ASSERT_TRUE(db);
  ASSERT_EQ(db->Items.size(), 4u);  // the null element names no item
  ASSERT_TRUE(db->Item("head:a"));
  EXPECT_EQ(db->Item("head:a")->Price, 2);  // the later one
  ASSERT_EQ(db->BySlot("head").size(), 2u);  // both, in document order
  EXPECT_EQ(db->BySlot("head")[0]->Price, 1);
  EXPECT_EQ(db->BySlot("head")[1]->Price, 2);
  EXPECT_EQ(db->BySlot("odd").size(), 1u);
  EXPECT_TRUE(db->BySlot("fur").empty());
  ASSERT_TRUE(db->SetOf("head:a"));
  EXPECT_EQ(db->SetOf("head:a")->ID, "set:two");  // the later set wins
  ASSERT_TRUE(db->SetOf("head:gone"));           // indexed without an item
  EXPECT_EQ(db->SetOf("head:gone")->ID, "set:one");
  EXPECT_FALSE(db->Item("head:gone"));
  EXPECT_FALSE(db->SetOf("neck:b"));
}

TEST(Parse, EmptyAndNullDocuments) {
  // Each of these forms means an empty catalogue: a null document, missing or null items and sets,
  // and an items array holding only null. Lookups then return null or empty results, including for
  // an empty ID.
  for (const char* doc : {R"({"items":[]})", "{}", "null", R"({"items":null,"sets":null})", R"({"items":[null]})"}) {
    SCOPED_TRACE(doc);
    auto db = parseOK(doc);
    if (!db) continue;
    EXPECT_TRUE(db->Items.empty());
    EXPECT_TRUE(db->Sets.empty());
    EXPECT_TRUE(db->byID.empty());
    EXPECT_TRUE(db->bySlot.empty());
    EXPECT_TRUE(db->setOf.empty());
    EXPECT_FALSE(db->Item("head:a"));
    EXPECT_FALSE(db->Item(""));
    EXPECT_TRUE(db->BySlot("head").empty());
    EXPECT_FALSE(db->SetOf("head:a"));
  }
}

// Unlock keeps JSON values, so callers read them with get<T>.
TEST(Parse, UnlockValuesReadable) {
  auto db = parseOK(R"({"items":[{"id":"a:1","unlock":{"kind":"level","n":75}},
                                 {"id":"a:2","unlock":{"kind":"streak","n":200}}]})");
  ASSERT_TRUE(db);
  EXPECT_EQ(db->Item("a:1")->Unlock.at("kind").get<std::string>(), "level");
  EXPECT_EQ(db->Item("a:1")->Unlock.at("n").get<int>(), 75);
  EXPECT_EQ(db->Item("a:2")->Unlock.at("n").get<int>(), 200);

  // Whatever an unlock rule holds is kept as it was written.
  const std::string rule =
      R"({"kind":"x","list":[1,[2,{"a":null}],[],{},2.5,true,"s",-3],"obj":{"b":{"c":[false]}},)"
      R"("big":18446744073709551615,"none":null})";
  // Arbitrary nesting, fractions, booleans, nulls and the unsigned 64-bit maximum all compare
  // equal to the parsed rule. Price after the rule is still read, so decoding the rule takes
  // exactly its own value.
  auto db2 = parseOK(R"({"items":[{"id":"a:3","unlock":)" + rule + R"(,"price":7}]})");
  ASSERT_TRUE(db2);
  EXPECT_EQ(nlohmann::json(db2->Items[0].Unlock), nlohmann::json::parse(rule));
  EXPECT_EQ(db2->Items[0].Price, 7);  // decoding goes on after the rule
}

// A single name is written as a bare string, while zero or several names are written as an array.
// String joins the names with '+'. Parsing the written form gives back the same names, including
// [] as empty.
TEST(AnimList, WritesOneNameAsAString) {
  static const struct {
    std::vector<std::string> names;
    const char* json;
    const char* joined;
  } cases[] = {
      {{}, "[]", ""},
      {{"glow"}, R"("glow")", "glow"},
      {{"glow", "bob"}, R"(["glow","bob"])", "glow+bob"},
      {{"a", "b", "c"}, R"(["a","b","c"])", "a+b+c"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    AnimList a{c.names};
    nlohmann::json j = a;
    EXPECT_EQ(j.dump(), c.json);
    EXPECT_EQ(a.String(), c.joined);
    // What is written reads back the same.
    auto db = parseOK(oneItem(R"(,"anim":)" + j.dump()));
    if (db) {
      EXPECT_EQ(db->Items[0].Anim.names, c.names);
    }
  }
}

// HasFX is true when any name is orbit, flame, heartbeat or hologram. glow, sparkle, bob, rainbow
// and trail do not count, and names match case-sensitively.
TEST(Item, HasFXHasSrcAndTexts) {
  static const struct {
    std::vector<std::string> anim;
    bool fx;
  } cases[] = {
      {{}, false},
      {{"glow", "sparkle", "bob", "rainbow", "trail"}, false},
      {{"orbit"}, true},
      {{"bob", "flame"}, true},
      {{"heartbeat"}, true},
      {{"hologram"}, true},
      {{"Orbit"}, false},  // names match exactly
  };
  for (const auto& c : cases) {
    Item it;
    it.Anim.names = c.anim;
    EXPECT_EQ(it.HasFX(), c.fx) << AnimList{c.anim}.String();
  }
  Item it;
  it.Src = {"shop", "set"};
  EXPECT_TRUE(it.HasSrc("set"));
  // HasSrc compares whole entries, so "se" does not match "set".
  EXPECT_FALSE(it.HasSrc("se"));
  EXPECT_TRUE(it.Anim.empty());
  EXPECT_FALSE(it.Anim.Has("glow"));

  Text both{"Hut", "Hat"}, deOnly{"Hut", ""};
  // Get(true) returns the English text, and falls back to the German one when the English text is
  // empty.
  EXPECT_EQ(both.Get(true), "Hat");
  EXPECT_EQ(both.Get(false), "Hut");
  EXPECT_EQ(deOnly.Get(true), "Hut");
}
