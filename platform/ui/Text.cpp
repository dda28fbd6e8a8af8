/*
 * Describes just the fields Text adds; its box and listing in Ui come from Graphic.
 */
#include "platform/ui/Text.hpp"

#include "platform/core/Register.hpp"

namespace sv {

SV_REGISTER_COMPONENT(Text)

void Text::describe(Describe<Text>& d) {
  d.field("text", &Text::text)
      .field("fontSize", &Text::fontSize)
      .field("alignment", &Text::alignment)
      .field("bold", &Text::bold);
}

}  // namespace sv
