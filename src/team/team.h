// The team client: status sharing, sync and the push channel.
#pragma once
#include <mutex>
#include <string>
#include <vector>

// How a team mate's mascot looks (keys "fur", "head", "neck", "back", "ph", "pb", "sp", "ti").
struct teamLook {
  std::string fur, head, neck, back;
  std::vector<std::string> hat;   // drawn hat, 6 rows of 15; empty when none
  std::vector<std::string> body;  // drawn body, 12 rows of 15; empty when none
  std::string species, title;
};

// Makes a team mate's look the drawing state of the next mascot drawn: fur, species, the hat grid
// of the head item "custom" and the drawn body. GUI thread; the caller puts the own look back with
// applyFur afterwards.
void applyLook(const teamLook& look);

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
