/*
 * Holds the storage behind tables.h: the current and fixed colours, the letter maps of small
 * sprites, the start-up values and the wake-up signals of the background threads. initTables gives
 * the values that exist only at run time their first contents.
 */
#include "win/tables.h"

#include <windows.h>

#include <random>

#include "base/config.h"
#include "win/win32.h"

COLORREF colBg = 0x15171C, colCard = 0x20232A, colCardHi = 0x28324A, colText = 0xE4ECF6, colDim = 0x96A0B0,
         colAccent = 0x5E80E2, colWarn = 0x5CCDF7, colOk = 0x8CD682, colErr = 0x6E6EF0, colInfo = 0xF5AF82,
         colMuted = 0x6A707D, colBorder = 0x383E4E;
const COLORREF colSleep = 0xFFA096;
const COLORREF colWhite = 0xFFFFFF, colBlack = 0x000000;
const COLORREF layerColorKey = 0xFF00FF;
const std::vector<COLORREF> settingsPalette = {0x111316, 0x181B1F, 0x1F2227, 0x292D34, 0x32363E, 0xE4ECF6,
                                               0xB2BBC8, 0x8A929E, 0x2D3138, 0x3A3F48, 0x4B515C, 0x282B31,
                                               0x17191D, 0x0E1218, 0xCFD8E4, 0x4F5560};
const COLORREF defaultEyeColor = 0x1A1E2E;

const letterMap ballColors = {{'R', 0x5050EB}, {'W', 0xE6E6FF}, {'Y', 0x46D2FA}};
const letterMap cookieLetters = {{'C', 0x569CD6}, {'d', 0x1E345C}};
const letterMap sleepCapColors = {{'B', 0xC85A46}, {'L', 0xFAEBEB}, {'W', 0xFFFAFA}};

steadyTime startTime;
DWORD ownPid = 0;
bool configExisted = false;

wakeSignal volumeWake, mobileWake, playTrigger, teamWake;

void initTables() {
  startTime = steadyNow();
  // Mixing the wall-clock time into the random_device value keeps the seed differing between runs
  // even where random_device repeats its sequence.
  seedRng(std::random_device{}() ^ (uint64_t)wallNow().time_since_epoch().count());
  ownPid = GetCurrentProcessId();
  // Any failure of GetFileAttributesW, not only a missing file, reads as false here.
  configExisted = GetFileAttributesW(u16(configPath()).c_str()) != INVALID_FILE_ATTRIBUTES;
}
