// The log, the panic guard and the supervisor that restarts a crashed child.
#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/log.h"

// The stack of the calling thread as text, one frame per line (module+offset).
std::string stackTrace();

// Runs fn under the panic guard. An exception escaping fn is logged as
// "PANIC in <name>: <what>\n<stack>", handed to crash reporting, and ends only fn; with fatal
// the whole process ends with exit code 3. Returns false when fn panicked.
bool guard(const char* name, bool fatal, const std::function<void()>& fn);

// What guard does with a caught panic (also used by handlers that catch themselves).
void panicked(const std::string& name, const std::string& value, bool fatal);

// Starts fn as a detached background task under guard(name, fatal = false). Returns at once.
void goSafe(std::string name, std::function<void()> fn);
// Tests: while on, every task this thread starts (goSafe, a queue's worker) fails to start, as
// when Windows has no thread to give.
void failTaskStartsHere(bool on);

// A bounded queue of background tasks run by at most `workers` threads under the panic guard, for
// work that outsiders can set off (a team mate's parcels and throws): never a thread per event.
// Workers start on demand and end after a few idle seconds.
class taskQueue {
 public:
  taskQueue(std::string name, int workers, size_t capacity);
  // true when fn will run. false when it will not: the queue is full (the refusal is logged), no
  // worker runs and none could be started (logged), or, with a key, a task of that key waits
  // already and does the work for both (fn is dropped). A caller whose own follow-up must run
  // handles false itself.
  bool post(std::function<void()> fn, const std::string& key = "");
  // Tasks waiting and running.
  size_t pending() const;

 private:
  struct state;
  std::shared_ptr<state> s_;
};

// Faults that no guard can catch (access violations, std::terminate) are logged before the
// process ends with a non-zero code, so the supervisor restarts the child.
void installFaultHandlers();

// ---- supervisor ----

// What the supervisor needs from the outside world; tests replace each part.
struct superviseEnv {
  // Starts the child with these arguments and waits for it. Returns its exit status
  // (32-bit, unsigned) or an error text when it could not be started or waited for.
  std::function<bool(const std::vector<std::string>& args, uint32_t& code, std::string& err)> run;
  std::function<std::chrono::steady_clock::time_point()> now;
  std::function<void(std::chrono::milliseconds)> sleep;
};

// The real one: starts exePath with CreateProcessW, the steady clock and Sleep. A child that ends
// with code 0 without tellSupervisorEnded counts as crashed; one that said it ends counts as ended
// whatever its code. When the end event cannot be made, the exit code alone decides.
superviseEnv realSuperviseEnv();
// The child's word to its supervisor that it ends normally: said once a quit was asked for, so
// that a fault while shutting down brings nothing back, and before it ends with code 0.
void tellSupervisorEnded();

// Runs the child with "--child" + args and restarts it 2 s after a non-zero exit with exactly
// "--child" "--crashed"; gives up after the sixth crash within 600 s with a box naming the log.
void supervise(const std::vector<std::string>& args, const superviseEnv& env);
void supervise(const std::vector<std::string>& args);

