// Program-wide tables and fixed values set once at start-up, before any other thread exists.
#pragma once
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/random.h"
#include "base/wake.h"

// ---- colours (COLORREF 0x00BBGGRR) ----
// Current colours; the theme-derived ones are replaced at every refresh (GUI thread only).
extern COLORREF colBg, colCard, colCardHi, colText, colDim, colAccent, colWarn, colOk, colErr, colInfo,
    colMuted, colBorder;
extern const COLORREF colSleep;       // 0xFFA096
extern const COLORREF colWhite, colBlack;
extern const COLORREF layerColorKey;  // 0xFF00FF: transparent key of the layered windows
// Background, cards, lines and texts of the settings window and hub.
extern const std::vector<COLORREF> settingsPalette;
extern const COLORREF defaultEyeColor;

// Letter maps of small sprites.
using letterMap = std::map<char, COLORREF>;
extern const letterMap ballColors;      // the toy ball
extern const letterMap cookieLetters;   // the cookie icon
extern const letterMap sleepCapColors;  // the night cap of a sleeping mascot

// ---- times and process values ----
// On the steady clock (app/clock.h): timers, never calendar times.
extern steadyTime startTime;
extern DWORD ownPid;
// "config.json" existed at start (computed before the configuration is loaded).
extern bool configExisted;

// ---- the wake-up signals of the background threads ----
extern wakeSignal volumeWake, mobileWake, playTrigger, teamWake;

// Fills the tables above: colours, random first times, ownPid, configExisted.
// Runs on the starting thread before the configuration is loaded. Cannot fail.
void initTables();
