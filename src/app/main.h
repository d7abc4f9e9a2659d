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

