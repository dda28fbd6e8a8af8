#pragma once
// Object templates: something that builds a subtree of scene objects on demand. Scene and
// template files give one kind (platform/scene); code gives another (FunctionTemplate).
#include <functional>
#include <memory>
#include <string>

namespace sv {

class GameObject;
class Transform;
class World;

class ObjectTemplate {
 public:
  virtual ~ObjectTemplate() = default;
  virtual const std::string& name() const = 0;
  // Builds the objects (inside the world's build scope: nothing is awake yet) and returns
  // the root, already a child of `parent` when one is given; nullptr after logging a reason.
  virtual GameObject* build(World& world, Transform* parent) const = 0;
};

using TemplateRef = std::shared_ptr<const ObjectTemplate>;

// A template written in code: the function builds the root (with `world.createObject`).
class FunctionTemplate final : public ObjectTemplate {
 public:
  using Builder = std::function<GameObject*(World&, Transform* parent)>;
  FunctionTemplate(std::string name, Builder build) : name_(std::move(name)), build_(std::move(build)) {}
  const std::string& name() const override { return name_; }
  GameObject* build(World& world, Transform* parent) const override { return build_(world, parent); }

  static TemplateRef make(std::string name, Builder build) {
    return std::make_shared<FunctionTemplate>(std::move(name), std::move(build));
  }

 private:
  std::string name_;
  Builder build_;
};

}  // namespace sv
