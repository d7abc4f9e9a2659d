// The pet's reactions, its handling with the mouse and the animation tick.
#pragma once
#include <windows.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bridge/state.h"
#include "mascot/mascot.h"
#include "overlay/menu.h"

struct Config;
struct painter;

// The animation timer (id 2 on the message window) and its interval in ms.
extern bool animTimerOn;
extern int animInterval;
// Advances everything that moves; slows or stops the animation timer.
void onAnimTick();

void startle();
void nod();
void thanks();
// 70 confetti particles over the panel's mascot area.
void confetti();
// That many hearts rise over the mascot (at most 30 live).
void spawnHearts(int n);
// One stroke of the mascot.
void pet();
// The pet-mode announcement of a session cue. GUI thread.
void petAnnounce(const std::string& cue);
// Queues news lines for the mascot to read out in pet mode.
void petQueueNews(const std::string& tag, const std::vector<std::string>& lines);

// Mouse mode on / off.
void enterInteractive();
void exitInteractive();
extern bool dragArmed;
// WM_SETCURSOR over the panel; true when it set a cursor.
bool onOverlaySetCursor(LPARAM lp);
// Mouse messages of the panel while it takes the mouse.
void onOverlayMouse(UINT msg, LPARAM lp);

// Start of the mascot's hop; now = a hop of 0.45 s.
extern std::chrono::steady_clock::time_point hopAt;
// The cookie may be given again (3 s after the last feeding).
bool cookieAvailable();
// The cookie being dragged out of the panel, at (cookieX, cookieY) in panel coordinates.
extern bool cookieDragging;
extern int cookieX, cookieY;
extern const std::vector<std::string> cookieSprite;
extern std::map<char, COLORREF> cookieColors;

// The panel mascot's effects this frame, and what idle animations and reactions add.
petFX mascotFx();
void idleFx(petFX& fx, int mood);
void reactionFx(petFX& fx);
// The accessory held for what the sessions do ("aid", "laptop", "hammer", "lupe", "glasses", "").
std::string toolAccessory(const std::vector<Session>& sessions);
// A session has worked for more than an hour (animTired on).
bool isTired(const std::vector<Session>& sessions);
void drawFaceExtras(HDC dc, POINT body, int px, bool tired, const std::string& accessory);
// The worn head item key, "" for none.
std::string headItem(const Config& c);
void drawExtras(HDC dc, POINT body, int px, const std::string& head, const std::string& accessory, int tick);

struct hat {
  std::string key, name;
};
extern const std::vector<hat> hatTable;

void drawHearts(HDC dc);
void drawCoinPops(HDC dc, int x, int y, int unit);
void drawParticles(HDC dc);

// "Heute: … erledigt · …" or "Heute noch nichts – auf geht's!".
std::string statsLine(const Config& c);
// "n/m gesammelt: …".
std::string albumText(const Config& c);

// Moves a window so that enough of it stays inside the work area.
POINT clampToScreen(int x, int y, int w, int h);

// Tick hooks of the pet's behaviour.
void toolSpeech(const std::vector<Session>& sessions);
void petReminders(const std::vector<Session>& sessions);
void petNewsTick();
void breakReminder(const std::vector<Session>& sessions);
void greetings();
void weeklyReview();


// Pet-mode rows, and the row that puts the news sign away while it is held up.
std::vector<mItem> petMenuItems();
std::vector<mItem> newsSignMenuItems();
