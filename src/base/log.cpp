#include "base/log.h"

#include <windows.h>

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <mutex>

#include "base/config.h"
#include "base/text.h"
#include "base/version.h"
#include "base/wide.h"

namespace {

bool keyChar(unsigned char c) {
  return std::isalnum(c) || c == '_' || c == '-' || c == '+' || c == '/' || c == '=' || c == '.' || c == '~';
}

bool hexDigit(char c) { return std::isxdigit((unsigned char)c) != 0; }

// Bytes of a key-like run at s[i]: key characters and percent escapes ("%2F").
size_t keyRun(std::string_view s, size_t i) {
  size_t j = i;
  while (j < s.size()) {
    if (keyChar(s[j])) {
      j++;
    } else if (s[j] == '%' && j + 2 < s.size() && hexDigit(s[j + 1]) && hexDigit(s[j + 2])) {
      j += 3;
    } else {
      break;
    }
  }
  return j - i;
}

// The folder name after a profile parent ("\Users\", "/home/", "\Profiles\", "\Documents and
// Settings\", a share's "\home$\"; any slash, any case) becomes "***". A name may hold blanks, so it
// runs to the next character no folder name can hold, or to the end of the line.
std::string scrubUserFolders(std::string_view s) {
  static const std::string_view parents[] = {"users", "users$", "home", "home$", "profiles", "documents and settings"};
  auto slash = [](char c) { return c == '\\' || c == '/'; };
  auto ends = [&](char c) {
    return slash(c) || (unsigned char)c < 0x20 || std::string_view(":*?\"<>|").find(c) != std::string_view::npos;
  };
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    size_t word = 0;
    if (slash(s[i])) {
      for (std::string_view w : parents)
        if (w.size() > word && startsWithNoCase(s.substr(i + 1), w) && i + 1 + w.size() < s.size() &&
            slash(s[i + 1 + w.size()]))
          word = w.size();
    }
    if (!word) {
      out += s[i++];
      continue;
    }
    size_t start = i + word + 2;
    size_t j = start;
    while (j < s.size() && !ends(s[j])) j++;
    out.append(s.substr(i, start - i));
    if (j > start) out += "***";
    i = j;
  }
  return out;
}

// Bytes of non-ASCII letters (UTF-8) count as letters: "jürgen@müller.de" is an address too.
bool mailLetter(char c) { return (unsigned char)c >= 0x80 || std::isalnum((unsigned char)c); }
bool mailLocal(char c) { return mailLetter(c) || c == '.' || c == '_' || c == '%' || c == '+' || c == '-'; }
bool mailHost(char c) { return mailLetter(c) || c == '.' || c == '-'; }

// "name@host.tld" becomes "***".
std::string scrubMail(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t done = 0;
  for (size_t at = s.find('@'); at != std::string_view::npos; at = s.find('@', at + 1)) {
    if (at < done) continue;
    size_t a = at;
    while (a > done && mailLocal(s[a - 1])) a--;
    size_t b = at + 1;
    while (b < s.size() && mailHost(s[b])) b++;
    while (b > at + 1 && (s[b - 1] == '.' || s[b - 1] == '-')) b--;  // the sentence's full stop
    std::string_view host = s.substr(at + 1, b - at - 1);
    size_t dot = host.find('.');
    if (a == at || dot == std::string_view::npos || dot == 0 || dot + 1 == host.size()) continue;
    out.append(s.substr(done, a - done));
    out += "***";
    done = b;
  }
  out.append(s.substr(done));
  return out;
}

// A run that looks like a key: a known token prefix, or 24+ characters with a letter and either a
// digit or upper and lower case mixed as random text mixes them (not a word or an identifier).
bool keyLike(std::string_view run) {
  static const std::string_view prefixes[] = {"sk-ant-", "github_pat_", "ghp_", "gho_", "ghu_", "ghs_", "ghr_"};
  for (auto p : prefixes)
    if (run.size() > p.size() && startsWithNoCase(run, p)) return true;
  if (run.size() < 24) return false;
  size_t digits = 0, upper = 0, lower = 0;
  for (char ch : run) {
    unsigned char c = (unsigned char)ch;
    digits += std::isdigit(c) != 0;
    upper += std::isupper(c) != 0;
    lower += std::islower(c) != 0;
  }
  size_t letters = upper + lower;
  if (!letters) return false;
  return digits > 0 || (upper * 4 >= letters && lower * 4 >= letters);
}

// "Bearer" or "Basic" as a word followed by blanks: the length of the word and its blanks.
size_t authScheme(std::string_view s, size_t i) {
  if (i > 0 && keyChar(s[i - 1])) return 0;
  for (std::string_view w : {std::string_view("bearer"), std::string_view("basic")}) {
    if (!startsWithNoCase(s.substr(i), w)) continue;
    size_t j = i + w.size();
    while (j < s.size() && (s[j] == ' ' || s[j] == '\t')) j++;
    if (j > i + w.size()) return j - i;
  }
  return 0;
}

}  // namespace

std::string crashScrub(std::string_view text) {
  std::string pre = scrubMail(scrubUserFolders(text));
  std::string_view s = pre;
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = s[i];
    if (c == '{') {
      // A JSON document (a hook body, a reply): skip to its matching brace, or to the end.
      int depth = 0;
      bool inStr = false;
      size_t j = i;
      for (; j < s.size(); j++) {
        char d = s[j];
        if (inStr) {
          if (d == '\\') j++;
          else if (d == '"') inStr = false;
        } else if (d == '"') {
          inStr = true;
        } else if (d == '{') {
          depth++;
        } else if (d == '}' && --depth == 0) {
          break;
        }
      }
      out += "{…}";
      i = j < s.size() ? j + 1 : s.size();
      continue;
    }
    if (size_t n = authScheme(s, i)) {
      out.append(s.substr(i, n));
      i += n;
      size_t j = i;
      while (j < s.size() && !std::isspace((unsigned char)s[j]) && s[j] != '"' && s[j] != ',') j++;
      if (j > i) out += "***";
      i = j;
      continue;
    }
    if (size_t n = keyRun(s, i)) {
      std::string_view run = s.substr(i, n);
      if (keyLike(run)) {
        out += "***";
      } else {
        out.append(run);
      }
      i += n;
      continue;
    }
    out += (char)c;
    i++;
  }
  return out;
}

namespace {

std::mutex logMu;

std::wstring configFolder() { return u16(configDir()); }

std::string timeStamp() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_s(&tm, &t);
  char b[32];
  std::snprintf(b, sizeof b, "%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec);
  return b;
}

}  // namespace

std::string logPath() { return u8(configFolder()) + "\\overlay.log"; }

void logf(const char* fmt, ...) {
  char small[1024];
  std::string msg;
  va_list ap;
  va_start(ap, fmt);
  va_list ap2;
  va_copy(ap2, ap);
  int n = std::vsnprintf(small, sizeof small, fmt, ap);
  va_end(ap);
  if (n >= (int)sizeof small) {
    msg.resize(n + 1);
    std::vsnprintf(msg.data(), n + 1, fmt, ap2);
    msg.resize(n);
  } else if (n > 0) {
    msg.assign(small, n);
  }
  va_end(ap2);
  // The log is attached to support requests: every line gets the same scrubbing as a crash report
  // (user folders, e-mail addresses, keys, JSON bodies).
  std::string line = timeStamp() + " [" + appVersion + "] " + crashScrub(msg) + "\n";

  std::lock_guard lk(logMu);
  std::wstring dir = configFolder();
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(dir), ec);
  std::wstring path = dir + L"\\overlay.log";
  WIN32_FILE_ATTRIBUTE_DATA fa{};
  if (GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &fa)) {
    uint64_t size = (uint64_t(fa.nFileSizeHigh) << 32) | fa.nFileSizeLow;
    if (size > 1048576) MoveFileExW(path.c_str(), (path + L".old").c_str(), MOVEFILE_REPLACE_EXISTING);
  }
  HANDLE h = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  DWORD w = 0;
  WriteFile(h, line.data(), (DWORD)line.size(), &w, nullptr);
  CloseHandle(h);
}


std::string compactDuration(std::chrono::seconds d) {
  long long s = d.count();
  if (s < 0) s = 0;
  long long h = s / 3600, m = (s % 3600) / 60, sec = s % 60;
  if (h > 0) return std::to_string(h) + "h" + std::to_string(m) + "m" + std::to_string(sec) + "s";
  if (m > 0) return std::to_string(m) + "m" + std::to_string(sec) + "s";
  return std::to_string(sec) + "s";
}
