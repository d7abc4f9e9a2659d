#include "web/news.h"

int renderNews(const painter&, int, int, int) { return 0; }
void hideNews() {}
void showNews(const std::string&, const std::vector<std::string>&, std::chrono::milliseconds) {}
void fetchNews(const std::string&, bool) {}
bool getNews(newsItem&) { return false; }
