#include "web/update.h"

const std::map<std::string, std::string> updateTexts;
std::mutex updateMu;

std::pair<std::string, std::string> afterUpdateStartup(const std::vector<std::string>&) { return {}; }
void updToast(const std::string&, uint32_t) {}
std::string githubToken() { return ""; }
void setGitHubToken(const std::string&) {}
void checkUpdate(bool) {}
void tryApplyUpdate() {}
