#include <gtest/gtest.h>

#include <windows.h>

#include "win/win32.h"
#include "support/canvas.h"
#include "support/wintest.h"

using testsupport::Canvas;

TEST(Gdi, RoundRectFillAndBorder) {
  const COLORREF fill = 0x204060, border = 0x80C0FF, none = 0xFFFFFFFF;
  static const struct {
    const char* name;
    COLORREF fill, border;
    int width;
    bool fillSeen, borderSeen;
  } cases[] = {
      {"nothing", none, none, 0, false, false},
      {"no fill, border width 0", none, border, 0, false, false},
      {"fill, border width 0", fill, border, 0, true, false},
      {"fill only", fill, none, 2, true, false},
      {"outline only", none, border, 2, false, true},
      {"both", fill, border, 2, true, true},
  };
  for (auto& c : cases) {
    Canvas cv(40, 40);
    roundRect(cv.dc, 5, 5, 35, 35, 8, c.fill, c.border, c.width);
    EXPECT_EQ(cv.at(20, 20) == fill, c.fillSeen) << c.name;
    EXPECT_EQ(cv.count(border) > 0, c.borderSeen) << c.name;
    if (!c.fillSeen && !c.borderSeen) {
      EXPECT_EQ(cv.count(0), 40 * 40) << c.name;
    }
  }
}

TEST(Gdi, FillRectAndEllipse) {
  Canvas cv(30, 30);
  RECT r{2, 3, 10, 7};
  fillRect(cv.dc, r, 0x0000FF);
  EXPECT_EQ(cv.count(0x0000FF), 8 * 4);
  EXPECT_EQ(cv.at(2, 3), 0x0000FFu);
  EXPECT_EQ(cv.at(10, 7), 0u);
  cv.clear(0);
  ellipse(cv.dc, 10, 10, 10, 0x00FF00);
  EXPECT_EQ(cv.at(15, 15), 0x00FF00u);
  EXPECT_EQ(cv.at(10, 10), 0u) << "a circle leaves the corners";
  EXPECT_EQ(cv.at(25, 25), 0u);
}

TEST(Gdi, DrawTextWithNulStillDraws) {
  Canvas cv(120, 30);
  HFONT f = createFont(16, FW_BOLD, "Arial");
  ASSERT_NE(f, nullptr);
  SelectObject(cv.dc, f);
  SetBkMode(cv.dc, TRANSPARENT);
  SetTextColor(cv.dc, 0xFFFFFF);
  // The text is drawn up to the NUL: exactly the pixels of "Hallo", and not those of "HalloWelt".
  auto pixels = [&](const std::string& text) {
    cv.clear(0);
    RECT r{0, 0, 120, 30};
    drawText(cv.dc, text, &r, DT_LEFT | DT_TOP | DT_SINGLELINE);
    GdiFlush();
    return std::vector<uint32_t>(cv.bits, cv.bits + cv.w * cv.h);
  };
  auto withNul = pixels(std::string("Hallo\0Welt", 10));
  EXPECT_GT(cv.count(0xFFFFFF), 0);
  EXPECT_TRUE(withNul == pixels("Hallo"));
  EXPECT_FALSE(withNul == pixels("HalloWelt"));
  RECT calc{0, 0, 0, 0};
  drawText(cv.dc, "Hallo", &calc, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_GT(calc.right, 0);
  DeleteObject(f);
}

TEST(Win32Text, CopyU16IntoFixedField) {
  static const struct {
    std::string in;
    size_t cap;
    std::wstring want;  // what the field holds up to its first NUL
  } cases[] = {
      {std::string(200, 'x'), 128, std::wstring(127, L'x')},
      {"kurz", 128, L"kurz"},
      {"abc", 4, L"abc"},
      {"abcd", 4, L"abc"},
      {std::string("a\0b", 3), 8, L"??"},  // refused: the field keeps what it had
  };
  for (auto& c : cases) {
    std::vector<wchar_t> field(c.cap, L'?');
    field[2] = 0;
    copyU16(field.data(), field.size(), c.in);
    EXPECT_EQ(std::wstring(field.data()), c.want) << c.in.size();
    EXPECT_EQ(field[c.cap - 1] == 0 || c.want.size() < c.cap - 1, true);
  }
  // The rest of the field stays as it was.
  wchar_t tip[8];
  std::fill(std::begin(tip), std::end(tip), L'#');
  copyU16(tip, "ab");
  EXPECT_EQ(tip[3], L'#');
  EXPECT_FALSE(u16z(std::string("a\0b", 3)).has_value());
  EXPECT_EQ(*u16z("ab"), L"ab");
}

TEST(Win32, ItoaAndWaitForPid) {
  static const struct { int64_t v; const char* s; } cases[] = {
      {0, "0"}, {-1, "-1"}, {47821, "47821"}, {INT64_MIN, "-9223372036854775808"}, {INT64_MAX, "9223372036854775807"}};
  for (auto& c : cases) EXPECT_EQ(itoa(c.v), c.s);
  waitForPid(0x7FFFFFF0, 60000);  // no such process: returns at once (the test would time out otherwise)
}

TEST(Win32, ClipboardText) {
  HWND w = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  auto put = [&](const std::wstring& s) {
    ASSERT_TRUE(OpenClipboard(w));
    EmptyClipboard();
    HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, (s.size() + 1) * 2);
    memcpy(GlobalLock(g), s.c_str(), (s.size() + 1) * 2);
    GlobalUnlock(g);
    SetClipboardData(CF_UNICODETEXT, g);
    CloseClipboard();
  };
  put(L"Pemmi \u2714");
  EXPECT_EQ(clipboardText(w), "Pemmi \xE2\x9C\x94");
  put(std::wstring(5000, L'z'));
  EXPECT_EQ(clipboardText(w), std::string(4096, 'z'));
  // A surrogate pair cut at 4,096 units: the lone half becomes U+FFFD.
  put(std::wstring(4095, L'a') + L"\xD83D\xDC3E");
  std::string got = clipboardText(w);
  std::string want(4095, 'a');
  want += "\xEF\xBF\xBD";
  EXPECT_EQ(got, want);
  ASSERT_TRUE(OpenClipboard(w));
  EmptyClipboard();
  CloseClipboard();
  EXPECT_EQ(clipboardText(w), "");
  DestroyWindow(w);
}

TEST(Win32, HooksReplaceBoxAndUrl) {
  std::string seen;
  setMessageBoxHook([&](const std::string& t, const std::string& c, UINT f) {
    seen = c + ":" + t + ":" + std::to_string(f);
    return IDYES;
  });
  EXPECT_EQ(messageBox("Jetzt einrichten?", "Brelvo Desktop Overlay", MB_YESNO), IDYES);
  EXPECT_EQ(seen, "Brelvo Desktop Overlay:Jetzt einrichten?:" + std::to_string(MB_YESNO));
  setMessageBoxHook({});
  std::string url;
  setOpenURLHook([&](const std::string& u) { url = u; });
  openURL("https://example.invalid/x");
  EXPECT_EQ(url, "https://example.invalid/x");
  setOpenURLHook({});
}

// One brush per colour, kept: painting the same colours again makes no GDI object; a new colour
// while more than 600 are kept deletes them all first.
TEST(Gdi, FillRectKeepsOneBrushPerColour) {
  Canvas cv(8, 8);
  for (COLORREF c = 0; keptBrushes() <= 600; c++) fillRect(cv.dc, RECT{0, 0, 1, 1}, 0x010000 + c);
  fillRect(cv.dc, RECT{0, 0, 1, 1}, 0x123456);
  ASSERT_EQ(keptBrushes(), 1u) << "a new colour over 600 kept empties the cache";
  long start = testsupport::gdiObjectCount();
  const COLORREF colours[] = {0x102030, 0x405060, 0x708090};
  for (int i = 0; i < 300; i++) fillRect(cv.dc, RECT{i % 8, i / 8 % 8, i % 8 + 1, i / 8 % 8 + 1}, colours[i % 3]);
  EXPECT_EQ(keptBrushes(), 4u);
  EXPECT_EQ(testsupport::gdiObjectCount(), start + 3) << "three brushes, made once";
  fillRect(cv.dc, RECT{2, 2, 6, 5}, 0x0000FF);
  EXPECT_EQ(cv.at(2, 2), COLORREF(0x0000FF));
  EXPECT_EQ(cv.at(5, 4), COLORREF(0x0000FF));
  EXPECT_NE(cv.at(6, 4), COLORREF(0x0000FF)) << "right edge excluded";
  EXPECT_NE(cv.at(5, 5), COLORREF(0x0000FF)) << "bottom edge excluded";
}
