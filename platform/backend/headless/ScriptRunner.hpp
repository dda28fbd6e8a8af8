#pragma once
// Runs a world headless with a fixed real frame time, feeding a script's inputs and calls at
// their times and printing what happened: log lines, scene loads and the state asked for.
// With a seed and the same script, two runs print the same lines.
#include <cstdint>
#include <ostream>
#include <vector>

#include "platform/backend/headless/Script.hpp"

namespace sv {

class World;

struct RunLimits {
  double frameSeconds = 1.0 / 60.0;
  long long frames = -1;  // stop after this many frames (when >= 0)
  double seconds = -1.0;  // or after this much run time (when >= 0)
  // With neither: until one second after the script's last command, or ten seconds.
};

class ScriptRunner {
 public:
  ScriptRunner(World& world, std::ostream& out);
  ~ScriptRunner();
  ScriptRunner(const ScriptRunner&) = delete;
  ScriptRunner& operator=(const ScriptRunner&) = delete;

  void setScript(Script script);
  // Runs frames until the limits or a quit; returns the number of failures (script errors
  // and expectations that did not hold).
  int run(const RunLimits& limits);
  // One frame: the commands now due, then the world's step.
  void frame(double frameSeconds);

  int failures() const { return failures_; }
  long long frameIndex() const { return frame_; }
  double runTime() const { return runTime_; }

 private:
  void execute(const ScriptCommand& c);
  void fail(const ScriptCommand& c, const std::string& what);
  void print(const std::string& text);

  World& world_;
  std::ostream& out_;
  Script script_;
  std::vector<bool> fired_;
  std::vector<int> releaseNextFrame_;  // keys pressed by "press"
  long long frame_ = 0;
  double runTime_ = 0.0;
  int failures_ = 0;
  int loads_ = 0;
  int sink_ = -1;
};

}  // namespace sv
