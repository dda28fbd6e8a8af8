/*
 * Plays a script against a running world, frame by frame. Each frame lets go of the keys pressed
 * in the frame before, executes the commands now due, and then steps the world, so a command's
 * input is in place before that step. Commands act through the input service or directly on
 * objects found by path. A failure is printed and counted but does not stop the run, whose result
 * is the number of failures. Log lines share the same output, stamped with the run time, until the
 * destructor removes the sink.
 */
#include "platform/backend/headless/ScriptRunner.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include <fmt/format.h>

#include "platform/animation/Animation.hpp"
#include "platform/core/Fields.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/World.hpp"
#include "platform/input/Input.hpp"
#include "platform/scene/SceneFiles.hpp"
#include "platform/scene/StateDump.hpp"

namespace sv {

namespace {

// References in a "set" resolve against the running world.
class WorldContext final : public FieldContext {
 public:
  explicit WorldContext(World& w) : world_(w) {}
  // The flag marks the reason as a full sentence, so that "set" prints it as it stands instead of
  // putting "expected" in front.
  GameObject* resolveObject(std::string_view path, std::string& why) override {
    if (GameObject* o = world_.find(path)) return o;
    reasonIsSentence = true;
    why = "no active object \"" + std::string(path) + "\"";
    return nullptr;
  }
  TemplateRef resolveTemplate(std::string_view name, std::string& why) override {
    auto t = world_.service<SceneFiles>().findTemplate(std::string(name), why);
    if (!t) reasonIsSentence = true;
    return t;
  }
  Content* content() override { return &world_.content(); }

 private:
  World& world_;
};

// Numbers match within one part in ten thousand of the expected value b, and within 0.0001 when b
// is smaller than 1: for 200 the margin is 0.02. This lets a float field holding 0.1, which reads
// back slightly off, equal the 0.1 in a script. Arrays need equal length and compare item by item;
// other values must be exactly equal.
bool sameValue(const nlohmann::json& a, const nlohmann::json& b) {
  if (a.is_number() && b.is_number()) {
    double x = a.get<double>(), y = b.get<double>();
    return std::fabs(x - y) <= 1e-4 * std::max(1.0, std::fabs(y));
  }
  if (a.is_array() && b.is_array()) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (!sameValue(a[i], b[i])) return false;
    return true;
  }
  return a == b;
}

// Script numbers that become engine floats (positions, screen points) stay within this, so
// that no conversion leaves the float range and no later sum overflows to infinity.
constexpr double kLargestCoordinate = 1e6;
// Checked before the finger number is converted to int.
constexpr int kLargestFinger = 1000;

// False for anything that is not a number, and for one such as 1e39 that a float cannot hold.
bool withinFloat(const nlohmann::json& j) {
  return j.is_number() && std::fabs(j.get<double>()) <= static_cast<double>(std::numeric_limits<float>::max());
}

// A call's argument; nullopt when a number does not fit the type it becomes.
std::optional<Value> toValue(const nlohmann::json& j) {
  if (j.is_boolean()) return Value(j.get<bool>());
  if (j.is_number_integer()) {
    // The parser stores non-negative whole numbers as unsigned, so they are compared as unsigned;
    // read as signed, a huge one could wrap and seem to fit. 3000000000 is above 2147483647 and
    // gives nullopt, while -5 takes the signed test.
    if (j.is_number_unsigned() ? j.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                               : (j.get<std::int64_t>() < std::numeric_limits<int>::min() ||
                                  j.get<std::int64_t>() > std::numeric_limits<int>::max()))
      return std::nullopt;
    return Value(static_cast<int>(j.get<std::int64_t>()));
  }
  // Whole numbers have already returned, so 2 is passed as an int and 2.0 as a float.
  if (j.is_number()) {
    if (!withinFloat(j)) return std::nullopt;
    return Value(j.get<float>());
  }
  if (j.is_string()) return Value(j.get<std::string>());
  if (j.is_array() && j.size() == 3 && j[0].is_number() && j[1].is_number() && j[2].is_number()) {
    if (!withinFloat(j[0]) || !withinFloat(j[1]) || !withinFloat(j[2])) return std::nullopt;
    return Value(Vec3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>()));
  }
  // Null, objects and other arrays become an empty value. That differs from nullopt: the call
  // still goes out.
  return Value{};
}

// For printing: text that is not UTF-8 shows as replacement characters instead of aborting.
std::string text(const nlohmann::json& j) { return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

}  // namespace

// The sink captures this object, so it must not outlive it; the destructor takes it out. Starting
// from the current load count keeps scenes loaded earlier from being announced.
ScriptRunner::ScriptRunner(World& world, std::ostream& out) : world_(world), out_(out) {
  sink_ = Log::addSink([this](const LogLine& line) { print(line.format()); });
  loads_ = world_.scenes().loadCount();
}

ScriptRunner::~ScriptRunner() { Log::removeSink(sink_); }

// fired_ runs parallel to the commands, one flag for each, so the two are replaced together.
void ScriptRunner::setScript(Script script) {
  script_ = std::move(script);
  fired_.assign(script_.commands.size(), false);
}

// The time is padded to eight characters with three decimals: 1.5 prints as [   1.500].
void ScriptRunner::print(const std::string& text) { out_ << fmt::format("[{:8.3f}] {}\n", runTime_, text); }

void ScriptRunner::fail(const ScriptCommand& c, const std::string& what) {
  ++failures_;
  print(fmt::format("{}:{}: {}", script_.file, c.line, what));
}

// A negative limit means no limit of that kind. With neither given, the run lasts 10 seconds
// without a script, or until one second after the latest command: a last "at 5" gives 6, and
// "frame 120" at 0.02 seconds a frame gives 2.4 + 1 = 3.4.
int ScriptRunner::run(const RunLimits& limits) {
  double until = limits.seconds;
  if (limits.frames < 0 && limits.seconds < 0) {
    until = 10.0;
    if (!script_.commands.empty()) {
      until = 0.0;
      for (auto& c : script_.commands)
        until = std::max(until, c.byFrame ? static_cast<double>(c.frame) * limits.frameSeconds : c.at);
      until += 1.0;
    }
  }
  while (!world_.quitRequested()) {
    // Both limits are tested before the frame, so the first one reached ends the run and a limit
    // of 0 frames runs none.
    if (limits.frames >= 0 && frame_ >= limits.frames) break;
    // The small margin stops a rounding error just below the limit from adding one more frame.
    if (until >= 0 && runTime_ >= until - 1e-9) break;
    frame(limits.frameSeconds);
  }
  return failures_;
}

void ScriptRunner::frame(double frameSeconds) {
  Input& input = world_.service<Input>();
  // Releases come before this frame's commands, so a key pressed again in the very next frame goes
  // up and then down instead of staying held.
  for (int k : releaseNextFrame_) input.keyEvent(static_cast<Key>(k), false);
  releaseNextFrame_.clear();
  for (std::size_t i = 0; i < script_.commands.size(); ++i) {
    const ScriptCommand& c = script_.commands[i];
    if (fired_[i]) continue;
    // A command is due once its moment is reached or passed, so one that falls between two frames
    // runs in the later one. At 0.02 seconds a frame, "at 0.03" fires when the run time is 0.04.
    if (c.byFrame ? c.frame > frame_ : c.at > runTime_ + 1e-9) continue;
    // Set whatever the outcome, so a command that fails is not tried again in the next frame.
    fired_[i] = true;
    execute(c);
  }
  world_.step(frameSeconds);
  ++frame_;
  // Multiplied out from the frame count rather than summed, so rounding errors do not build up
  // over a long run. This holds only while every frame has the same length.
  runTime_ = static_cast<double>(frame_) * frameSeconds;
  // Goes by the count, not the name, so that loading the current scene again can be noticed.
  // Several loads within one frame give a single line, naming the scene that is current
  // afterwards.
  if (world_.scenes().loadCount() != loads_) {
    loads_ = world_.scenes().loadCount();
    print("scene \"" + world_.scenes().current() + "\" loaded");
  }
}

// Runs one command. The helper lambdas below report their own failure and return false or null, so
// callers just return; reporting again would count the same failure twice.
void ScriptRunner::execute(const ScriptCommand& c) {
  Input& input = world_.service<Input>();
  const auto& a = c.args;
  // Quoted numbers are refused, since "3" in quotes is text. The comma form is needed because fail
  // returns nothing while the lambda must give a bool.
  auto number = [&](const std::string& s, double& out) {
    auto j = scriptValue(s);
    if (!j.is_number()) return fail(c, "\"" + s + "\" is not a number"), false;
    out = j.get<double>();
    return true;
  };
  // A number that becomes an engine float: a position or a point on the screen.
  auto coordinate = [&](const std::string& s, double& out) {
    if (!number(s, out)) return false;
    if (std::fabs(out) > kLargestCoordinate)
      return fail(c, fmt::format("\"{}\" is out of range (-{:g} to {:g})", s, kLargestCoordinate, kLargestCoordinate)),
             false;
    return true;
  };
  // Quoted and bare names come out the same. A bare word that parses as something other than text,
  // such as an object named 3, is looked up by the word as written.
  auto object = [&](const std::string& word) -> GameObject* {
    auto j = scriptValue(word);
    std::string path = j.is_string() ? j.get<std::string>() : word;
    GameObject* o = world_.find(path);
    if (!o) fail(c, "no active object \"" + path + "\"");
    return o;
  };
  // "Type" or "Type.field" on an object.
  auto component = [&](GameObject& o, const std::string& fieldPath, const FieldInfo** field) -> Component* {
    // Without a dot, find returns npos and the whole word is the type; Enemy2.hp gives Enemy2 here
    // and hp below.
    std::string typeName = fieldPath.substr(0, fieldPath.find('.'));
    const TypeInfo* type = TypeRegistry::find(typeName);
    if (!type) return fail(c, "unknown component type \"" + typeName + "\""), nullptr;
    Component* comp = o.getComponent(*type);
    if (!comp) return fail(c, World::pathOf(o) + " has no " + typeName), nullptr;
    // A null field pointer means the caller wants the component alone; otherwise the dot and a
    // known field are required.
    if (field) {
      *field = nullptr;
      if (fieldPath.find('.') == std::string::npos) return fail(c, "expected TYPE.FIELD, got \"" + fieldPath + "\""), nullptr;
      std::string name = fieldPath.substr(fieldPath.find('.') + 1);
      *field = comp->type().field(name);
      if (!*field) return fail(c, typeName + " has no field \"" + name + "\""), nullptr;
    }
    return comp;
  };

  if (c.verb == "key" || c.verb == "press") {
    const std::string& name = c.verb == "key" ? a[1] : a[0];
    auto key = keyFromName(name);
    if (!key) return fail(c, "unknown key \"" + name + "\"");
    if (c.verb == "press") {
      input.keyEvent(*key, true);
      // frame() sends the matching release at the start of the next frame, after the world has had
      // one step with the key down.
      releaseNextFrame_.push_back(static_cast<int>(*key));
      return;
    }
    if (a[0] != "down" && a[0] != "up") return fail(c, "expected key down or key up");
    input.keyEvent(*key, a[0] == "down");
  } else if (c.verb == "button") {
    if (a[0] != "down" && a[0] != "up") return fail(c, "expected button down or button up");
    input.buttonEvent(a[1], a[0] == "down");
  } else if (c.verb == "axis") {
    double v = 0;
    if (!number(a[1], v)) return;
    if (v < -1.0 || v > 1.0) return fail(c, "an axis value is from -1 to 1");
    input.axisEvent(a[0], static_cast<float>(v));
  } else if (c.verb == "touch") {
    double id = 0, x = 0, y = 0;
    if (!number(a[1], id)) return;
    // Rejects fractions such as 1.5, and anything outside the range, before the cast to int.
    if (id != std::floor(id) || id < 0 || id > kLargestFinger)
      return fail(c, fmt::format("a finger is a whole number from 0 to {}", kLargestFinger));
    const int finger = static_cast<int>(id);
    const std::string& phase = a[0];
    if (phase == "begin" || phase == "move") {
      // The verb table allows two to four arguments for touch, so whether the point is there has
      // to be checked before a[2] and a[3] are read.
      if (a.size() != 4) return fail(c, "usage: touch " + phase + " FINGER X Y");
      if (!coordinate(a[2], x) || !coordinate(a[3], y)) return;
      Vec2 p(static_cast<float>(x), static_cast<float>(y));
      phase == "begin" ? input.touchBegin(finger, p) : input.touchMove(finger, p);
    } else if (phase == "end") {
      input.touchEnd(finger);
    } else if (phase == "cancel") {
      input.touchCancel(finger);
    } else {
      fail(c, "expected touch begin, move, end or cancel");
    }
  } else if (c.verb == "mouse") {
    double x = 0, y = 0;
    if (a[0] == "move") {
      // The table lets mouse have two or three arguments, so each form checks its own count before
      // reading a[2].
      if (a.size() != 3) return fail(c, "usage: mouse move X Y");
      if (!coordinate(a[1], x) || !coordinate(a[2], y)) return;
      input.mouseMove({static_cast<float>(x), static_cast<float>(y)});
    } else if (a[0] == "scroll") {
      // Wheel notches, away from the player positive, as the window reports them.
      if (a.size() != 2) return fail(c, "usage: mouse scroll NOTCHES");
      if (!number(a[1], x)) return;
      if (!std::isfinite(x) || std::fabs(x) > 100.0) return fail(c, "mouse scroll takes -100 to 100 notches");
      input.scroll(static_cast<float>(x));
    } else if (a[0] == "look") {
      // The mouse's travel with the pointer held by the window (pixels, y up): it turns the
      // view of a player on foot exactly as the captured mouse does.
      if (a.size() != 3) return fail(c, "usage: mouse look DX DY");
      if (!number(a[1], x) || !number(a[2], y)) return;
      if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 1e5 || std::fabs(y) > 1e5)
        return fail(c, "mouse look takes -100000 to 100000 pixels");
      input.mouseMotion({static_cast<float>(x), static_cast<float>(y)});
    } else if (a[0] == "down" || a[0] == "up") {
      if (!number(a[1], x)) return;
      if (x < 0 || x > 2) return fail(c, "mouse buttons are 0, 1 and 2");
      // The buttons are reached by counting on from Key::Mouse0, so their key values must stay
      // consecutive.
      input.keyEvent(static_cast<Key>(static_cast<int>(Key::Mouse0) + static_cast<int>(x)), a[0] == "down");
    } else {
      fail(c, "expected mouse move, look, scroll, down or up");
    }
  } else if (c.verb == "tap") {
    GameObject* o = object(a[0]);
    if (!o) return;
    // Goes by index and asks for the list anew at each step, as onTap runs game code that may
    // change it. The isBehaviour test is what makes the cast below valid. An object with no awake
    // behaviour takes the tap without a failure.
    for (std::size_t i = 0; i < o->components().size(); ++i) {
      Component* comp = o->components()[i];
      if (comp->type().isBehaviour && comp->isAwake()) static_cast<Behaviour*>(comp)->onTap();
    }
  } else if (c.verb == "call") {
    GameObject* o = object(a[0]);
    if (!o) return;
    // Without a third word the message carries an empty value; nullopt can only come from a number
    // that does not fit.
    std::optional<Value> arg = a.size() > 2 ? toValue(scriptValue(a[2])) : Value{};
    if (!arg) return fail(c, "\"" + a[2] + "\" is out of range for an argument (a 32-bit whole number or a float)");
    // Looked up, not interned: a name no component declares cannot be taken anyway, and a
    // script must not grow the table of names with every word it tries.
    if (!world_.sendMessage(*o, Name::find(a[1]), *arg)) fail(c, "no component of " + World::pathOf(*o) + " takes " + a[1]);
  } else if (c.verb == "teleport") {
    GameObject* o = object(a[0]);
    double x = 0, y = 0, z = 0;
    // The checks stop at the first failure, so one command with several bad words counts once, and
    // the object moves only when all three numbers are good.
    if (!o || !coordinate(a[1], x) || !coordinate(a[2], y) || !coordinate(a[3], z)) return;
    o->transform().setPosition(Vec3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)));
  } else if (c.verb == "rotate") {
    // World rotation from angles in degrees (a car put on its roof, say).
    GameObject* o = object(a[0]);
    double x = 0, y = 0, z = 0;
    if (!o || !number(a[1], x) || !number(a[2], y) || !number(a[3], z)) return;
    o->transform().setRotation(Quat::euler(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)));
  } else if (c.verb == "aim") {
    // Turns about the vertical only, as a walker turns: the object stays upright.
    GameObject* o = object(a[0]);
    // The target is looked up only if the first object exists, so two missing names still make one
    // failure.
    GameObject* target = o ? object(a[1]) : nullptr;
    if (!target) return;
    Vec3 d = target->transform().position() - o->transform().position();
    d.y = 0.f;
    // With the height dropped, a target straight above or below leaves no direction to face. The
    // limit is on the squared length, so it means closer than 0.0001 units.
    if (sqrLength(d) < 1e-8f) return fail(c, World::pathOf(*o) + " stands on " + World::pathOf(*target));
    o->transform().setRotation(Quat::lookRotation(d));
  } else if (c.verb == "expect" && a.size() == 3 && a[1] == "playing") {
    // "expect PART playing CLIP": the part's clip animation is playing that clip now.
    GameObject* o = object(a[0]);
    if (!o) return;
    const Animation* anim = o->getComponent<Animation>();
    if (!anim) return fail(c, World::pathOf(*o) + " has no Animation");
    auto want = scriptValue(a[2]);
    const std::string clip = want.is_string() ? want.get<std::string>() : a[2];
    // Gathers the clips that are enabled and carry weight, for the failure message only; isPlaying
    // gives the verdict.
    std::string playing;
    for (const ClipState& st : anim->states())
      if (st.enabled && st.weight > 0.f) playing += (playing.empty() ? "" : ", ") + std::string(st.name.str());
    if (!anim->isPlaying(clip))
      fail(c, fmt::format("expected {} to be playing \"{}\", but it plays {}", World::pathOf(*o), clip,
                          playing.empty() ? "nothing" : "\"" + playing + "\""));
    else
      print(fmt::format("ok: {} is playing \"{}\"", World::pathOf(*o), clip));
  } else if (c.verb == "expect" && a.size() == 3 && (a[1] == "active" || a[1] == "tag" || a[1].ends_with(".enabled")) &&
             !(a[1].ends_with(".enabled") && TypeRegistry::find(a[1].substr(0, a[1].find('.'))) &&
               TypeRegistry::find(a[1].substr(0, a[1].find('.')))->field("enabled"))) {
    // The object's own state rather than a designer field: "expect PATH active BOOL",
    // "expect PATH tag TEXT", "expect PATH TYPE.enabled BOOL" (a behaviour's switch). A hidden
    // object is found by its path under an active parent, so that "active false" can hold.
    const std::string path = scriptValue(a[0]).is_string() ? scriptValue(a[0]).get<std::string>() : a[0];
    GameObject* o = world_.find(path);
    // World::find passes over hidden objects, so the last part of the path is matched against the
    // parent's children: for Root/Child the parent is Root and the name Child. If several children
    // share the name, the last one is taken.
    if (!o && path.find('/') != std::string::npos)
      if (GameObject* parent = world_.find(path.substr(0, path.rfind('/'))))
        for (Transform* child : parent->transform().children())
          if (child->gameObject().name() == path.substr(path.rfind('/') + 1)) o = &child->gameObject();
    if (!o) return fail(c, "no object \"" + path + "\" (a hidden one is found by its path under a shown parent)");
    nlohmann::json now;
    if (a[1] == "active") {
      // The object's own switch, whatever the state of its parents.
      now = o->activeSelf();
    } else if (a[1] == "tag") {
      now = std::string(o->tag());
    } else {
      Component* comp = component(*o, a[1].substr(0, a[1].find('.')), nullptr);
      if (!comp) return;
      if (!comp->type().isBehaviour) return fail(c, comp->type().name + " has no enabled switch");
      now = static_cast<const Behaviour&>(*comp).enabled();
    }
    auto value = scriptValue(a[2]);
    if (!sameValue(now, value))
      fail(c, fmt::format("expected {} {} to be {}, but it is {}", World::pathOf(*o), a[1], text(value), text(now)));
    else
      print(fmt::format("ok: {} {} is {}", World::pathOf(*o), a[1], text(now)));
  } else if (c.verb == "set" || c.verb == "expect") {
    GameObject* o = object(a[0]);
    if (!o) return;
    const FieldInfo* f = nullptr;
    Component* comp = component(*o, a[1], &f);
    if (!comp) return;
    auto value = scriptValue(a[2]);
    if (c.verb == "set") {
      WorldContext ctx(world_);
      std::string why;
      // Unless the flag is set, the reason is a phrase naming what was wanted, and "expected"
      // completes it.
      if (!f->write(comp, value, ctx, why)) fail(c, ctx.reasonIsSentence ? why : "expected " + why);
      return;
    }
    nlohmann::json now;
    // The field is read back as JSON, so it compares with the script's value in the same form and
    // with the same tolerance.
    f->read(comp, now);
    if (!sameValue(now, value))
      fail(c, fmt::format("expected {} {} to be {}, but it is {}", World::pathOf(*o), a[1], text(value), text(now)));
    else
      print(fmt::format("ok: {} {} is {}", World::pathOf(*o), a[1], text(now)));
  } else if (c.verb == "print") {
    GameObject* o = object(a[0]);
    if (!o) return;
    if (a.size() == 1) return print(World::pathOf(*o) + " " + text(dumpObject(*o)));
    // Tested ahead of the component lookup, which would report "position" as an unknown type.
    if (a[1] == "position") {  // where it is in the world, rather than the whole object
      Vec3 p = o->transform().position();
      return print(World::pathOf(*o) + " position = " + text(nlohmann::json::array({p.x, p.y, p.z})));
    }
    // A dot asks for one field; without it the whole component is dumped and no field is looked
    // up.
    bool wantsField = a[1].find('.') != std::string::npos;
    const FieldInfo* f = nullptr;
    Component* comp = component(*o, a[1], wantsField ? &f : nullptr);
    if (!comp) return;
    if (!wantsField) return print(World::pathOf(*o) + " " + text(dumpComponent(*comp)));
    nlohmann::json now;
    f->read(comp, now);
    print(World::pathOf(*o) + " " + a[1] + " = " + text(now));
  } else if (c.verb == "timescale") {
    double s = 0;
    if (!number(a[0], s)) return;
    // Written as a negated range so that a NaN, which fails both comparisons, would be refused
    // too.
    if (!(s >= 0 && s <= Time::maximumTimeScale))
      return fail(c, fmt::format("the time scale is from 0 to {:g}", Time::maximumTimeScale));
    world_.setTimeScale(static_cast<float>(s));
  } else if (c.verb == "load") {
    std::string name = scriptValue(a[0]).is_string() ? scriptValue(a[0]).get<std::string>() : a[0];
    // load is called even for an unknown scene because it logs the reason. The failure is then
    // counted by hand, since fail() would print a second message.
    if (!world_.scenes().known(name)) {
      world_.scenes().load(name);  // logs why
      ++failures_;
      return;
    }
    world_.scenes().load(name);
  } else if (c.verb == "echo") {
    std::string text;
    // Words are joined by single blanks, whatever the spacing in the script. Text loses its
    // quotes, and other words stay as written, so 1.50 does not turn into 1.5.
    for (auto& w : a) {
      auto j = scriptValue(w);
      text += (text.empty() ? "" : " ") + (j.is_string() ? j.get<std::string>() : w);
    }
    print(text);
  } else if (c.verb == "quit") {
    // run() looks at the request between frames, so the other commands due in this frame and its
    // world step still go ahead.
    world_.quit();
  }
}

}  // namespace sv
