// What mascot/ asks of the pet's behaviour one floor up (pet/): its reactions, the grab, and what
// it adds to the walker's figure. wireMascotHooks (pet/wire.h) fills it at start-up; until then
// every entry does nothing and answers no, so the mascot runs without the pet. GUI thread.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "base/clock.h"
#include "bridge/state.h"
#include "mascot/mascot.h"

struct Config;

struct petHooks {
  using sessions = std::vector<Session>;

  // Reactions: hearts over the panel mascot, the dance, a stroke, a poke (its line depends on
  // whether the sessions work), and a statistics counter.
  std::function<void(int n)> spawnHearts = [](int) {};
  std::function<void()> dance = [] {}, stroke = [] {}, poke = [] {};
  std::function<void(const std::function<void(Config&)>& change)> bumpStat = [](const auto&) {};

  // The grab: a press arms it, it starts and it ends; the ball in play is taken off the desktop.
  std::function<void()> armDrag = [] {}, startGrab = [] {}, releaseGrab = [] {}, hideBall = [] {};
  // A mouse message of the walker during a grab, handed on before the walker acts on it.
  std::function<void(UINT msg)> grabInput = [](UINT) {};

  // The walker's figure: a trick in its place, the held mascot's swing, the idle moves
  // and reactions, the tool and the tiredness the sessions give, and what is drawn on the body.
  std::function<void(HDC dc, int x, int y, int u)> drawTrick = [](HDC, int, int, int) {};
  std::function<void(petFX& fx, int& pose, int& frame)> grabAnim = [](petFX&, int&, int&) {};
  std::function<void(petFX& fx, int mood)> idleFx = [](petFX&, int) {};
  std::function<void(petFX& fx)> reactionFx = [](petFX&) {}, spinFx = [](petFX&) {};
  std::function<std::string(const sessions&)> toolFor = [](const sessions&) { return std::string(); };
  std::function<void(HDC dc, POINT body, int u, bool tired, const std::string& tool)> faceExtras =
      [](HDC, POINT, int, bool, const std::string&) {};
  std::function<void(HDC dc, POINT body, int u)> binHat = [](HDC, POINT, int) {};
  std::function<void(HDC dc, int x, int y, int u)> coinPops = [](HDC, int, int, int) {},
                                                   zzz = [](HDC, int, int, int) {};
};
petHooks& petCalls();
