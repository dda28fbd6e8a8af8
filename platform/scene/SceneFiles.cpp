#include "platform/scene/SceneFiles.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/core/Fields.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/World.hpp"

namespace sv {

namespace {

using nlohmann::json;

// Names become file names: keep them to plain words so that a name from a script or a
// file can never reach outside the content folder.
const char* kObjectKeys[] = {"name", "tag", "active", "position", "rotation", "scale", "components", "children",
                             "template", "overrides"};

// One pass builds every object and component of a file (so that references can point
// forward), the second writes the designer fields.
class Builder final : public FieldContext {
 public:
  Builder(World& world, const SceneDocument& doc, int depth)
      : world_(world), file_(doc.file), depth_(depth), parsed_(doc.parsed) {}

  GameObject* object(const json& j, Transform* parent, const std::string& place) {
    if (!j.is_object()) return fail(place, "expected an object, got " + std::string(j.type_name()));
    for (auto& [key, value] : j.items()) {
      bool known = false;
      for (const char* k : kObjectKeys) known |= key == k;
      if (!known)
        return fail(place, "unknown key \"" + key +
                               "\" (an object has name, tag, active, position, rotation, scale, components, "
                               "children, template, overrides)");
    }
    GameObject* o = nullptr;
    if (auto t = j.find("template"); t != j.end()) {
      if (!t->is_string()) return fail(place + ".template", "expected a template name, got " + std::string(t->type_name()));
      if (depth_ > 16) return fail(place + ".template", "templates nest too deep (does one include itself?)");
      std::string why;
      TemplateRef tpl = world_.service<SceneFiles>().findTemplate(t->get<std::string>(), why);
      if (!tpl) return fail(place + ".template", why);
      if (auto* ft = dynamic_cast<const FileTemplate*>(tpl.get()))
        o = ft->build(world_, parent, why);
      else
        o = tpl->build(world_, parent);
      if (!o) return fail(place + ".template", "\"" + tpl->name() + "\": " + (why.empty() ? "failed to build" : why));
    } else {
      o = world_.createObject("GameObject", parent);
    }
    // The file's top-level objects are where reference paths start (a template's root
    // counts as one even though it is made under a parent).
    if (nesting_ == 0) roots_.push_back(o);
    if (!placement(*o, j, place)) return nullptr;

    if (auto c = j.find("components"); c != j.end()) {
      if (!c->is_array()) return fail(place + ".components", "expected an array of components");
      for (std::size_t i = 0; i < c->size(); ++i)
        if (!component(*o, (*c)[i], place + ".components[" + std::to_string(i) + "]")) return nullptr;
    }
    if (auto c = j.find("children"); c != j.end()) {
      if (!c->is_array()) return fail(place + ".children", "expected an array of objects");
      ++nesting_;
      for (std::size_t i = 0; i < c->size(); ++i)
        if (!object((*c)[i], &o->transform(), place + ".children[" + std::to_string(i) + "]")) return --nesting_, nullptr;
      --nesting_;
    }
    if (auto c = j.find("overrides"); c != j.end()) {
      if (!j.contains("template")) return fail(place + ".overrides", "overrides apply to a template's objects only");
      if (!c->is_array()) return fail(place + ".overrides", "expected an array");
      for (std::size_t i = 0; i < c->size(); ++i)
        if (!override_(*o, (*c)[i], place + ".overrides[" + std::to_string(i) + "]")) return nullptr;
    }
    return o;
  }

  // Second pass.
  bool writeFields() {
    for (const Pending& p : pending_) {
      const TypeInfo& type = p.component->type();
      for (auto& [key, value] : p.entry->items()) {
        if (key == "type" || key == "path" || (key == "enabled" && !type.field("enabled"))) continue;
        const FieldInfo* f = type.field(key);
        std::string why;
        reasonIsSentence = false;
        if (!f->write(p.component, value, *this, why)) {
          std::string at = p.place + "." + key;
          if (reasonIsSentence) return fail(at, why), false;
          return fail(at, "expected " + why + ", got " + describe(value)), false;
        }
      }
    }
    return true;
  }

  // Removes everything this builder made (after a failure).
  void discard() {
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) world_.destroyImmediate(*it);
    roots_.clear();
  }

  const std::vector<GameObject*>& roots() const { return roots_; }
  const std::string& error() const { return error_; }

  GameObject* resolveObject(std::string_view path, std::string& why) override {
    std::size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (GameObject* r : roots_) {
      if (r->name() != first) continue;
      if (slash == std::string_view::npos) return r;
      if (Transform* t = r->transform().find(path.substr(slash + 1))) return &t->gameObject();
    }
    reasonIsSentence = true;
    why = "no object at \"" + std::string(path) + "\" in this file";
    return nullptr;
  }

  TemplateRef resolveTemplate(std::string_view name, std::string& why) override {
    TemplateRef t = world_.service<SceneFiles>().findTemplate(std::string(name), why);
    if (!t) reasonIsSentence = true;
    return t;
  }
  Content* content() override { return &world_.content(); }
  std::shared_ptr<const void>* parsedOnce(const json& value) override { return &parsed_.values[&value]; }

 private:
  struct Pending {
    Component* component;
    const json* entry;
    std::string place;
  };

  static std::string describe(const json& v) {
    std::string s = v.type_name();
    if (v.is_primitive()) {
      std::string text = v.dump();
      if (text.size() <= 40) s += " " + text;
    }
    return s;
  }

  std::nullptr_t fail(const std::string& place, const std::string& what) {
    if (error_.empty()) error_ = file_ + ": " + place + ": " + what;
    return nullptr;
  }

  bool placement(GameObject& o, const json& j, const std::string& place) {
    if (auto n = j.find("name"); n != j.end()) {
      if (!n->is_string()) return fail(place + ".name", "expected a string, got " + describe(*n)), false;
      o.setName(n->get<std::string>());
    }
    if (auto t = j.find("tag"); t != j.end()) {
      if (!t->is_string()) return fail(place + ".tag", "expected a string, got " + describe(*t)), false;
      o.setTag(t->get<std::string>());
    }
    std::string why;
    Transform& tr = o.transform();
    if (auto p = j.find("position"); p != j.end()) {
      Vec3 v;
      if (!FieldTraits<Vec3>::write(v, *p, *this, why)) return fail(place + ".position", "expected " + why), false;
      tr.setLocalPosition(v);
    }
    if (auto r = j.find("rotation"); r != j.end()) {
      Quat q;
      if (!FieldTraits<Quat>::write(q, *r, *this, why)) return fail(place + ".rotation", "expected " + why), false;
      tr.setLocalRotation(q);
    }
    if (auto s = j.find("scale"); s != j.end()) {
      Vec3 v;
      if (!FieldTraits<Vec3>::write(v, *s, *this, why)) return fail(place + ".scale", "expected " + why), false;
      tr.setLocalScale(v);
    }
    if (auto a = j.find("active"); a != j.end()) {
      if (!a->is_boolean()) return fail(place + ".active", "expected true or false, got " + describe(*a)), false;
      o.setActive(a->get<bool>());
    }
    return true;
  }

  // Checks the keys of a component entry against its type's fields.
  bool checkKeys(const TypeInfo& type, const json& j, const std::string& place, bool isOverride) {
    for (auto& [key, value] : j.items()) {
      if (key == "type" || (isOverride && key == "path")) continue;
      if (key == "enabled" && !type.field("enabled")) {
        if (!type.isBehaviour) return fail(place + ".enabled", type.name + " has no enabled flag"), false;
        if (!value.is_boolean()) return fail(place + ".enabled", "expected true or false, got " + describe(value)), false;
        continue;
      }
      const FieldInfo* field = type.field(key);
      if (field && !field->designer)
        return fail(place + "." + key, type.name + "." + key +
                                           " is the component's own state, which a scene or template cannot set"),
               false;
      if (!field) {
        std::string known;
        for (auto& f : type.fields)
          if (f.designer) known += (known.empty() ? "" : ", ") + f.name;
        return fail(place + "." + key, type.name + " has no field \"" + key + "\"" +
                                           (known.empty() ? " (it has none)" : " (it has " + known + ")")),
               false;
      }
    }
    return true;
  }

  void applyEnabled(Component& c, const json& j) {
    if (!c.type().isBehaviour || c.type().field("enabled")) return;
    if (auto e = j.find("enabled"); e != j.end()) static_cast<Behaviour&>(c).setEnabled(e->get<bool>());
  }

  const TypeInfo* typeOf(const json& j, const std::string& place) {
    auto t = j.find("type");
    if (t == j.end() || !t->is_string()) return fail(place + ".type", "expected the name of a component type");
    const TypeInfo* type = TypeRegistry::find(t->get<std::string>());
    if (!type) return fail(place + ".type", "unknown component type \"" + t->get<std::string>() + "\"");
    return type;
  }

  bool component(GameObject& o, const json& j, const std::string& place) {
    if (!j.is_object()) return fail(place, "expected an object with a \"type\""), false;
    const TypeInfo* type = typeOf(j, place);
    if (!type) return false;
    if (type->isAbstract()) return fail(place + ".type", type->name + " is abstract; name a concrete type"), false;
    if (type == &Transform::staticType())
      return fail(place + ".type", "every object has its transform; use position, rotation and scale"), false;
    if (!checkKeys(*type, j, place, false)) return false;
    Component* c = o.addComponent(*type);
    if (!c) return fail(place + ".type", "cannot add " + type->name), false;
    applyEnabled(*c, j);
    pending_.push_back({c, &j, place});
    return true;
  }

  bool override_(GameObject& root, const json& j, const std::string& place) {
    if (!j.is_object()) return fail(place, "expected an object with a \"type\""), false;
    GameObject* target = &root;
    if (auto p = j.find("path"); p != j.end()) {
      if (!p->is_string()) return fail(place + ".path", "expected a path inside the template"), false;
      std::string path = p->get<std::string>();
      if (!path.empty()) {
        Transform* t = root.transform().find(path);
        if (!t) return fail(place + ".path", "the template has no object at \"" + path + "\""), false;
        target = &t->gameObject();
      }
    }
    const TypeInfo* type = typeOf(j, place);
    if (!type) return false;
    Component* c = target->getComponent(*type);
    if (!c) return fail(place + ".type", World::pathOf(*target) + " has no " + type->name), false;
    if (!checkKeys(c->type(), j, place, true)) return false;
    applyEnabled(*c, j);
    pending_.push_back({c, &j, place});
    return true;
  }

  World& world_;
  const std::string& file_;
  int depth_;
  SceneDocument::ParsedOnce& parsed_;
  int nesting_ = 0;
  std::vector<GameObject*> roots_;
  std::vector<Pending> pending_;
  std::string error_;
};

thread_local int templateDepth = 0;

}  // namespace

std::optional<SceneDocument> SceneDocument::parse(std::string file, std::string_view text, std::string& error) {
  SceneDocument doc;
  doc.file = std::move(file);
  try {
    doc.json = nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::parse_error& e) {
    // Turn the byte offset into a line and column a designer can find.
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i + 1 < e.byte && i < text.size(); ++i) {
      if (text[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    std::string what = e.what();
    if (auto p = what.find("syntax error"); p != std::string::npos) what = what.substr(p);
    error = doc.file + ": line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what;
    return std::nullopt;
  }
  return doc;
}

std::optional<SceneDocument> SceneDocument::load(const std::filesystem::path& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path.string() + ": cannot be read";
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return parse(path.string(), text.str(), error);
}

bool buildObjects(World& world, const SceneDocument& doc, std::string& error) {
  const auto& j = doc.json;
  if (j.is_object())
    for (auto& [key, value] : j.items())
      if (key != "objects") {
        error = doc.file + ": unknown key \"" + key + "\" (a scene has objects)";
        return false;
      }
  if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array()) {
    error = doc.file + ": expected { \"objects\": [ ... ] }";
    return false;
  }
  world.beginBuild();
  Builder b(world, doc, templateDepth);
  bool ok = true;
  const auto& objects = j["objects"];
  for (std::size_t i = 0; ok && i < objects.size(); ++i)
    ok = b.object(objects[i], nullptr, "objects[" + std::to_string(i) + "]") != nullptr;
  ok = ok && b.writeFields();
  if (!ok) {
    error = b.error();
    b.discard();
  }
  world.endBuild();
  return ok;
}

GameObject* FileTemplate::build(World& world, Transform* parent, std::string& error) const {
  world.beginBuild();
  ++templateDepth;
  Builder b(world, doc_, templateDepth);
  GameObject* root = b.object(doc_.json, parent, "template");
  bool ok = root && b.writeFields();
  --templateDepth;
  if (!ok) {
    error = b.error();
    b.discard();
    root = nullptr;
  }
  world.endBuild();
  return root;
}

GameObject* FileTemplate::build(World& world, Transform* parent) const {
  std::string error;
  GameObject* root = build(world, parent, error);
  if (!root) Log::write(LogLevel::Error, "scene", error);
  return root;
}

bool FileScene::build(World& world, std::string& error) const { return buildObjects(world, doc_, error); }

SceneFiles::SceneFiles(World& world) : content_(world.content()) {
  world.scenes().setLoader([this](const std::string& name, std::string& error) { return loadScene(name, error); });
}

std::filesystem::path SceneFiles::defaultContentDir() { return Content::defaultRoot(); }

void SceneFiles::setContentDir(std::filesystem::path dir) {
  content_.setRoot(std::move(dir));
  templates_.clear();
}

const std::filesystem::path& SceneFiles::contentDir() const { return content_.root(); }

std::optional<SceneDocument> SceneFiles::read(std::string_view folder, const std::string& name, bool& missing,
                                              std::string& error) const {
  std::string text;
  missing = !content_.read(folder, name, ".json", text, error);
  if (missing) return std::nullopt;
  return SceneDocument::parse(content_.pathOf(folder, name, ".json").string(), text, error);
}

void SceneFiles::addTemplate(TemplateRef tpl) {
  if (tpl) templates_[tpl->name()] = std::move(tpl);
}

TemplateRef SceneFiles::findTemplate(const std::string& name, std::string& error) {
  if (auto it = templates_.find(name); it != templates_.end()) return it->second;
  if (!Content::validName(name)) {
    error = "\"" + name + "\" is not a template name (letters, digits, _ - . and spaces, folders separated by /)";
    return nullptr;
  }
  bool missing = false;
  auto doc = read("templates", name, missing, error);
  if (!doc) {
    if (missing) error = "no template named \"" + name + "\" (" + error + ")";
    return nullptr;
  }
  auto tpl = std::make_shared<FileTemplate>(name, std::move(*doc));
  templates_[name] = tpl;
  return tpl;
}

std::shared_ptr<const SceneSource> SceneFiles::loadScene(const std::string& name, std::string& error) const {
  if (!Content::validName(name, false)) {
    error = "\"" + name + "\" is not a scene name (letters, digits, _ - . and spaces)";
    return nullptr;
  }
  bool missing = false;
  auto doc = read("scenes", name, missing, error);
  if (!doc) {
    if (missing) error = "no scene named \"" + name + "\" (" + error + ")";
    return nullptr;
  }
  return std::make_shared<FileScene>(std::move(*doc));
}

}  // namespace sv
