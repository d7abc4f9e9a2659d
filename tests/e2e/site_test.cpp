// The real program under Wine: a window titled like a page of the maker's website, brought to the
// front, makes the mascot walk over and come to rest on its top edge ("site_e2e.png" keeps the
// screen); the twin bridge talks only to the fake service meanwhile.
#include <gtest/gtest.h>

#include <windows.h>

#include <dwmapi.h>

#include <atomic>

#include "fakes/fakeservice.h"
#include "support/pngio.h"
#include "support/process.h"
#include "support/wintest.h"

using namespace testsupport;
using namespace std::chrono_literals;

TEST(SiteVisitE2E, TheMascotComesToRestOnTheBrowserWindowsTopEdge) {
  fakes::FakeService svc;
  auto twins = std::make_shared<std::atomic<int>>(0);
  svc.add([twins](const fakes::FakeRequest& r) -> std::optional<fakes::FakeReply> {
    if (r.path != "/api/twin") return std::nullopt;
    (*twins)++;
    return fakes::FakeReply::json(200, R"({"events":[]})");
  });
  OrviskProcess p;
  p.env["ORVISK_WEB_SERVICE"] = svc.base();
  writeFile(p.configDir() + "\\config.json",
            "{\n  \"hooksAsked\": true,\n  \"tourState\": \"done\",\n  \"port\": " + std::to_string(p.port) +
                "\n}\n");
  ASSERT_TRUE(p.start());
  ASSERT_NE(p.waitMsgWindow(), nullptr) << p.log();
  DWORD child = p.childPid();
  ASSERT_NE(p.waitPanel(), nullptr) << "the panel never showed; log:\n" << p.log();
  HWND walker = nullptr;
  ASSERT_TRUE(waitFor([&] {
    auto w = windowsOf(child, "OrviskWalker");
    if (!w.empty()) walker = w.front();
    return walker != nullptr;
  }, 30s)) << "no walker window";

  // The "browser": a plain window of this process with a title of the site.
  RECT work = primaryWork();
  HWND site = CreateWindowExW(0, plainWindowClass(L"OrviskTestBrowser"), L"Pemmi · Download – Brelvo – Browser",
                              WS_OVERLAPPEDWINDOW | WS_VISIBLE, work.left + 200, work.top + 260, 900, 500, nullptr,
                              nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(site, nullptr);
  SetForegroundWindow(site);
  RECT frame{};
  if (FAILED(DwmGetWindowAttribute(site, DWMWA_EXTENDED_FRAME_BOUNDS, &frame, sizeof frame)) || frame.right == 0)
    GetWindowRect(site, &frame);

  // On the top edge: the walker stands 19 of its 22 units above it, within the window's width.
  auto onTop = [&] {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
    if (GetForegroundWindow() != site) SetForegroundWindow(site);  // as a user clicks back into the browser
    if (!IsWindowVisible(walker)) return false;
    RECT r = rectOf(walker);
    int u = (r.bottom - r.top) / 22;
    return u > 0 && r.top == frame.top - 19 * u && r.left >= frame.left && r.right <= frame.right;
  };
  bool arrived = waitFor(onTop, 60s);
  HWND front = GetForegroundWindow();
  EXPECT_TRUE(arrived) << "the walker never stood on the window; it is at " << rectOf(walker).left << ","
                       << rectOf(walker).top << ", the window's top at " << frame.top << (front == site ? "" : ", not in front")
                       << "; log:\n" << p.log();
  EXPECT_TRUE(pngio::saveScreen(buildPath("site_e2e.png")));
  EXPECT_NE(p.log().find("Webseiten-Besuch gestartet (Bereich Download)"), std::string::npos) << p.log();
  EXPECT_TRUE(waitFor([&] { return twins->load() > 0; }, 30s)) << "the bridge never talked to the fake twin";

  DestroyWindow(site);
  EXPECT_EQ(p.log().find("PANIC"), std::string::npos) << p.log();
  p.quit();
  p.waitExit(30s);
}
