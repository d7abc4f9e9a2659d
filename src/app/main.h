// The program's entry: install / uninstall, the supervisor, and the child's start-up and shutdown.
#pragma once
#include <chrono>
#include <functional>
#include <string>
#include <vector>

// args: the command line after the program path. Returns the exit code.
int orviskMain(const std::vector<std::string>& args);

// The child's arguments as the process got them (after the program path).
std::vector<std::string> commandArgs();

// Set when "--crashed" was among the child's arguments.
extern bool crashed;


// The child's exit code when it could not open its hook port after a crash restart: a failure,
// so the supervisor starts it again after its back-off.
inline constexpr int kExitPortTaken = 3;

// Opens the hook server on the configured port. After a crash (afterCrash) the port is tried for
// a minute and a failure is only logged; otherwise a failure is said in a message box. wait
// sleeps between tries (tests). False when the port stays taken.
bool startHookServer(bool afterCrash, const std::function<void(std::chrono::milliseconds)>& wait = {});
