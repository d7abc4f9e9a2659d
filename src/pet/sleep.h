// The sleeping and online marks: rising Z letters, the sleep pill and the team mates' status marks.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

struct painter;

// The nightcap of a sleeping mascot, six rows drawn five cells above the body (colours
// sleepCapColors).
extern const std::vector<std::string> nightcapSprite;
// Three rising Z letters in colSleep from (x, y), pixel unit u.
void drawZzz(HDC dc, int x, int y, int unit);
// The sleep pill with a moon; its width (also when the painter only measures).
int sleepBadge(const painter& p, int x, int y, const std::string& text);
// A tiny animated status mark: "waiting", "error", "working", "done" or any other (online).
void drawOnlineAnim(HDC dc, int left, int bottom, int unit, const std::string& status);
// A team mate with that status, last seen at lastSeenMs, counts as asleep at nowMs (Unix ms):
// "offline", or not seen for more than two minutes.
bool memberSleeping(const std::string& status, int64_t lastSeenMs, int64_t nowMs);
