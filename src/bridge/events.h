// Claude Code's hook documents: decoding, the reply texts and the raw-JSON pass-through.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bridge/state.h"

// The hook body as a hookIn; nullopt when it is not a JSON object of the expected shape.
std::optional<hookIn> decodeHook(std::string_view body);

bool asksUser(std::string_view text);

// Members of a JSON object in received order, each value as its exact received bytes.
// False when text is not one valid JSON object.
bool rawMembers(std::string_view text, std::vector<std::pair<std::string, std::string>>& out);

// The reply documents of a decision, written compactly with sorted keys; raw parts verbatim.
std::string allowReply(const Pending& p, bool always);
std::string denyReply(const Pending& p);
std::string answerReply(std::string_view toolInput, const std::map<std::string, std::string>& answers);

// The toast shown when an answer comes after its request already ended.
extern const char* const lateAnswerText;
