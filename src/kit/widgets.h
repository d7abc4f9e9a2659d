// The panel toolkit: the immediate-mode kit every settings page and hub page is painted with.
//
// A page is a plain function that receives one `pagePainter` and calls its methods and the widgets
// from top to bottom; each call draws at once, registers the hit regions of its controls and moves
// the running y. What survives a paint lives in one `panelCtx` owned by the window (what it shows,
// the search, hit regions, card heights, hover, the captured drag, the managed edit controls, the
// toast), so a test makes a fresh one.
//
// The pass runner, the hit dispatch and the edit placement only talk to Windows through the seams
// of the context (text measurement, edit backend) and of `inputEnv`; the settings window and the
// hub both run them. GUI thread only.
#pragma once
#include <windows.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/config.h"

// ---- palette (fixed; the window follows only the overlay's accent) ----
constexpr COLORREF setBg = 0x111316;
constexpr COLORREF setSidebar = 0x181B1F;
constexpr COLORREF setCard = 0x1F2227;
constexpr COLORREF setCardHi = 0x292D34;
constexpr COLORREF setLine = 0x32363E;
constexpr COLORREF setText = 0xE4ECF6;
constexpr COLORREF setDim = 0xB2BBC8;
constexpr COLORREF setMuted = 0x8A929E;
constexpr COLORREF setCtl = 0x2D3138;
constexpr COLORREF setCtlHi = 0x3A3F48;
constexpr COLORREF setCtlLine = 0x4B515C;
constexpr COLORREF setHover = 0x282B31;
constexpr COLORREF setInset = 0x17191D;
constexpr COLORREF setOnAccent = 0x0E1218;
constexpr COLORREF setSoftText = 0xCFD8E4;
constexpr COLORREF setTrack = 0x4F5560;
constexpr COLORREF setGreen = 0x8CD278;   // done, claimed, owned
constexpr COLORREF setYellow = 0x50C8FA;  // hints, refusals and failures in the hub's toasts

COLORREF sGreenOr(bool flag, COLORREF c);
COLORREF sYellowOr(bool flag, COLORREF c);

// ---- fonts (made once per process, kept) ----
extern HFONT setFontPage, setFontBold, setFontNormal, setFontSmall;                 // 24/700, 15/600, 15, 13
extern HFONT setFontTitle, setFontText, setFontIcon, setFontIconBig, setFontIconNav;  // 16/700, 14, emoji 17/24/15
extern HFONT setFontCode;                                                            // Consolas 32/700
extern HBRUSH setCtlBrush;                                                           // background of the edits
// The four page fonts, the toolkit's fonts and the edit brush; nothing once they exist.
void makeSettingsFonts();
void makeSettingsUIFonts();
// A 22 px regular font of that face for font previews, made on first use and kept.
HFONT previewFont(const std::string& face);

// ---- records ----

// A hit region: a rectangle and what a press, a drag and the release do.
struct hitRegion {
  RECT rc{};
  std::function<void(int x, int y)> click;
  std::function<void(int x)> drag;
  std::function<void(int x, int y)> drag2;  // used only without drag
  std::function<void(int x, int y)> up;
};

// A native single- or multi-line edit control kept per key.
struct editField {
  HWND hwnd = nullptr;
  std::function<void(const std::string&)> onChange;  // replaced on every paint
  RECT rc{};                                         // last placement applied
  bool visible = false;
  bool placed = false;  // rc and visible hold a placement (a new control has none yet)
};

// What managed edit controls need of Windows.
struct editBackend {
  // A child EDIT of the window with that text, style and character limit.
  std::function<HWND(const std::string& text, DWORD style, int limit)> create;
  std::function<void(HWND, const RECT&)> move;
  std::function<void(HWND, bool show)> show;
  std::function<void(HWND)> destroy;
  std::function<void(HWND, const std::string&)> cue;  // EM_SETCUEBANNER, shown while focused
  std::function<std::string(HWND)> text;              // the control's text, trimmed
};
// The real one: children of parent, in setFontNormal.
editBackend winEditBackend(HWND parent);
// The text of a native edit, trimmed (at most 4100 UTF-16 units are read).
std::string editText(HWND h);

// One findable item of the search index.
struct searchEntry {
  std::string sec, card, label, desc;
  bool operator==(const searchEntry&) const = default;
};

// Width and height of a text word-wrapped at width (one line: a width of 4000).
using measureFn = std::function<SIZE(HDC dc, const std::string& text, HFONT font, int width)>;
// DrawText with DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX in a box width x 4000.
SIZE smeasure(HDC dc, const std::string& text, HFONT font, int width);

using placedKeys = std::set<std::string>;

// A card title or row label of the current pass and how many hit regions came before it, so a
// test finds a control by the label a user reads.
struct labelMark {
  std::string label;
  size_t firstRegion = 0;
};

// The toast on show at the bottom of a window (see the flash below).
struct flashState {
  std::string text;
  COLORREF colour = 0;
  steadyTime until{};
  uint64_t seq = 0;
};

// Window-wide records of one panel window: what a page reads besides the configuration.
struct panelCtx {
  std::vector<hitRegion> hitRegions;  // of the current layout pass, in drawing order
  std::vector<int> cardHeights;       // closed in this pass
  std::vector<int> prevCardHeights;
  int hoverX = -1, hoverY = -1;
  std::optional<hitRegion> dragRegion;
  bool rightButton = false;
  bool indexMode = false;
  int clientW = 0, clientH = 0;  // settingsW, settingsH
  int scroll = 0;                // settingsScroll, never negative
  int contentHeight = 0;
  RECT lastRowRect{}, lastRowCtrl{};
  std::map<std::string, editField> editFields;
  std::map<HWND, std::string> editCues;
  bool hubBand = false;  // the hub's top bar covers the first 4 + 84 pixels
  bool recordLabels = false;          // off in the window: only tests read labelMarks
  std::vector<labelMark> labelMarks;  // of the current pass, when recorded

  // What the window shows: a section, or the results of a search over all of them.
  std::string section;                                  // the section shown
  std::string query;                                    // the search text, trimmed; "" = no search
  HWND searchEdit = nullptr;                            // the search field, while the window is open
  std::optional<std::vector<searchEntry>> searchIndex;  // absent until built for the query
  // search jump
  std::string jumpSection, jumpLabel;
  steadyTime jumpUntil{};
  bool jumpPending = false;
  int jumpY = -1;
  // search index collection
  std::string indexSection, indexCard;
  std::vector<searchEntry>* index = nullptr;

  measureFn measure = smeasure;
  editBackend edits;
  // The confirmation toast of the widgets (the window's settingsFlash), and the one on show.
  std::function<void(const std::string& text, COLORREF colour)> flash;
  flashState toast;
  std::function<steadyTime()> now = [] { return steadyNow(); };
};

// ---- the page painter: one page in one layout pass (its DC, the running position, the open card) ----
struct pagePainter {
  panelCtx* ctx = nullptr;
  HDC hdc = nullptr;
  int x = 0, w = 0, y = 0;
  bool inCard = false;
  int cardTop = 0, outerX = 0, outerW = 0, titleY = 0;
  int rows = 0;
  int cardIdx = 0;
  bool jumpHit = false;

  // Page header: icon tile, title and subtitle; y moves down 64.
  void header(const std::string& icon, const std::string& title, const std::string& subtitle);
  // Closes an open card and opens one; its body uses the height of the previous pass.
  void card(const std::string& icon, const std::string& title, const std::string& subtitle);
  // A pill at the right of the open card's title line; nothing outside a card.
  void cardBadge(const std::string& text, COLORREF colour);
  // Closes the open card and records its height; nothing without one.
  void endCard();
  // Closes an open card and draws a section title with an accent bar.
  void divider(const std::string& title, const std::string& desc);
  // card with the icon of headingIcon and no subtitle.
  void heading(const std::string& title);
  void info(const std::string& text, COLORREF colour);
  void callout(const std::string& icon, const std::string& text, COLORREF colour);
  // A row with label and description; returns the control rectangle (34 high, the toggle width
  // 60 becomes 104).
  RECT row(const std::string& label, const std::string& desc, int ctrlW);
  RECT rowX(const std::string& label, const std::string& desc, int ctrlW, int ctrlH, int minH);
  // A label row without control (a heading for a grid below).
  void label(const std::string& text);
  // Whether this element is the live jump target; records its position.
  bool jumpMark(const std::string& label, int top);
  bool hovered(const RECT& r) const;
  // Appends a region with only a click action.
  void hit(const RECT& r, std::function<void(int, int)> click);
};

// ---- free functions ----
std::string headingIcon(const std::string& title);
// Selects the font, sets the colour and draws with the flags plus DT_NOPREFIX.
void stext(HDC dc, const std::string& text, HFONT font, COLORREF colour, int l, int t, int r, int b, UINT flags);
int textW(const panelCtx& c, HDC dc, const std::string& text, HFONT font);
// Lightens c by mixing in 20 % white until its relative luminance reaches 0.25 (at most 12 times).
COLORREF readable(COLORREF c);
bool inRect(const RECT& r, int x, int y);
// The text modes of the kit.
constexpr UINT tmCentred = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
constexpr UINT tmCentredCut = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
constexpr UINT tmLine = DT_SINGLELINE | DT_END_ELLIPSIS;
constexpr UINT tmMidLine = DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
constexpr UINT tmWrapped = DT_WORDBREAK;
constexpr UINT tmTopCentred = DT_CENTER | DT_SINGLELINE;
constexpr UINT tmRight = DT_RIGHT | DT_VCENTER | DT_SINGLELINE;

// ---- layout passes ----

// One layout pass: paint the content with the placed-keys set of this pass and leave the
// content's height in ctx.contentHeight.
using passFn = std::function<void(placedKeys& placed)>;
// Runs up to four passes until neither the card heights nor the scroll offset changed; applies a
// pending jump, clamps the scroll, then hides the edits the last pass did not place. Returns the
// number of passes run.
int runPasses(panelCtx& c, const passFn& pass);
// Clamps the scroll to [0, max(0, contentHeight + 30 - clientH)].
void clampScroll(panelCtx& c);

// ---- input dispatch ----
struct inputEnv {
  std::function<void()> capture, release, repaint, save;
};
// A press (left, or right with right set) at x, y: the last region holding the point is served.
void pressAt(panelCtx& c, int x, int y, bool right, const inputEnv& env);
// A move: the held drag follows; a new hover position repaints.
void moveTo(panelCtx& c, int x, int y, const inputEnv& env);
// A release: ends a held drag with its up action, releases the capture and saves once.
void releaseAt(panelCtx& c, int x, int y, bool right, const inputEnv& env);
bool overRegion(const panelCtx& c, int x, int y);

// ---- managed edit controls ----
// Single-line edit of a key inside a row's control rectangle (left + 10 .. right - 10, 20 high).
void editAtOpt(panelCtx& c, const std::string& key, const std::string& text, int limit, bool upper, bool password,
               std::function<void(const std::string&)> onChange, const RECT& rc);
// Multi-line edit (limit 4000) filling the rectangle inset (10, 8, 6, 8).
void editAtML(panelCtx& c, const std::string& key, const std::string& text, const RECT& rc,
              std::function<void(const std::string&)> onChange);
// The frame of an edit, its border tinted while hovered.
void editBox(pagePainter& p, const RECT& r);
// The cue banner of a key's edit, sent once per control and text.
void editCue(panelCtx& c, const std::string& key, const std::string& cue);
// The trimmed text of the managed edit of that key; "" when there is none.
std::string editTextOf(const panelCtx& c, const std::string& key);
// Destroys every managed edit control.
void destroyEdits(panelCtx& c);
// Hides the visible edits whose keys are not in placed.
void hideUnplaced(panelCtx& c, const placedKeys& placed);
// The onChange of the edit with that handle, if any, with the text; false when none.
bool editChanged(panelCtx& c, HWND h, const std::string& text);

// ---- configuration from a page ----
// The one way a page changes the configuration: change runs on the live record under cfgMu
// (updateCfg), so a background change made since the page read its copy survives; it is saved at
// once, or with cfgSave::later by the release that ends a drag. Then the fonts are rebuilt when
// the font changed, and the panel and the settings window repaint.
void applyCfg(const std::function<void(Config&)>& change, cfgSave when = cfgSave::now);
// Repaints the whole settings window when it is open.
void invalidateSettings();

// ---- widgets (draw and register their regions in one call) ----
using keyAction = std::function<void(const std::string&)>;
using labelMap = std::map<std::string, std::string>;
struct accentRow;
void toggle(pagePainter& p, const RECT& r, bool on, std::function<void(bool)> action);
// A toggle whose action can fail: it returns whether the change took; failText is flashed instead
// of the confirmation when it did not.
void toggleTry(pagePainter& p, const RECT& r, bool on, std::function<bool(bool)> action, const std::string& failText);
void choice(pagePainter& p, const RECT& r, const std::string& text, std::function<void()> prev,
            std::function<void()> next);
void choiceKeys(pagePainter& p, const RECT& r, const std::vector<std::string>& keys, const labelMap& labels,
                const std::string& current, keyAction action);
void segmented(pagePainter& p, const RECT& r, const std::vector<std::string>& keys, const labelMap& labels,
               const std::string& current, keyAction action);
// Dragging maps x over the track to min + trunc(fraction * (max - min) + 0.5).
void slider(pagePainter& p, const RECT& r, int min, int max, int value, std::function<void(int)> action,
            const std::string& valueText);
int sliderValueAt(int x, int trackLeft, int trackRight, int min, int max);

// ---- widgets bound to one field of the configuration ----
// Each shows the field of the page's copy c and writes what the user picks into that field of the
// live record through applyCfg: a toggle, a choice or a text at once, a slider live while it is
// dragged and saved on the release.
struct negated {
  bool Config::*field;  // a switch shown on while this key, which names the negative, is false
};
void toggle(pagePainter& p, const RECT& r, const Config& c, bool Config::*field);
void toggle(pagePainter& p, const RECT& r, const Config& c, negated field);
void slider(pagePainter& p, const RECT& r, int min, int max, const Config& c, int64_t Config::*field,
            const std::string& valueText);
void choiceKeys(pagePainter& p, const RECT& r, const std::vector<std::string>& keys, const labelMap& labels,
                const Config& c, std::string Config::*field);
// Numbers picked by their decimal keys ("0", "60", ...).
void choiceKeys(pagePainter& p, const RECT& r, const std::vector<std::string>& keys, const labelMap& labels,
                const Config& c, int64_t Config::*field);
void swatches(pagePainter& p, const RECT& r, const std::vector<accentRow>& entries, const Config& c,
              std::string Config::*field);
void optionGrid(pagePainter& p, const std::vector<std::string>& keys, const labelMap& labels, const Config& c,
                std::string Config::*field, int minTileW, int tileH,
                const std::function<void(HDC, const RECT&, const std::string&)>& preview);
// A single-line edit of a text key (see editAtOpt), stored on every change.
void editAtOpt(panelCtx& ctx, const std::string& key, const Config& c, std::string Config::*field, int limit,
               const RECT& rc);
// The writer the bound key widgets use, for a widget that shows something other than the field
// itself (a theme shown by the row it falls back to).
keyAction storeKey(std::string Config::*field);
enum buttonKind : int { btnNormal = 0, btnPrimary = 1, btnDanger = 2 };
void button(pagePainter& p, const RECT& r, const std::string& label, int kind, std::function<void()> action);
void keycap(pagePainter& p, const RECT& r, const std::string& keyText, std::function<void()> action);
void swatches(pagePainter& p, const RECT& r, const std::vector<accentRow>& entries, keyAction action,
              const std::string& current);
void checkBadge(pagePainter& p, int left, int top);
void optionGrid(pagePainter& p, const std::vector<std::string>& keys, const labelMap& labels,
                const std::string& current, int minTileW, int tileH,
                const std::function<void(HDC, const RECT&, const std::string&)>& preview,
                keyAction action);
void miniBar(HDC dc, int left, int top, int width, int height, COLORREF colour, bool square);
// A rounded bar: the track, and the filled part only when wider than 3 pixels.
void progressBar(HDC dc, int32_t l, int32_t t, int32_t r, int32_t b, COLORREF colour, float fraction);

// ---- previews ----
void drawStyleMini(HDC dc, int l, int t, int r, int b, const std::string& style, COLORREF bg, COLORREF card,
                   COLORREF text, COLORREF dim, COLORREF acc);
void drawMediaMini(HDC dc, int l, int t, int r, int b, const std::string& layout, COLORREF bg, COLORREF text,
                   COLORREF acc);
extern const std::vector<std::pair<std::string, std::string>> positionChoices;
void positionPicker(pagePainter& p, const RECT& r, const std::string& current, keyAction action);

// ---- the flash: a 2.8 s toast at the bottom of the window ----
// Starts a toast at now; returns its sequence number.
uint64_t flashStart(flashState& f, const std::string& text, COLORREF colour, steadyTime now);
bool flashShown(const flashState& f, steadyTime now);
// Draws the toast over the finished image of a window clientW x clientH.
void drawFlash(const panelCtx& c, const flashState& f, HDC dc, steadyTime now);
