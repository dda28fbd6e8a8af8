#pragma once
// The stored form of a local moment (the daily bonus's deadline): ISO 8601 with the device
// zone's offset from UTC, "2026-12-24T10:00:00.000+01:00", the same under every language
// setting. Reading turns it back into the device's local time, so a deadline stored before
// the zone changed (travel, summer time) still falls on the same instant.
#include <optional>
#include <string>
#include <string_view>

#include "platform/services/DateTime.hpp"

namespace sv::game {

// Minutes east of UTC of the device's zone at this local moment.
int localUtcOffsetMinutes(DateTime local);

std::string formatStoredMoment(DateTime local);
// The text above; also "YYYY-MM-DD HH:MM:SS" or "YYYY-MM-DDTHH:MM:SS[.mmm]" without an
// offset, read as local time; "Z" for UTC. Nullopt for anything else.
std::optional<DateTime> parseStoredMoment(std::string_view text);

}  // namespace sv::game
