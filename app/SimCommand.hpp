#pragma once
// `savanna sim`: runs a scene headless with a script and prints what happened.
#include <string>

namespace CLI {
class App;
}

namespace sv {

struct SimOptions {
  std::string scene;
  std::string script;
  double seconds = -1.0;
  long long frames = -1;
  double frameSeconds = 1.0 / 60.0;
  long long seed = -1;
  std::string contentDir;
  bool dump = false;  // print the whole world's state at the end
  std::string settingsFile;     // stored settings in this file; empty keeps them in memory
  bool printSettings = false;   // print every stored setting at the end
};

// Returns the process exit code: 0 when the run had no failures.
int runSim(const SimOptions& options);
// `settingsPath` is the executable's --settings option, read when the command runs.
void addSimCommand(CLI::App& root, SimOptions& options, const std::string& settingsPath, int& exitCode);

}  // namespace sv
