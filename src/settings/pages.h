// The pages of the settings window. A page is a painter without side effects: it draws from the
// configuration copy of its pass, registers the actions of its controls and places its edit
// fields (marking their keys in placed); only those actions change anything.
#pragma once
#include <chrono>
#include <ctime>
#include <functional>
#include <optional>

#include "base/config.h"
#include "settings/settings.h"

struct Config;
struct mascotLook;

void secGeneral(pagePainter& p, placedKeys& placed, const Config& c);
void secAccount(pagePainter& p, placedKeys& placed, const Config& c);
void secLook(pagePainter& p, placedKeys& placed, const Config& c);
void secContent(pagePainter& p, placedKeys& placed, const Config& c);
void secMascot(pagePainter& p, placedKeys& placed, const Config& c);
void secBehavior(pagePainter& p, placedKeys& placed, const Config& c);
void secSound(pagePainter& p, placedKeys& placed, const Config& c);
void secMedia(pagePainter& p, placedKeys& placed, const Config& c);
void secKeys(pagePainter& p, placedKeys& placed, const Config& c);
void secProjects(pagePainter& p, placedKeys& placed, const Config& c);
void secPixel(pagePainter& p, placedKeys& placed, const Config& c);
void secAchievements(pagePainter& p, placedKeys& placed, const Config& c);
void secTeam(pagePainter& p, placedKeys& placed, const Config& c);
void secChangelog(pagePainter& p, placedKeys& placed, const Config& c);
void secAdvanced(pagePainter& p, placedKeys& placed, const Config& c);
void secFeedback(pagePainter& p, placedKeys& placed, const Config& c);
// The walk option shown for walks and walkMinutes (0, "Aus", when none matches), and the option
// one step in dir from the last one matching (walks off counts as 0 minutes), cyclically.
int walkOptionShown(bool walks, int64_t minutes);
int walkOptionStep(bool walks, int64_t minutes, int dir);
// The walk stepper of a row: shows the option of walks and walkMinutes; its arrows step cyclically,
// "Aus" switching the walks off and keeping the minutes.
void walkStepper(pagePainter& p, const RECT& r, const Config& c);
// Dresses the mascot in its default look and confirms it.
void resetLook();
// The padlock of locked items, 7 x 8 cells of u pixels from (x, y).
void drawLockIcon(HDC dc, int x, int y, int u);

// The pixel editor's choices, kept while the program runs.
struct pixelEditorState {
  std::string target = "hat";  // "hat" or "body"
  int color = 3;               // palette index
  bool mirror = true;
};
pixelEditorState& pixelEditor();
// The grid cell under (mx, y) for a grid of n rows at (gx, gy); false outside it.
bool pixelCellAt(int mx, int my, int gx, int gy, int cell, int n, int& row, int& col);
// The grid of n rows of 15 with the letter at (row, col), and at the mirrored column with mirror.
std::vector<std::string> pixelStroke(const std::vector<std::string>& rows, int n, int row, int col, char letter,
                                     bool mirror);
// One stroke of the editor on the live configuration ("hat" or "body"), without saving.
void pixelPaint(const std::string& target, int row, int col, bool erase);
// The media card's look as the page previews it: its theme row, accent colour and style.
struct themeRow;
struct mediaLookColours {
  const themeRow* theme = nullptr;
  COLORREF accent = 0;
  std::string style;
};
mediaLookColours mediaEffectiveLook(const Config& c);
// What a media slider stores: 0 (as the overlay) below least, else the value.
int mediaSliderStore(int value, int least);

// The projects of the Projects page: newest lastSeen first (equal times by name), at most 30.
std::vector<std::pair<std::string, ProjectCfg>> projectList(const Config& c);

// The release channel rows, drawn into the open card of the General page.
void secChannel(pagePainter& p, placedKeys& placed);
// The phone-link card of the General page.
void secMobile(pagePainter& p);
struct channelText {
  std::string name, desc;  // desc German, shown through L
  bool test = false;       // a test channel: it can be left
};
channelText channelTextOf(const std::string& relChannel);
// "12345678…cdef" of a device id.
std::string deviceIDShort(const std::string& id);

// The first text of the Team page's name field before the user typed.
std::string teamNameFirst(const Config& c, const std::string& windowsUser);
// The forms "Neues Team erstellen" and "Einem Team beitreten", and their buttons' actions.
void teamForms(pagePainter& p, placedKeys& placed);
void teamCreateClicked(const panelCtx& ctx);
void teamJoinClicked(const panelCtx& ctx);
// The Team page while in a team, drawn from one copy of the team state.
struct teamView;
void secTeamIn(pagePainter& p, placedKeys& placed, const Config& c, const teamView& v);
// What a member's row of the Team page shows, decided before it is drawn.
struct teamMember;
struct memberShare;
struct memberRowText {
  std::string first, second;  // "rank. name" with the marks; the status line
  bool online = false;        // not "offline" and seen by the server less than 2 minutes ago
  bool asleep = false;        // nightcap and Zzz instead of the head item
  bool removable = false;     // this user owns the team and the row is another member
  int mood = 0;               // of the drawn mascot
};
memberRowText memberRowOf(const teamMember& m, int rank, const Config& c, const teamView& v,
                          const std::optional<memberShare>& usage);
// "Team-Echtzeit": the key shown, and storing a picked key.
std::string teamRealtimeKey(const Config& c);
void teamRealtimePick(Config& k, const std::string& key);

// Pet mode on or off, remembering the display mode to restore (nothing when already so).
void setPetMode(Config& c, bool on);
// A preview's look: the fur of that key on that species; the configured look (its pixel body and
// user-made or catalogue fur included) on that species when fur is the configured one.
mascotLook previewLook(const std::string& fur, const std::string& species, const Config& c);
// The mascot in that look with the worn items (keys, "" for none), top-left at (x, y), scale device
// pixels per cell, in mood.
void drawLook(HDC dc, const mascotLook& look, int x, int y, int scale, const std::string& head, int mood,
              const std::string& neck, const std::string& back, const std::string& face);
// "brelvo" or "classic" when theme, accent and species make that design, else "custom".
std::string designKey(const Config& c);
// The usage part of the Content page's status line: values present, marked stale, last error.
std::string usageStateText(bool have, bool stale, const std::string& err);
// Labels of the decoration tiles at that local time ("auto" names the season it picks then).
labelMap seasonLabels(const std::tm& local);
// The account section's pieces: the forms of the current mode, the shared message line, the
// signed-in page; and the texts they show, decided before they are drawn.
void accountForms(pagePainter& p, placedKeys& placed);
void acctMsgLine(pagePainter& p);
void accountSignedIn(pagePainter& p);
// "m:ss" of the time left of a pairing, never below 0:00.
std::string acctCountdown(std::chrono::seconds left);
// "3 von 5 Plätzen belegt  ·  deine Rolle: Besitzer".
struct acctOrg;
std::string acctOrgLine(const acctOrg& o);
// The PC's name, "Konto seit <day>" when the creation time is known, and the note on other PCs.
std::string acctSessionLine(const std::string& pcName, int64_t createdMs);
// The Team page's section "Post" (after the members while in a team): note, file, recipient,
// firework and the received parcels.
void secPost(pagePainter& p, placedKeys& placed);
// The open-file dialog for a parcel's file; "" when cancelled. Tests replace the dialog.
std::string pickAnyFile();
using pickFileFn = std::function<std::string()>;
void setPickFileHook(pickFileFn fn);
