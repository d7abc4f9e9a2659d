// Time stamps as RFC 3339 text and the civil-date arithmetic under them: the sessions file, the
// usage cache, the sign-in tokens and the cloud's replies all read and write them here.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/state.h"

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d);
void civilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d);

// RFC 3339 with up to nine fraction digits at the given zone offset, "Z" for offset 0; Time{} is
// written as the zero time "0001-01-01T00:00:00Z".
std::string rfc3339(Time t, int offsetSeconds);
inline std::string formatRFC3339(Time t) { return rfc3339(t, 0); }
// RFC 3339 with an optional fraction of a second; nullopt when it does not read. The zero time,
// and any time too far from 1970 for the clock to hold, read as Time{}.
std::optional<Time> parseRFC3339(std::string_view s);
