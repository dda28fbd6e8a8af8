#include "game/animals/LionClaw.hpp"

#include <fmt/format.h>

#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Register.hpp"
#include "platform/ui/Image.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(LionClaw)

void LionClaw::describe(Describe<LionClaw>& d) {
  d.state("redImage", &LionClaw::redImage)  // its own object's image, taken when enabled
      .field("image", &LionClaw::image)
      .routine("ChangeImage", &LionClaw::ChangeImage);
}

void LionClaw::onEnable() {
  redImage = getComponent<Image>();
  // Only the component switched off and on again while shown: one sequence, not two.
  stopCoroutine("ChangeImage");
  startCoroutine("ChangeImage");
  flash(false);
}

Routine LionClaw::ChangeImage() {
  co_await wait::seconds(delay);
  flash(true);
  showPicture(0);
  co_await wait::seconds(delay);
  flash(false);
  co_await wait::seconds(delay);
  showPicture(1);
  flash(true);
}

void LionClaw::flash(bool on) {
  if (Image* red = redImage.get()) red->setEnabled(on);
}

void LionClaw::showPicture(std::size_t i) {
  // A shorter list than the two pictures the sequence needs: the missing step is skipped
  // rather than read past the end.
  if (i >= image.size()) {
    Log::warning(fmt::format("LionClaw on {}: no scratch picture {} (image has {})", gameObject().name(), i,
                             image.size()));
    return;
  }
  if (GameObject* picture = image[i].get()) picture->setActive(true);
}

}  // namespace sv::game
