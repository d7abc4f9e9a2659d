// Win32 helpers shared by every window of the program.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/wide.h"

// The program's module, the running executable's absolute path.
extern HINSTANCE hInstance;
extern std::string exePath;

// Registers a window class of hInstance: CS_DBLCLKS, arrow cursor, no background brush.
void registerClass(const std::string& name, WNDPROC proc);

// MessageBoxW without owner, always topmost; returns the button id (0 when it failed).
int messageBox(const std::string& text, const std::string& caption, UINT flags);
// Tests replace the box; an empty function restores the real one.
using messageBoxFn = std::function<int(const std::string& text, const std::string& caption, UINT flags)>;
void setMessageBoxHook(messageBoxFn fn);

// Opens a URL or a file in its default handler (ShellExecuteW "open"); result ignored.
void openURL(const std::string& target);
using openURLFn = std::function<void(const std::string& target)>;
void setOpenURLHook(openURLFn fn);

// The system's text of a Windows error code, without its final full stop ("Fehler <code>" when none).
std::string lastErrorText(DWORD code);

// Decimal text of a 64-bit integer.
std::string itoa(int64_t v);

// DrawTextW of a UTF-8 text; a text holding a NUL is drawn up to the NUL.
void drawText(HDC dc, const std::string& text, RECT* r, UINT format);
// Filled rectangle. This and the two below keep a brush per colour (a new colour while more than
// 600 are kept deletes them all first) and the pens of their last few colours, per thread, so
// repeated frames make no GDI objects.
void fillRect(HDC dc, const RECT& r, COLORREF c);
// How many brushes this thread keeps now.
size_t keptBrushes();
// Rounded rectangle: fill 0xFFFFFFFF = no fill; border 0xFFFFFFFF or width 0 = no border.
void roundRect(HDC dc, int l, int t, int r, int b, int radius, COLORREF fill, COLORREF border, int borderWidth);
// Filled circle of the given diameter with its top-left at (x, y).
void ellipse(HDC dc, int x, int y, int d, COLORREF c);
// A font of that character height in pixels; the caller deletes it.
HFONT createFont(int px, int weight, const std::string& face);

// Sets or clears WS_EX_TRANSPARENT.
void setClickThrough(HWND w, bool on);
// Waits up to ms for a process to end; returns at once when it cannot be opened.
void waitForPid(DWORD pid, DWORD ms);
// Unicode text on the clipboard, at most 4,096 UTF-16 units; "" when none.
std::string clipboardText(HWND owner);
// Replaces the clipboard's content with the text as Unicode text; false when it cannot be opened.
bool setClipboardText(HWND owner, const std::string& text);
// Work area of the monitor nearest to w (primary work area when that fails).
RECT workAreaOf(HWND w);
// Copies the rectangles from `from` (same coordinates) straight into w: under Wine an invalidation
// and its paint message cost several trips to the server, this copy none. False when w gave no
// device context; the caller invalidates instead.
bool copyIntoWindow(HWND w, HDC from, const RECT* rects, size_t n);
