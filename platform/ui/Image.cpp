/*
 * Describes just what Image adds; its box and listing come from Graphic.
 */
#include "platform/ui/Image.hpp"

#include "platform/core/Register.hpp"

namespace sv {

SV_REGISTER_COMPONENT(Image)

void Image::describe(Describe<Image>& d) {
  d.field("texture", &Image::texture).field("preserveAspect", &Image::preserveAspect);
}

}  // namespace sv
