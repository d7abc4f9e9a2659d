// Whole-file reads and atomic replacement of files (UTF-8 paths, Win32 underneath).
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The whole file, shared with readers, writers and deleters. nullopt when it cannot be opened or
// read, or is larger than maxBytes; *error then holds the Windows error code.
std::optional<std::string> readWholeFile(const std::string& path, uint32_t* error = nullptr,
                                         size_t maxBytes = SIZE_MAX);
// True for the codes that mean "there is no such file" (file or folder not found).
bool fileMissingError(uint32_t error);
// True for the codes that another program holding the file open causes.
bool fileBusyError(uint32_t error);

// Creates or truncates path, writes data and flushes it to disk.
bool writeFileFlushed(const std::string& path, std::string_view data, uint32_t* error = nullptr);
// MoveFileExW(REPLACE_EXISTING | WRITE_THROUGH), retried for a moment while another program
// holds the target open.
bool moveReplacing(const std::string& from, const std::string& to, uint32_t* error = nullptr);

// Replaces path with data: writes path + tmpSuffix, flushes, and moves it over path; the old
// file is never written in place. stillCurrent, when given, runs just before the move: false
// leaves path alone (the temporary file is removed) and the result is replaceChanged.
enum class replaceResult { ok, failed, changed };
replaceResult replaceFile(const std::string& path, std::string_view data, const std::string& tmpSuffix = ".tmp",
                          const std::function<bool()>& stillCurrent = {}, uint32_t* error = nullptr);
inline bool replaceFileOK(const std::string& path, std::string_view data, const std::string& tmpSuffix = ".tmp") {
  return replaceFile(path, data, tmpSuffix) == replaceResult::ok;
}
