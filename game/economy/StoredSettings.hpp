#pragma once
// The world's store moved to platform/storage; the game's names for it stay valid.
#include "platform/storage/StoredSettings.hpp"

namespace sv::game {
using sv::StoredSettings;
using sv::storedSettings;
}  // namespace sv::game
