/*
 * Turns scene names into sources and queues them for loading. A name added in code goes before the
 * loader. The source is found when the load is asked for, so a name that fails queues nothing.
 */
#include "platform/core/Scenes.hpp"

#include "platform/core/Log.hpp"

namespace sv {

void Scenes::add(const std::string& name, std::function<void(World&)> build) {
  // Adding a name again replaces its source, but loads already queued keep the one they hold.
  byName_[name] = std::make_shared<FunctionScene>(std::move(build));
}

bool Scenes::known(const std::string& name) const {
  std::string error;
  return resolve(name, error) != nullptr;
}

std::shared_ptr<const SceneSource> Scenes::resolve(const std::string& name, std::string& error) const {
  if (auto it = byName_.find(name); it != byName_.end()) return it->second;
  if (loader_) return loader_(name, error);
  error = "no scene named \"" + name + "\"";
  return nullptr;
}

void Scenes::load(const std::string& name) {
  std::string error;
  auto source = resolve(name, error);
  if (!source) {
    // The running scene stays: a broken file is reported, never half-applied.
    lastError_ = error;
    Log::write(LogLevel::Error, "scene", error);
    return;
  }
  pending_.push_back({name, nullptr, std::move(source), 0});
}

std::shared_ptr<SceneLoadOperation> Scenes::loadAsync(const std::string& name) {
  auto op = std::make_shared<SceneLoadOperation>();
  op->sceneName = name;
  std::string error;
  auto source = resolve(name, error);
  if (!source) {
    lastError_ = error;
    Log::write(LogLevel::Error, "scene", error);
    // Done as well as failed, so a routine waiting on isDone() goes on instead of waiting forever;
    // it must look at failed itself.
    op->failed = op->done = true;
    op->error = error;
    return op;
  }
  pending_.push_back({name, op, std::move(source), 1});
  return op;
}

}  // namespace sv
