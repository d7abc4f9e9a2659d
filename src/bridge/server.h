// The loopback HTTP server that receives Claude Code's hook events.
#pragma once
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "win/guard.h"

struct Config;

struct serverLimits {
  // At the limit a new connection closes the connection that has waited longest for its next
  // request (idle keep-alive, or a head or body still dripping in); only when every connection is
  // busy or held does it get 503 and is closed.
  int maxConnections = 1024;
  // Held permission requests beyond this are answered at once without a decision (Claude Code
  // then asks in its terminal): held requests never take every connection nor every session.
  int maxHeld = 48;
  std::chrono::seconds readTimeout{30};           // per request head/body, and idle keep-alive
  size_t bodyLimit = 4 * 1024 * 1024;
};

// Listens on 127.0.0.1:port (0 picks a free port) and serves in the background.
// Returns the error when the listener cannot be opened; nothing else is started then.
std::optional<errStr> startServer(int port, std::function<Config()> cfg, serverLimits limits = {});

// startServer, tried again every second while it fails, for up to patience: after a crash the
// old process's listener may hold the port for a while. wait sleeps between tries (tests).
std::optional<errStr> startServerPatiently(int port, std::function<Config()> cfg, std::chrono::seconds patience,
                                           const std::function<void(std::chrono::milliseconds)>& wait = {});

// The port actually bound (useful after port 0); 0 while no server runs.
int serverPort();

// Answers every held permission request with the empty reply, waits (bounded) until those
// replies are written, then stops the server. Called once at shutdown.
void stopServer();

// Numbers for tests and the bench: open connections and held requests right now.
int serverOpenConnections();
int serverHeldRequests();
