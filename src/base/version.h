// The build's version text and the small version rules of updates and release news.
#pragma once
#include <string>
#include <string_view>

// For example "v0.9.0"; "dev" marks a build that never updates itself. Set by the build
// (ORVISK_VERSION).
extern const std::string appVersion;

// A version text read into numbers; keys compare major, then minor, then patch.
struct versionKeyT {
  bool valid = false;
  int major = 0, minor = 0, patch = 0;
  bool operator==(const versionKeyT&) const = default;
};

// "v1.2.3" or "1.2.3" (surrounding white space allowed, a capital V is not): three parts of 1 to 6
// decimal digits. The early 1.0.1 to 1.0.999 releases came before 0.9.0 and read as 0.8.x.
versionKeyT versionKey(std::string_view text);
// Whether a is a newer version than b; false when either does not read. Between two versions from
// 1.0.0 on, the numbers count as written: else no 1.0.x release would ever follow 1.0.0.
bool newer(std::string_view a, std::string_view b);

// The shown name of a release channel ("live", "beta", "dev"); "" for anything else.
std::string channelLabel(std::string_view channel);
// version + " · " + the channel's label, or the version alone ("dev" builds and unknown channels).
std::string versionLabelOf(const std::string& version, std::string_view channel);
// versionLabelOf the running version and the stored channel.
std::string versionLabel();
