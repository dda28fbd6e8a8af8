#pragma once
// Scripts of timed inputs and calls for headless runs, one command a line:
//
//   # a comment
//   at 1.5 key down E            key down|up NAME; "press NAME" is down now, up a frame later
//   at 1.5 button down Jump      a named button, pressed by the script
//   at 1.5 axis Vertical 0.5     the analog part of a named axis, held until changed
//   at 2   touch begin 1 640 360 touch begin|move|end|cancel FINGER [X Y]
//   at 2   mouse move 100 200    mouse move X Y | mouse down|up BUTTON
//   at 3   tap "Canvas/Enter"    the object is tapped (its buttons fire)
//   at 3   call Player Jump 2    message by name to an object, with at most one argument
//   at 3   teleport Player 10 0 20    puts the object at a world position
//   at 3   aim Player Animals/Lion     turns the object about the vertical to face another
//   at 4   set Lion Enemy2.hp 10 writes a designer field (the value as in a scene file)
//   at 4   print Lion Enemy2.hp  prints a field, a component ("Enemy2"), "position" or the object
//   at 5   expect Lion Enemy2.hp 10   fails the run when the field holds anything else
//   at 5   expect Lion active false    also "tag TEXT" and "TYPE.enabled BOOL": the object's own state
//   at 5   timescale 0.5 | load menu | echo some text | quit
//   frame 120 key up E           "frame N" instead of "at SECONDS"
//
// Times are seconds of real (unscaled) run time from the first frame; paths are object
// paths ("Root/Child") or names of active objects; values are JSON ("text", 3, 2.5, true,
// [1, 2, 3]) or a bare word, taken as text.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace sv {

struct ScriptCommand {
  int line = 0;
  bool byFrame = false;
  double at = 0.0;        // seconds, when !byFrame
  long long frame = 0;    // when byFrame
  std::string verb;       // key, press, button, axis, touch, mouse, tap, call, teleport, aim, set, print, expect, timescale, load, echo, quit
  std::vector<std::string> args;
};

struct Script {
  std::string file;
  std::vector<ScriptCommand> commands;  // in file order; commands due in one frame run in this order

  // Parses a script; nullopt with "file:line: what was wrong".
  static std::optional<Script> parse(std::string file, std::string_view text, std::string& error);
  static std::optional<Script> load(const std::string& path, std::string& error);
};

// Splits a line into words; "double quoted" words may hold blanks and \" escapes.
bool splitWords(std::string_view line, std::vector<std::string>& out, std::string& error);
// A script value as JSON: JSON when it parses as JSON, else the word as a string.
nlohmann::json scriptValue(const std::string& word);

}  // namespace sv
