#include "app/crash.h"

#include <windows.h>
#include <bcrypt.h>

#include <ctime>
#include <mutex>
#include <thread>

#include "app/clock.h"
#include "app/config.h"
#include "app/files.h"
#include "app/guard.h"
#include "app/http.h"
#include "app/jsonin.h"
#include "app/secrets.h"
#include "app/text.h"
#include "app/win32.h"
#include "web/account.h"
#include "web/version.h"

namespace {

std::mutex crashMu;

std::string regString(const wchar_t* name) {
  wchar_t buf[64];
  DWORD size = sizeof buf;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", name, RRF_RT_REG_SZ,
                   nullptr, buf, &size) != ERROR_SUCCESS)
    return {};
  size_t n = size / sizeof(wchar_t);
  while (n > 0 && buf[n - 1] == 0) n--;
  return u8(std::wstring_view(buf, n));
}

std::string localDay(std::chrono::system_clock::time_point t) {
  std::time_t tt = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  localtime_s(&tm, &tt);
  char b[16];
  std::snprintf(b, sizeof b, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  return b;
}

std::string limitsPath() { return configDir() + "\\crashreports.json"; }

struct crashLimits {
  std::string day;
  int64_t count = 0;
  std::map<std::string, int64_t> sigs;
};

crashLimits readLimits() {
  crashLimits l;
  // A file beyond 1 MiB is no file this program wrote: it counts as damaged.
  auto text = readWholeFile(limitsPath(), nullptr, size_t(1) << 20);
  if (!text) return l;
  nlohmann::json j = parseJsonIn(*text, "crashreports.json");
  if (!j.is_object()) return l;
  // A damaged file (wrong types anywhere) counts as empty, like a missing one.
  auto day = j.find("day");
  auto count = j.find("count");
  auto sigs = j.find("sigs");
  if ((day != j.end() && !day->is_string()) || (count != j.end() && !count->is_number_integer()) ||
      (sigs != j.end() && !sigs->is_object() && !sigs->is_null()))
    return l;
  crashLimits r;
  if (day != j.end()) r.day = day->get<std::string>();
  if (count != j.end()) r.count = count->get<int64_t>();
  if (sigs != j.end() && sigs->is_object()) {
    for (auto it = sigs->begin(); it != sigs->end(); ++it) {
      if (!it->is_number_integer()) return l;
      r.sigs[it.key()] = it->get<int64_t>();
    }
  }
  return r;
}

void writeLimits(const crashLimits& l) {
  nlohmann::ordered_json j;
  j["day"] = l.day;
  j["count"] = l.count;
  j["sigs"] = nlohmann::ordered_json::object();
  for (const auto& [k, v] : l.sigs) j["sigs"][k] = v;
  std::string text = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  CreateDirectoryW(u16(configDir()).c_str(), nullptr);
  replaceFileOK(limitsPath(), text);
}

void sendReport(const std::string& body, const std::string& where, int timeoutMs) {
  HttpRequest req;
  req.method = "POST";
  req.url = crashServiceBase() + "/api/crash";
  req.headers = {{"Content-Type", "application/json"}, {"User-Agent", "Pemmi/" + appVersion}};
  req.body = body;
  req.timeoutMs = timeoutMs;
  req.maxBytes = 1u << 20;
  HttpResponse r = httpDo(req);
  if (r.status == 0) {
    logf("Fehlerbericht nicht gesendet: %s", errStr(r.error).message().c_str());
    return;
  }
  logf("Fehlerbericht gesendet (%s, HTTP %d)", where.c_str(), r.status);
}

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

std::string crashSig(const std::string& where, const std::string& msg) {
  std::string m;
  for (char c : msg)
    if (c < '0' || c > '9') m += c;
  return sha256Hex(where + "|" + m).substr(0, 16);
}

std::string crashDevice() { return sha256Hex(deviceID()).substr(0, 16); }

std::string windowsBuildText(const std::string& build, const std::string& display) {
  if (build.empty()) return {};
  return display.empty() ? build : build + " (" + display + ")";
}

std::string windowsBuild() {
  std::string build = regString(L"CurrentBuild");
  return windowsBuildText(build, build.empty() ? "" : regString(L"DisplayVersion"));
}

std::string crashServiceBase() { return serviceBase("ORVISK_WEB_SERVICE", "https://brelvo.app"); }

std::string crashBody(const std::string& where, const std::string& msg, const std::string& stack) {
  std::string build = windowsBuild();
  nlohmann::json j = nlohmann::json::object();
  j["device"] = crashDevice();
  j["msg"] = msg;
  j["os"] = build.empty() ? std::string("windows") : "windows " + build;
  j["stack"] = stack;
  j["version"] = appVersion;
  j["where"] = where;
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool crashOptIn() {
  for (int i = 0; i < 10; i++) {
    if (cfgMu.try_lock()) {
      bool on = cfg.crashReports;
      cfgMu.unlock();
      return on;
    }
    if (i < 9) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

bool crashAllowed(const std::string& sig) {
  std::lock_guard lk(crashMu);
  auto now = wallNow();  // the limits count per calendar day
  int64_t unixNow = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
  crashLimits l = readLimits();
  std::string today = localDay(now);
  if (l.day != today) {
    l.day = today;
    l.count = 0;
  }
  for (auto it = l.sigs.begin(); it != l.sigs.end();) {
    if (unixNow - it->second > 3600) it = l.sigs.erase(it);
    else ++it;
  }
  if (l.count >= 10) return false;
  if (l.sigs.count(sig)) return false;
  l.count++;
  l.sigs[sig] = unixNow;
  writeLimits(l);
  return true;
}

void reportCrash(const std::string& where, const std::string& value, const std::string& stack, bool fatal) {
  if (where == "crashreport") return;
  if (!crashOptIn()) return;
  std::string msg = cutUtf8(crashScrub(value), 2000);
  std::string w = cutUtf8(where, 80);
  if (!crashAllowed(crashSig(w, msg))) return;
  std::string body = crashBody(w, msg, cutUtf8(crashScrub(stack), 8000));
  if (fatal) {
    sendReport(body, w, 4000);
    return;
  }
  goSafe("crashreport", [body, w] { sendReport(body, w, 10000); });
}
