#pragma once
// Enum names for designer fields, apart from the field machinery (and its JSON library), so
// that a header declaring an enum's names stays light.
#include <array>
#include <string_view>

namespace sv {

// Specialise with SV_ENUM_NAMES(Type, "A", "B", ...), the names in the order of the enum's
// values starting at 0.
template <class E>
struct EnumNames;

}  // namespace sv

#define SV_ENUM_NAMES(E, ...)                                                     \
  template <>                                                                     \
  struct sv::EnumNames<E> {                                                       \
    static constexpr auto names = std::to_array<std::string_view>({__VA_ARGS__}); \
  }
