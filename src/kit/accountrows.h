// The panel's rows of the Claude account: the web chats and the plan's usage limits.
#pragma once
#include <cstdint>
#include <string>
#include <tuple>

#include "bridge/chats.h"
#include "bridge/usage.h"

struct painter;

// (status text, colour, active)
std::tuple<std::string, uint32_t, bool> chatStatus(const chatInfo& chat);
int renderChats(const painter& p, int x, int y, int width, bool onlyActive);

uint32_t usageColor(double pct);
std::string resetText(Time t);
int renderUsage(const painter& p, int x, int y, int w);
int drawLimitRow(const painter& p, const std::string& label, double pct, Time reset, int x, int y, int w, bool approx,
                 bool showReset);
