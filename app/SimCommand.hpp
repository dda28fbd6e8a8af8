#pragma once
// `savanna sim`: runs a scene headless with a script and prints what happened, line by line
// as the script runner reports it (log lines, prints, expectations).
#include <string>

namespace sv {

struct SimOptions {
  std::string scene;
  std::string script;
  double seconds = -1.0;
  long long frames = -1;
  double frameSeconds = 1.0 / 60.0;
  long long seed = -1;
  std::string contentDir;
  // The local date and time the run starts at ("YYYY-MM-DD HH:MM:SS"), from which the clock
  // runs on with the run's frame time; empty follows the system clock.
  std::string clock;
  bool dump = false;           // print the whole world's state at the end
  std::string settingsFile;    // stored settings in this file; empty keeps them in memory
  bool printSettings = false;  // print every stored setting at the end
};

// Returns the process exit code (app/ExitCodes.hpp).
int runSim(const SimOptions& options);

}  // namespace sv
