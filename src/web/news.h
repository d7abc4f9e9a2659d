// Release news in the panel. Not built: no news is fetched or shown.
#pragma once
#include <chrono>
#include <string>
#include <vector>

struct painter;

struct newsItem {
  std::string tag;
  std::vector<std::string> lines;
};

// The news card; its height, or 0.
int renderNews(const painter& p, int x, int y, int w);
void hideNews();
// Shows a news block (title and lines) in the overlay for d; in pet mode the mascot reads it.
void showNews(const std::string& title, const std::vector<std::string>& lines, std::chrono::milliseconds d);
// Fetches and shows the notes of that version ("" = running one). Runs in a background task.
void fetchNews(const std::string& version, bool report);
// The news being shown and whether it shows now.
bool getNews(newsItem& out);
