/*
 * Names the type a Value holds; the table must follow the variant's order.
 */
#include "platform/core/Value.hpp"

namespace sv {

const char* valueTypeName(const Value& v) {
  static constexpr const char* names[] = {"nothing", "bool", "int", "float", "string", "object", "vector", "colour"};
  return names[v.index()];
}

}  // namespace sv
