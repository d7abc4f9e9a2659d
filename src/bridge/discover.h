// Sessions found in Claude Code's transcript files, and the small transcript readers
// that the session table shares (working folder, scratch-folder test, title lookup).
#pragma once
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

// A session id as it may appear in a file name or search pattern: [A-Za-z0-9_-], not empty.
bool safeSessionId(const std::string& id);
// Only a regular file whose name ends in ".jsonl" is read as a transcript.
bool isTranscriptFile(const std::string& path);
// Opens a file on disk for shared reading (devices refused); INVALID_HANDLE_VALUE on failure.
void* openTranscript(const std::string& path);
// Size and modification time of a regular file; false when it cannot be examined or is none.
bool statFile(const std::string& path, uint64_t& size, std::chrono::system_clock::time_point& mod);

// First "*\<id>.jsonl" under the projects folder (folders in name order); "" when none.
std::string transcriptPath(const std::string& id);
// Newest modification time among all transcripts of the id; the zero time_point when none.
std::chrono::system_clock::time_point transcriptMod(const std::string& id);
// True when the last user/assistant line of the file's last 64 KiB says the turn goes on.
bool transcriptState(const std::string& path);
// The same with the size and modification time of a folder listing (no further file lookups
// while the file is unchanged).
bool transcriptStateAt(const std::string& path, uint64_t size, std::chrono::system_clock::time_point mod);
// First non-empty "cwd" among the first 200 lines; "" when none.
std::string firstCwd(const std::string& path);
// A scratch, temporary or tool folder rather than a real project.
bool genericFolder(const std::string& folder);
// A transcript path named by a hook event: only a file under Claude Code's projects folder,
// never a UNC, device or stream path, and no ".." steps. Looks at the text only.
bool hookTranscriptOK(const std::string& path);
// Queues a background title lookup (at most once per 30 s per id, a bounded queue, one
// worker); returns at once. Callers may hold the session table's lock.
void lookupTitle(const std::string& id, const std::string& path);
// Ids remembered or queued by the title lookups (for tests of their bounds).
size_t titleLookupsKept();
// Custom title, else AI title, else summary, as one line of at most 60 characters.
std::string titleFromTranscript(const std::string& path);
// First element that is not blank, trimmed; "" when none.
std::string firstNonEmpty(const std::vector<std::string>& texts);

// One pass over the transcripts; calls changed() once when the table changed.
void discoverRunning();
// Body of the "discover" task: never returns.
void startupDiscovery();
