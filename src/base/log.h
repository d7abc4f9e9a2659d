// The log file and the scrubbing every logged line and crash report gets.
#pragma once
#include <chrono>
#include <string>
#include <string_view>

// A text error. Its message is its text, or "Unbekannter Fehler" when the text is empty.
struct errStr {
  std::string text;
  errStr() = default;
  errStr(std::string t) : text(std::move(t)) {}
  errStr(const char* t) : text(t ? t : "") {}
  std::string message() const { return text.empty() ? "Unbekannter Fehler" : text; }
};

// Full path of "overlay.log" in the configuration folder.
std::string logPath();

// Appends one line "YYYY-MM-DD hh:mm:ss [version] message\n" (printf format). Rotates the file
// to ".old" once it has grown past 1 MiB. Never fails visibly; any thread.
void logf(const char* fmt, ...) __attribute__((format(gnu_printf, 1, 2)));

// Removes what must never leave the machine: tokens (Bearer values, known token prefixes,
// long key-like runs) and JSON documents (a hook body or a reply) become "***" / "{…}".
std::string crashScrub(std::string_view s);

// 45s, 1m5s, 2h0m3s
std::string compactDuration(std::chrono::seconds d);
