#pragma once
// Designer fields: how each kind of field a component declares is read from and written to
// JSON. One declaration per field (in the class's describe) drives scene loading, defaults
// (the member's own initialiser) and the state dump.
//
// JSON forms: numbers, bools and strings as themselves; enums by name; vectors as [x, y, z];
// rotations as Euler angles [x, y, z] in degrees; colours as [r, g, b] or [r, g, b, a]
// (0..1) or "#rrggbb" / "#rrggbbaa"; arrays as arrays; references to objects, transforms
// and components as the path of the object ("Root/Child") in the same file (null for
// none); templates, clips and materials by name.
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Content.hpp"
#include "platform/core/EnumNames.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Template.hpp"
#include "platform/math/Color.hpp"
#include "platform/math/Quat.hpp"
#include "platform/math/Vector.hpp"

namespace sv {

using Json = nlohmann::json;
class GameObject;
class Component;

// What a field needs from whoever loads it: objects by path, templates and assets by name.
class FieldContext {
 public:
  virtual ~FieldContext() = default;
  // The object a reference names, or nullptr with a reason.
  virtual GameObject* resolveObject(std::string_view path, std::string& why) = 0;
  // The object template of this name, or nullptr with a reason.
  virtual TemplateRef resolveTemplate(std::string_view name, std::string& why) = 0;
  // Where assets named by fields are found; nullptr where no asset can be named.
  virtual Content* content() { return nullptr; }
  // A slot for what is parsed from this JSON value, kept as long as the file it belongs to,
  // so that every object built from one place of a file (each instance of a template)
  // shares one parse; nullptr when the loader keeps none.
  virtual std::shared_ptr<const void>* parsedOnce(const Json& /*value*/) { return nullptr; }
  // Set by a writer whose reason is a whole sentence ("no object at ...") rather than what
  // was expected ("a number"), so the loader words its message accordingly.
  bool reasonIsSentence = false;
};

template <class T, class = void>
struct FieldTraits;  // specialise for a new kind of field

namespace detail {
inline std::string jsonTypeName(const Json& j) { return j.type_name(); }
bool readFloats(const Json& in, float* out, int minCount, int maxCount, std::string& why);
bool readColor(const Json& in, Color& out, std::string& why);
}  // namespace detail

template <>
struct FieldTraits<bool> {
  static constexpr const char* kind = "bool";
  static void read(const bool& v, Json& out) { out = v; }
  static bool write(bool& v, const Json& in, FieldContext&, std::string& why) {
    if (!in.is_boolean()) return why = "a bool (true or false)", false;
    v = in.get<bool>();
    return true;
  }
};

template <class I>
struct FieldTraits<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
  static constexpr const char* kind = "int";
  static void read(const I& v, Json& out) { out = v; }
  static bool write(I& v, const Json& in, FieldContext&, std::string& why) {
    // 3.0 is accepted as 3; 3.5 is not a whole number.
    if (in.is_number_integer()) {
      auto x = in.get<std::int64_t>();
      if (x < static_cast<std::int64_t>(std::numeric_limits<I>::min()) ||
          (x > 0 && static_cast<std::uint64_t>(x) > static_cast<std::uint64_t>(std::numeric_limits<I>::max())))
        return why = "a whole number in range", false;
      v = static_cast<I>(x);
      return true;
    }
    if (in.is_number_float()) {
      double d = in.get<double>();
      // max() + 1 is a power of two, exact as a double even where max() itself is not (64 bits:
      // max() rounds up to 2^63, which does not fit), so the upper test is "below it".
      if (std::isfinite(d) && d == std::floor(d) && d >= static_cast<double>(std::numeric_limits<I>::min()) &&
          d < static_cast<double>(std::numeric_limits<I>::max() / 2 + 1) * 2.0) {
        v = static_cast<I>(d);
        return true;
      }
    }
    return why = "a whole number", false;
  }
};

template <class F>
struct FieldTraits<F, std::enable_if_t<std::is_floating_point_v<F>>> {
  static constexpr const char* kind = "float";
  static void read(const F& v, Json& out) { out = v; }
  static bool write(F& v, const Json& in, FieldContext&, std::string& why) {
    if (!in.is_number()) return why = "a number", false;
    double d = in.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<F>::max()))
      return why = "a finite number", false;
    v = static_cast<F>(d);
    return true;
  }
};

template <>
struct FieldTraits<std::string> {
  static constexpr const char* kind = "string";
  static void read(const std::string& v, Json& out) { out = v; }
  static bool write(std::string& v, const Json& in, FieldContext&, std::string& why) {
    if (!in.is_string()) return why = "a string", false;
    v = in.get<std::string>();
    return true;
  }
};

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
  static constexpr const char* kind = "enum";
  static void read(const E& v, Json& out) {
    auto i = static_cast<std::size_t>(v);
    out = i < EnumNames<E>::names.size() ? Json(std::string(EnumNames<E>::names[i])) : Json(static_cast<int>(i));
  }
  static bool write(E& v, const Json& in, FieldContext&, std::string& why) {
    if (in.is_string()) {
      auto s = in.get<std::string>();
      for (std::size_t i = 0; i < EnumNames<E>::names.size(); ++i)
        if (EnumNames<E>::names[i] == s) {
          v = static_cast<E>(i);
          return true;
        }
    }
    why = "one of";
    for (std::size_t i = 0; i < EnumNames<E>::names.size(); ++i)
      why += (i ? ", \"" : " \"") + std::string(EnumNames<E>::names[i]) + "\"";
    return false;
  }
};

template <>
struct FieldTraits<Vec2> {
  static constexpr const char* kind = "vector2";
  static void read(const Vec2& v, Json& out) { out = Json::array({v.x, v.y}); }
  static bool write(Vec2& v, const Json& in, FieldContext&, std::string& why) {
    float f[2];
    if (!detail::readFloats(in, f, 2, 2, why)) return false;
    v = {f[0], f[1]};
    return true;
  }
};

template <>
struct FieldTraits<Vec3> {
  static constexpr const char* kind = "vector3";
  static void read(const Vec3& v, Json& out) { out = Json::array({v.x, v.y, v.z}); }
  static bool write(Vec3& v, const Json& in, FieldContext&, std::string& why) {
    float f[3];
    if (!detail::readFloats(in, f, 3, 3, why)) return false;
    v = {f[0], f[1], f[2]};
    return true;
  }
};

template <>
struct FieldTraits<Quat> {
  static constexpr const char* kind = "rotation";
  static void read(const Quat& q, Json& out) {
    Vec3 e = q.eulerAngles();
    out = Json::array({e.x, e.y, e.z});
  }
  static bool write(Quat& q, const Json& in, FieldContext&, std::string& why) {
    float f[3];
    if (!detail::readFloats(in, f, 3, 3, why)) return why = "Euler angles [x, y, z] in degrees", false;
    q = Quat::euler({f[0], f[1], f[2]});
    return true;
  }
};

template <>
struct FieldTraits<Color> {
  static constexpr const char* kind = "colour";
  static void read(const Color& c, Json& out) { out = Json::array({c.r, c.g, c.b, c.a}); }
  static bool write(Color& c, const Json& in, FieldContext&, std::string& why) { return detail::readColor(in, c, why); }
};

// Object references; an empty reference is null.
template <class T>
struct FieldTraits<Ref<T>> {
  static constexpr const char* kind = "reference";
  static void read(const Ref<T>& r, Json& out);
  static bool write(Ref<T>& r, const Json& in, FieldContext& ctx, std::string& why);
};

template <>
struct FieldTraits<TemplateRef> {
  static constexpr const char* kind = "template";
  static void read(const TemplateRef& t, Json& out) { out = t ? Json(t->name()) : Json(nullptr); }
  static bool write(TemplateRef& t, const Json& in, FieldContext& ctx, std::string& why) {
    if (in.is_null()) return t = nullptr, true;
    if (!in.is_string()) return why = "a template name", false;
    t = ctx.resolveTemplate(in.get<std::string>(), why);
    return t != nullptr;
  }
};

// Assets by name (materials, textures, sounds, meshes, clips), found through the loader's
// content source; the asset kind declares what Content.hpp asks for and has a name().
template <class A>
struct FieldTraits<std::shared_ptr<A>, std::void_t<decltype(A::kFolder)>> {
  static constexpr const char* kind = "asset";
  static void read(const std::shared_ptr<A>& a, Json& out) { out = a ? Json(std::string(a->name())) : Json(nullptr); }
  static bool write(std::shared_ptr<A>& a, const Json& in, FieldContext& ctx, std::string& why) {
    if (in.is_null()) return a = nullptr, true;
    if (!in.is_string()) return why = "a name", false;
    Content* content = ctx.content();
    if (!content) return why = std::string("no ") + A::kKind + " here (nothing to find assets in)", false;
    auto found = content->template find<A>(in.get<std::string>(), why);
    if (!found) return false;
    a = std::move(found);
    return true;
  }
};

template <class T>
struct FieldTraits<std::vector<T>> {
  static constexpr const char* kind = "array";
  static void read(const std::vector<T>& v, Json& out) {
    out = Json::array();
    for (const T& e : v) {
      Json j;
      FieldTraits<T>::read(e, j);
      out.push_back(std::move(j));
    }
  }
  static bool write(std::vector<T>& v, const Json& in, FieldContext& ctx, std::string& why) {
    if (!in.is_array()) return why = std::string("an array of ") + FieldTraits<T>::kind, false;
    std::vector<T> out(in.size());
    for (std::size_t i = 0; i < in.size(); ++i)
      if (!FieldTraits<T>::write(out[i], in[i], ctx, why)) {
        why = "[" + std::to_string(i) + "]: " + why;
        return false;
      }
    v = std::move(out);
    return true;
  }
};

// std::vector<bool> hands out proxies, not bool&, so it gets its own reader and writer.
template <>
struct FieldTraits<std::vector<bool>> {
  static constexpr const char* kind = "array";
  static void read(const std::vector<bool>& v, Json& out) {
    out = Json::array();
    for (bool e : v) out.push_back(e);
  }
  static bool write(std::vector<bool>& v, const Json& in, FieldContext& ctx, std::string& why) {
    if (!in.is_array()) return why = "an array of bool", false;
    std::vector<bool> out(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
      bool e = false;
      if (!FieldTraits<bool>::write(e, in[i], ctx, why)) return why = "[" + std::to_string(i) + "]: " + why, false;
      out[i] = e;
    }
    v = std::move(out);
    return true;
  }
};

}  // namespace sv
