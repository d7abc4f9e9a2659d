// The look of the panel: theme, accent, attention and size tables, the six panel styles with
// their backdrops and card boxes, the design presets and the contrast helpers.
// Everything that draws or changes the current colours runs on the GUI thread.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct Config;

struct themeRow {
  const char* key;
  const char* label;
  COLORREF bg, card, cardHi, text, dim, muted, border;
};

struct accentRow {
  const char* key;
  const char* label;
  COLORREF color;
};

struct sizePreset {
  const char* key;
  int width;
  int fontSize;
  int mascotScale;
};

struct styleLabel {
  const char* key;
  const char* label;
};

// First row of each table is the fallback for an unknown key.
extern const std::vector<themeRow> themeTable;
extern const std::vector<accentRow> accentTable;
extern const std::vector<accentRow> blinkTable;
extern const std::vector<sizePreset> sizePresets;
extern const std::vector<styleLabel> styleLabels;

// Colour used as "no fill" / "no border" by roundRect and drawCardBox.
constexpr COLORREF noColor = 0xFFFFFFFF;

// A style key that wins over the `style` setting while not empty (the media card's look).
extern std::string styleOverride;

const themeRow& themeByKey(std::string_view key);
COLORREF accentByKey(std::string_view key);
COLORREF blinkByKey(std::string_view key);
bool isStyleKey(std::string_view key);

// Copies the theme's seven colours and the accent into the current colours.
void loadColors(std::string_view theme, std::string_view accent);
void loadColors(const Config& c);

// The style in force for an override and a configured style (pure form of curStyle).
std::string styleFor(std::string_view override_, std::string_view configured);
std::string curStyle();
// Corner radius of the style in force, at a scale.
int effRadiusFor(std::string_view style, int radius, double scale);
int effRadius();

void vGrad(HDC dc, int left, int top, int right, int bottom, COLORREF a, COLORREF b);
void drawBackdrop(HDC dc, int w, int h);
// border: a colour or noColor.
void drawCardBox(HDC dc, int l, int t, int r, int b, int radius, COLORREF border);

// Switches the current colours and style to the media card's look; the result restores the panel's.
std::function<void()> mediaLookBegin();

// Design presets: theme, accent, species and fur.
struct designPreset {
  const char* theme;
  const char* accent;
  const char* species;
  const char* fur;
};
designPreset designFor(std::string_view key);

double luminance(COLORREF c);
double contrast(COLORREF a, COLORREF b);
// fg moved toward colText until it reaches a contrast of 3.2 on bg.
COLORREF readableOn(COLORREF fg, COLORREF bg);
