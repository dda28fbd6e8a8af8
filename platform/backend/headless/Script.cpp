/*
 * Turns script text into a list of checked commands. Loading reads the whole file and hands it to
 * the parser, which goes line by line: it checks the encoding, splits the line into words, reads
 * the time or frame, then looks the verb up in a table for its argument count. The first bad line
 * ends parsing with an error and no script. Argument values stay as words here and become JSON
 * later, through scriptValue, when a command runs.
 */
#include "platform/backend/headless/Script.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "platform/core/Utf8.hpp"

namespace sv {

namespace {

struct Verb {
  const char* name;
  std::size_t minArgs, maxArgs;
  const char* usage;
};

// The counts leave out the time and the verb. Only the number of arguments is checked against this
// table; forms that differ within one verb, such as touch end 1 and touch begin 1 640 360, are
// told apart when the command runs.
constexpr Verb kVerbs[] = {
    {"key", 2, 2, "key down|up NAME"},
    {"press", 1, 1, "press KEY"},
    {"button", 2, 2, "button down|up NAME"},
    {"axis", 2, 2, "axis NAME VALUE"},
    {"touch", 2, 4, "touch begin|move|end|cancel FINGER [X Y]"},
    {"mouse", 2, 3, "mouse move X Y | mouse down|up BUTTON"},
    {"tap", 1, 1, "tap PATH"},
    {"call", 2, 3, "call PATH METHOD [ARG]"},
    {"teleport", 4, 4, "teleport PATH X Y Z"},
    {"aim", 2, 2, "aim PATH TARGET"},
    {"rotate", 4, 4, "rotate PATH X Y Z"},
    {"set", 3, 3, "set PATH TYPE.FIELD VALUE"},
    {"print", 1, 2, "print PATH [TYPE[.FIELD]]"},
    {"expect", 3, 3, "expect PATH TYPE.FIELD VALUE"},
    {"timescale", 1, 1, "timescale SCALE"},
    {"load", 1, 1, "load SCENE"},
    {"echo", 0, 64, "echo TEXT"},
    {"quit", 0, 0, "quit"},
};

// The whole word must be a number: for "1.5x" strtod stops at the x and the test for the end
// fails. strtod also accepts "inf" and "nan", which isfinite turns away.
bool parseNumber(const std::string& s, double& out) {
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return !s.empty() && end && *end == '\0' && std::isfinite(out);
}

}  // namespace

bool splitWords(std::string_view line, std::vector<std::string>& out, std::string& error) {
  out.clear();
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    // A # starts a comment only where a word would begin, so a#b stays one word.
    if (i >= line.size() || line[i] == '#') break;
    std::string word;
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char c = line[i++];
        // A backslash takes the next character as it is, so \" gives a quote and \n gives the
        // letter n, not a line break.
        if (c == '\\' && i < line.size()) {
          word += line[i++];
        } else if (c == '"') {
          closed = true;
          break;
        } else {
          word += c;
        }
      }
      if (!closed) return error = "a quote is not closed", false;
      // Keep the quotes' meaning for values: "3" is text, 3 a number.
      word = nlohmann::json(word).dump();
    } else if (line[i] == '[') {
      // A bracketed JSON array stays one word even with blanks inside.
      int depth = 0;
      // Depth follows nested arrays: [[1, 2], 3] goes 1, 2, 1, 0, and the word ends at the bracket
      // that brings it back to 0.
      while (i < line.size()) {
        char c = line[i++];
        word += c;
        if (c == '[') ++depth;
        if (c == ']' && --depth == 0) break;
      }
      if (depth != 0) return error = "a [ is not closed", false;
    } else {
      while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) word += line[i++];
    }
    out.push_back(std::move(word));
  }
  return true;
}

// Parses without exceptions, so a failure is just a discarded value: 3 gives a number, "3" in
// quotes gives text, and Lion, which is no JSON, comes back as text.
nlohmann::json scriptValue(const std::string& word) {
  auto j = nlohmann::json::parse(word, nullptr, false);
  if (!j.is_discarded()) return j;
  return word;
}

// A returned script holds only known verbs with argument counts inside the table's limits, and the
// code that runs it indexes the arguments on that basis.
std::optional<Script> Script::parse(std::string file, std::string_view text, std::string& error) {
  Script s;
  s.file = std::move(file);
  std::istringstream in{std::string(text)};
  std::string line;
  int number = 0;
  auto fail = [&](const std::string& what) {
    error = s.file + ":" + std::to_string(number) + ": " + what;
    return std::nullopt;
  };
  std::vector<std::string> words;
  while (std::getline(in, line)) {
    ++number;
    // Must come before the splitting, because dumping a quoted word as JSON throws on text that is
    // not UTF-8.
    if (std::size_t bad = invalidUtf8At(line); bad != std::string::npos)
      return fail(fmt::format("byte 0x{:02X} at column {} is not UTF-8 text", static_cast<unsigned char>(line[bad]),
                              bad + 1));
    std::string why;
    if (!splitWords(line, words, why)) return fail(why);
    if (words.empty()) continue;
    ScriptCommand c;
    c.line = number;
    if (words.size() < 3 || (words[0] != "at" && words[0] != "frame"))
      return fail("expected \"at SECONDS COMMAND\" or \"frame N COMMAND\"");
    double when = 0.0;
    if (!parseNumber(words[1], when) || when < 0.0) return fail("\"" + words[1] + "\" is not a time (seconds, 0 or more)");
    c.byFrame = words[0] == "frame";
    if (c.byFrame) {
      // 2.5 fails since its floor is 2. The upper bound keeps the conversion to long long in range
      // and exact.
      if (when != std::floor(when) || when > 1e12) return fail("\"" + words[1] + "\" is not a frame number");
      c.frame = static_cast<long long>(when);
    } else {
      c.at = when;
    }
    c.verb = words[2];
    c.args.assign(words.begin() + 3, words.end());
    const Verb* verb = nullptr;
    for (const Verb& v : kVerbs)
      if (c.verb == v.name) verb = &v;
    if (!verb) return fail("unknown command \"" + c.verb + "\"");
    if (c.args.size() < verb->minArgs || c.args.size() > verb->maxArgs) return fail(std::string("usage: ") + verb->usage);
    s.commands.push_back(std::move(c));
  }
  return s;
}

std::optional<Script> Script::load(const std::string& path, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = path + ": cannot be read";
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return parse(path, text.str(), error);
}

}  // namespace sv
