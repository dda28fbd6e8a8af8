#pragma once
// The sixteen kinds of animal. Stored as an int in scene files' enum names; the order is
// fixed because statistics rows and designer values refer to the kinds by it.
#include "platform/core/EnumNames.hpp"

namespace sv::game {

enum class Animal {
  rabbit,
  fox,
  wolf,
  stag,
  bear,
  elephant,
  hippopotamus,
  lion,
  rhinoceros,
  zebra,
  gazelle,
  hyena,
  buffalo,
  giraffe,
  cheetah,
  leopard,
};

}  // namespace sv::game

SV_ENUM_NAMES(sv::game::Animal, "rabbit", "fox", "wolf", "stag", "bear", "elephant", "hippopotamus", "lion",
              "rhinoceros", "zebra", "gazelle", "hyena", "buffalo", "giraffe", "cheetah", "leopard");
