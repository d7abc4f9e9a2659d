// What menus and pages call in other parts of the program (the tray menu, the settings pages). The
// root fills it at start-up with realTrayEnv(); tests replace single entries.
#pragma once
#include <chrono>
#include <functional>
#include <optional>
#include <string>

struct Config;

struct trayEnv {
  std::function<void(const std::string& section)> openSettingsSection;
  std::function<void()> openMenu;
  std::function<void(const std::string& target)> startCaptureFor;
  std::function<void()> enterInteractive;
  std::function<void()> startUpdateCheck;  // checkUpdate(userAsked) in a task "update"
  std::function<std::string()> githubToken;
  std::function<void(const std::string&)> setGitHubToken;
  std::function<void()> doInstall;
  std::function<std::optional<std::string>()> uninstallHooks;  // the error's text, or nothing
  std::function<bool(const Config&)> hooksInstalled;
  std::function<bool()> autostartEnabled;
  std::function<void(bool on)> setAutostart;
  std::function<void()> toggleCaptureMode;
  std::function<void()> makeFonts, registerMainHotkey;
  std::function<void(const std::string& text, std::chrono::milliseconds d)> say;
  std::function<void()> refresh;
  std::function<void(const std::string& file)> openInNotepad;  // the path, unquoted
  std::function<void()> quit;
};
trayEnv& trayServices();
