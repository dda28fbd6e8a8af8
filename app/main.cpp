// The savanna executable: play the game, run a scene headless, edit the stored settings.
// This is the one file that sees the command-line library (it costs seconds per file that
// includes it); the subcommands take plain option structs.
#include <charconv>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "app/ExitCodes.hpp"
#include "app/PlayCommand.hpp"
#include "app/PrefsCommand.hpp"
#include "app/SimCommand.hpp"

#ifdef SAVANNA_HAVE_DESKTOP
#include "platform/backend/desktop/DesktopGame.hpp"
#endif

namespace {

namespace fs = std::filesystem;

std::string inQuotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

// "0 or more", "from 0.0001 to 1": a range as a person says it.
std::string rangeInWords(double min, double max) {
  // An infinite upper limit is how number() marks a range without one.
  if (max == std::numeric_limits<double>::infinity()) return fmt::format("{:g} or more", min);
  return fmt::format("from {:g} to {:g}", min, max);
}

// A number of seconds and the like. CLI11's own check would call "abc" out of range and
// spell the largest double in full.
CLI::Validator number(double min, double max = std::numeric_limits<double>::infinity()) {
  // CLI11 takes an empty string from a validator as acceptance and any other text as the error
  // message.
  return CLI::Validator(
      [min, max](std::string& text) -> std::string {
        double value = 0.0;
        const char* end = text.data() + text.size();
        auto [stop, ec] = std::from_chars(text.data(), end, value);
        // The whole text must be used up, so "5s" is refused here. A value such as 1e999 is a
        // number all the same and goes on to the next test. NaN has to be caught here, because it
        // compares false with both limits and would pass the range test.
        if (text.empty() || stop != end || (ec != std::errc() && ec != std::errc::result_out_of_range) ||
            std::isnan(value))
          return inQuotes(text) + " is not a number";
        // The word "inf" parses without an error, so it needs its own test; with no upper limit
        // the range test would let it through.
        if (ec == std::errc::result_out_of_range || std::isinf(value))
          return inQuotes(text) + " is too large or too small a number: it must be " + rangeInWords(min, max);
        // Both ends belong to the range: for --dt, 1 is accepted and 2 is refused as not "from
        // 0.0001 to 1".
        if (value < min || value > max)
          return inQuotes(text) + " is out of range: it must be " + rangeInWords(min, max);
        return {};
      },
      "");
}

// A count of frames, a seed: a whole number of 0 or more.
CLI::Validator wholeNumber() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        long long value = 0;
        const char* end = text.data() + text.size();
        auto [stop, ec] = std::from_chars(text.data(), end, value);
        // Parsing "1.5" stops at the point, so it is not a whole number, while a number too long
        // for 64 bits goes on to the range message.
        if (text.empty() || stop != end || (ec != std::errc() && ec != std::errc::result_out_of_range))
          return inQuotes(text) + " is not a whole number";
        // Negative values must not get through: -1 in the option structs means that the option was
        // not given.
        if (ec == std::errc::result_out_of_range || value < 0)
          return inQuotes(text) + " is out of range: it must be a whole number from 0 to " +
                 std::to_string(std::numeric_limits<long long>::max());
        return {};
      },
      "");
}

CLI::Validator existingFile() {
  return CLI::Validator(
      [](std::string& path) -> std::string {
        std::error_code ec;
        // The error_code forms report a failure as false where the plain ones would throw out of
        // the parser. A false result covers both a missing path and a folder, so exists() then
        // picks the message.
        if (fs::is_regular_file(path, ec)) return {};
        return fs::exists(path, ec) ? inQuotes(path) + " is not a file" : "no such file " + inQuotes(path);
      },
      "");
}

CLI::Validator existingFolder() {
  return CLI::Validator(
      [](std::string& path) -> std::string {
        std::error_code ec;
        if (fs::is_directory(path, ec)) return {};
        return fs::exists(path, ec) ? inQuotes(path) + " is not a folder" : "no such folder " + inQuotes(path);
      },
      "");
}

// A settings file named on the command line lives in a folder that exists: a mistyped
// path must not quietly become a new tree of folders with an empty store in it. (The
// default file's folder under the user's data folder is made as needed.)
CLI::Validator settingsFile() {
  return CLI::Validator(
      [](std::string& path) -> std::string {
        fs::path folder = fs::path(path).parent_path();
        std::error_code ec;
        // A bare file name has no parent path and means the current folder, so it is accepted. For
        // "saves/a.dat" the folder "saves" must be there, while the file itself may be missing.
        if (folder.empty() || fs::is_directory(folder, ec)) return {};
        return "the folder " + inQuotes(folder.string()) +
               (fs::exists(folder, ec) ? " is not a folder" : " does not exist") +
               "; make it first (a settings file is never given new folders)";
      },
      "");
}

std::string commandPath(const CLI::App* app) {
  std::string path;
  // Climbs from the command to the root and puts each name in front: "get", then "prefs get", then
  // "savanna prefs get".
  for (const CLI::App* a = app; a; a = a->get_parent()) path = a->get_name() + (path.empty() ? "" : " " + path);
  return path;
}

// The subcommand the user got as far as: the error is reported in its name.
CLI::App* deepestParsed(CLI::App* app) {
  // Without an argument, get_subcommands() gives the subcommands found on the command line, so the
  // recursion follows the words the user typed.
  for (CLI::App* sub : app->get_subcommands())
    if (sub->parsed()) return deepestParsed(sub);
  return app;
}

std::string listOfSubcommands(const CLI::App* app) {
  std::string names;
  // The empty filter asks for all registered subcommands; without it only the parsed ones would be
  // listed.
  for (const CLI::App* sub : app->get_subcommands({})) names += (names.empty() ? "" : ", ") + sub->get_name();
  return names;
}

// Parse errors in plain words, on standard error, with where to look next; every one of
// them exits with the one code for input that cannot be used.
int reportParseError(CLI::App& root, const CLI::ParseError& e) {
  // CLI11 throws for --help and --version too, so these have to leave before the error handling;
  // exit() prints their text and returns 0.
  if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return root.exit(e);  // --help, --version
  CLI::App* at = deepestParsed(&root);
  std::string message = e.what();
  // An option's error belongs to the command that has the option (--settings is the root's).
  if (std::size_t colon = message.find(':'); message.starts_with("--") && colon != std::string::npos) {
    const std::string name = message.substr(0, colon);
    // Looks from the deepest command upwards for the owner of the option. In "savanna sim X
    // --settings F" a bad F is reported under "savanna", not "savanna sim". If no command has the
    // option, the deepest one stays.
    for (CLI::App* a = at; a; a = a->get_parent())
      if (a->get_option_no_throw(name)) {
        at = a;
        break;
      }
  }
  // Words nobody took fall through to the parents.
  std::vector<std::string> words;
  // Stops at the first command, going up, that has leftover words.
  for (CLI::App* a = at; a && words.empty(); a = a->get_parent()) words = a->remaining();
  // CLI11 throws the same error type for a missing option such as SCENE, so the text is searched
  // for "subcommand" to tell the two apart. This relies on the library's wording: if that changes,
  // its own message is shown instead.
  if (dynamic_cast<const CLI::RequiredError*>(&e) && !at->get_subcommands({}).empty() &&
      message.find("subcommand") != std::string::npos) {
    // A bare "savanna" gives "a command is needed", while "savanna jump" names "jump" and lists
    // sim, prefs and play.
    message = words.empty() ? "a command is needed" : inQuotes(words.front()) + " is not a command";
    message += "; the commands are " + listOfSubcommands(at);
  } else if (dynamic_cast<const CLI::ExtrasError*>(&e) && !words.empty()) {
    message = inQuotes(words.front()) + " is not an option or argument of this command";
  }
  const std::string where = commandPath(at);
  std::cerr << where << ": " << message << "\n"
            << "(" << where << " --help lists what it takes)\n";
  return sv::exitcode::kBadInput;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Savanna: a safari hunting game", "savanna"};
  app.set_version_flag("--version", "savanna " SAVANNA_VERSION, "Print the version and exit");
  // Exactly one subcommand must be given; the choice at the end of main() relies on it.
  app.require_subcommand(1);
  app.fallthrough();  // --settings is taken after the subcommand's name as well
  app.footer(
      "Exit codes: 0 done, 1 the run failed (an expect, a missing setting, a change not saved), 2 the input "
      "cannot be used (command line, files, scenes, scripts).");
  // CLI11 keeps references to the variables bound here and below and writes to them while parsing,
  // so they must live until parse() is done. An option that is not given leaves its variable's
  // initial value, which is how the defaults of the option structs take effect.
  std::string settingsPath;
  app.add_option("--settings", settingsPath, "The stored-settings file (default: in the user's data folder)")
      ->check(settingsFile())
      ->type_name("FILE");

  // ---- sim
  sv::SimOptions sim;
  CLI::App* simCmd = app.add_subcommand("sim", "Run a scene headless with a script of inputs and calls");
  simCmd->add_option("SCENE", sim.scene, "Scene name (content/scenes/SCENE.json)")->required();
  simCmd->add_option("--script", sim.script, "Script of timed inputs and calls (see docs/sim-scripts.md)")
      ->check(existingFile())
      ->type_name("FILE");
  // Kept so that --frames can exclude it: a run has one limit or the other. Zero is allowed, and
  // runSim() then skips its first frame.
  auto* secs = simCmd->add_option("--seconds", sim.seconds, "Run this many seconds of real time")
                   ->check(number(0))
                   ->type_name("SECONDS");
  simCmd->add_option("--frames", sim.frames, "Run this many frames")
      ->check(wholeNumber())
      ->type_name("N")
      ->excludes(secs);
  simCmd->add_option("--dt", sim.frameSeconds, "Real seconds per frame (default 1/60)")
      ->check(number(1e-4, 1.0))
      ->type_name("SECONDS");
  simCmd->add_option("--seed", sim.seed, "Seed of the random generator (repeatable runs)")
      ->check(wholeNumber())
      ->type_name("N");
  simCmd->add_option("--content", sim.contentDir, "The content folder")->check(existingFolder())->type_name("DIR");
  simCmd->add_flag("--dump", sim.dump, "Print the state of every object at the end");
  simCmd->add_flag("--print-settings", sim.printSettings, "Print every stored setting at the end");
  // Has no check here: prepareWorld() hands the text to the clock, and a bad one ends with the
  // same exit code as a parse error.
  simCmd->add_option("--clock", sim.clock,
                     "Local date and time the run starts at, \"YYYY-MM-DD HH:MM:SS\" (repeatable wall-clock timers)");

  // ---- prefs
  sv::PrefsRequest prefs;
  CLI::App* prefsCmd = app.add_subcommand("prefs", "Read and write the stored settings");
  prefsCmd->require_subcommand(1);
  CLI::App* list = prefsCmd->add_subcommand("list", "Print every setting: key, type and value, sorted by key");
  CLI::App* get = prefsCmd->add_subcommand("get", "Print the value of one setting");
  // get, set and delete share prefs.key, which works because only one of them can be chosen per
  // run.
  get->add_option("KEY", prefs.key, "Setting key")->required();
  CLI::App* set = prefsCmd->add_subcommand("set", "Store one setting (an integer when VALUE is a 32-bit whole number)");
  set->add_option("KEY", prefs.key, "Setting key")->required();
  set->add_option("VALUE", prefs.value, "Value to store")->required();
  // Matters for text that looks like a number: "007" is stored as the integer 7 unless --string
  // keeps it as typed.
  CLI::Option* asString = set->add_flag("--string", prefs.asString, "Store VALUE as a string");
  set->add_flag("--int", prefs.asInt, "Store VALUE as an integer")->excludes(asString);
  CLI::App* del = prefsCmd->add_subcommand("delete", "Delete one setting");
  del->add_option("KEY", prefs.key, "Setting key")->required();

  // ---- play
  sv::PlayOptions play;
  // Held as text during the parse and split into play.width and play.height afterwards.
  std::string size;
  CLI::App* playCmd =
      app.add_subcommand("play", "Play the game in a window (with no display: the scene's session, told headless)");
  playCmd->add_option("--scene", play.scene, "Scene to start in (default: the splash)")->type_name("NAME");
  playCmd->add_option("--script", play.script, "Script of inputs and calls for a scripted session")
      ->check(existingFile())
      ->type_name("FILE");
  playCmd->add_option("--frames", play.frames, "Stop after this many frames")->check(wholeNumber())->type_name("N");
  playCmd->add_option("--screenshot", play.screenshot, "Save the last frame as this PNG (with --frames)")
      ->type_name("FILE");
  playCmd->add_option("--size", size, "Window size, WIDTHxHEIGHT, each from 160 to 16384")->type_name("WxH");
  // When this is given, runPlay() does not pass --settings on to the window.
  playCmd->add_option("--profile", play.profileDir, "Folder of the stored settings (default: the user's data folder)")
      ->type_name("DIR");
  playCmd->add_option("--content", play.contentDir, "The content folder")->check(existingFolder())->type_name("DIR");
  playCmd->add_option("--options", play.optionsFile,
                      "The player's options file (default: in the user's config folder; none when scripted)")
      ->type_name("FILE");
  playCmd->add_option("--seed", play.seed, "Seed of the random generator")->check(wholeNumber())->type_name("N");
  auto* full = playCmd->add_flag("--fullscreen", play.fullscreen, "Fill the screen");
  playCmd->add_flag("--windowed", play.windowed, "Play in a window")->excludes(full);

  // `savanna help` is what many people type first.
  if (argc == 2 && std::string_view(argv[1]) == "help") {
    std::cout << app.help();
    return sv::exitcode::kOk;
  }
  try {
    app.parse(argc, argv);
#ifdef SAVANNA_HAVE_DESKTOP
    // Thrown inside the same try block, so it is reported like CLI11's own errors. The "--size" in
    // front lets reportParseError() find the command that owns the option.
    if (!size.empty() && !sv::desktop::parseWindowSize(size, play.width, play.height))
      throw CLI::ValidationError("--size",
                                 inQuotes(size) + " is not WIDTHxHEIGHT with each from 160 to 16384, e.g. 1280x720");
#endif
    // A negative count means --frames was not given, so no last frame is defined to take the
    // picture of.
    if (!play.screenshot.empty() && play.frames < 0)
      throw CLI::ValidationError("--screenshot", "needs --frames N: the picture is the last frame");
  } catch (const CLI::ParseError& e) {
    return reportParseError(app, e);
  }

  if (simCmd->parsed()) {
    sim.settingsFile = settingsPath;
    return sv::runSim(sim);
  }
  if (prefsCmd->parsed()) {
    prefs.settingsPath = settingsPath;
    // list needs no test of its own: prefs requires one subcommand, so it is what remains when the
    // other three were not parsed.
    prefs.action = get->parsed()   ? sv::PrefsAction::Get
                   : set->parsed() ? sv::PrefsAction::Set
                   : del->parsed() ? sv::PrefsAction::Delete
                                   : sv::PrefsAction::List;
    (void)list;
    return sv::runPrefs(prefs);
  }
  // One subcommand is required and the other two have returned, so this is play.
  play.settingsFile = settingsPath;
  return sv::runPlay(play);
}
