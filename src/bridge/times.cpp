/*
 * Converts between wall-clock Time values and RFC 3339 text, in UTC or at a fixed offset.
 * daysFromCivil and civilFromDays map a date to a day count from 1970-01-01 and back, working in
 * whole 400-year eras. rfc3339 splits a time into days and seconds of day with floor division and
 * formats them; parseRFC3339 reads and checks the fields and sums them back into seconds.
 */
#include "bridge/times.h"

#include <cstdio>

int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years count from March, so the leap day ends a year and January and February belong to the
  // year before: 1970-01-01 is day 306 of such a year 1969, the sum reaches 719468, and the result
  // is 0.
  y -= m <= 2;
  // Floor division: a negative year falls into the era below, not toward zero.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = (unsigned)(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + (int64_t)doe - 719468;
}

void civilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
  // Moves to the March-based count of daysFromCivil, then undoes its steps in reverse.
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = (unsigned)(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = (int64_t)yoe + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  // Month values 1 and 2 belong to the following year, hence the y adjustment below.
  m = mp + (mp < 10 ? 3 : -9);
  y += m <= 2;
}

std::string rfc3339(Time t, int offsetSeconds) {
  if (t == Time{}) return "0001-01-01T00:00:00Z";
  int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count() +
               (int64_t)offsetSeconds * 1000000000LL;
  // Rounds toward negative infinity so frac is never negative: ns -1 gives secs -1 and frac
  // 999999999.
  int64_t secs = ns >= 0 ? ns / 1000000000LL : -((-ns + 999999999LL) / 1000000000LL);
  int64_t frac = ns - secs * 1000000000LL;
  // The same floor division keeps sod within 0..86399.
  int64_t days = secs >= 0 ? secs / 86400 : -((-secs + 86399) / 86400);
  int64_t sod = secs - days * 86400;
  int64_t y;
  unsigned mo, d;
  civilFromDays(days, y, mo, d);
  char buf[64];
  snprintf(buf, sizeof buf, "%04lld-%02u-%02uT%02d:%02d:%02d", (long long)y, mo, d, (int)(sod / 3600),
           (int)(sod / 60 % 60), (int)(sod % 60));
  std::string out = buf;
  if (frac) {
    snprintf(buf, sizeof buf, ".%09lld", (long long)frac);
    std::string f = buf;
    while (f.back() == '0') f.pop_back();
    out += f;
  }
  if (offsetSeconds == 0) return out + "Z";
  int off = offsetSeconds < 0 ? -offsetSeconds : offsetSeconds;
  // An offset of -19800 prints as "-05:30".
  snprintf(buf, sizeof buf, "%c%02d:%02d", offsetSeconds < 0 ? '-' : '+', off / 3600, off / 60 % 60);
  return out + buf;
}

std::optional<Time> parseRFC3339(std::string_view s) {
  auto num = [&](size_t at, size_t n, int64_t& v) {
    if (at + n > s.size()) return false;
    v = 0;
    for (size_t i = at; i < at + n; i++) {
      if (s[i] < '0' || s[i] > '9') return false;
      v = v * 10 + (s[i] - '0');
    }
    return true;
  };
  int64_t y, mo, d, h, mi, se;
  // The first 19 characters have a fixed layout; at least 20 are needed because a zone designator
  // must follow.
  if (!num(0, 4, y) || s.size() < 20 || s[4] != '-' || !num(5, 2, mo) || s[7] != '-' || !num(8, 2, d) ||
      (s[10] != 'T' && s[10] != 't') || !num(11, 2, h) || s[13] != ':' || !num(14, 2, mi) || s[16] != ':' ||
      !num(17, 2, se))
    return std::nullopt;
  // A leap second (:60) reads as the first second of the next minute.
  static const int mdays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (mo < 1 || mo > 12 || d < 1 || d > mdays[mo - 1] || h > 23 || mi > 59 || se > 60) return std::nullopt;
  size_t i = 19;
  int64_t frac = 0;
  if (i < s.size() && s[i] == '.') {
    i++;
    int digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      // Digits past the ninth are read but dropped; fewer are scaled up, so ".25" gives 250000000
      // ns.
      if (digits < 9) frac = frac * 10 + (s[i] - '0');
      digits++;
      i++;
    }
    if (digits == 0) return std::nullopt;
    for (int k = digits; k < 9; k++) frac *= 10;
  }
  int64_t off = 0;
  if (i < s.size() && (s[i] == 'Z' || s[i] == 'z')) {
    i++;
  } else if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    int64_t oh, om;
    if (!num(i + 1, 2, oh) || i + 3 >= s.size() || s[i + 3] != ':' || !num(i + 4, 2, om) || oh > 23 || om > 59)
      return std::nullopt;
    // Signed as written: "+02:00" gives 7200, subtracted below to reach UTC.
    off = (oh * 3600 + om * 60) * (s[i] == '-' ? -1 : 1);
    i += 6;
  } else {
    return std::nullopt;
  }
  // Anything after the zone makes the whole text invalid.
  if (i != s.size()) return std::nullopt;
  int64_t secs = daysFromCivil(y, (unsigned)mo, (unsigned)d) * 86400 + h * 3600 + mi * 60 + se - off;
  // Times outside what the clock can hold (the zero time of year 1 among them) read as zero.
  constexpr int64_t lim = 9000000000LL;  // about 285 years either side of 1970
  // The bound also keeps secs * 1000000000 within int64.
  if (secs <= -lim || secs >= lim) return Time{};
  auto dur = std::chrono::nanoseconds(secs * 1000000000LL + frac);
  return Time(std::chrono::duration_cast<Time::duration>(dur));
}
