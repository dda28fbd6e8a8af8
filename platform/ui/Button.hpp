#pragma once
// A retained button. A tap on its object (or on an element below it in the hierarchy that
// has no button of its own) presses it: while it is interactable and active, each bound
// call is sent as a message by name, in order, then the listeners added by code run. The
// level designer binds the calls:
//
//   {"type": "Button", "onClick": [{"target": "MAIN", "method": "OnBtnNext"},
//                                  {"target": "Garage", "method": "SetColor", "argument": 2}]}
//
// A call's argument is nothing, a number (whole numbers are sent as int), a bool or a
// string. The button's box is that of the Graphic on its object (usually an Image).
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Fields.hpp"
#include "platform/core/Name.hpp"
#include "platform/core/Value.hpp"

namespace sv {

class Graphic;
template <class T>
class Describe;

struct ButtonCall {
  Ref<GameObject> target;
  std::string method;
  Value argument;
};

template <>
struct FieldTraits<ButtonCall> {
  static constexpr const char* kind = "button call";
  static void read(const ButtonCall& c, Json& out);
  static bool write(ButtonCall& c, const Json& in, FieldContext& ctx, std::string& why);
};

class Button final : public Behaviour {
  SV_COMPONENT(Button, Behaviour)

 public:
  bool interactable = true;
  std::vector<ButtonCall> onClick;

  // Runs after the bound calls of every press.
  void addListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
  void removeAllListeners() { listeners_.clear(); }

  // What a tap does: the bound calls and listeners, when interactable and active. A call
  // whose target is gone, or that no component of the target takes, is logged and skipped.
  void press();
  void onTap() override { press(); }

  // The Graphic that gives the button its box, or nullptr.
  Graphic* graphic() const;

  static void describe(Describe<Button>& d);

 private:
  std::vector<std::function<void()>> listeners_;
};

}  // namespace sv
