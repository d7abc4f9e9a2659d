// The program's entry: install / uninstall, the supervisor, and the child's start-up and shutdown.
#pragma once
#include <string>
#include <vector>

// args: the command line after the program path. Returns the exit code.
int orviskMain(const std::vector<std::string>& args);

// The child's arguments as the process got them (after the program path).
std::vector<std::string> commandArgs();

// Set when "--crashed" was among the child's arguments.
extern bool crashed;

// Copies the old single-team keys into the team list (replacing the entry of that team).
void migrateTeam();
// The start toast: after an update (also one recorded in updatedFrom), after a crash, or the
// normal one naming the hotkey. Clears updatedFrom.
void startToast(std::string newVer, std::string oldVer);

// The session table's cue sink: event code, pet announcement and sound for one cue. Any thread.
void onCue(const std::string& cue);
// The event code posted for a cue (0 = none) and the sound played ("" = none).
int cueEvent(const std::string& cue);
std::string cueSound(const std::string& cue);
