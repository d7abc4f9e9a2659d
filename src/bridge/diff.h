/*
 * Declares the preview helpers; a dline pairs its text t with a kind k (0 context, 1 removed, 2
 * added).
 */
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct Pending;

struct dline {
  std::string t;
  int k = 0;
};

std::vector<dline> lineDiff(std::string_view oldText, std::string_view newText, int budget);
std::vector<dline> prefixLines(std::string_view text, int kind);
std::vector<dline> clip(std::vector<dline> lines, int maximum);
std::vector<dline> pendingDiff(const Pending& p, int maximum);
