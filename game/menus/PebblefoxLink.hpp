#pragma once
// A tappable sign that opens the maker's developer page in the app store (origin and
// developer name are build settings).
#include "platform/core/Component.hpp"

namespace sv {
template <class T>
class Describe;
}

namespace sv::game {

class PebblefoxLink : public Behaviour {
  SV_COMPONENT(PebblefoxLink, Behaviour)

 public:
  void onTap() override;

  static void describe(Describe<PebblefoxLink>& d);
};

}  // namespace sv::game
