// The panel's pictures. What stands still (backdrop, border, cards, texts, the header) is kept
// per window in retained 32-bit DIBs and rebuilt only when refresh finds the content, the theme
// or the size changed; an animation frame repaints and invalidates only the rectangles that move
// (the falling flakes, the mascot area while it moves, the pet's effects). The mirrors keep
// theirs the same way. GUI thread only.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <vector>

// The window's kept picture is out of date: its next WM_PAINT rebuilds it.
void panelStale(HWND w);
// One animation frame: moves the flakes and repaints what moves in the panel and its mirrors.
void panelFrame();
// Only the clock moved the panel mascot, its dozing letters or the helper minis: repaints just
// their rectangles over the kept pictures of the panel and its mirrors.
void panelMovingFrame();
// Frees the kept pictures of a window (destroyed, or tests).
void dropPanelPicture(HWND w);

// ---- seams for tests and benches

// Called with every rectangle a frame or a rebuild paints into a window's picture and
// invalidates (window coordinates).
extern std::function<void(HWND, const RECT&)> panelPaintSeam;
// The picture the window shows now, and the picture a full repaint would show at the same
// state (0x00RRGGBB, top row first); false before the window's first paint.
bool panelPictures(HWND w, std::vector<uint32_t>* kept, std::vector<uint32_t>* full, int* width, int* height);
// Makes every frame a full repaint, as before the pictures were kept (benches compare the two).
extern bool panelRepaintAll;
