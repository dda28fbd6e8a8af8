/*
 * Registers Canvas as a component and describes its two settings by name.
 */
#include "platform/ui/Canvas.hpp"

#include "platform/core/Register.hpp"

namespace sv {

SV_REGISTER_COMPONENT(Canvas)

void Canvas::describe(Describe<Canvas>& d) {
  d.field("referenceHeight", &Canvas::referenceHeight).field("sortingOrder", &Canvas::sortingOrder);
}

}  // namespace sv
