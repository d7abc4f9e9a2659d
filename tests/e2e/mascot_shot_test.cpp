// The real program shows its mascot in the panel; the screen is kept as "mascot_e2e.png" in the
// build folder.
#include <gtest/gtest.h>

#include <windows.h>

#include "support/pngio.h"
#include "support/process.h"
#include "support/wintest.h"

using namespace testsupport;
using namespace std::chrono_literals;

TEST(Mascot, PanelShowsTheFigure) {
  OrviskProcess p;
  // Fully opaque, so the figure's colours reach the screen unmixed; nothing else moving.
  writeFile(p.configDir() + "\\config.json",
            "{\n  \"hooksAsked\": true,\n  \"port\": " + std::to_string(p.port) +
                ",\n  \"opacity\": 255,\n  \"seasonMode\": \"off\",\n  \"randomEvents\": false\n}\n");
  ASSERT_TRUE(p.start());
  ASSERT_NE(p.waitMsgWindow(), nullptr) << p.log();
  HWND panel = p.waitPanel();
  ASSERT_NE(panel, nullptr) << "the panel never showed; log:\n" << p.log();

  // The figure's eyes and fur (0xRRGGBB), in whichever of the two default furs the look applies.
  const uint32_t eyes = 0x2E1E1A, orange = 0xDE7A58, brelvoEyes = 0x123234, brelvo = 0x3FC1BF;
  int eyePixels = 0, furPixels = 0;
  EXPECT_TRUE(waitFor([&] {
    auto n = screenColours(rectOf(panel));
    eyePixels = n[eyes] + n[brelvoEyes];
    furPixels = n[orange] + n[brelvo];
    return eyePixels >= 4 && furPixels >= 200;
  }, 30s)) << "eye pixels " << eyePixels << ", fur pixels " << furPixels;
  std::string shot = buildPath("mascot_e2e.png");
  EXPECT_TRUE(pngio::saveScreen(shot)) << shot;
  EXPECT_EQ(p.log().find("PANIC"), std::string::npos) << p.log();
  p.quit();
  p.waitExit(30s);
}
