/*
 * Converts a button's bound calls to and from JSON and, on a press, sends them as messages by
 * name. Loading checks only that a method name is present, so a name that nothing on the target
 * takes shows up as a warning at press time. The JSON kind of the argument decides the type the
 * message carries.
 */
#include "platform/ui/Button.hpp"

#include <limits>

#include "platform/core/Log.hpp"
#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/ui/Graphic.hpp"

namespace sv {

SV_REGISTER_COMPONENT(Button)

void Button::describe(Describe<Button>& d) {
  d.field("interactable", &Button::interactable).field("onClick", &Button::onClick);
}

void FieldTraits<ButtonCall>::read(const ButtonCall& c, Json& out) {
  out = Json::object();
  FieldTraits<Ref<GameObject>>::read(c.target, out["target"]);
  out["method"] = c.method;
  Json& arg = out["argument"];
  std::visit(
      [&](const auto& v) {
        using V = std::decay_t<decltype(v)>;
        // Null here is what write() turns back into an empty argument.
        if constexpr (std::is_same_v<V, std::monostate>)
          arg = nullptr;
        else if constexpr (std::is_same_v<V, bool> || std::is_same_v<V, int> || std::is_same_v<V, float> ||
                           std::is_same_v<V, std::string>)
          arg = v;
        else
          arg = valueTypeName(c.argument);  // other kinds are never loaded from a file
      },
      c.argument);
}

bool FieldTraits<ButtonCall>::write(ButtonCall& c, const Json& in, FieldContext& ctx, std::string& why) {
  const char* expected = "a call {\"target\": \"Object/Path\", \"method\": \"Name\", \"argument\": optional}";
  if (!in.is_object()) return why = expected, false;
  // Filled apart from c and moved over at the end, so a rejected call leaves c as it was.
  ButtonCall out;
  for (auto it = in.begin(); it != in.end(); ++it) {
    const std::string& key = it.key();
    if (key == "target") {
      std::string reason;
      if (!FieldTraits<Ref<GameObject>>::write(out.target, *it, ctx, reason)) {
        // A reason that is already a sentence passes unchanged; otherwise it gets the key put
        // before it. The flag is set either way, as why is now complete.
        why = ctx.reasonIsSentence ? reason : "\"target\": expected " + reason;
        ctx.reasonIsSentence = true;
        return false;
      }
    } else if (key == "method") {
      if (!it->is_string() || it->get<std::string>().empty()) return why = "\"method\": expected a method name", false;
      out.method = it->get<std::string>();
    } else if (key == "argument") {
      const Json& a = *it;
      if (a.is_null()) {
        out.argument = std::monostate{};
      } else if (a.is_boolean()) {
        out.argument = a.get<bool>();
      } else if (a.is_number_integer()) {
        auto v = a.get<std::int64_t>();
        // Compared at 64 bits, so 2147483648 is refused rather than wrapped to a negative int.
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
          return why = "\"argument\": expected a whole number in the range of int", false;
        out.argument = static_cast<int>(v);
      } else if (a.is_number_float()) {
        double v = a.get<double>();
        // 1e39 is finite as a double but above the float maximum of about 3.4e38, so it is refused
        // before narrowing.
        if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max())
          return why = "\"argument\": expected a finite number", false;
        out.argument = static_cast<float>(v);
      } else if (a.is_string()) {
        out.argument = a.get<std::string>();
      } else {
        return why = "\"argument\": expected nothing, a number, a bool or a string", false;
      }
    } else {
      return why = std::string(expected) + "; \"" + key + "\" is not one of its keys", false;
    }
  }
  // Tested after the loop because keys may come in any order. A missing target is not refused
  // here.
  if (out.method.empty()) return why = std::string(expected) + " with a method", false;
  c = std::move(out);
  return true;
}

Graphic* Button::graphic() const { return getComponent<Graphic>(); }

void Button::press() {
  // Checked once per press: a call that clears interactable does not stop the calls and listeners
  // after it.
  if (!interactable || !isActiveAndEnabled()) return;
  // By index: a call may change the button's own list (a controller that rebinds it).
  for (std::size_t i = 0; i < onClick.size(); ++i) {
    // Copied because the receiver may change onClick while the method and argument are still in
    // use.
    ButtonCall call = onClick[i];
    GameObject* target = call.target.get();
    if (!target) {
      Log::write(LogLevel::Warning, "ui",
                 "button " + World::pathOf(gameObject()) + ": the target of " + call.method + " is gone");
      continue;
    }
    if (!world().sendMessage(*target, call.method, call.argument))
      Log::write(LogLevel::Warning, "ui",
                 "button " + World::pathOf(gameObject()) + ": no component of " + World::pathOf(*target) + " takes " +
                     call.method);
  }
  // A copy runs, so a listener may clear the list without destroying itself mid-call.
  for (std::size_t i = 0; i < listeners_.size(); ++i) {
    // The size is read again each round, so a listener added during this loop runs in the same
    // press.
    auto listener = listeners_[i];
    listener();
  }
}

}  // namespace sv
