/*
 * Turns a button press into a purchase whose result arrives by a callback. Purchase hands the
 * store the id and coin count, and the callback sends the granted amount by name to the target
 * object.
 */
#include "platform/services/StorePack.hpp"

#include "platform/core/Log.hpp"
#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/services/Services.hpp"

namespace sv {

SV_REGISTER_COMPONENT(StorePack)

void StorePack::describe(Describe<StorePack>& d) {
  d.field("productId", &StorePack::productId)
      .field("coins", &StorePack::coins)
      .field("grantTarget", &StorePack::grantTarget)
      .field("grantMethod", &StorePack::grantMethod)
      .method("Purchase", &StorePack::Purchase);
}

void StorePack::Purchase() {
  // Zero or negative coins stop here, before the store is asked, so no callback follows.
  if (coins <= 0) {
    Log::write(LogLevel::Warning, "store", "pack \"" + productId + "\" has no coins; nothing is bought");
    return;
  }
  // The grant arrives in a later frame: the target (or the whole scene) may be gone by then.
  Ref<GameObject> target = grantTarget;
  World* w = &world();
  const std::string method = grantMethod;
  // The callback holds copies and not this component, which may be gone before the grant.
  world().service<Services>().store().purchase(productId, coins, [target, w, method](int granted) {
    if (GameObject* t = target.get())
      w->sendMessage(*t, method, Value(granted));
    else
      Log::write(LogLevel::Warning, "store",
                 "a granted pack found no receiver (" + std::to_string(granted) + " coins)");
  });
}

}  // namespace sv
