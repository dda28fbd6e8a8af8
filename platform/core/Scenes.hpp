#pragma once
// Scenes by name. A scene source builds the objects of a scene; a loader turns a name into
// a source (parsing a file, say) and may fail with a message, in which case the running
// scene is left as it was. Loads are applied at the end of the frame in which they were
// asked for; a background load keeps the old scene for one more frame and reports when the
// new one is in place.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace sv {

class World;

class SceneSource {
 public:
  virtual ~SceneSource() = default;
  // Builds the scene's objects inside the world's build scope; false with a reason.
  virtual bool build(World& world, std::string& error) const = 0;
};

// Turns a scene name into its source, or nullptr with a reason.
using SceneLoader = std::function<std::shared_ptr<const SceneSource>(const std::string& name, std::string& error)>;

// A scene source written in code.
class FunctionScene final : public SceneSource {
 public:
  explicit FunctionScene(std::function<void(World&)> build) : build_(std::move(build)) {}
  bool build(World& world, std::string&) const override {
    build_(world);
    return true;
  }

 private:
  std::function<void(World&)> build_;
};

// What a background load reports to whoever waits on it.
struct SceneLoadOperation {
  std::string sceneName;
  bool done = false;
  bool failed = false;
  std::string error;
  bool isDone() const { return done; }
};

class Scenes {
 public:
  // A scene known by name, built by code (tests, the demo).
  void add(const std::string& name, std::function<void(World&)> build);
  // Asked for names that were not added (the scene-file loader registers itself here).
  void setLoader(SceneLoader loader) { loader_ = std::move(loader); }
  bool known(const std::string& name) const;

  // Replaces the current scene at the end of this frame.
  void load(const std::string& name);
  // Prepares the scene now and replaces the current one at the end of the next frame.
  std::shared_ptr<SceneLoadOperation> loadAsync(const std::string& name);
  void reload() { load(current_); }

  const std::string& current() const { return current_; }
  // Number of scene loads completed so far.
  int loadCount() const { return loads_; }
  // The message of the last load that failed (empty when the last load succeeded).
  const std::string& lastError() const { return lastError_; }

 private:
  friend class World;
  struct Pending {
    std::string name;
    std::shared_ptr<SceneLoadOperation> op;
    std::shared_ptr<const SceneSource> source;
    int framesToWait = 0;
  };
  std::shared_ptr<const SceneSource> resolve(const std::string& name, std::string& error) const;

  std::unordered_map<std::string, std::shared_ptr<const SceneSource>> byName_;
  SceneLoader loader_;
  std::vector<Pending> pending_;
  std::string current_;
  std::string lastError_;
  int loads_ = 0;
};

}  // namespace sv
