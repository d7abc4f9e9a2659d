// The real program shows its mascot in the panel; the screen is kept as "mascot_e2e.png" in the
// build folder.
#include <gtest/gtest.h>

#include <windows.h>

#include "support/pngio.h"
#include "support/process.h"

using namespace testsupport;
using namespace std::chrono_literals;

namespace {

// Pixels of colour c (COLORREF) inside r of a screen picture.
int countColour(const std::vector<uint8_t>& rgba, int w, int h, RECT r, COLORREF c) {
  int n = 0;
  for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.bottom, h); y++)
    for (int x = std::max<int>(r.left, 0); x < std::min<int>(r.right, w); x++) {
      const uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
      n += RGB(p[0], p[1], p[2]) == c;
    }
  return n;
}

}  // namespace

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

  // The figure's eyes and fur, in whichever of the two default furs the look applies.
  const COLORREF eyes = 0x1A1E2E, orange = 0x587ADE, brelvoEyes = 0x343212, brelvo = 0xBFC13F;
  std::string shot = buildPath("mascot_e2e.png");
  int eyePixels = 0, furPixels = 0;
  EXPECT_TRUE(waitFor([&] {
    if (!pngio::saveScreen(shot)) return false;
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    if (!pngio::read(shot, w, h, px)) return false;
    RECT r{};
    GetWindowRect(panel, &r);
    int x0 = GetSystemMetrics(SM_XVIRTUALSCREEN), y0 = GetSystemMetrics(SM_YVIRTUALSCREEN);
    OffsetRect(&r, -x0, -y0);
    eyePixels = countColour(px, w, h, r, eyes) + countColour(px, w, h, r, brelvoEyes);
    furPixels = countColour(px, w, h, r, orange) + countColour(px, w, h, r, brelvo);
    return eyePixels >= 4 && furPixels >= 200;
  }, 30s)) << "eye pixels " << eyePixels << ", fur pixels " << furPixels << "; see " << shot;
  EXPECT_EQ(p.log().find("PANIC"), std::string::npos) << p.log();
  p.quit();
  p.waitExit(30s);
}
