/*
 * Turns JSON scene and template files into live objects and components. SceneDocument checks and
 * parses the text; a Builder then makes the objects in one pass and writes their fields in a
 * second, and buildAll puts both inside a build scope and undoes them on failure. A template met
 * on the way is fetched through SceneFiles and built by a Builder of its own under the current
 * parent, so building is recursive across documents, and two thread-local counters bound it.
 * Errors travel back as text.
 */
#include "platform/scene/SceneFiles.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/core/Fields.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Utf8.hpp"
#include "platform/core/World.hpp"

namespace sv {

namespace {

using nlohmann::json;

// Names become file names: keep them to plain words so that a name from a script or a
// file can never reach outside the content folder.
const char* kObjectKeys[] = {"name", "tag", "active", "position", "rotation", "scale", "components", "children",
                             "template", "overrides"};

// Objects nest at most this deep in one scene (children of children, the objects of templates
// in templates counted): the builder calls itself once per level.
constexpr int kMaxObjectDepth = 256;
// Shared by the Builders of a thread, because a template is built by a new Builder whose own
// nesting_ starts again at 0.
thread_local int objectDepth = 0;

// One pass builds every object and component of a file (so that references can point
// forward), the second writes the designer fields.
//
// Places in messages ("objects[0].children[2].components[1].speed") are found from the
// failing JSON value only when a message is written: a string per object would cost memory
// with the square of the nesting.
class Builder final : public FieldContext {
 public:
  // `rootName`: what the document's root is called in messages ("" for a scene, whose places
  // start at its "objects" key; "template" for a template, whose root is the object).
  Builder(World& world, const SceneDocument& doc, const char* rootName, int depth)
      : world_(world), doc_(doc), rootName_(rootName), depth_(depth), parsed_(doc.parsed) {}

  // Makes one object and, through itself, its children. The order matters: the template comes
  // first, then the file's own placement, components and children on top of it, and overrides
  // last, when the objects they point to exist. A null result means the failure has been recorded
  // by fail.
  GameObject* object(const json& j, Transform* parent) {
    // A guard object, so that the many early returns below also lower the count.
    struct Level {
      Level() { ++objectDepth; }
      ~Level() { --objectDepth; }
    } level;
    // The count includes this object, so level 256 is still built and level 257 is refused.
    if (objectDepth > kMaxObjectDepth)
      return fail(j, "", "objects nest deeper than " + std::to_string(kMaxObjectDepth) +
                             " levels (children of children, templates in templates counted)");
    if (!j.is_object()) return fail(j, "", "expected an object, got " + std::string(j.type_name()));
    // Runs before anything is created, so a misspelt key is reported instead of being silently
    // ignored.
    for (auto& [key, value] : j.items()) {
      bool known = false;
      for (const char* k : kObjectKeys) known |= key == k;
      if (!known)
        return fail(j, "", "unknown key \"" + key +
                               "\" (an object has name, tag, active, position, rotation, scale, components, "
                               "children, template, overrides)");
    }
    GameObject* o = nullptr;
    if (auto t = j.find("template"); t != j.end()) {
      if (!t->is_string()) return fail(j, "template", "expected a template name, got " + std::string(t->type_name()));
      // A scene's Builder has depth 0 and the first template's has 1. A Builder at depth 16 may
      // still include a template, but that one, at 17, may not, which ends a template that
      // includes itself.
      if (depth_ > 16) return fail(j, "template", "templates nest too deep (does one include itself?)");
      std::string why;
      TemplateRef tpl = world_.service<SceneFiles>().findTemplate(t->get<std::string>(), why);
      if (!tpl) return fail(j, "template", why);
      // A FileTemplate can say why it failed; other templates only return null, and the message
      // then falls back to "failed to build". FileTemplate::build runs both of its passes before
      // returning, so the template's own fields are already written when this file's overrides
      // are.
      if (auto* ft = dynamic_cast<const FileTemplate*>(tpl.get()))
        o = ft->build(world_, parent, why);
      else
        o = tpl->build(world_, parent);
      if (!o) return fail(j, "template", "\"" + tpl->name() + "\": " + (why.empty() ? "failed to build" : why));
    } else {
      o = world_.createObject("GameObject", parent);
    }
    // The file's top-level objects are where reference paths start (a template's root
    // counts as one even though it is made under a parent).
    if (nesting_ == 0) roots_.push_back(o);
    if (!placement(*o, j)) return nullptr;

    if (auto c = j.find("components"); c != j.end()) {
      if (!c->is_array()) return fail(j, "components", "expected an array of components");
      for (const json& entry : *c)
        if (!component(*o, entry)) return nullptr;
    }
    if (auto c = j.find("children"); c != j.end()) {
      if (!c->is_array()) return fail(j, "children", "expected an array of objects");
      // While nesting_ is above 0, new objects are children and do not become starting points for
      // reference paths.
      ++nesting_;
      for (const json& child : *c)
        if (!object(child, &o->transform())) return --nesting_, nullptr;
      --nesting_;
    }
    if (auto c = j.find("overrides"); c != j.end()) {
      if (!j.contains("template")) return fail(j, "overrides", "overrides apply to a template's objects only");
      if (!c->is_array()) return fail(j, "overrides", "expected an array");
      for (const json& entry : *c)
        if (!override_(*o, entry)) return nullptr;
    }
    return o;
  }

  // Second pass.
  bool writeFields() {
    // Entries are taken in the order they were queued, so of two overrides of the same field the
    // later one wins. Within an entry the keys come sorted, as nlohmann::json stores them, and not
    // in the order of the file.
    for (const Pending& p : pending_) {
      const TypeInfo& type = p.component->type();
      for (auto& [key, value] : p.entry->items()) {
        // These keys are not fields: type and path have served to find the component, and enabled
        // was handled by applyEnabled unless the type declares a field of that name.
        if (key == "type" || key == "path" || (key == "enabled" && !type.field("enabled"))) continue;
        // Not tested for null, because checkKeys has already refused keys that name no field.
        const FieldInfo* f = type.field(key);
        std::string why;
        // Cleared for each field, since a resolver called during the write may set it. It tells
        // whether why is a complete sentence or only the words that follow "expected".
        reasonIsSentence = false;
        bool written = false;
        try {
          // Caught here rather than in buildAll, so that the message names the entry and the key.
          written = f->write(p.component, value, *this, why);
        } catch (const nlohmann::json::exception& e) {
          return fail(*p.entry, key, e.what()), false;
        }
        if (!written) {
          if (reasonIsSentence) return fail(*p.entry, key, why), false;
          // With why "a number" and the value "fast", this reads: expected a number, got string
          // "fast".
          return fail(*p.entry, key, "expected " + why + ", got " + describe(value)), false;
        }
      }
    }
    return true;
  }

  // Removes everything this builder made (after a failure).
  void discard() {
    // Newest first. Children are not listed in roots_, so they depend on being removed with their
    // root. The queued component pointers must not be used after this.
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) world_.destroyImmediate(*it);
    roots_.clear();
  }

  const std::vector<GameObject*>& roots() const { return roots_; }
  const std::string& error() const { return error_; }

  // A failure that has no place of its own (the JSON library throwing where nothing else
  // expected it): the file and the library's words.
  void failInFile(const std::string& what) {
    // An earlier failure has a place and says more, so it is kept.
    if (error_.empty()) error_ = doc_.file + ": " + what;
  }

  // Looks among this Builder's roots only, so a reference inside a template cannot reach the scene
  // around it. "Car/Wheel/Hub" takes the root "Car" and looks for "Wheel/Hub" below it. When
  // several roots share the name, the search goes on until one of them has the rest of the path.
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
  // The slot is keyed by the address of the JSON value, so building the same document again finds
  // what an earlier build left there. The document's JSON must therefore stay unchanged and in
  // place between builds.
  std::shared_ptr<const void>* parsedOnce(const json& value) override { return &parsed_.values[&value]; }

 private:
  // A component waiting for its second pass. The entry points into the document's JSON, which has
  // to outlive the Builder.
  struct Pending {
    Component* component;
    const json* entry;
  };

  static std::string describe(const json& v) {
    std::string s = v.type_name();
    if (v.is_primitive()) {
      // By default dump throws on invalid UTF-8; replacing the bad bytes keeps the error message
      // itself from failing.
      std::string text = v.dump(-1, ' ', false, json::error_handler_t::replace);
      // Longer values are named by type alone: 3.5 gives "number 3.5", a long text just "string".
      if (text.size() <= 40) s += " " + text;
    }
    return s;
  }

  // The first failure is the one reported; `key` names a member of `at` ("" for `at` itself).
  std::nullptr_t fail(const json& at, std::string_view key, const std::string& what) {
    // Also spares the search through the document below. The null result suits callers that return
    // a pointer; those that return bool add ", false".
    if (!error_.empty()) return nullptr;
    std::string place;
    if (!pathTo(doc_.json, &at, place)) place.clear();
    // Joins the root's name and the path: "template" and "children[0]" give
    // "template.children[0]", while a scene's path stays "objects[2]".
    place = rootName_ + (rootName_.empty() || place.empty() || place[0] == '[' ? "" : ".") + place;
    if (!key.empty()) place += (place.empty() ? "" : ".") + std::string(key);
    error_ = doc_.file + ": " + place + ": " + what;
    return nullptr;
  }

  // Appends the path from `at` to `target` ("objects[0].children[1]"); false when the target
  // is not inside `at`. Only on the way to a message, and as deep as the file's nesting.
  static bool pathTo(const json& at, const json* target, std::string& path) {
    // Compares addresses, not contents, because equal values may stand in several places of a
    // file.
    if (&at == target) return true;
    const std::size_t mark = path.size();
    if (at.is_object()) {
      for (auto it = at.begin(); it != at.end(); ++it) {
        if (mark > 0) path += '.';
        path += it.key();
        if (pathTo(*it, target, path)) return true;
        // Cuts the path back to its length on entry before the next member is tried.
        path.resize(mark);
      }
    } else if (at.is_array()) {
      for (std::size_t i = 0; i < at.size(); ++i) {
        path += "[" + std::to_string(i) + "]";
        if (pathTo(at[i], target, path)) return true;
        path.resize(mark);
      }
    }
    return false;
  }

  // Sets only what the object's entry names, so an object made from a template keeps the
  // template's values for the rest. Position, rotation and scale are relative to the parent.
  bool placement(GameObject& o, const json& j) {
    if (auto n = j.find("name"); n != j.end()) {
      if (!n->is_string()) return fail(j, "name", "expected a string, got " + describe(*n)), false;
      o.setName(n->get<std::string>());
    }
    if (auto t = j.find("tag"); t != j.end()) {
      if (!t->is_string()) return fail(j, "tag", "expected a string, got " + describe(*t)), false;
      o.setTag(t->get<std::string>());
    }
    std::string why;
    Transform& tr = o.transform();
    if (auto p = j.find("position"); p != j.end()) {
      Vec3 v;
      if (!FieldTraits<Vec3>::write(v, *p, *this, why)) return fail(j, "position", "expected " + why), false;
      tr.setLocalPosition(v);
    }
    if (auto r = j.find("rotation"); r != j.end()) {
      Quat q;
      if (!FieldTraits<Quat>::write(q, *r, *this, why)) return fail(j, "rotation", "expected " + why), false;
      tr.setLocalRotation(q);
    }
    if (auto s = j.find("scale"); s != j.end()) {
      Vec3 v;
      if (!FieldTraits<Vec3>::write(v, *s, *this, why)) return fail(j, "scale", "expected " + why), false;
      tr.setLocalScale(v);
    }
    if (auto a = j.find("active"); a != j.end()) {
      if (!a->is_boolean()) return fail(j, "active", "expected true or false, got " + describe(*a)), false;
      o.setActive(a->get<bool>());
    }
    return true;
  }

  // Checks the keys of a component entry against its type's fields.
  bool checkKeys(const TypeInfo& type, const json& j, bool isOverride) {
    // Called before a component is added or queued, so the second pass can rely on the keys. The
    // values, apart from enabled, are judged only when they are written.
    for (auto& [key, value] : j.items()) {
      if (key == "type" || (isOverride && key == "path")) continue;
      if (key == "enabled" && !type.field("enabled")) {
        if (!type.isBehaviour) return fail(j, "enabled", type.name + " has no enabled flag"), false;
        // applyEnabled reads the value as bool without a test of its own and relies on this one.
        if (!value.is_boolean()) return fail(j, "enabled", "expected true or false, got " + describe(value)), false;
        continue;
      }
      const FieldInfo* field = type.field(key);
      if (field && !field->designer)
        return fail(j, key, type.name + "." + key + " is the component's own state, which a scene or template cannot set"),
               false;
      if (!field) {
        std::string known;
        for (auto& f : type.fields)
          if (f.designer) known += (known.empty() ? "" : ", ") + f.name;
        return fail(j, key, type.name + " has no field \"" + key + "\"" +
                                (known.empty() ? " (it has none)" : " (it has " + known + ")")),
               false;
      }
    }
    return true;
  }

  void applyEnabled(Component& c, const json& j) {
    // A type with its own "enabled" field gets it written in the second pass like other fields.
    // The cast below is valid only for behaviours, hence the first test.
    if (!c.type().isBehaviour || c.type().field("enabled")) return;
    if (auto e = j.find("enabled"); e != j.end()) static_cast<Behaviour&>(c).setEnabled(e->get<bool>());
  }

  const TypeInfo* typeOf(const json& j) {
    auto t = j.find("type");
    if (t == j.end() || !t->is_string()) return fail(j, "type", "expected the name of a component type");
    const TypeInfo* type = TypeRegistry::find(t->get<std::string>());
    if (!type) return fail(j, "type", "unknown component type \"" + t->get<std::string>() + "\"");
    return type;
  }

  bool component(GameObject& o, const json& j) {
    if (!j.is_object()) return fail(j, "", "expected an object with a \"type\""), false;
    const TypeInfo* type = typeOf(j);
    if (!type) return false;
    if (type->isAbstract()) return fail(j, "type", type->name + " is abstract; name a concrete type"), false;
    if (type == &Transform::staticType())
      return fail(j, "type", "every object has its transform; use position, rotation and scale"), false;
    // Everything that can be judged from the type alone is checked before the component is made.
    if (!checkKeys(*type, j, false)) return false;
    Component* c = o.addComponent(*type);
    if (!c) return fail(j, "type", "cannot add " + type->name), false;
    applyEnabled(*c, j);
    // Fields wait until all objects of the file exist, since a value may refer to an object
    // further down.
    pending_.push_back({c, &j});
    return true;
  }

  bool override_(GameObject& root, const json& j) {
    if (!j.is_object()) return fail(j, "", "expected an object with a \"type\""), false;
    // A missing or empty path means the template's root.
    GameObject* target = &root;
    if (auto p = j.find("path"); p != j.end()) {
      if (!p->is_string()) return fail(j, "path", "expected a path inside the template"), false;
      std::string path = p->get<std::string>();
      if (!path.empty()) {
        Transform* t = root.transform().find(path);
        if (!t) return fail(j, "path", "the template has no object at \"" + path + "\""), false;
        target = &t->gameObject();
      }
    }
    const TypeInfo* type = typeOf(j);
    if (!type) return false;
    Component* c = target->getComponent(*type);
    if (!c) return fail(j, "type", World::pathOf(*target) + " has no " + type->name), false;
    // Uses the type of the component that was found, because writeFields looks the fields up in
    // that same type.
    if (!checkKeys(c->type(), j, true)) return false;
    applyEnabled(*c, j);
    pending_.push_back({c, &j});
    return true;
  }

  World& world_;
  const SceneDocument& doc_;
  std::string rootName_;
  int depth_;
  SceneDocument::ParsedOnce& parsed_;
  int nesting_ = 0;
  std::vector<GameObject*> roots_;
  std::vector<Pending> pending_;
  std::string error_;
};

// Number of FileTemplate::build calls running on this thread. Each new Builder takes it as its
// depth and tests it before including another template.
thread_local int templateDepth = 0;

// The JSON itself nests at most this deep (an object's children sit two levels below it).
constexpr int kMaxJsonDepth = 4 * kMaxObjectDepth;

// Byte offset (from 0) into "line L, column C".
std::string lineAndColumn(std::string_view text, std::size_t offset) {
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The offset of the bracket that opens a level past the limit, or npos. Strings are skipped,
// so brackets inside them do not count.
std::size_t tooDeepAt(std::string_view text) {
  // A plain loop with a counter, so deeply nested input uses no stack while it is measured.
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // Skips the escaped character, so that \" does not end the string.
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      // 1024 open levels pass; the bracket that would open the 1025th is the one returned.
      if (++depth > kMaxJsonDepth) return i;
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return std::string_view::npos;
}

// Checks the text without building anything, for the place of the first error: the library's
// own exceptions (a number out of range, say) carry no place.
class Checker final : public nlohmann::json_sax<json> {
 public:
  // The callbacks return true to let the reading go on and keep nothing; only parse_error below
  // records something.
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) override {
    // position counts the bytes read, the offending one included
    offset = position > 0 ? position - 1 : 0;
    what = ex.what();
    // Drops the library's prefix, keeping the text from "syntax error" on, or else what follows
    // the bracketed exception name, such as "number overflow parsing '1e999'".
    if (auto p = what.find("syntax error"); p != std::string::npos)
      what = what.substr(p);
    else if (auto q = what.find("] "); q != std::string::npos)
      what = what.substr(q + 2);
    return false;
  }
  std::size_t offset = 0;
  std::string what;
};

}  // namespace

std::optional<SceneDocument> SceneDocument::parse(std::string file, std::string_view text, std::string& error) {
  SceneDocument doc;
  doc.file = std::move(file);
  // Comes before the JSON library sees the text, so the recursive functions that later walk the
  // document meet a bounded depth.
  if (std::size_t at = tooDeepAt(text); at != std::string_view::npos) {
    error = doc.file + ": " + lineAndColumn(text, at) + ": nested deeper than " + std::to_string(kMaxJsonDepth) +
            " levels";
    return std::nullopt;
  }
  Checker checker;
  if (!json::sax_parse(text.begin(), text.end(), &checker)) {
    // The library's message can quote bytes from the file, which need not be valid UTF-8.
    error = doc.file + ": " + lineAndColumn(text, checker.offset) + ": " +
            withValidUtf8(checker.what.empty() ? "not JSON" : checker.what);
    return std::nullopt;
  }
  try {
    doc.json = json::parse(text.begin(), text.end());
  } catch (const json::exception& e) {
    error = doc.file + ": " + withValidUtf8(e.what());
    return std::nullopt;
  }
  return doc;
}

std::optional<SceneDocument> SceneDocument::load(const std::filesystem::path& path, std::string& error) {
  // Binary mode leaves line endings as they are, so the places in messages are counted on the
  // file's real bytes.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path.string() + ": cannot be read";
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return parse(path.string(), text.str(), error);
}

namespace {

// Builds with `make` inside a build scope; on failure nothing of it stays in the world.
template <class Make>
bool buildAll(World& world, Builder& b, Make&& make, std::string& error) {
  // Objects are made, filled in and, after a failure, removed before endBuild closes the scope. A
  // template inside a scene opens a second scope within the first.
  world.beginBuild();
  bool ok = false;
  try {
    // The second pass runs only if the first made everything, so it has no half-built objects to
    // deal with.
    ok = make() && b.writeFields();
  } catch (const json::exception& e) {
    b.failInFile(e.what());
  }
  if (!ok) {
    error = b.error().empty() ? "failed to build" : b.error();
    b.discard();
  }
  world.endBuild();
  return ok;
}

}  // namespace

bool buildObjects(World& world, const SceneDocument& doc, std::string& error) {
  const auto& j = doc.json;
  if (j.is_object())
    for (auto& [key, value] : j.items())
      if (key != "objects") {
        error = doc.file + ": unknown key \"" + key + "\" (a scene has objects)";
        return false;
      }
  // The key is tested first because operator[] on a const JSON object requires it to exist.
  if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array()) {
    error = doc.file + ": expected { \"objects\": [ ... ] }";
    return false;
  }
  Builder b(world, doc, "", templateDepth);
  return buildAll(
      world, b,
      [&] {
        for (const json& o : j["objects"])
          if (!b.object(o, nullptr)) return false;
        return true;
      },
      error);
}

GameObject* FileTemplate::build(World& world, Transform* parent, std::string& error) const {
  // Raised before the Builder is made, so a template used directly by a scene gets depth 1, and
  // lowered again on either way out.
  struct Nested {
    Nested() { ++templateDepth; }
    ~Nested() { --templateDepth; }
  } nested;
  Builder b(world, doc_, "template", templateDepth);
  GameObject* root = nullptr;
  // After a failure root may still point to an object that buildAll has discarded, so null is
  // returned instead.
  if (!buildAll(world, b, [&] { return (root = b.object(doc_.json, parent)) != nullptr; }, error)) return nullptr;
  return root;
}

// For callers that take no error text, such as code that builds a template on its own: the reason
// goes to the log.
GameObject* FileTemplate::build(World& world, Transform* parent) const {
  std::string error;
  GameObject* root = build(world, parent, error);
  if (!root) Log::write(LogLevel::Error, "scene", error);
  return root;
}

bool FileScene::build(World& world, std::string& error) const { return buildObjects(world, doc_, error); }

SceneFiles::SceneFiles(World& world) : content_(world.content()) {
  // The loader keeps a pointer to this object, which must therefore stay alive and in place as
  // long as the world may load scenes.
  world.scenes().setLoader([this](const std::string& name, std::string& error) { return loadScene(name, error); });
}

std::filesystem::path SceneFiles::defaultContentDir() { return Content::defaultRoot(); }

void SceneFiles::setContentDir(std::filesystem::path dir) {
  content_.setRoot(std::move(dir));
  // Forgets templates added by code as well as those read from files. A TemplateRef already handed
  // out keeps its template alive.
  templates_.clear();
}

const std::filesystem::path& SceneFiles::contentDir() const { return content_.root(); }

std::optional<SceneDocument> SceneFiles::read(std::string_view folder, const std::string& name, bool& missing,
                                              std::string& error) const {
  std::string text;
  // missing separates a file that could not be read from one that was read but does not parse.
  // Callers add "no template named" or "no scene named" only in the first case, as a parse error
  // already gives its place.
  missing = !content_.read(folder, name, ".json", text, error);
  if (missing) return std::nullopt;
  return SceneDocument::parse(content_.pathOf(folder, name, ".json").string(), text, error);
}

void SceneFiles::addTemplate(TemplateRef tpl) {
  // Null is ignored, and a second template of the same name replaces the first.
  if (tpl) templates_[tpl->name()] = std::move(tpl);
}

TemplateRef SceneFiles::findTemplate(const std::string& name, std::string& error) {
  // Looked up before the name is checked and before any file is read, so a template added by code
  // hides a file of the same name.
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
  // Only successes are kept, so a file that failed is read again at the next request. Later uses
  // share one parsed document.
  templates_[name] = tpl;
  return tpl;
}

std::shared_ptr<const SceneSource> SceneFiles::loadScene(const std::string& name, std::string& error) const {
  // The false goes with scene names having no folders, as the message says; template names may
  // have them.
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
  // Scenes are not cached: each load reads the file again and so picks up changes to it.
  return std::make_shared<FileScene>(std::move(*doc));
}

}  // namespace sv
