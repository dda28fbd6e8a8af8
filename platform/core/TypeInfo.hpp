#pragma once
// Component types. Each component class declares itself once with SV_COMPONENT in its class
// body and SV_REGISTER_COMPONENT in its source file; the type then carries its name, its
// base, its factory, which per-frame hooks it overrides, its messages by name (the table a
// message, an invocation, a routine by name, a button and a script all use) and its designer
// fields (which drive scene loading, defaults and the state dump).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Name.hpp"
#include "platform/core/Routine.hpp"
#include "platform/core/Value.hpp"

namespace sv {

class Component;
class Behaviour;
class FieldContext;
class TypeInfo;
template <class T>
class Describe;
namespace detail {
struct Registrar;
}

using Json = nlohmann::json;

// Per-frame hooks that put a component on an update list when its class overrides them.
enum Hook : std::uint32_t {
  kHookStart = 1u << 0,
  kHookUpdate = 1u << 1,
  kHookFixedUpdate = 1u << 2,
  kHookLateUpdate = 1u << 3,
  kHookGui = 1u << 4,
  // Hears onBecameVisible / onBecameInvisible: the visibility pass tests only renderers
  // whose object has such a listener (or that someone asked about).
  kHookVisibility = 1u << 5,
};

// The lists a started, enabled behaviour sits on; index into TypeInfo::runList.
enum class UpdateList : std::uint8_t { Fixed, Update, Late, Gui, Count };

struct MessageEntry {
  enum class Kind : std::uint8_t { None, Method, Routine };
  Kind kind = Kind::None;
  const char* argType = "nothing";  // what the handler takes, for diagnostics
  // Calls the method; false (with a reason) when the argument does not fit. A plain
  // function over the stored member pointer rather than a type-erased callable: messages
  // are the hottest by-name path, and this saves an indirection per call.
  using Invoker = bool (*)(const MessageEntry&, Component*, const Value&, std::string* why);
  Invoker invoker = nullptr;
  // A method that takes nothing, as a member of Component: a message calls it at once,
  // without the invoker (any argument sent is ignored, as the invoker would).
  void (Component::*plain)() = nullptr;
  alignas(std::max_align_t) unsigned char method[2 * sizeof(void*)] = {};
  bool call(Component* c, const Value& v, std::string* why) const { return invoker(*this, c, v, why); }
  // Builds the routine; false (with a reason) when the argument does not fit.
  std::function<bool(Component*, const Value&, Routine& out, std::string* why)> make;
};

struct FieldInfo {
  std::string name;
  std::string kind;  // "int", "float", "string", "object", "array of float", ...
  std::function<void(const Component*, Json& out)> read;
  std::function<bool(Component*, const Json& in, FieldContext& ctx, std::string& why)> write;
  // False for the component's own state: dumped, and read and set by scripts, but a scene or
  // template that sets it is refused.
  bool designer = true;
};

class TypeInfo {
 public:
  std::string name;
  const TypeInfo* base = nullptr;
  std::uint32_t index = 0;       // dense, in registration order
  std::size_t size = 0, align = 0;
  bool isBehaviour = false;
  std::uint32_t hooks = 0;
  // Constructs the component in `memory` (nullptr for abstract types).
  Component* (*construct)(void* memory) = nullptr;
  // Runs the hook of one update list over the first n entries, skipping empty ones; calls
  // the class's own override directly, without virtual dispatch.
  void (*runList[static_cast<int>(UpdateList::Count)])(std::vector<Behaviour*>& list, std::size_t n) = {};

  std::vector<MessageEntry> messages;  // indexed by Name id
  std::vector<FieldInfo> fields;       // inherited ones first

  const MessageEntry* message(Name n) const {
    return n.id() < messages.size() && messages[n.id()].kind != MessageEntry::Kind::None ? &messages[n.id()] : nullptr;
  }
  const FieldInfo* field(std::string_view fieldName) const;
  bool isA(const TypeInfo& other) const;
  bool isAbstract() const { return construct == nullptr; }
};

namespace detail {
// For one message name, the handler of every registered type (nullptr where the type has
// none): built the first time the name is sent and kept until a type is
// registered or described again, so that a send looks each component's handler up with one
// indexed load.
struct MessageHandler {
  void (Component::*plain)() = nullptr;  // the entry's, copied here to save a load per call
  const MessageEntry* entry = nullptr;
};
struct MessageRow {
  // By message key (ComponentList): entry 0 (not awake) is empty, entry i+1 is type i's.
  const MessageHandler* handlers = nullptr;
  std::uint32_t types = 0;  // how many types the row covers
  std::uint32_t first = 1;  // 0 when the transform (always an object's first component) hears it
};
struct MessageRowsView {
  const MessageRow* rows = nullptr;
  std::uint32_t size = 0;
};
extern MessageRowsView messageRows;
const MessageRow& buildMessageRow(Name name);
void forgetMessageRows();

inline const MessageRow& messageRow(Name name) {
  if (name.id() < messageRows.size && messageRows.rows[name.id()].handlers) return messageRows.rows[name.id()];
  return buildMessageRow(name);
}
}  // namespace detail

class TypeRegistry {
 public:
  // The concrete or abstract type registered under this class name, or nullptr.
  static const TypeInfo* find(std::string_view name);
  static const std::vector<const TypeInfo*>& all();
  static TypeInfo& add(std::unique_ptr<TypeInfo> type);
};

}  // namespace sv

// In the class body of every component: the type's identity and its base class.
#define SV_COMPONENT(Type, Base)                                                   \
 public:                                                                           \
  using Super = Base;                                                              \
  static const ::sv::TypeInfo& staticType();                                       \
                                                                                   \
 private:                                                                          \
  friend struct ::sv::detail::Registrar;
