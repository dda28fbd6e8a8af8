#include "platform/animation/Animations.hpp"

#include "platform/animation/Animation.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/core/World.hpp"

namespace sv {
// Swap-remove lists; each member remembers its slot so that leaving costs O(1).
template <class T>
void Animations::addTo(std::vector<T*>& list, T& item) {
  if (item.slot_ != ~0u) return;
  item.slot_ = static_cast<std::uint32_t>(list.size());
  list.push_back(&item);
}

template <class T>
void Animations::removeFrom(std::vector<T*>& list, T& item) {
  std::uint32_t slot = item.slot_;
  if (slot == ~0u || slot >= list.size() || list[slot] != &item) return;
  T* last = list.back();
  list[slot] = last;
  last->slot_ = slot;
  list.pop_back();
  item.slot_ = ~0u;
}

void Animations::add(Animation& a) { addTo(animations_, a); }
void Animations::remove(Animation& a) { removeFrom(animations_, a); }
void Animations::add(Animator& a) { addTo(animators_, a); }
void Animations::remove(Animator& a) { removeFrom(animators_, a); }

void Animations::afterRoutines(World& world) {
  const float dt = world.time().deltaTime;
  // Curves only set properties, so the lists do not change during the walk; the size is
  // read each time anyway, in case a setter ever disables something.
  // Each animation lives apart from the others and its state in buffers of its own: hints
  // a few ahead let the next ones arrive while this one advances.
  constexpr std::size_t kAheadSelf = 4, kAheadPlay = 2;
  for (std::size_t i = 0; i < animations_.size(); ++i) {
    if (i + kAheadSelf < animations_.size()) animations_[i + kAheadSelf]->prefetchSelf();
    if (i + kAheadPlay < animations_.size()) animations_[i + kAheadPlay]->prefetchPlay();
    animations_[i]->advance(dt);
  }
  for (std::size_t i = 0; i < animators_.size(); ++i) animators_[i]->advance(dt);
}

}  // namespace sv
