// Release news: the card in the panel (also used by site notices and the shop's sign), the menu
// row that puts the pet's news sign away, and the notes of the running version fetched from the
// release service or, second, from GitHub.
#pragma once
#include <chrono>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct mItem;
struct painter;

// What the card shows: a title (tag) and its lines.
struct newsItem {
  std::string tag;
  std::vector<std::string> lines;
};

// Shows the card with a title and lines for d; in pet mode the mascot reads it from its sign.
// Any thread.
void showNews(const std::string& title, const std::vector<std::string>& lines, std::chrono::milliseconds d);
// The card's title and lines; true while it shows (not expired, at least one line).
bool getNews(newsItem& out);
// Hides the card at once.
void hideNews();
// In pet mode the row that puts the sign away while it shows the news; none otherwise.
std::vector<mItem> newsSignMenuItems();
// The card at (x, y), w wide; its height and the gap below it, or 0 when no card shows.
int renderNews(const painter& p, int x, int y, int w);

// One release of a release list: its tag and its notes as Markdown.
struct releaseNotes {
  std::string tag, body;
};
// The release service's list {"releases": [{"tag", "notes": [...]}]}: each note a "- " line.
std::vector<releaseNotes> serviceReleases(const nlohmann::json& j);
// GitHub's list: [{"tag_name", "body"}].
std::vector<releaseNotes> gitHubReleases(const nlohmann::json& j);
// The card's lines from a list, for the running version: with from, the notes of every version
// after it up to the running one; without, those of the running version's own tag. At most 8
// notes and "… und mehr".
std::vector<std::string> newsLines(const std::vector<releaseNotes>& list, const std::string& running,
                                   const std::string& from);

// Gathers the notes (after an update: from = the old version) and shows them; manual also says
// when none were found. A background task.
void fetchNews(const std::string& from, bool manual);
