// The friends page: the pet sent to someone as a visit code (with a coin gift), a friend's code
// opened so that their pet visits this desktop, and the referral code. GUI thread only.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "hub/hubstate.h"
#include "kit/widgets.h"
#include "team/teamwin.h"

struct Config;

// The page's values: for the life of the process, never saved.
struct friendWork {
  int64_t gift = 0;            // coins given with the next visit code
  std::string code;            // the visit code made last on this run
  int64_t codeUntil = 0;       // its expiry, ms since the Unix epoch
  std::string codeInput;       // the field "friendcode"
  std::string refInput;        // the field "refcode"
  bool refAsked = false;       // the referral code was asked for on this run
};
extern friendWork friendsW;
void resetFriends();

// The gift steps the catalogue offers: 0 and the steps within giftMin..giftMax (all without one).
std::vector<int64_t> giftChoices(const std::optional<catFriends>& f);
// A visit code as sent: blanks around it removed, upper case; none unless six letters or digits.
std::optional<std::string> friendCodeOf(const std::string& typed);
// "05.03. 14:30" in local time.
std::string friendExpiry(int64_t ms);
// The guest of a "friend-open" reply: its name one plain line of at most 24 characters ("Ein
// Freund" when empty), its greeting, and a look of the five known slots holding only items this
// program knows; gift and coins as sent (0 when absent or of another type).
struct friendGuest {
  visit v;
  int64_t gift = 0, coins = 0;
};
friendGuest friendGuestOf(const std::string& body);

void sendFriend();
void sendFriendReply(const std::string& body);
// Checks the typed code and starts "friend-open"; a code of another form is refused on the spot.
void openFriend(const std::string& typed);
// The guest of the reply goes to the visit queue, and the win overlay says so.
void openFriendReply(const std::string& body);
// Asks the service once per run for the referral code (again after a failure).
void loadRefCode();
void redeemRef();

void hubFriends(pagePainter& p, placedKeys& placed, const Config& c);
