/*
 * Writes a local time together with the zone offset that holds at that time, and reads it back
 * into the zone the device has now. Both directions get the offset from the C library's zone
 * rules. Text without an offset is taken as local time and not converted.
 */
#include "game/economy/StoredMoment.hpp"

#include <cstdio>
#include <ctime>

namespace sv::game {

int localUtcOffsetMinutes(DateTime local) {
  std::tm parts{};
  // std::tm counts years from 1900 and months from 0, so December 2026 becomes 126 and 11.
  parts.tm_year = local.year() - 1900;
  parts.tm_mon = local.month() - 1;
  parts.tm_mday = local.day();
  parts.tm_hour = local.hour();
  parts.tm_min = local.minute();
  parts.tm_sec = local.second();
  parts.tm_isdst = -1;  // the zone's rules decide
  const std::time_t at = std::mktime(&parts);
  std::tm back{};
  // A time the C library cannot convert is treated as UTC.
  if (at == static_cast<std::time_t>(-1) || !localtime_r(&at, &back)) return 0;
  return static_cast<int>(back.tm_gmtoff / 60);
}

std::string formatStoredMoment(DateTime local) {
  const int offset = localUtcOffsetMinutes(local);
  const int magnitude = offset < 0 ? -offset : offset;
  char zone[8];
  // The sign is written apart from the digits: -330 minutes gives '-', 330 / 60 = 5 and 330 % 60 =
  // 30, so "-05:30". The % 100 holds the hours to two digits, which keeps the text within the
  // buffer.
  std::snprintf(zone, sizeof zone, "%c%02d:%02d", offset < 0 ? '-' : '+', magnitude / 60 % 100, magnitude % 60);
  return local.toIsoString() + zone;
}

std::optional<DateTime> parseStoredMoment(std::string_view text) {
  // The zone, when there is one, is the tail after the time: "Z" or "+HH:MM" / "-HH:MM".
  std::string_view clock = text;
  std::optional<int> offset;
  if (!text.empty() && text.back() == 'Z') {
    clock = text.substr(0, text.size() - 1);
    offset = 0;
  } else if (text.size() > 6 && (text[text.size() - 6] == '+' || text[text.size() - 6] == '-') &&
             text[text.size() - 3] == ':') {
    const std::string_view z = text.substr(text.size() - 5);
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (!digit(z[0]) || !digit(z[1]) || !digit(z[3]) || !digit(z[4])) return std::nullopt;
    const int hours = (z[0] - '0') * 10 + (z[1] - '0');
    const int minutes = (z[3] - '0') * 10 + (z[4] - '0');
    if (hours > 18 || minutes > 59) return std::nullopt;
    offset = (text[text.size() - 6] == '-' ? -1 : 1) * (hours * 60 + minutes);
    clock = text.substr(0, text.size() - 6);
  }
  std::optional<DateTime> local = DateTime::parse(clock);
  if (!local || !offset) return local;
  // The stored instant, moved into the zone the device has at that moment.
  const DateTime utc = *local - TimeSpan::fromMinutes(*offset);
  // The offset lookup wants a local time and is given the stored clock time. "10:00+01:00" is
  // 09:00 UTC, and a device two hours east of UTC gets 11:00.
  return utc + TimeSpan::fromMinutes(localUtcOffsetMinutes(utc + TimeSpan::fromMinutes(*offset)));
}

}  // namespace sv::game
