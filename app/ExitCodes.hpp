#pragma once
// The exit status of every `savanna` subcommand. README.md ("Exit codes") and
// docs/sim-scripts.md show the same table to players and testers; change them together.
namespace sv::exitcode {

// Done: the game closed, every `expect` of a script held, the settings command did its work.
inline constexpr int kOk = 0;
// The run itself went wrong: an `expect` did not hold or a script command failed, a setting
// asked for is not there, a change could not be saved, a screenshot could not be taken.
inline constexpr int kFailed = 1;
// What was asked cannot be used: an unknown subcommand or option, a value that is missing,
// not a number or out of range, a file or folder that does not exist, a scene or script that
// cannot be read or built, a settings file that cannot be opened.
inline constexpr int kBadInput = 2;

}  // namespace sv::exitcode
