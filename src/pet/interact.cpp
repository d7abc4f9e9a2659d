#include "pet/interact.h"

bool animTimerOn = false;
int animInterval = 0;
bool dragArmed = false;
std::chrono::steady_clock::time_point hopAt{};
bool cookieDragging = false;
int cookieX = 0, cookieY = 0;
const std::vector<std::string> cookieSprite;
std::map<char, COLORREF> cookieColors;
const std::vector<hat> hatTable;

void onAnimTick() {}
void startle() {}
void nod() {}
void thanks() {}
void confetti() {}
void spawnHearts(int) {}
void pet() {}
void petAnnounce(const std::string&) {}
void petQueueNews(const std::string&, const std::vector<std::string>&) {}
void enterInteractive() {}
void exitInteractive() {}
bool onOverlaySetCursor(LPARAM) { return false; }
void onOverlayMouse(UINT, LPARAM) {}
bool cookieAvailable() { return false; }
petFX mascotFx() { return {}; }
void idleFx(petFX&, int) {}
void reactionFx(petFX&) {}
std::string toolAccessory(const std::vector<Session>&) { return ""; }
bool isTired(const std::vector<Session>&) { return false; }
void drawFaceExtras(HDC, POINT, int, bool, const std::string&) {}
std::string headItem(const Config&) { return ""; }
void drawExtras(HDC, POINT, int, const std::string&, const std::string&, int) {}
void drawHearts(HDC) {}
void drawCoinPops(HDC, int, int, int) {}
void drawParticles(HDC) {}
std::string statsLine(const Config&) { return ""; }
std::string albumText(const Config&) { return ""; }
POINT clampToScreen(int x, int y, int, int) { return POINT{x, y}; }
void toolSpeech(const std::vector<Session>&) {}
void petReminders(const std::vector<Session>&) {}
void petNewsTick() {}
void breakReminder(const std::vector<Session>&) {}
void greetings() {}
void weeklyReview() {}
std::vector<mItem> petMenuItems() { return {}; }
std::vector<mItem> newsSignMenuItems() { return {}; }
