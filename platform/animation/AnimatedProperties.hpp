#pragma once
// Properties that clip curves may drive, registered per component type ("TextMesh",
// "color.a"). A module registers the properties of its own components at start-up; a curve
// is bound to a setter once, when its clip first plays, so sampling costs no look-up.
#include <string_view>

namespace sv {

class Component;
class TypeInfo;

using PropertySetter = void (*)(Component& target, float value);

class AnimatedProperties {
 public:
  // Registers (or replaces) a property of this component type. Call from a static
  // initialiser of the module that owns the type.
  static void add(const TypeInfo& type, std::string_view property, PropertySetter set);
  // The setter of this property on the type or its nearest base that has it, or nullptr.
  static PropertySetter find(const TypeInfo& type, std::string_view property);
};

// Registers the usual colour channels "color.r", "color.g", "color.b", "color.a" of a type
// whose colour is read and written through the two given functions.
template <class T, auto Get, auto Set>
void addColorChannels() {
  AnimatedProperties::add(T::staticType(), "color.r", [](Component& c, float v) {
    auto col = (static_cast<T&>(c).*Get)();
    col.r = v;
    (static_cast<T&>(c).*Set)(col);
  });
  AnimatedProperties::add(T::staticType(), "color.g", [](Component& c, float v) {
    auto col = (static_cast<T&>(c).*Get)();
    col.g = v;
    (static_cast<T&>(c).*Set)(col);
  });
  AnimatedProperties::add(T::staticType(), "color.b", [](Component& c, float v) {
    auto col = (static_cast<T&>(c).*Get)();
    col.b = v;
    (static_cast<T&>(c).*Set)(col);
  });
  AnimatedProperties::add(T::staticType(), "color.a", [](Component& c, float v) {
    auto col = (static_cast<T&>(c).*Get)();
    col.a = v;
    (static_cast<T&>(c).*Set)(col);
  });
}

}  // namespace sv
