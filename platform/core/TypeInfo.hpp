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

struct MessageEntry;
// What a message by name calls for one handler: the handler itself for a method given at
// compile time (Describe::method<&T::Name>), else a small function that goes through the
// entry's stored method, invoker or routine. One indirect call, no member-pointer
// adjustment, the same for every kind, so the send's loop has a single shape.
using MessageCall = void (*)(Component& target, const MessageEntry& entry, const Value& arg);

struct MessageEntry {
  enum class Kind : std::uint8_t { None, Method, Routine };
  Kind kind = Kind::None;
  const char* argType = "nothing";  // what the handler takes, for diagnostics
  Name name;
  MessageCall send = nullptr;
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

namespace detail {
// The message's slow road, through World::callMethod: routines, and an argument the
// handler refused (which logs why).
void sendThroughWorld(Component& target, const MessageEntry& entry, const Value& arg);
// The calls of the entries registered with a member pointer.
void sendPlain(Component& target, const MessageEntry& entry, const Value& arg);
void sendInvoked(Component& target, const MessageEntry& entry, const Value& arg);
}  // namespace detail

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
  std::uint32_t index = 0;  // dense, in registration order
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
// For one message name, the handler of every registered type (empty where the type has
// none): built the first time the name is sent and kept until a type is registered or
// described again, so that a send looks each component's handler up with one indexed load.
struct MessageHandler {
  MessageCall send = nullptr;
  const MessageEntry* entry = nullptr;
};
struct MessageRow {
  // By message key (ComponentList): entry i+1 is type i's; a key k is covered when
  // k - 1 < types, so a component not awake yet (key 0) is never covered.
  const MessageHandler* handlers = nullptr;
  std::uint32_t types = 0;  // how many types the row covers (0: not built yet)
  std::uint32_t first = 0;  // 1 when the transform (always an object's first component) cannot hear it
};
// The rows of the first names interned sit at fixed places, so that a send finds its row
// with one indexed load and no test: a row not built yet covers nothing, which sends the
// walk to the slow road, and that builds it. Later names' rows are looked up there.
inline constexpr std::uint32_t kFixedMessageRows = 4096;
extern MessageRow fixedMessageRows[kFixedMessageRows];
// The name's row, built if it was not.
const MessageRow& messageRow(Name name);
void forgetMessageRows();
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
#define SV_COMPONENT(Type, Base)             \
 public:                                     \
  using Super = Base;                        \
  static const ::sv::TypeInfo& staticType(); \
                                             \
 private:                                    \
  friend struct ::sv::detail::Registrar;
