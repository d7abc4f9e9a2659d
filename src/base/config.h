// The persisted user configuration: one record, its file "config.json" and its accessors.
//
// Read it only through getCfg() (a whole copy that belongs to the caller) and change it through
// setCfg / updateCfg / applyCfgBG, so every change is saved and no reader sees half a change.
// Lists, maps and sub-records are shared copy-on-write: reading them is free, and .edit() on a
// copy clones first, so changing a copy never touches the live record.
#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// A shared, immutable value with copy-on-write editing. Absent reads as an empty T.
template <class T>
class cow {
 public:
  cow() = default;
  cow(T v) : p_(std::make_shared<const T>(std::move(v))) {}
  const T& operator*() const { return p_ ? *p_ : empty_(); }
  const T* operator->() const { return &**this; }
  bool present() const { return p_ != nullptr; }
  void reset() { p_.reset(); }
  // A private, writable T: cloned first when anyone else still shares it.
  T& edit() {
    if (!p_) {
      p_ = std::make_shared<const T>();
    } else if (p_.use_count() > 1) {
      p_ = std::make_shared<const T>(*p_);
    }
    return const_cast<T&>(*p_);
  }
  friend bool operator==(const cow& a, const cow& b) { return a.p_ == b.p_ || *a == *b; }

 private:
  static const T& empty_() {
    static const T e{};
    return e;
  }
  std::shared_ptr<const T> p_;
};

// Per-project settings, keyed by a session's base project name.
struct ProjectCfg {
  std::string alias;     // nickname shown instead of the project name
  std::string color;     // accent key
  bool hidden = false;   // the project's sessions are not shown
  bool cloud = false;    // last seen as a cloud session
  int64_t lastSeen = 0;  // Unix seconds of the newest session update seen
  bool operator==(const ProjectCfg&) const = default;
};

// One team the user belongs to.
struct TeamEntry {
  std::string id;
  std::string memberId;
  std::string tokenProtected;  // member token, DPAPI-protected, base64
  std::string name;
  bool operator==(const TeamEntry&) const = default;
};

// Play counters sent to the game service and not yet acknowledged.
struct playBatch {
  int64_t seq = 0;
  std::map<std::string, int64_t> counts;
  std::string day;
  bool operator==(const playBatch&) const = default;
};

// A saved outfit: name and the item key per slot.
struct hubOutfit {
  std::string name, sp, fur, head, neck, face, back, trail, aura, emote, frame, title;
  bool operator==(const hubOutfit&) const = default;
};

using strList = cow<std::vector<std::string>>;
using projectMap = cow<std::map<std::string, ProjectCfg>>;
using teamList = cow<std::vector<TeamEntry>>;
using countMap = cow<std::map<std::string, int64_t>>;
using outfitList = cow<std::vector<hubOutfit>>;
// Records whose fields other subsystems own (the play state, the account profile) are carried
// whole as JSON; absent or null is "no record".
using rawJson = cow<nlohmann::json>;

// Source of release notes, and the name it had before (replaced on load).
inline constexpr const char* kUpdateRepo = "brelvo/desktop-overlay";
inline constexpr const char* kFormerUpdateRepo = "brelvo/orvisk";

// Bounds of numbers that have no smaller natural range: counters, screen places, Unix seconds.
inline constexpr int64_t kCountMax = 1'000'000'000'000;
inline constexpr int64_t kScreenMax = 100'000;
inline constexpr int64_t kUnixMax = 4'102'444'800;  // 2100-01-01

// Every key of "config.json" in file order:
//   X(type, name, default, omitWhenEmpty, clampLo, clampHi)   (clamped on load when clampHi > clampLo;
//   every number has bounds, so no value read from a file overflows what is computed from it)
#define ORVISK_CONFIG_FIELDS(X) \
  X(int64_t,        port,                     47821,              0, 1,   65535)                \
  X(std::string,    hotkey,                   "Ctrl+Shift+Space", 0, 0,   0)                    \
  X(int64_t,        opacity,                  200,                0, 40,  255)                  \
  X(std::string,    position,                 "top-right",        0, 0,   0)                    \
  X(int64_t,        width,                    380,                0, 260, 900)                  \
  X(int64_t,        fontSize,                 13,                 0, 9,   24)                   \
  X(std::string,    displayMode,              "full",             0, 0,   0)                    \
  X(int64_t,        permissionTimeoutSeconds, 300,                0, 10,  3000)                 \
  X(bool,           soundOnPermission,        true,               0, 0,   0)                    \
  X(bool,           soundOnDone,              false,              0, 0,   0)                    \
  X(int64_t,        maxSessions,              5,                  0, 0,   10)                   \
  X(int64_t,        marginX,                  18,                 0, 0,   400)                  \
  X(int64_t,        marginY,                  18,                 0, 0,   400)                  \
  X(int64_t,        x,                        0,                  0, -kScreenMax, kScreenMax)    \
  X(int64_t,        y,                        0,                  0, -kScreenMax, kScreenMax)    \
  X(bool,           autoUpdate,               true,               0, 0,   0)                    \
  X(std::string,    updateRepo,               kUpdateRepo,        0, 0,   0)                    \
  X(strList,        extraUpdateRepos,         {},                 1, 0,   0)                    \
  X(std::string,    githubTokenProtected,     "",                 1, 0,   0)                    \
  X(int64_t,        pets,                     0,                  0, 0,   kCountMax)            \
  X(bool,           cloudSessions,            true,               0, 0,   0)                    \
  X(int64_t,        cloudPollSeconds,         10,                 0, 5,   120)                  \
  X(bool,           walks,                    true,               0, 0,   0)                    \
  X(int64_t,        walkMinutes,              30,                 0, 0,   1440)                 \
  X(std::string,    mascotName,               "",                 0, 0,   0)                    \
  X(std::string,    headItem,                 "none",             0, 0,   0)                    \
  X(std::string,    trailItem,                "",                 1, 0,   0)                    \
  X(std::string,    auraItem,                 "",                 1, 0,   0)                    \
  X(std::string,    emoteItem,                "",                 1, 0,   0)                    \
  X(std::string,    frameItem,                "",                 1, 0,   0)                    \
  X(std::string,    titleItem,                "",                 1, 0,   0)                    \
  X(std::string,    shirtColor,               "",                 1, 0,   0)                    \
  X(std::string,    shirtAccent,              "",                 1, 0,   0)                    \
  X(std::string,    shirtText,                "PEMMI",            0, 0,   0)                    \
  X(std::string,    lastGreet,                "",                 0, 0,   0)                    \
  X(std::string,    statsDate,                "",                 0, 0,   0)                    \
  X(int64_t,        statDone,                 0,                  0, 0,   kCountMax)            \
  X(int64_t,        statAnswers,              0,                  0, 0,   kCountMax)            \
  X(int64_t,        statPrompts,              0,                  0, 0,   kCountMax)            \
  X(int64_t,        statPets,                 0,                  0, 0,   kCountMax)            \
  X(int64_t,        statFed,                  0,                  0, 0,   kCountMax)            \
  X(int64_t,        totalDone,                0,                  0, 0,   kCountMax)            \
  X(int64_t,        totalFed,                 0,                  0, 0,   kCountMax)            \
  X(std::string,    soundStyle,               "cute",             0, 0,   0)                    \
  X(std::string,    weekKey,                  "",                 0, 0,   0)                    \
  X(int64_t,        weekDone,                 0,                  0, 0,   kCountMax)            \
  X(int64_t,        weekAnswers,              0,                  0, 0,   kCountMax)            \
  X(int64_t,        weekPets,                 0,                  0, 0,   kCountMax)            \
  X(int64_t,        weekFed,                  0,                  0, 0,   kCountMax)            \
  X(std::string,    lastWeekKey,              "",                 0, 0,   0)                    \
  X(int64_t,        lastWeekDone,             0,                  0, 0,   kCountMax)            \
  X(int64_t,        lastWeekAnswers,          0,                  0, 0,   kCountMax)            \
  X(int64_t,        lastWeekPets,             0,                  0, 0,   kCountMax)            \
  X(int64_t,        lastWeekFed,              0,                  0, 0,   kCountMax)            \
  X(std::string,    lastWeekShown,            "",                 0, 0,   0)                    \
  X(bool,           showUsage,                true,               0, 0,   0)                    \
  X(bool,           pranksOff,                false,              1, 0,   0)                    \
  X(std::string,    prankMonth,               "",                 1, 0,   0)                    \
  X(int64_t,        prankCount,               0,                  1, 0,   kCountMax)            \
  X(bool,           showInCapture,            false,              1, 0,   0)                    \
  X(bool,           collapsed,                false,              1, 0,   0)                    \
  X(bool,           hideSessions,             false,              1, 0,   0)                    \
  X(bool,           showChats,                false,              1, 0,   0)                    \
  X(bool,           offline,                  false,              1, 0,   0)                    \
  X(bool,           noTokenRefresh,           false,              1, 0,   0)                    \
  X(std::string,    surpriseDate,             "",                 0, 0,   0)                    \
  X(std::string,    surpriseItem,             "",                 0, 0,   0)                    \
  X(std::string,    collected,                "",                 0, 0,   0)                    \
  X(std::string,    otherMonitors,            "off",              0, 0,   0)                    \
  X(bool,           seasonDeco,               true,               0, 0,   0)                    \
  X(std::string,    seasonMode,               "",                 0, 0,   0)                    \
  X(std::string,    emoteWave,                "Ctrl+Shift+1",     0, 0,   0)                    \
  X(std::string,    emoteDance,               "Ctrl+Shift+2",     0, 0,   0)                    \
  X(std::string,    emoteHeart,               "Ctrl+Shift+3",     0, 0,   0)                    \
  X(std::string,    neckItem,                 "none",             0, 0,   0)                    \
  X(std::string,    backItem,                 "none",             0, 0,   0)                    \
  X(bool,           randomEvents,             true,               0, 0,   0)                    \
  X(int64_t,        coins,                    0,                  0, 0,   kCountMax)            \
  X(bool,           hooksAsked,               false,              0, 0,   0)                    \
  X(std::string,    updatedFrom,              "",                 0, 0,   0)                    \
  X(std::string,    relChannel,               "",                 1, 0,   0)                    \
  X(std::string,    achievements,             "",                 0, 0,   0)                    \
  X(int64_t,        dances,                   0,                  0, 0,   kCountMax)            \
  X(int64_t,        daysUsed,                 0,                  0, 0,   kCountMax)            \
  X(std::string,    lastUsedDay,              "",                 0, 0,   0)                    \
  X(int64_t,        totalAnswers,             0,                  0, 0,   kCountMax)            \
  X(std::string,    fur,                      "brelvo",           0, 0,   0)                    \
  X(std::string,    faceItem,                 "",                 0, 0,   0)                    \
  X(std::string,    theme,                    "brelvo",           0, 0,   0)                    \
  X(std::string,    accent,                   "brelvo",           0, 0,   0)                    \
  X(std::string,    species,                  "pemmi",            1, 0,   0)                    \
  X(int64_t,        radius,                   22,                 0, 0,   40)                   \
  X(bool,           showBorder,               true,               0, 0,   0)                    \
  X(std::string,    fontFace,                 "Segoe UI",         0, 0,   0)                    \
  X(int64_t,        mascotScale,              3,                  0, 2,   4)                    \
  X(std::string,    mascotPos,                "left",             0, 0,   0)                    \
  X(bool,           blink,                    true,               0, 0,   0)                    \
  X(std::string,    blinkColor,               "yellow",           0, 0,   0)                    \
  X(std::string,    language,                 "de",               0, 0,   0)                    \
  X(int64_t,        volume,                   70,                 0, 0,   100)                  \
  X(bool,           soundQuestion,            true,               0, 0,   0)                    \
  X(bool,           soundError,               true,               0, 0,   0)                    \
  X(bool,           soundAchievement,         true,               0, 0,   0)                    \
  X(bool,           soundVisit,               true,               0, 0,   0)                    \
  X(bool,           soundHello,               false,              0, 0,   0)                    \
  X(bool,           soundMascot,              true,               0, 0,   0)                    \
  X(int64_t,        remindMinutes,            0,                  0, 0,   1440)                 \
  X(int64_t,        remindRepeatMinutes,      0,                  0, 0,   1440)                 \
  X(int64_t,        usageWarn1,               80,                 0, 10,  99)                   \
  X(int64_t,        usageWarn2,               95,                 0, 0,   100)                  \
  X(int64_t,        usagePollSeconds,         60,                 0, 30,  900)                  \
  X(std::string,    talk,                     "normal",           0, 0,   0)                    \
  X(std::string,    customLines,              "",                 0, 0,   0)                    \
  X(bool,           animIdle,                 true,               0, 0,   0)                    \
  X(bool,           animNod,                  true,               0, 0,   0)                    \
  X(bool,           animStartle,              true,               0, 0,   0)                    \
  X(bool,           animEyes,                 true,               0, 0,   0)                    \
  X(bool,           animTired,                true,               0, 0,   0)                    \
  X(bool,           animTools,                true,               0, 0,   0)                    \
  X(bool,           animPerch,                true,               0, 0,   0)                    \
  X(bool,           animFeelings,             true,               0, 0,   0)                    \
  X(bool,           showDiff,                 true,               0, 0,   0)                    \
  X(std::string,    liveView,                 "compact",          0, 0,   0)                    \
  X(strList,        pixelHat,                 {},                 1, 0,   0)                    \
  X(strList,        pixelBody,                {},                 1, 0,   0)                    \
  X(bool,           pixelBodyOn,              false,              0, 0,   0)                    \
  X(bool,           petMode,                  false,              0, 0,   0)                    \
  X(std::string,    displayBeforePet,         "",                 1, 0,   0)                    \
  X(bool,           teamThrow,                true,               0, 0,   0)                    \
  X(int64_t,        teamPollSeconds,          2,                  0, 0,   3600)                 \
  X(bool,           noTeamPush,               false,              1, 0,   0)                    \
  X(int64_t,        teamPollMs,               0,                  1, 500, 60000)                \
  X(std::string,    mouseKey,                 "",                 0, 0,   0)                    \
  X(bool,           captureMouse,             true,               0, 0,   0)                    \
  X(std::string,    keyMode,                  "toggle",           0, 0,   0)                    \
  X(int64_t,        ballCatches,              0,                  0, 0,   kCountMax)            \
  X(std::string,    walkArea,                 "screen",           0, 0,   0)                    \
  X(std::string,    walkSpeed,                "normal",           0, 0,   0)                    \
  X(int64_t,        walkSize,                 4,                  0, 2,   6)                    \
  X(std::string,    gravity,                  "normal",           0, 0,   0)                    \
  X(std::string,    bounce,                   "normal",           0, 0,   0)                    \
  X(bool,           greetings,                true,               0, 0,   0)                    \
  X(int64_t,        breakMinutes,             120,                0, 0,   1440)                 \
  X(bool,           weeklyReview,             true,               0, 0,   0)                    \
  X(bool,           powerSave,                false,              0, 0,   0)                    \
  X(std::string,    allowKey,                 "Ctrl+Shift+F9",    0, 0,   0)                    \
  X(std::string,    denyKey,                  "Ctrl+Shift+F10",   0, 0,   0)                    \
  X(std::string,    toggleKey,                "Ctrl+Shift+F8",    0, 0,   0)                    \
  X(bool,           useSessionTitle,          false,              0, 0,   0)                    \
  X(projectMap,     projects,                 {},                 1, 0,   0)                    \
  X(std::string,    teamServer,               "",                 0, 0,   0)                    \
  X(std::string,    teamId,                   "",                 0, 0,   0)                    \
  X(std::string,    teamMemberId,             "",                 0, 0,   0)                    \
  X(std::string,    teamTokenProtected,       "",                 1, 0,   0)                    \
  X(std::string,    teamName,                 "",                 0, 0,   0)                    \
  X(teamList,       teams,                    {},                 1, 0,   0)                    \
  X(bool,           claudeOff,                false,              1, 0,   0)                    \
  X(bool,           noSiteVisit,              false,              1, 0,   0)                    \
  X(bool,           noWindowPlay,             false,              1, 0,   0)                    \
  X(bool,           noAdventures,             false,              1, 0,   0)                    \
  X(bool,           noMusicDance,             false,              1, 0,   0)                    \
  X(bool,           mediaOverlay,             false,              1, 0,   0)                    \
  X(bool,           hideWinMediaOsd,          false,              1, 0,   0)                    \
  X(bool,           mediaAlways,              false,              1, 0,   0)                    \
  X(bool,           mediaArt,                 false,              1, 0,   0)                    \
  X(std::string,    style,                    "",                 1, 0,   0)                    \
  X(std::string,    mediaStyle,               "",                 1, 0,   0)                    \
  X(std::string,    bubbleSize,               "",                 1, 0,   0)                    \
  X(bool,           petStay,                  false,              1, 0,   0)                    \
  X(strList,        localMachineIds,          {},                 1, 0,   0)                    \
  X(std::string,    noticeSeen,               "",                 1, 0,   0)                    \
  X(std::string,    mediaLook,                "",                 1, 0,   0)                    \
  X(std::string,    mediaTheme,               "",                 1, 0,   0)                    \
  X(std::string,    mediaAccent,              "",                 1, 0,   0)                    \
  X(int64_t,        mediaOpacity,             0,                  1, 0,   255)                  \
  X(int64_t,        mediaWidth,               0,                  1, 0,   900)                  \
  X(bool,           mediaPosSet,              false,              1, 0,   0)                    \
  X(int32_t,        mediaX,                   0,                  1, -kScreenMax, kScreenMax)    \
  X(int32_t,        mediaY,                   0,                  1, -kScreenMax, kScreenMax)    \
  X(bool,           noNetWatch,               false,              1, 0,   0)                    \
  X(int64_t,        netSlowMs,                0,                  1, 50,  10000)                \
  X(std::string,    teamDisplayName,          "",                 0, 0,   0)                    \
  X(bool,           teamShareStatus,          true,               0, 0,   0)                    \
  X(bool,           teamShareProject,         true,               0, 0,   0)                    \
  X(bool,           teamShareAchievements,    true,               0, 0,   0)                    \
  X(bool,           teamHideUsage,            false,              1, 0,   0)                    \
  X(bool,           teamVisits,               true,               0, 0,   0)                    \
  X(bool,           teamShowBar,              true,               0, 0,   0)                    \
  X(int64_t,        throws,                   0,                  1, 0,   kCountMax)            \
  X(bool,           crashReports,             false,              1, 0,   0)                    \
  X(bool,           mobileOn,                 false,              1, 0,   0)                    \
  X(std::string,    mobileCode,               "",                 1, 0,   0)                    \
  X(std::string,    acct,                     "",                 1, 0,   0)                    \
  X(std::string,    sec,                      "",                 1, 0,   0)                    \
  X(int64_t,        playSeq,                  0,                  1, 0,   kCountMax)            \
  X(countMap,       playPending,              {},                 1, 0,   0)                    \
  X(cow<playBatch>, playOutbox,               {},                 1, 0,   0)                    \
  X(rawJson,        playState,                {},                 1, 0,   0)                    \
  X(rawJson,        rewardsWaiting,           {},                 1, 0,   0)                    \
  X(bool,           playMigrated,             false,              1, 0,   0)                    \
  X(bool,           gameLinked,               false,              1, 0,   0)                    \
  X(int64_t,        playAchSent,              0,                  1, 0,   kCountMax)            \
  X(bool,           gameOff,                  false,              1, 0,   0)                    \
  X(bool,           needsOff,                 false,              1, 0,   0)                    \
  X(int64_t,        hunger,                   0,                  1, 0,   100)                  \
  X(int64_t,        energy,                   0,                  1, 0,   100)                  \
  X(int64_t,        fun,                      0,                  1, 0,   100)                  \
  X(int64_t,        needsAt,                  0,                  1, 0,   kUnixMax)             \
  X(std::string,    moments,                  "",                 1, 0,   0)                    \
  X(outfitList,     outfits,                  {},                 1, 0,   0)                    \
  X(int64_t,        hubSeenOwned,             0,                  1, 0,   kCountMax)            \
  X(bool,           hubSeenInit,              false,              1, 0,   0)                    \
  X(int64_t,        secretSpins,              0,                  1, 0,   kCountMax)            \
  X(std::string,    secretClaims,             "",                 1, 0,   0)                    \
  X(std::string,    luckyDay,                 "",                 1, 0,   0)                    \
  X(int64_t,        luckyPlan,                0,                  1, 0,   100)                  \
  X(int64_t,        luckyShown,               0,                  1, 0,   100)                  \
  X(std::string,    tourKind,                 "",                 1, 0,   0)                    \
  X(std::string,    tourState,                "",                 1, 0,   0)                    \
  X(bool,           shopSignOff,              false,              1, 0,   0)                    \
  X(std::string,    shopSignDay,              "",                 1, 0,   0)                    \
  X(std::string,    shopOpenDay,              "",                 1, 0,   0)                    \
  X(strList,        shopSeenNew,              {},                 1, 0,   0)                    \
  X(std::string,    shopDailyKey,             "",                 1, 0,   0)                    \
  X(std::string,    recapShown,               "",                 1, 0,   0)                    \
  X(int64_t,        feedbackAt,               0,                  1, 0,   kUnixMax)             \
  X(std::string,    acctSessionProtected,     "",                 1, 0,   0)                    \
  X(std::string,    acctUid,                  "",                 1, 0,   0)                    \
  X(std::string,    acctEmail,                "",                 1, 0,   0)                    \
  X(std::string,    acctName,                 "",                 1, 0,   0)                    \
  X(std::string,    acctRole,                 "",                 1, 0,   0)                    \
  X(rawJson,        acctMe,                   {},                 1, 0,   0)                    \
  X(int64_t,        acctMeAt,                 0,                  1, 0,   kUnixMax)             \
  /* end of fields */

// Whether a key travels with an exported settings file to another PC: look and behaviour do;
// counters, progress, identities and this PC's own facts do not. Each key of the table above is
// named in exactly one of two lists beside it (configcodec.cpp); none for a key in neither.
std::optional<bool> configKeyPortable(const std::string& key);
// Every key of config.json, in file order.
std::vector<std::string> configKeys();
// The bounds a number is pulled into on load; none for a key that is no number.
std::optional<std::pair<int64_t, int64_t>> configKeyBounds(const std::string& key);

// Stamps every copy of a record with a fresh, increasing number, so that of two overlapping
// saves the one copied later from the live record is the one that ends up in the file.
inline std::atomic<uint64_t> cfgStampClock{0};
struct cfgStamp {
  uint64_t v;
  cfgStamp() : v(++cfgStampClock) {}
  cfgStamp(const cfgStamp&) : v(++cfgStampClock) {}
  cfgStamp& operator=(const cfgStamp&) {
    v = ++cfgStampClock;
    return *this;
  }
  cfgStamp(cfgStamp&&) noexcept = default;
  cfgStamp& operator=(cfgStamp&&) noexcept = default;
};

struct Config {
#define ORVISK_CFG_MEMBER(T, name, def, omit, lo, hi) T name = def;
  ORVISK_CONFIG_FIELDS(ORVISK_CFG_MEMBER)
#undef ORVISK_CFG_MEMBER

  // Not keys of the file: a protected sec / mobileCode that could not be opened for this
  // Windows user is kept as found and written back unchanged while the plain value stays empty.
  std::string secSealed;
  std::string mobileCodeSealed;
  // An "acct" of the wrong type, as its JSON text: kept and written back, never replaced.
  std::string acctUnread;
  cfgStamp stamp;
};

// The live record and its lock. Only the config code (and tests saving and restoring it) touches
// them; everyone else goes through the accessors below.
extern Config cfg;
extern std::mutex cfgMu;

// Display scale (1.0 at 96 DPI) that multiplies every design length; set on the GUI thread.
extern double dpiScale;

Config defaultConfig();
std::string configDir();           // %APPDATA%\Orvisk (or the per-user app-data folder); creates nothing
std::string configPath();          // configDir() + "\config.json"
// Defaults overlaid by the file, load rules applied; never fails. A file that exists but cannot
// be read (held open without sharing, no access) is retried for about a second; after that the
// defaults run in memory and saveConfig writes nothing until a later load reads the file.
Config loadConfig();
void saveConfig(const Config& c);  // ".tmp" then atomic replace, never in place; logged on failure
// On this thread, saves of setCfg / updateCfg / updateCfgIf go to a saver thread that writes the
// newest record, so the thread never waits for a disk: for the hook server, whose replies are timed.
void saveConfigsInBackground(bool on);
// Waits, at most limit, until the saver thread has written everything handed to it; false when
// it is still writing (at exit, before the last save).
bool flushConfigSaves(std::chrono::milliseconds limit = std::chrono::seconds(10));
// Tests: runs at the start of every saveConfig, on the saving thread (a slow disk).
void setConfigWriteHook(std::function<void()> fn);
// True once after a load that could not read config.json (the start toast says so).
bool takeConfigUnreadable();
// True while the last load could not read an existing config.json.
bool configUnreadable();

Config getCfg();
// One field of the live record, read under cfgMu without copying the record: for per-frame reads.
template <class T>
T cfgValue(T Config::*field) {
  std::lock_guard lk(cfgMu);
  return cfg.*field;
}
// One field, or none while another thread holds cfgMu: for a reader that must never wait on it
// (the crash path, which may run while the faulting thread holds the lock).
template <class T>
std::optional<T> cfgValueIfFree(T Config::*field) {
  std::unique_lock lk(cfgMu, std::try_to_lock);
  if (!lk.owns_lock()) return std::nullopt;
  return cfg.*field;
}
// What fn returns from the live record, read under cfgMu: several fields that belong together,
// without copying the record. fn runs under the lock: no accessors, no waits.
template <class F>
auto withCfg(F&& fn) {
  std::lock_guard lk(cfgMu);
  return fn(static_cast<const Config&>(cfg));
}
void setCfg(const Config& c);
// Loads config.json (loadConfig) and makes it the live record without saving it; returns it.
Config reloadCfg();
// Copies the old single-team keys into the team list (replacing the entry of that team).
void migrateTeam();
// When a change reaches config.json: at once, or later, when whoever ends the gesture (a slider's
// release, the end of a drag) saves the live record.
enum class cfgSave { now, later };
// The one way to change the configuration: fn runs on the live record under cfgMu, so a change
// made meanwhile by another thread (a counter, the play outbox) is never lost; fn must call no
// accessor and wait for nothing. Returns the record as fn left it.
Config updateCfg(const std::function<void(Config*)>& fn, cfgSave when = cfgSave::now);
void applyCfgBG(const std::function<void(Config*)>& fn);   // updateCfg + refresh queued for the GUI thread
// What applyCfgBG shows after its change: the root sets it once at start-up, before any task runs
// (it queues a repaint of the panel and the settings window for the GUI thread).
void setCfgAppliedHook(std::function<void()> fn);
// updateCfg for a change that is mostly none: fn runs under cfgMu and says whether it changed
// the record; only then is it copied and saved (the copy returned).
std::optional<Config> updateCfgIf(const std::function<bool(Config*)>& fn);
int32_t sc(int64_t n);                                     // n * dpiScale + 0.5, truncated

// The file's text for a record (protectSecrets: sec/mobileCode as saveConfig stores them).
std::string configJSON(const Config& c, bool protectSecrets);
// Reads a config.json text over c with the file's reading rules; false when it is not JSON.
bool decodeConfig(const std::string& text, Config& c);
// Reads the members of a JSON object over c by their keys (spelled as config.json spells them, or
// in other letter case), leaving out keys skip names and members that are null or no key. False,
// with c unchanged, when the text is no JSON object or a member has a value of the wrong type.
bool mergeConfigMembers(const std::string& text, Config& c, const std::function<bool(const std::string&)>& skip);
// The load rules, in order.
void applyLoadRules(Config& c);
