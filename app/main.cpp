// The savanna executable: play the game, run a scene headless, edit the stored settings.
#include <iostream>

#include <CLI/CLI.hpp>

#include "app/PrefsCommand.hpp"
#include "app/SimCommand.hpp"
#include "platform/scene/SceneFiles.hpp"

int main(int argc, char** argv) {
  CLI::App app{"Savanna: a safari hunting game"};
  app.require_subcommand(1);
  std::string settingsPath;
  app.add_option("--settings", settingsPath, "The stored-settings file (default: in the user's data folder)");

  int exitCode = 0;
  sv::SimOptions sim;
  sv::addSimCommand(app, sim, exitCode);
  sv::addPrefsCommand(app, settingsPath);

  // Until the desktop backend lands, playing means watching the headless demo.
  sv::SimOptions demo;
  demo.scene = "demo";
  CLI::App* play = app.add_subcommand("play", "Play the game (the headless demo when there is no window)");
  play->add_option("--scene", demo.scene, "Scene to start in");
  play->add_option("--script", demo.script, "Script of inputs for the run")->check(CLI::ExistingFile);
  play->callback([&] {
    std::cout << "savanna: this build has no desktop window yet; running the headless demo\n";
    if (demo.script.empty() && demo.scene == "demo")
      demo.script = (sv::SceneFiles::defaultContentDir() / "scripts" / "demo.sim").string();
    exitCode = sv::runSim(demo);
  });

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e);
  }
  return exitCode;
}
