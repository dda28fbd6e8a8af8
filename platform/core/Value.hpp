#pragma once
// The argument of a message by name or of a routine started by name: nothing or one value.
#include <string>
#include <variant>

#include "platform/core/Object.hpp"
#include "platform/math/Color.hpp"
#include "platform/math/Vector.hpp"

namespace sv {

class GameObject;

using Value = std::variant<std::monostate, bool, int, float, std::string, Ref<GameObject>, Vec3, Color>;

// The name of the type a Value holds, for error messages ("int", "object", ...).
const char* valueTypeName(const Value& v);

}  // namespace sv
