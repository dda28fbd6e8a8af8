/*
 * Multiplies a GUIText's font size by the ratio of the real screen height to basicHeight, once, in
 * awake. The result overwrites fontSize, so a second run would scale it again.
 */
#include "game/level/GUITextResize.hpp"

#include <fmt/format.h>

#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Register.hpp"
#include "platform/math/Scalar.hpp"
#include "platform/render/Screen.hpp"
#include "platform/ui/GUIText.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(GUITextResize)

void GUITextResize::describe(Describe<GUITextResize>& d) { d.field("basicHeight", &GUITextResize::basicHeight); }

void GUITextResize::awake() {
  GUIText* text = getComponent<GUIText>();
  if (!text) return;
  if (basicHeight <= 0) {
    // A height of 0 would make the size infinite; the designer's size is kept instead.
    Log::warning(fmt::format("GUITextResize on {}: basicHeight {} is not a screen height, the font size stays {}",
                             gameObject().name(), basicHeight, text->fontSize));
    return;
  }
  const double height = Screen::of(world()).height();
  // Size 16 designed for 480 becomes 36 on a screen 1080 high; an exact half goes to the even
  // number, so 15 at 720 gives 22.5 and then 22.
  text->fontSize = roundHalfEven(static_cast<double>(text->fontSize) / basicHeight * height);
}

}  // namespace sv::game
