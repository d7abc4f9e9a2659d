/*
 * Reads and writes whole files through Win32, converting UTF-8 paths with u16. replaceFile chains
 * the writers: writeFileFlushed fills a sibling temporary file, the optional stillCurrent check
 * runs, and moveReplacing swaps the temporary file over the target, retrying while the target is
 * busy. Each function reports a Windows error code through an optional out-pointer.
 */
#include "base/files.h"

#include <windows.h>

#include <algorithm>

#include "base/wide.h"

std::optional<std::string> readWholeFile(const std::string& path, uint32_t* error, size_t maxBytes) {
  auto fail = [&](DWORD code) -> std::optional<std::string> {
    if (error) *error = code;
    return std::nullopt;
  };
  HANDLE h = CreateFileW(u16(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return fail(GetLastError());
  std::string data;
  char buf[65536];
  DWORD got = 0;
  DWORD code = 0;
  for (;;) {
    if (!ReadFile(h, buf, sizeof buf, &got, nullptr)) {
      code = GetLastError();
      break;
    }
    if (got == 0) break;
    // The limit is checked before appending, so a file of exactly maxBytes is accepted, and a
    // larger one fails without data growing past the limit.
    if (data.size() + got > maxBytes) {
      code = ERROR_FILE_TOO_LARGE;
      break;
    }
    data.append(buf, got);
  }
  CloseHandle(h);
  if (code) return fail(code);
  if (error) *error = 0;
  return data;
}

bool fileMissingError(uint32_t error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

bool fileBusyError(uint32_t error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_ACCESS_DENIED;
}

bool writeFileFlushed(const std::string& path, std::string_view data, uint32_t* error) {
  HANDLE h = CreateFileW(u16(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    if (error) *error = GetLastError();
    return false;
  }
  bool ok = true;
  for (size_t at = 0; ok && at < data.size();) {
    // Each write is capped at 1 GiB so the length fits WriteFile's DWORD; a short write ends the
    // loop as a failure.
    DWORD chunk = (DWORD)std::min<size_t>(data.size() - at, 1u << 30);
    DWORD put = 0;
    ok = WriteFile(h, data.data() + at, chunk, &put, nullptr) && put == chunk;
    at += put;
  }
  ok = ok && FlushFileBuffers(h);
  DWORD code = ok ? 0 : GetLastError();
  // A failed close replaces the code only when nothing failed earlier, so the first error is the
  // one reported.
  if (!CloseHandle(h) && ok) {
    ok = false;
    code = GetLastError();
  }
  if (error) *error = code;
  return ok;
}

bool moveReplacing(const std::string& from, const std::string& to, uint32_t* error) {
  std::wstring f = u16(from), t = u16(to);
  DWORD code = 0;
  // A scanner, backup or editor that holds the target open blocks the replace for a moment.
  for (int attempt = 0; attempt < 20; attempt++) {
    if (MoveFileExW(f.c_str(), t.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      if (error) *error = 0;
      return true;
    }
    code = GetLastError();
    if (!fileBusyError(code)) break;
    Sleep(10);
  }
  if (error) *error = code;
  return false;
}

replaceResult replaceFile(const std::string& path, std::string_view data, const std::string& tmpSuffix,
                          const std::function<bool()>& stillCurrent, uint32_t* error) {
  std::string tmp = path + tmpSuffix;
  uint32_t code = 0;
  replaceResult r = replaceResult::failed;
  if (writeFileFlushed(tmp, data, &code)) {
    if (stillCurrent && !stillCurrent())
      r = replaceResult::changed;
    else if (moveReplacing(tmp, path, &code))
      r = replaceResult::ok;
  }
  // On changed or failed, the temporary file is deleted and the delete's result is ignored; code
  // keeps the write or move error, which is 0 on changed.
  if (r != replaceResult::ok) DeleteFileW(u16(tmp).c_str());
  if (error) *error = code;
  return r;
}
