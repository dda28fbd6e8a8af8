#pragma once
// Animation clips: a named stretch of time with a wrap mode. A clip may carry curves that
// drive animatable properties of components on the animated object or on objects below it
// (a text's alpha, a transform's local position or rotation, a leg's swing), which is how a
// model made of parts moves and what the game itself sees change when a clip fades
// something out.
//
// JSON form (designer fields and content):
//   { "name": "walk", "length": 1.0, "wrap": "Loop",
//     "curves": [ { "component": "TextMesh", "property": "color.a", "keys": [[0, 1], [1, 0]] },
//                 { "path": "LegFL", "component": "Transform", "property": "localEulerAngles.x",
//                   "keys": [[0, -25], [0.5, 25], [1, -25]] } ] }
// "wrap" defaults to "Once", "curves" to none and a curve's "path" to the animated object
// itself; a bare string names a clip of the content source (clips/<name>.json, or one
// registered by code).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Fields.hpp"

namespace sv {

// Once: stops at its end. Loop: starts again. Clamp: holds its last frame and keeps playing.
enum class WrapMode : std::uint8_t { Once, Loop, Clamp };

struct CurveKey {
  float time = 0.f;  // seconds into the clip
  float value = 0.f;
};

// One animated property: linear between keys, held before the first and after the last.
struct AnimationCurve {
  std::string component;  // component type name on the animated object, "TextMesh"
  std::string property;   // a property registered with AnimatedProperties, "color.a"
  std::vector<CurveKey> keys;  // sorted by time
  // The driven object below the animated one, by names joined with '/' ("Neck/Head");
  // empty for the animated object itself.
  std::string path;

  float evaluate(float time) const;
};

class AnimationClip;
using ClipRef = std::shared_ptr<const AnimationClip>;

class AnimationClip {
 public:
  AnimationClip() = default;
  // A negative or non-finite length becomes 0.
  AnimationClip(std::string name, float length, WrapMode wrap = WrapMode::Once);

  const std::string& name() const { return name_; }
  // Seconds, never negative.
  float length() const { return length_; }
  WrapMode wrap() const { return wrap_; }
  const std::vector<AnimationCurve>& curves() const { return curves_; }
  // Keys are sorted by time here, so callers may give them in any order.
  AnimationClip& addCurve(std::string component, std::string property, std::vector<CurveKey> keys);
  // The same for a curve that may target an object below the animated one.
  AnimationClip& addCurve(AnimationCurve curve);

  // ---- as an asset kind of the content source (see Content.hpp)
  static constexpr const char* kKind = "animation clip";
  static constexpr const char* kFolder = "clips";
  static constexpr const char* kExtension = ".json";
  static ClipRef fromFile(Content& content, std::string name, std::string_view bytes, std::string& why);

  // JSON as described at the top of this file; a bare name is looked up in `content` (none
  // can be named without one); false with a reason.
  static bool fromJson(const Json& in, AnimationClip& out, std::string& why, Content* content = nullptr);
  Json toJson() const;

 private:
  std::string name_;
  float length_ = 0.f;
  WrapMode wrap_ = WrapMode::Once;
  std::vector<AnimationCurve> curves_;
};

}  // namespace sv

SV_ENUM_NAMES(sv::WrapMode, "Once", "Loop", "Clamp");

namespace sv {

template <>
struct FieldTraits<AnimationClip> {
  static constexpr const char* kind = "clip";
  static void read(const AnimationClip& c, Json& out) { out = c.toJson(); }
  static bool write(AnimationClip& c, const Json& in, FieldContext& ctx, std::string& why) {
    return AnimationClip::fromJson(in, c, why, ctx.content());
  }
};

// A clip held by reference: every object built from the same place of a loaded file (each
// instance of a template) shares one parsed clip, and a named clip is the content source's.
template <>
struct FieldTraits<ClipRef> {
  static constexpr const char* kind = "clip";
  static void read(const ClipRef& c, Json& out) { out = c ? c->toJson() : Json(nullptr); }
  static bool write(ClipRef& c, const Json& in, FieldContext& ctx, std::string& why);
};

}  // namespace sv
