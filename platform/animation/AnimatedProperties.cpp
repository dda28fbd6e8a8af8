#include "platform/animation/AnimatedProperties.hpp"

#include <bit>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Transform.hpp"
#include "platform/core/TypeInfo.hpp"

namespace sv {
namespace {

// By type index, then by property name; written at start-up only.
std::vector<std::unordered_map<std::string, AnimatedProperty>>& table() {
  static std::vector<std::unordered_map<std::string, AnimatedProperty>> t;
  return t;
}

void put(const TypeInfo& type, std::string_view property, AnimatedProperty p) {
  auto& t = table();
  if (t.size() <= type.index) t.resize(type.index + 1);
  t[type.index][std::string(property)] = p;
}

// Most curves of a pose hold still (a leg's sideways angle, a constant offset): a value
// the property has already is not written, so the subtree below it is not invalidated
// for nothing. The test is against the property itself, not the last value written, so a
// change made by code in between is still overwritten as before.
// Bit for bit, so that a write that would turn 0 into -0 still happens.
bool same(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }
bool same(const Quat& a, const Quat& b) {
  return same(a.x(), b.x()) && same(a.y(), b.y()) && same(a.z(), b.z()) && same(a.w(), b.w());
}

template <int Axis>
void setLocalPosition(Component& c, float v) {
  auto& t = static_cast<Transform&>(c);
  Vec3 p = t.localPosition();
  if (same(p[Axis], v)) return;
  p[Axis] = v;
  t.setLocalPosition(p);
}

template <int Axis>
void setLocalScale(Component& c, float v) {
  auto& t = static_cast<Transform&>(c);
  Vec3 s = t.localScale();
  if (same(s[Axis], v)) return;
  s[Axis] = v;
  t.setLocalScale(s);
}

bool same(const float* a, const float* b, int n) {
  for (int i = 0; i < n; ++i)
    if (!same(a[i], b[i])) return false;
  return true;
}

// Degrees, as the transform gives them; written back as one rotation. The memo keeps the
// angles last written and the rotation they gave: the same angles over a rotation nobody
// has changed since are no change, and need no trigonometry to say so.
const PropertyGroup kLocalEulerAngles{
    3,
    [](const Component& c, float* out) {
      const Vec3 e = static_cast<const Transform&>(c).localEulerAngles();
      out[0] = e.x, out[1] = e.y, out[2] = e.z;
    },
    [](Component& c, const float* in, PropertyMemo& memo) {
      auto& t = static_cast<Transform&>(c);
      const Quat now = t.localRotation();
      float* held = memo.value + 3;  // w, x, y, z
      if (memo.valid && same(in, memo.value, 3) && same(now, Quat(held[0], held[1], held[2], held[3]))) return;
      // setLocalRotation keeps the normalised rotation: the same one means no change.
      const Quat q = Quat::euler(Vec3(in[0], in[1], in[2]));
      const Quat n = q.normalized();
      memo.value[0] = in[0], memo.value[1] = in[1], memo.value[2] = in[2];
      held[0] = n.w(), held[1] = n.x(), held[2] = n.y(), held[3] = n.z();
      memo.valid = true;
      if (same(n, now)) return;
      t.setLocalRotation(q);
    }};

// The transform is core's; its properties are registered here, where curves are.
[[maybe_unused]] const bool transformProperties = [] {
  const TypeInfo& t = Transform::staticType();
  AnimatedProperties::add(t, "localPosition.x", &setLocalPosition<0>);
  AnimatedProperties::add(t, "localPosition.y", &setLocalPosition<1>);
  AnimatedProperties::add(t, "localPosition.z", &setLocalPosition<2>);
  AnimatedProperties::add(t, "localScale.x", &setLocalScale<0>);
  AnimatedProperties::add(t, "localScale.y", &setLocalScale<1>);
  AnimatedProperties::add(t, "localScale.z", &setLocalScale<2>);
  AnimatedProperties::addChannel(t, "localEulerAngles.x", kLocalEulerAngles, 0);
  AnimatedProperties::addChannel(t, "localEulerAngles.y", kLocalEulerAngles, 1);
  AnimatedProperties::addChannel(t, "localEulerAngles.z", kLocalEulerAngles, 2);
  return true;
}();

}  // namespace

void AnimatedProperties::add(const TypeInfo& type, std::string_view property, PropertySetter set) {
  put(type, property, AnimatedProperty{set, nullptr, 0});
}

void AnimatedProperties::addChannel(const TypeInfo& type, std::string_view property, const PropertyGroup& group,
                                    int channel) {
  if (channel < 0 || channel >= group.channels || group.channels > PropertyGroup::kMaxChannels) return;
  put(type, property, AnimatedProperty{nullptr, &group, channel});
}

AnimatedProperty AnimatedProperties::resolve(const TypeInfo& type, std::string_view property) {
  auto& t = table();
  for (const TypeInfo* ty = &type; ty; ty = ty->base) {
    if (ty->index >= t.size()) continue;
    auto& props = t[ty->index];
    if (auto it = props.find(std::string(property)); it != props.end()) return it->second;
  }
  return {};
}

}  // namespace sv
