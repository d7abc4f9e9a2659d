/*
 * Finds the user's home folder and the tool's configuration folder. Environment variables are read
 * first, with the profile known folder as a fallback.
 */
#include "bridge/claudedir.h"

#include <windows.h>
#include <shlobj.h>

#include "win/win32.h"

namespace {

std::string joinPath(std::string dir, const std::string& name) {
  // Adds a backslash only when dir has no trailing separator. An empty home gives the relative
  // name ".claude".
  if (!dir.empty() && dir.back() != '\\' && dir.back() != '/') dir += '\\';
  return dir + name;
}

}  // namespace

std::string userHomeDir() {
  std::string home = envVar(L"USERPROFILE");
  if (!home.empty()) return home;
  PWSTR p = nullptr;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Profile, 0, nullptr, &p)) && p) home = u8(p);
  // Called on every path, including failure and a null p.
  CoTaskMemFree(p);
  return home;
}

std::string claudeConfigDir() {
  std::string dir = envVar(L"CLAUDE_CONFIG_DIR");
  if (!dir.empty()) return dir;
  return joinPath(userHomeDir(), ".claude");
}
