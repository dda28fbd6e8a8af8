#include "game/animals/HuntContext.hpp"

#include "platform/core/Component.hpp"

namespace sv::game {
namespace {

// A weak reference to the owning component guards the raw pointer: a level that was
// unloaded leaves no dangling context behind.
Ref<Component> owner_;
HuntContext* context_ = nullptr;

}  // namespace

HuntContext* HuntContext::current() { return owner_.get() ? context_ : nullptr; }

void HuntContext::setCurrent(Component& owner, HuntContext& context) {
  owner_ = &owner;
  context_ = &context;
}

}  // namespace sv::game
