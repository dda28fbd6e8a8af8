#pragma once
// Scene and template files: the level designer's JSON, turned into objects.
//
//   { "objects": [ <object>, ... ] }                       content/scenes/NAME.json
//   <object>                                                content/templates/NAME.json
//
//   <object> = { "name": "Lion", "tag": "Enemy", "active": true,
//                "position": [x, y, z], "rotation": [x, y, z] (Euler degrees), "scale": [x, y, z],
//                "components": [ { "type": "Enemy2", "enabled": true, "<field>": <value>, ... } ],
//                "children": [ <object>, ... ] }
//            | { "template": "Car", <any key above, added to or overriding the template's root>,
//                "overrides": [ { "path": "Body/Wheel", "type": "Renderer", "<field>": <value> } ] }
//
// Placement is local to the parent. References to objects, transforms and components are
// paths from a top-level object of the same file ("Car1/Entrance"); templates are named.
// Any error names the file, the place in it and what was expected, and nothing of a
// failed file stays in the world.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "platform/core/Scenes.hpp"
#include "platform/core/System.hpp"
#include "platform/core/Template.hpp"

namespace sv {

class Content;
class World;
class GameObject;
class Transform;

// A parsed file: its JSON and where it came from (for messages).
struct SceneDocument {
  std::string file;
  nlohmann::json json;
  // What fields parse from values of this document, kept with it and shared by every
  // object built from it (see FieldContext::parsedOnce); a copy starts empty, since its
  // values live elsewhere.
  struct ParsedOnce {
    ParsedOnce() = default;
    ParsedOnce(const ParsedOnce&) {}
    ParsedOnce& operator=(const ParsedOnce&) { return values.clear(), *this; }
    std::unordered_map<const nlohmann::json*, std::shared_ptr<const void>> values;
  };
  mutable ParsedOnce parsed;
  // Parses text; nullopt with "file: line L, column C: ..." on a syntax error.
  static std::optional<SceneDocument> parse(std::string file, std::string_view text, std::string& error);
  static std::optional<SceneDocument> load(const std::filesystem::path& path, std::string& error);
};

// A template given by a file.
class FileTemplate final : public ObjectTemplate {
 public:
  FileTemplate(std::string name, SceneDocument doc) : name_(std::move(name)), doc_(std::move(doc)) {}
  const std::string& name() const override { return name_; }
  GameObject* build(World& world, Transform* parent) const override;
  // The same, with the reason for a failure instead of a log line.
  GameObject* build(World& world, Transform* parent, std::string& error) const;

 private:
  std::string name_;
  SceneDocument doc_;
};

// A scene given by a file.
class FileScene final : public SceneSource {
 public:
  explicit FileScene(SceneDocument doc) : doc_(std::move(doc)) {}
  bool build(World& world, std::string& error) const override;

 private:
  SceneDocument doc_;
};

// The world's scenes and templates by name: registered by code, else read through the
// world's content source (scenes/NAME.json, templates/NAME.json). Made on first use, when
// it becomes the world's scene loader.
class SceneFiles final : public System {
 public:
  explicit SceneFiles(World& world);

  // Content::defaultRoot().
  static std::filesystem::path defaultContentDir();
  // The world's content folder, for every asset kind; changing it forgets what was read.
  void setContentDir(std::filesystem::path dir);
  const std::filesystem::path& contentDir() const;

  // The template of this name (registered, else content/templates/NAME.json), cached.
  TemplateRef findTemplate(const std::string& name, std::string& error);
  void addTemplate(TemplateRef tpl);

  // content/scenes/NAME.json as a scene source.
  std::shared_ptr<const SceneSource> loadScene(const std::string& name, std::string& error) const;

 private:
  // `missing`: no file of that name (rather than a file that does not parse).
  std::optional<SceneDocument> read(std::string_view folder, const std::string& name, bool& missing,
                                    std::string& error) const;

  Content& content_;
  std::map<std::string, TemplateRef, std::less<>> templates_;
};

// Builds the objects of a document's "objects" array into the world (inside a build
// scope); false with a message when anything in it is wrong.
bool buildObjects(World& world, const SceneDocument& doc, std::string& error);

}  // namespace sv
