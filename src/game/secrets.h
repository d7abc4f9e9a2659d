// Hidden secrets: discovered by keys (while the menu or the hub is in front), petting, poking and
// dragging the mascot, and by the calendar; each claimed once at the game service.
#pragma once
#include <chrono>
#include <string>

#include <nlohmann/json.hpp>

// A key reported by the secret hook (message window, event code 71).
void secretKey(int vk);
// Every tick: hub-in-front flag, the secret hook's upkeep, the claim queue, and every 5 s the
// play-time counters, the New Year and the lucky charm's schedule.
void hubTickSecondly();
// Installs the secret keyboard hook while it is wanted (game on, menu open or hub in front) and
// removes it otherwise; removeSecretHook takes it off at exit.
void secretKeyHook();
void removeSecretHook();
bool secretHookInstalled();

// The detectors fed by petting, poking and dragging (cursor position while the mascot is held).
void secretPoke();
void secretPet();
void emoteShownByPet();
// The held mascot's cursor (screen px), on every move: turns in circles are counted.
void secretSpinTrack(int x, int y);

// Claims a secret unless it was claimed before or tried within 600 s. Claims go out one after
// another: none is dropped while another is on its way.
void claimSecret(const std::string& kind, const nlohmann::json& fields = nullptr);
// Claims waiting to be sent (tests).
size_t secretClaimsQueued();
// Forgets every detector, the queue and the recent tries (tests).
void resetSecrets();
