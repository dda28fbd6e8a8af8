#pragma once
// Properties that clip curves may drive, registered per component type ("TextMesh",
// "color.a"). A module registers the properties of its own components at start-up; a curve
// is bound to a setter once, when its clip first plays, so sampling costs no look-up.
//
// Most properties are single values with a setter. Some are channels of one value that are
// written together (the transform's "localEulerAngles.x/y/z": writing one angle at a time
// through the rotation would re-derive the other two from the quaternion on every write,
// and that decomposition jumps past 90 degrees; its local position and scale, so that a
// part is written once a frame, not once per axis). Those register a PropertyGroup; the
// clip player reads the group once when it binds, blends the driven channels, and writes
// the whole group once a frame.
#include <cstdint>
#include <string_view>

namespace sv {

class Component;
class TypeInfo;

using PropertySetter = void (*)(Component& target, float value);

// What a group's writer may keep between its writes to one target (the clip player holds
// one per target): a writer can tell from it that the value it would write is there already
// without deriving it again. `valid` is false until the writer first fills it.
struct PropertyMemo {
  static constexpr int kSize = 13;
  float value[kSize] = {};
  bool valid = false;
};

// A value of up to kMaxChannels floats written as a whole. `driven` has bit i set for each
// channel i that a playing clip drove this frame; a writer may keep the others as the
// target has them now (a position) or as they were read when bound (Euler angles, which
// cannot be read back as they were written).
// `part` is the part of the target the value belongs to, for a component that poses parts of
// its own (see AnimatedProperties::addParts); 0 for any other.
struct PropertyGroup {
  static constexpr int kMaxChannels = 4;
  int channels = 0;
  void (*read)(const Component& target, std::uint32_t part, float* out) = nullptr;  // `channels` floats
  void (*write)(Component& target, std::uint32_t part, const float* in, unsigned driven, PropertyMemo& memo) = nullptr;
};

// What a property name resolves to: a setter, or one channel of a group.
struct AnimatedProperty {
  PropertySetter set = nullptr;
  const PropertyGroup* group = nullptr;  // static storage, owned by the registering module
  int channel = 0;
  explicit operator bool() const { return set || group; }
};

class AnimatedProperties {
 public:
  // Registers (or replaces) a property of this component type. Call from a static
  // initialiser of the module that owns the type.
  static void add(const TypeInfo& type, std::string_view property, PropertySetter set);
  // Registers (or replaces) one channel of a group; `group` must outlive the process's use.
  static void addChannel(const TypeInfo& type, std::string_view property, const PropertyGroup& group, int channel);
  // The property on the type or its nearest base that has it; empty when none has.
  static AnimatedProperty resolve(const TypeInfo& type, std::string_view property);
  // A component type that poses parts that are not objects (a model's limbs): `find` gives
  // the part at a path below the component's object, or -1. A curve whose path names no
  // child object is bound to such a part, its "Transform" properties to the part's
  // placement, which the type registers with addPartChannel.
  using PartFinder = int (*)(const Component& owner, std::string_view path);
  static void addParts(const TypeInfo& type, PartFinder find);
  static PartFinder partsOf(const TypeInfo& type);
  static void addPartChannel(const TypeInfo& type, std::string_view property, const PropertyGroup& group, int channel);
  // The placement property of a part of this type ("localEulerAngles.x"); empty when none.
  static AnimatedProperty resolvePart(const TypeInfo& type, std::string_view property);
  // The setter of a single-valued property (group channels have none), or nullptr.
  static PropertySetter find(const TypeInfo& type, std::string_view property) { return resolve(type, property).set; }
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
