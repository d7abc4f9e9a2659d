// Shared test helpers: paths between Linux and Wine, temp folders, bounded waits.
#pragma once
#include <chrono>
#include <ctime>
#include <functional>
#include <string>

#include "test_paths.h"

namespace testsupport {

// A Linux path as Wine sees it (drive Z:), with backslashes.
std::string winPath(const std::string& unixPath);
// Paths of this checkout and build, in Wine form.
std::string exePath();     // orvisk.exe
std::string sourcePath(const std::string& rel = "");
std::string buildPath(const std::string& rel = "");

// A fresh folder under %TEMP%, removed with everything in it on destruction.
struct TempDir {
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string path;                                   // no trailing backslash
  std::string file(const std::string& name) const;    // path + "\\" + name
};

// APPDATA pointed at a fresh temp folder for the object's life (with an empty "Orvisk" folder in
// it when asked); the earlier value, or its absence, comes back on destruction.
struct TempAppData : TempDir {
  explicit TempAppData(bool withConfigFolder = false);
  ~TempAppData();

 private:
  std::wstring old_;
  bool had_ = false;
};

std::string readFile(const std::string& path);        // "" when missing
bool writeFile(const std::string& path, const std::string& data);

// Polls cond every few ms until it is true or the bound passes; returns the last result.
bool waitFor(const std::function<bool()>& cond, std::chrono::milliseconds bound = std::chrono::seconds(10));

// Threads of this process right now.
int threadCount();

// A local calendar time with its weekday and day of the year filled in, and the same as a wall
// time, for rules of the day, the week and the hour.
std::tm localAt(int year, int month, int day, int hour = 12, int minute = 0, int second = 0);
std::chrono::system_clock::time_point wallAt(int year, int month, int day, int hour = 12, int minute = 0,
                                             int second = 0);

}  // namespace testsupport
