#include "platform/animation/AnimatedProperties.hpp"

#include <bit>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Transform.hpp"
#include "platform/core/TypeInfo.hpp"
#include "platform/render/ModelRenderer.hpp"

namespace sv {
namespace {

using Table = std::vector<std::unordered_map<std::string, AnimatedProperty>>;

// By type index, then by property name; written at start-up only. The parts' placement
// properties are a table of their own: a part's "localPosition.x" is not its owner's.
Table& table() {
  static Table t;
  return t;
}
Table& partTable() {
  static Table t;
  return t;
}
std::vector<AnimatedProperties::PartFinder>& finders() {
  static std::vector<AnimatedProperties::PartFinder> f;
  return f;
}

void put(Table& t, const TypeInfo& type, std::string_view property, AnimatedProperty p) {
  if (t.size() <= type.index) t.resize(type.index + 1);
  t[type.index][std::string(property)] = p;
}

// A channel that the group does not have is not registered.
void putChannel(Table& t, const TypeInfo& type, std::string_view property, const PropertyGroup& group, int channel) {
  if (channel < 0 || channel >= group.channels || group.channels > PropertyGroup::kMaxChannels) return;
  put(t, type, property, AnimatedProperty{nullptr, &group, channel});
}

AnimatedProperty look(Table& t, const TypeInfo& type, std::string_view property) {
  for (const TypeInfo* ty = &type; ty; ty = ty->base) {
    if (ty->index >= t.size()) continue;
    auto& props = t[ty->index];
    if (auto it = props.find(std::string(property)); it != props.end()) return it->second;
  }
  return {};
}

// Most curves of a pose hold still (a leg's sideways angle, a constant offset): a value
// the property has already is not written, so the part is not marked moved for nothing
// (which would have every reader below it derive its placement anew). The test is against the property itself, not the last value written, so a
// change made by code in between is still overwritten as before.
// Bit for bit, so that a write that would turn 0 into -0 still happens.
bool same(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }
bool same(const Quat& a, const Quat& b) {
  return same(a.x(), b.x()) && same(a.y(), b.y()) && same(a.z(), b.z()) && same(a.w(), b.w());
}

bool same(const float* a, const float* b, int n) {
  for (int i = 0; i < n; ++i)
    if (!same(a[i], b[i])) return false;
  return true;
}

// The driven axes over the vector as the target has it now: an axis no clip drives keeps
// what code gave it. One write for the whole vector, none when every axis holds already.
template <Vec3 (*Get)(const Component&, std::uint32_t), void (*Set)(Component&, std::uint32_t, Vec3)>
const PropertyGroup kVectorGroup{
    3,
    [](const Component& c, std::uint32_t part, float* out) {
      const Vec3 v = Get(c, part);
      out[0] = v.x, out[1] = v.y, out[2] = v.z;
    },
    [](Component& c, std::uint32_t part, const float* in, unsigned driven, PropertyMemo&) {
      const Vec3 now = Get(c, part);
      Vec3 v = now;
      for (int i = 0; i < 3; ++i)
        if (driven & (1u << i)) v[i] = in[i];
      if (same(v.x, now.x) && same(v.y, now.y) && same(v.z, now.z)) return;
      Set(c, part, v);
    }};

// The rotation of one angle about one axis, as Quat::euler builds it from three of them.
Quat axisTurn(int axis, float degrees) {
  static const Vec3 kAxes[3] = {vec3::right, vec3::up, vec3::forward};
  return Quat::angleAxis(degrees, kAxes[axis]);
}

// Degrees, as the transform gives them; written back as one rotation. The memo keeps the
// angles last written and the rotation they gave: the same angles over a rotation nobody
// has changed since are no change, and need no trigonometry to say so. It also keeps the
// turn about each axis, so that an angle that holds (a leg's sideways splay while its swing
// moves) is not turned into a rotation again; the product is the same, bit for bit, as
// Quat::euler's, which multiplies the same three turns in the same order.
template <Vec3 (*Angles)(const Component&, std::uint32_t), Quat (*Get)(const Component&, std::uint32_t),
          void (*Set)(Component&, std::uint32_t, Quat)>
const PropertyGroup kEulerGroup{
    3,
    [](const Component& c, std::uint32_t part, float* out) {
      const Vec3 e = Angles(c, part);
      out[0] = e.x, out[1] = e.y, out[2] = e.z;
    },
    [](Component& c, std::uint32_t part, const float* in, unsigned, PropertyMemo& memo) {
      const Quat now = Get(c, part);
      float* held = memo.value + 3;  // w, x, y, z of the rotation written
      float* turns = memo.value + 7;  // w and the one other component of each axis' turn
      if (memo.valid && same(in, memo.value, 3) && same(now, Quat(held[0], held[1], held[2], held[3]))) return;
      const bool known = memo.valid;
      auto turn = [&](int i) {
        float& w = turns[2 * i];
        float& s = turns[2 * i + 1];
        if (!known || !same(in[i], memo.value[i])) {
          const Quat t = axisTurn(i, in[i]);
          w = t.w();
          s = i == 0 ? t.x() : i == 1 ? t.y() : t.z();
          return t;
        }
        // An angle about one unit axis gives w and that axis' component; the other two are
        // zeros of the sine's sign, as the turn is built (the axis times the sine).
        const float zero = 0.f * s;
        return i == 0 ? Quat(w, s, zero, zero) : i == 1 ? Quat(w, zero, s, zero) : Quat(w, zero, zero, s);
      };
      // The target keeps the normalised rotation: the same one means no change, and the one
      // normalised here is what setting q would keep.
      const Quat ty = turn(1), tx = turn(0), tz = turn(2);
      const Quat q = ty * tx * tz;
      const Quat n = q.normalized();
      memo.value[0] = in[0], memo.value[1] = in[1], memo.value[2] = in[2];
      held[0] = n.w(), held[1] = n.x(), held[2] = n.y(), held[3] = n.z();
      memo.valid = true;
      if (same(n, now)) return;
      Set(c, part, n);
    }};

// The transform's placement, and a model part's: the same properties, read and written the
// same way.
const Transform& asTransform(const Component& c) { return static_cast<const Transform&>(c); }
Transform& asTransform(Component& c) { return static_cast<Transform&>(c); }
Vec3 transformPosition(const Component& c, std::uint32_t) { return asTransform(c).localPosition(); }
void setTransformPosition(Component& c, std::uint32_t, Vec3 v) { asTransform(c).setLocalPosition(v); }
Vec3 transformScale(const Component& c, std::uint32_t) { return asTransform(c).localScale(); }
void setTransformScale(Component& c, std::uint32_t, Vec3 v) { asTransform(c).setLocalScale(v); }
Vec3 transformAngles(const Component& c, std::uint32_t) { return asTransform(c).localEulerAngles(); }
Quat transformRotation(const Component& c, std::uint32_t) { return asTransform(c).localRotation(); }
void setTransformRotation(Component& c, std::uint32_t, Quat q) { asTransform(c).setLocalRotationNormalized(q); }

const ModelRenderer& asModel(const Component& c) { return static_cast<const ModelRenderer&>(c); }
ModelRenderer& asModel(Component& c) { return static_cast<ModelRenderer&>(c); }
Vec3 partPosition(const Component& c, std::uint32_t i) { return asModel(c).pose(i).position; }
void setPartPosition(Component& c, std::uint32_t i, Vec3 v) { asModel(c).setLocalPosition(i, v); }
Vec3 partScale(const Component& c, std::uint32_t i) { return asModel(c).pose(i).scale; }
void setPartScale(Component& c, std::uint32_t i, Vec3 v) { asModel(c).setLocalScale(i, v); }
Vec3 partAngles(const Component& c, std::uint32_t i) { return asModel(c).pose(i).rotation.eulerAngles(); }
Quat partRotation(const Component& c, std::uint32_t i) { return asModel(c).pose(i).rotation; }
void setPartRotation(Component& c, std::uint32_t i, Quat q) { asModel(c).setLocalRotation(i, q); }

// The transform is core's and the model renderer the renderers'; their properties are
// registered here, where curves are.
[[maybe_unused]] const bool placementProperties = [] {
  const TypeInfo& t = Transform::staticType();
  const TypeInfo& m = ModelRenderer::staticType();
  static constexpr const char* kAxis[3] = {".x", ".y", ".z"};
  for (int i = 0; i < 3; ++i) {
    AnimatedProperties::addChannel(t, std::string("localPosition") + kAxis[i],
                                   kVectorGroup<transformPosition, setTransformPosition>, i);
    AnimatedProperties::addChannel(t, std::string("localScale") + kAxis[i],
                                   kVectorGroup<transformScale, setTransformScale>, i);
    AnimatedProperties::addChannel(t, std::string("localEulerAngles") + kAxis[i],
                                   kEulerGroup<transformAngles, transformRotation, setTransformRotation>, i);
    AnimatedProperties::addPartChannel(m, std::string("localPosition") + kAxis[i],
                                       kVectorGroup<partPosition, setPartPosition>, i);
    AnimatedProperties::addPartChannel(m, std::string("localScale") + kAxis[i], kVectorGroup<partScale, setPartScale>,
                                       i);
    AnimatedProperties::addPartChannel(m, std::string("localEulerAngles") + kAxis[i],
                                       kEulerGroup<partAngles, partRotation, setPartRotation>, i);
  }
  AnimatedProperties::addParts(m, [](const Component& c, std::string_view path) { return asModel(c).findPart(path); });
  return true;
}();

}  // namespace

void AnimatedProperties::add(const TypeInfo& type, std::string_view property, PropertySetter set) {
  put(table(), type, property, AnimatedProperty{set, nullptr, 0});
}

void AnimatedProperties::addChannel(const TypeInfo& type, std::string_view property, const PropertyGroup& group,
                                    int channel) {
  putChannel(table(), type, property, group, channel);
}

AnimatedProperty AnimatedProperties::resolve(const TypeInfo& type, std::string_view property) {
  return look(table(), type, property);
}

void AnimatedProperties::addParts(const TypeInfo& type, PartFinder find) {
  auto& f = finders();
  if (f.size() <= type.index) f.resize(type.index + 1, nullptr);
  f[type.index] = find;
}

AnimatedProperties::PartFinder AnimatedProperties::partsOf(const TypeInfo& type) {
  const auto& f = finders();
  for (const TypeInfo* ty = &type; ty; ty = ty->base)
    if (ty->index < f.size() && f[ty->index]) return f[ty->index];
  return nullptr;
}

void AnimatedProperties::addPartChannel(const TypeInfo& type, std::string_view property, const PropertyGroup& group,
                                        int channel) {
  putChannel(partTable(), type, property, group, channel);
}

AnimatedProperty AnimatedProperties::resolvePart(const TypeInfo& type, std::string_view property) {
  return look(partTable(), type, property);
}

}  // namespace sv
