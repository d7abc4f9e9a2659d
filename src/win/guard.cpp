#include "win/guard.h"

#include <windows.h>

#include <algorithm>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <deque>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <process.h>

#include "base/clock.h"
#include "base/config.h"
#include "win/cmdline.h"
#include "win/crash.h"
#include "win/start.h"
#include "win/win32.h"
#include "base/version.h"

std::string stackTrace() {
  void* frames[48];
  USHORT n = CaptureStackBackTrace(1, 48, frames, nullptr);
  std::string out;
  for (USHORT i = 0; i < n; i++) {
    HMODULE mod = nullptr;
    char line[400];
    wchar_t name[MAX_PATH] = L"?";
    if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           (LPCWSTR)frames[i], &mod) &&
        mod) {
      GetModuleFileNameW(mod, name, MAX_PATH);
      std::wstring s(name);
      auto slash = s.find_last_of(L"\\/");
      if (slash != std::wstring::npos) s = s.substr(slash + 1);
      std::snprintf(line, sizeof line, "  %s+0x%llx\n", u8(s).c_str(),
                    (unsigned long long)((char*)frames[i] - (char*)mod));
    } else {
      std::snprintf(line, sizeof line, "  0x%llx\n", (unsigned long long)(uintptr_t)frames[i]);
    }
    out += line;
  }
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

void panicked(const std::string& name, const std::string& value, bool fatal) {
  std::string stack = stackTrace();
  logf("PANIC in %s: %s\n%s", name.c_str(), value.c_str(), stack.c_str());
  try {
    reportCrash(name, value, stack, fatal);
  } catch (...) {
  }
  if (fatal) ExitProcess(3);
}

bool guard(const char* name, bool fatal, const std::function<void()>& fn) {
  try {
    fn();
    return true;
  } catch (const std::exception& e) {
    panicked(name, e.what(), fatal);
  } catch (const errStr& e) {
    panicked(name, e.message(), fatal);
  } catch (const std::string& s) {
    panicked(name, s, fatal);
  } catch (const char* s) {
    panicked(name, s ? s : "", fatal);
  } catch (...) {
    panicked(name, "unbekannter Fehler", fatal);
  }
  return false;
}

namespace {

struct taskStart {
  std::string name;
  std::function<void()> fn;
};

unsigned __stdcall runTask(void* p) {
  std::unique_ptr<taskStart> t(static_cast<taskStart*>(p));
  guard(t->name.c_str(), false, t->fn);
  return 0;
}

thread_local bool failStarts = false;

// Runs fn under guard(name) on a Windows thread of its own. Not a detached std::thread: under
// load the threads library (winpthreads) can take a detach and the end of a thread that is
// already over as two releases of one thread record, hand that record to the next two new
// threads, and one of them then runs the other's function (seen: two "team" loops, no
// "teampush").
bool startTask(const std::string& name, std::function<void()> fn) {
  auto t = std::make_unique<taskStart>(taskStart{name, std::move(fn)});
  uintptr_t h = 0;
  if (failStarts)
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  else
    h = _beginthreadex(nullptr, 0, runTask, t.get(), 0, nullptr);
  if (!h) {
    logf("Task %s konnte nicht gestartet werden: Fehler %lu", name.c_str(), (unsigned long)GetLastError());
    return false;
  }
  t.release();
  CloseHandle((HANDLE)h);
  return true;
}

}  // namespace

void goSafe(std::string name, std::function<void()> fn) { startTask(name, std::move(fn)); }

void failTaskStartsHere(bool on) { failStarts = on; }

struct taskQueue::state {
  std::string name;
  int workers = 1;
  size_t capacity = 1;
  mutable std::mutex mu;
  std::condition_variable cv;
  struct task {
    std::string key;
    std::function<void()> fn;
    uint64_t id = 0;
  };
  std::deque<task> q;
  uint64_t posted = 0;  // the last task's id
  int running = 0, busy = 0;
  // A worker's thread is being started. Until it is known to run no post counts on it: if it
  // fails, a task left to it would wait for whichever post starts the next one.
  bool starting = false;
  std::condition_variable startDone;

  std::deque<task>::iterator find(uint64_t id) {
    return std::find_if(q.begin(), q.end(), [&](const task& t) { return t.id == id; });
  }
  // Refusals not yet logged, and when the last line went out: a flood writes a line now and then.
  int refused = 0;
  steadyStamp refusalLogged;
};

taskQueue::taskQueue(std::string name, int workers, size_t capacity) : s_(std::make_shared<state>()) {
  s_->name = std::move(name);
  s_->workers = std::max(1, workers);
  s_->capacity = std::max<size_t>(1, capacity);
}

bool taskQueue::post(std::function<void()> fn, const std::string& key) {
  std::shared_ptr<state> s = s_;
  uint64_t id = 0;
  {
    std::unique_lock lk(s->mu);
    if (!key.empty())
      for (const auto& t : s->q)
        if (t.key == key) return false;
    if (s->q.size() >= s->capacity) {
      s->refused++;
      int refusals = 0;  // logged after the lock
      steadyTime now = steadyNow();
      if (longerAgo(s->refusalLogged, now, std::chrono::seconds(5))) {
        refusals = s->refused;
        s->refused = 0;
        s->refusalLogged = now;
      }
      lk.unlock();
      if (refusals)
        logf("Task %s: Warteschlange voll (%zu) – %d Aufgabe(n) abgelehnt", s->name.c_str(), s->capacity, refusals);
      return false;
    }
    id = ++s->posted;
    s->q.push_back({key, std::move(fn), id});
    s->startDone.wait(lk, [&] { return !s->starting; });
    if (s->find(id) == s->q.end()) return true;  // a worker has it already
    if (s->running - s->busy >= int(s->q.size()) || s->running >= s->workers) {
      s->cv.notify_one();
      return true;
    }
    s->running++;
    s->starting = true;
  }
  // The worker holds the state, so a queue that lives as long as the process never ends under it.
  bool started = startTask(s->name, [s] {
    std::unique_lock lk(s->mu);
    for (;;) {
      if (s->q.empty() && !s->cv.wait_for(lk, std::chrono::seconds(5), [&] { return !s->q.empty(); })) break;
      auto task = std::move(s->q.front().fn);
      s->q.pop_front();
      s->busy++;
      lk.unlock();
      guard(s->name.c_str(), false, task);
      task = nullptr;
      lk.lock();
      s->busy--;
    }
    s->running--;
  });
  std::lock_guard lk(s->mu);
  s->starting = false;
  s->startDone.notify_all();
  if (started) return true;
  s->running--;
  // A worker still running takes it when it is free; with none it would wait for the next post.
  auto mine = s->find(id);
  if (s->running > 0 || mine == s->q.end()) {
    s->cv.notify_one();
    return true;
  }
  s->q.erase(mine);
  return false;
}

size_t taskQueue::pending() const {
  std::lock_guard lk(s_->mu);
  return s_->q.size() + size_t(s_->busy);
}

namespace {

LONG WINAPI faultFilter(EXCEPTION_POINTERS* ep) {
  DWORD code = ep && ep->ExceptionRecord ? ep->ExceptionRecord->ExceptionCode : 0;
  void* at = ep && ep->ExceptionRecord ? ep->ExceptionRecord->ExceptionAddress : nullptr;
  char v[96];
  std::snprintf(v, sizeof v, "Ausnahme 0x%08lX bei %p", (unsigned long)code, at);
  logf("PANIC in %s: %s\n%s", "fault", v, stackTrace().c_str());
  TerminateProcess(GetCurrentProcess(), code ? code : 3);
  return EXCEPTION_EXECUTE_HANDLER;
}

void onTerminate() {
  std::string what = "std::terminate";
  if (auto ep = std::current_exception()) {
    try {
      std::rethrow_exception(ep);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
  }
  logf("PANIC in %s: %s\n%s", "terminate", what.c_str(), stackTrace().c_str());
  TerminateProcess(GetCurrentProcess(), 3);
}

}  // namespace

void installFaultHandlers() {
  SetUnhandledExceptionFilter(faultFilter);
  std::set_terminate(onTerminate);
}

// ---- supervisor ----


namespace {

// The child sets this event when it ends normally: under Wine a child killed from outside can
// report exit code 0, so a 0 alone does not tell a normal end.
const wchar_t* kEndEventVar = L"ORVISK_CHILD_END";

bool runChild(const std::vector<std::string>& args, uint32_t& code, std::string& err) {
  const std::wstring endName = L"Local\\OrviskChildEnd-" + std::to_wstring(GetCurrentProcessId());
  HANDLE ended = CreateEventW(nullptr, TRUE, FALSE, endName.c_str());
  if (ended) {
    ResetEvent(ended);
  } else {
    // Without the event the child cannot say it ends: then its exit code alone tells a crash.
    logf("Supervisor: kein Ende-Signal (Fehler %lu) – Code 0 gilt als normales Ende", GetLastError());
  }
  SetEnvironmentVariableW(kEndEventVar, ended ? endName.c_str() : nullptr);
  std::wstring exe = u16(exePath);
  std::wstring cmd = quoteArg(exe);
  for (auto& a : args) cmd += L" " + quoteArg(u16(a));
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!startProcess([&] {
        return CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
      })) {
    err = "CreateProcess: Fehler " + std::to_string(GetLastError());
    if (ended) CloseHandle(ended);
    return false;
  }
  CloseHandle(pi.hThread);
  DWORD r = WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD c = 0;
  bool ok = r == WAIT_OBJECT_0 && GetExitCodeProcess(pi.hProcess, &c);
  if (!ok) err = "Warten auf den Prozess: Fehler " + std::to_string(GetLastError());
  CloseHandle(pi.hProcess);
  code = c;
  bool said = ended && WaitForSingleObject(ended, 0) == WAIT_OBJECT_0;
  if (ended) CloseHandle(ended);
  if (ok && c == 0 && ended && !said) {
    logf("Supervisor: Overlay endete mit Code 0, aber ohne sich abzumelden – gilt als Absturz");
    code = 1;
  }
  // A child that was told to quit stays ended, even when it faulted on its way out.
  if (ok && c != 0 && said) {
    logf("Supervisor: Overlay endete beim Beenden mit Code %lu – kein Neustart", (unsigned long)c);
    code = 0;
  }
  return ok;
}

}  // namespace

void tellSupervisorEnded() {
  wchar_t name[128];
  DWORD n = GetEnvironmentVariableW(kEndEventVar, name, 128);
  if (n == 0 || n >= 128) return;
  if (HANDLE e = OpenEventW(EVENT_MODIFY_STATE, FALSE, name)) {
    SetEvent(e);
    CloseHandle(e);
  }
}

superviseEnv realSuperviseEnv() {
  superviseEnv e;
  e.run = runChild;
  e.now = [] { return std::chrono::steady_clock::now(); };
  e.sleep = [](std::chrono::milliseconds d) { Sleep((DWORD)d.count()); };
  return e;
}

void supervise(const std::vector<std::string>& args) { supervise(args, realSuperviseEnv()); }

void supervise(const std::vector<std::string>& args, const superviseEnv& env) {
  std::vector<std::string> childArgs{"--child"};
  childArgs.insert(childArgs.end(), args.begin(), args.end());
  std::deque<std::chrono::steady_clock::time_point> crashes;
  for (;;) {
    auto start = env.now();
    uint32_t code = 0;
    std::string err;
    if (!env.run(childArgs, code, err)) {
      logf("Supervisor: konnte Overlay nicht starten: %s", errStr(err).message().c_str());
      return;
    }
    if (code == 0) return;
    auto now = env.now();
    auto ran = std::chrono::duration_cast<std::chrono::milliseconds>(now - start);
    auto secs = std::chrono::seconds((ran.count() + 500) / 1000);
    logf("Supervisor: Overlay beendet mit Code %lld nach %s – starte neu", (long long)code,
         compactDuration(secs).c_str());
    while (!crashes.empty() && now - crashes.front() >= std::chrono::seconds(600)) crashes.pop_front();
    crashes.push_back(now);
    if (crashes.size() > 5) break;
    env.sleep(std::chrono::seconds(2));
    childArgs = {"--child", "--crashed"};
  }
  logf("Supervisor: zu viele Abstürze in 10 Minuten – gebe auf");
  messageBox(
      "Brelvo Desktop Overlay ist mehrfach abgestürzt und wurde nicht erneut gestartet.\n\nDie Logdatei liegt unter:\n" +
          logPath(),
      "Brelvo Desktop Overlay", MB_ICONERROR);
}
