/*
 * Decides whether a crash report goes out, and sends it. reportCrash drops reports about the
 * report task itself and checks the user's opt-in. It then scrubs and cuts the message and stack,
 * and lets crashAllowed apply the daily and per-signature limits kept in crashreports.json under
 * crashMu. The body is compact JSON with a hashed device id and the Windows build; sendReport
 * posts it to /api/crash and only logs the outcome.
 */
#include "win/crash.h"

#include <windows.h>
#include <bcrypt.h>

#include <ctime>
#include <mutex>
#include <thread>

#include "base/clock.h"
#include "base/config.h"
#include "base/files.h"
#include "win/guard.h"
#include "win/http.h"
#include "base/jsonin.h"
#include "win/secrets.h"
#include "base/text.h"
#include "win/win32.h"
#include "win/device.h"
#include "base/version.h"

namespace {

// Serializes the read, count and write of crashreports.json so that two reports at once cannot
// both pass one limit.
std::mutex crashMu;

std::string regString(const wchar_t* name) {
  wchar_t buf[64];
  DWORD size = sizeof buf;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", name, RRF_RT_REG_SZ,
                   nullptr, buf, &size) != ERROR_SUCCESS)
    return {};
  // size is in bytes and may include terminating nulls, which are trimmed.
  size_t n = size / sizeof(wchar_t);
  while (n > 0 && buf[n - 1] == 0) n--;
  return u8(std::wstring_view(buf, n));
}

std::string limitsPath() { return configDir() + "\\crashreports.json"; }

// day is the local calendar day that count belongs to; sigs maps each signature to the Unix
// seconds it was last let through.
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
      // One non-integer entry makes the whole file count as empty.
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
  // Status 0 means no reply arrived; any HTTP status, even an error, is logged as sent.
  if (r.status == 0) {
    logf("Fehlerbericht nicht gesendet: %s", errStr(r.error).message().c_str());
    return;
  }
  logf("Fehlerbericht gesendet (%s, HTTP %d)", where.c_str(), r.status);
}

}  // namespace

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
  // Tries up to 10 times, 5 ms apart, so a crash while the configuration lock is held ends after
  // about 45 ms, answering false.
  for (int i = 0; i < 10; i++) {
    if (auto on = cfgValueIfFree(&Config::crashReports)) return *on;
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
  // A new day resets only the count; signatures expire by age instead.
  if (l.day != today) {
    l.day = today;
    l.count = 0;
  }
  // Signatures older than an hour are dropped: one last let through at 1000 is blocked until 4600
  // and allowed again at 4601.
  for (auto it = l.sigs.begin(); it != l.sigs.end();) {
    if (unixNow - it->second > 3600) it = l.sigs.erase(it);
    else ++it;
  }
  // A refusal writes nothing back, so the day reset and the expired signatures are saved only by
  // the next report that is let through.
  if (l.count >= 10) return false;
  if (l.sigs.count(sig)) return false;
  l.count++;
  l.sigs[sig] = unixNow;
  writeLimits(l);
  return true;
}

void reportCrash(const std::string& where, const std::string& value, const std::string& stack, bool fatal) {
  // Reports about the report task itself are dropped, so a failing send cannot report itself
  // again.
  if (where == "crashreport") return;
  if (!crashOptIn()) return;
  std::string msg = cutUtf8(crashScrub(value), 2000);
  std::string w = cutUtf8(where, 80);
  if (!crashAllowed(crashSig(w, msg))) return;
  std::string body = crashBody(w, msg, cutUtf8(crashScrub(stack), 8000));
  // A fatal crash sends on this thread with a 4 s time-out, since panicked exits the process right
  // after; otherwise a task sends it with 10 s.
  if (fatal) {
    sendReport(body, w, 4000);
    return;
  }
  goSafe("crashreport", [body, w] { sendReport(body, w, 10000); });
}
