// Version texts, their order (with the early 1.0.x releases ranked below 0.9.0) and the label of
// the running version with its release channel.
#include <gtest/gtest.h>

#include "base/i18n.h"
#include "base/version.h"

namespace {

TEST(Version, KeyReadsThreeNumbers) {
  struct {
    const char* text;
    versionKeyT want;
  } cases[] = {
      {" v0.9.0 ", {true, 0, 9, 0}},  // surrounding white space is trimmed
      {"0.9.1", {true, 0, 9, 1}},
      {"v01.002.3", {true, 1, 2, 3}},
      {"v1.2.123456", {true, 1, 2, 123456}},
      {"V0.9.0", {}},                 // only a lower-case v
      {"vv0.9.0", {}},
      {"0.9", {}},
      {"0.9.0.1", {}},
      {"0..1", {}},
      {"1.2.", {}},
      {"1.2.1234567", {}},            // seven digits
      {"1.-2.3", {}},
      {"1.+2.3", {}},
      {"1.2.3a", {}},
      {"dev", {}},
      {"", {}},
      {"v1.0.5", {true, 0, 8, 5}},    // the early releases rank as 0.8.x
      {"v1.0.1", {true, 0, 8, 1}},
      {"v1.0.999", {true, 0, 8, 999}},
      {"v1.0.0", {true, 1, 0, 0}},    // these keep their numbers
      {"v1.0.1000", {true, 1, 0, 1000}},
      {"v1.1.5", {true, 1, 1, 5}},
  };
  for (const auto& c : cases) EXPECT_EQ(versionKey(c.text), c.want) << c.text;
}

TEST(Version, Newer) {
  struct {
    const char *a, *b;
    bool want;
  } cases[] = {
      {"v0.9.1", "v0.9.0", true},
      {"v0.9.0", "v0.9.1", false},
      {"v0.10.0", "v0.9.9", true},   // numbers, not text
      {"v1.0.7", "v0.9.0", false},   // an early release is older than 0.9.0
      {"v0.9.0", "v1.0.7", true},
      {"v0.8.9", "v1.0.7", true},    // 0.8.9 above 0.8.7
      {"v1.0.0", "v0.9.0", true},
      {"v1.0.0", "v0.8.999", true},
      {"v1.0.999", "v1.0.0", true},  // once on 1.0.0, even 1.0.999 counts as written
      {"v1.0.0", "v1.0.999", false},
      {"v1.0.1", "v1.0.0", true},    // after 1.0.0 the 1.0.x releases count as written
      {"v1.0.2", "v1.0.1", true},
      {"v1.0.1", "v1.0.2", false},
      {"v1.0.0", "v1.0.1", false},
      {"v1.1.0", "v1.0.9", true},
      {"v0.9.0", "v0.9.0", false},   // equal is not newer
      {"v1.0.5", "v1.0.5", false},
      {"0.9.0", "v0.9.0", false},
      {"dev", "v0.9.0", false},
      {"v0.9.0", "dev", false},
      {"v0.9.1", "0.9", false},
  };
  for (const auto& c : cases) EXPECT_EQ(newer(c.a, c.b), c.want) << c.a << " vs " << c.b;
}

TEST(Version, LabelNamesTheChannel) {
  struct {
    const char *version, *channel, *language, *want;
  } cases[] = {
      {"v0.9.0", "beta", "de", "v0.9.0 · Beta"},
      {"v0.9.0", "live", "de", "v0.9.0 · Live"},
      {"v0.9.0", "dev", "de", "v0.9.0 · Entwicklung"},
      {"v0.9.0", "dev", "en", "v0.9.0 · Development"},
      {"v0.9.0", "gold", "de", "v0.9.0"},
      {"v0.9.0", "Beta", "de", "v0.9.0"},  // keys are matched exactly
      {"v0.9.0", "", "de", "v0.9.0"},
      {"dev", "beta", "de", "dev"},        // a dev build never shows a channel
  };
  bool was = uiEnglish;
  for (const auto& c : cases) {
    setUiLanguage(c.language);
    EXPECT_EQ(versionLabelOf(c.version, c.channel), c.want) << c.channel << " " << c.language;
  }
  uiEnglish = was;
}

}  // namespace
