#pragma once
// Materials: how a renderer looks. A material has a name, a main colour (the "_Color"
// property), an optional texture, an emission colour ("_EmissionColor", added unlit) and
// further named colour and number properties for the backend.
//
// Materials are shared: every renderer given the same material draws it, and a change to it
// shows on all of them. Renderer::material() gives a renderer its own copy (an instance)
// instead; see Renderer.hpp. Named materials come from the world's content source: registered
// by code, else read from materials/<name>.json:
//
//   { "color": [r, g, b, a], "texture": "name", "emission": [r, g, b], "unlit": false,
//     "colors": { "_SpecColor": [r, g, b] }, "floats": { "_Glossiness": 0.5 } }
//
// Every key is optional; a colour takes the forms of designer colours ([r, g, b],
// [r, g, b, a] or "#rrggbb").
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Name.hpp"
#include "platform/math/Color.hpp"
#include "platform/render/Texture.hpp"

namespace sv {

class Content;
class Material;
using MaterialRef = std::shared_ptr<Material>;

class Material {
 public:
  explicit Material(std::string name = "Default", Color color = Color::white());

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  // The main colour, "_Color".
  Color color() const { return color_; }
  void setColor(Color c) { color_ = c; }
  // Named colour properties; "_Color" is the main colour, "_EmissionColor" the emission.
  // Reading one the material does not have gives `fallback`.
  Color getColor(std::string_view property, Color fallback = Color::clear()) const;
  void setColor(std::string_view property, Color c);
  bool hasProperty(std::string_view property) const;
  float getFloat(std::string_view property, float fallback = 0.f) const;
  void setFloat(std::string_view property, float v);

  Color emission() const { return emission_; }
  void setEmission(Color c) { emission_ = c; }
  // The "_MainTex" picture; may be empty.
  const TextureRef& texture() const { return texture_; }
  void setTexture(TextureRef t) { texture_ = std::move(t); }
  // Drawn without lighting (glow sprites, lamp glass, markers).
  bool unlit() const { return unlit_; }
  void setUnlit(bool on) { unlit_ = on; }

  // A copy with every property, named "<name> (Instance)".
  MaterialRef instantiate() const;

  // ---- as an asset kind of the content source (see Content.hpp)
  static constexpr const char* kKind = "material";
  static constexpr const char* kFolder = "materials";
  static constexpr const char* kExtension = ".json";
  static MaterialRef fromFile(Content& content, std::string name, std::string_view bytes, std::string& why) {
    return parse(content, std::move(name), bytes, why);
  }
  // Parses a material file's JSON text, its texture found in `content`; nullptr with a reason.
  static MaterialRef parse(Content& content, std::string name, std::string_view jsonText, std::string& why);

 private:
  struct ColorProp {
    Name name;
    Color value;
  };
  struct FloatProp {
    Name name;
    float value;
  };

  std::string name_;
  Color color_;
  Color emission_{0.f, 0.f, 0.f, 0.f};
  TextureRef texture_;
  bool unlit_ = false;
  std::vector<ColorProp> colors_;  // other named colours
  std::vector<FloatProp> floats_;
};

}  // namespace sv
