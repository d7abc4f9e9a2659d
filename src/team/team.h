// The team client: status sharing, sync and the push channel.
#pragma once
#include <mutex>
#include <string>

// Lock of the team state and of the queues of visits, planes, pranks and pet commands.
extern std::mutex teamMu;

// Base address of the team server: the setting teamServer without trailing slashes, else the
// built-in address (ORVISK_TEAM_SERVER overrides it for tests).
std::string teamServer();

// Queues a team event ("done", ...) for the next sync; "throw" and "prank" are sent at once.
// Nothing when the user is in no team.
void teamQueueEventTo(const std::string& type, const std::string& text, const std::string& project,
                      const std::string& target);
// The tasks "team" and "teampush". Never return.
void teamLoop();
void teamPushLoop();
// Sends the own status and takes in the team's state.
void teamSync();
// Fetches the weekly team goal (the task "teamgoal").
void fetchTeamGoal();
