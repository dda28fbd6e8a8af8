#pragma once
// Registration of component types. In the source file of a component, inside the namespace
// the class is declared in:
//
//   SV_REGISTER_COMPONENT(Enemy2)
//
// and, when it has designer fields or operations by name, a static describe in the class:
//
//   static void describe(sv::Describe<Enemy2>& d) {
//     d.field("walkSpeed", &Enemy2::walkSpeed)
//      .method("PlayerShoot", &Enemy2::PlayerShoot)       // void(), or void(A) for one argument
//      .method<&Enemy2::Hit>("Hit")                       // the same, the method fixed at compile time
//      .routine("Flash", &Enemy2::Flash);                 // Routine(), or Routine(A)
//   }
//
// Both forms of method mean the same. The second is for messages sent often: a send then
// calls a function made for that one method, which calls it directly (its body may be
// inlined there), where the first goes through the stored member pointer.
//
// Argument types a method or routine can take: bool, int, float, std::string, Vec3, Color,
// GameObject*, Ref<GameObject>. A parameterless handler ignores any argument it is sent.
#include <cstring>
#include <new>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Fields.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/TypeInfo.hpp"

namespace sv {

namespace detail {

template <class A>
struct ArgTraits;

template <class A>
requires std::is_same_v<A, bool> || std::is_same_v<A, std::string> || std::is_same_v<A, Vec3> ||
    std::is_same_v<A, Color>
struct ArgTraits<A> {
  static const char* name() { return valueTypeName(Value(A{})); }
  static bool get(const Value& v, A& out) {
    if (auto* p = std::get_if<A>(&v)) return out = *p, true;
    return false;
  }
};

template <>
struct ArgTraits<int> {
  static const char* name() { return "int"; }
  static bool get(const Value& v, int& out) {
    if (auto* p = std::get_if<int>(&v)) return out = *p, true;
    return false;
  }
};

template <>
struct ArgTraits<float> {
  static const char* name() { return "float"; }
  static bool get(const Value& v, float& out) {
    if (auto* p = std::get_if<float>(&v)) return out = *p, true;
    if (auto* p = std::get_if<int>(&v)) return out = static_cast<float>(*p), true;  // 3 fits a float
    return false;
  }
};

template <>
struct ArgTraits<GameObject*> {
  static const char* name() { return "object"; }
  static bool get(const Value& v, GameObject*& out) {
    if (auto* p = std::get_if<Ref<GameObject>>(&v)) return out = p->get(), true;
    if (std::holds_alternative<std::monostate>(v)) return out = nullptr, true;
    return false;
  }
};

template <>
struct ArgTraits<Ref<GameObject>> {
  static const char* name() { return "object"; }
  static bool get(const Value& v, Ref<GameObject>& out) {
    if (auto* p = std::get_if<Ref<GameObject>>(&v)) return out = *p, true;
    if (std::holds_alternative<std::monostate>(v)) return out = {}, true;
    return false;
  }
};

template <class D>
bool fetchArg(const Value& v, D& out, std::string* why) {
  if (ArgTraits<D>::get(v, out)) return true;
  if (why) *why = std::string("takes ") + ArgTraits<D>::name() + ", was sent " + valueTypeName(v);
  return false;
}

template <class Fn>
struct MethodTraits;
template <class U>
struct MethodTraits<void (U::*)()> {
  using Class = U;
  using Arg = void;
};
template <class U>
struct MethodTraits<void (U::*)() noexcept> {
  using Class = U;
  using Arg = void;
};
template <class U, class A>
struct MethodTraits<void (U::*)(A)> {
  using Class = U;
  using Arg = A;
};
template <class U, class A>
struct MethodTraits<void (U::*)(A) noexcept> {
  using Class = U;
  using Arg = A;
};

// Creates the type (copying the base's messages and fields) and adds it to the registry.
TypeInfo& beginType(const char* name, const TypeInfo* base);

// The one friend of every component class: it reads the hooks, the factory and the
// describe function, private or not.
struct Registrar {
  template <class T>
  static void runHook(std::vector<Behaviour*>& list, std::size_t n, UpdateList which) {
    // Entries may be cleared (nullptr) by the calls themselves; the list is not resized
    // during a walk, so indices stay valid.
    for (std::size_t i = 0; i < n; ++i) {
      Behaviour* b = list[i];
      if (!b) continue;
      T* t = static_cast<T*>(b);
      switch (which) {
        case UpdateList::Fixed: t->T::fixedUpdate(); break;
        case UpdateList::Update: t->T::update(); break;
        case UpdateList::Late: t->T::lateUpdate(); break;
        case UpdateList::Gui: t->T::onGui(); break;
        case UpdateList::Count: break;
      }
    }
  }

  template <class T>
  static std::uint32_t hooksOf() {
    std::uint32_t h = 0;
    if constexpr (std::is_base_of_v<Behaviour, T>) {
      using Plain = void (Behaviour::*)();
      if constexpr (!std::is_same_v<decltype(&T::start), Plain>) h |= kHookStart;
      if constexpr (!std::is_same_v<decltype(&T::update), Plain>) h |= kHookUpdate;
      if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), Plain>) h |= kHookFixedUpdate;
      if constexpr (!std::is_same_v<decltype(&T::lateUpdate), Plain>) h |= kHookLateUpdate;
      if constexpr (!std::is_same_v<decltype(&T::onGui), Plain>) h |= kHookGui;
      if constexpr (!std::is_same_v<decltype(&T::onBecameVisible), Plain> ||
                    !std::is_same_v<decltype(&T::onBecameInvisible), Plain>)
        h |= kHookVisibility;
    }
    return h;
  }

  template <class T>
  static const TypeInfo& registerType(const char* name) {
    const TypeInfo* base = nullptr;
    if constexpr (!std::is_void_v<typename T::Super>) base = &T::Super::staticType();
    TypeInfo& t = beginType(name, base);
    t.size = sizeof(T);
    t.align = alignof(T);
    t.isBehaviour = std::is_base_of_v<Behaviour, T>;
    t.hooks = hooksOf<T>();
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
      t.construct = [](void* memory) -> Component* { return ::new (memory) T(); };
    if constexpr (std::is_base_of_v<Behaviour, T> && !std::is_abstract_v<T>) {
      t.runList[0] = [](std::vector<Behaviour*>& l, std::size_t n) { runHook<T>(l, n, UpdateList::Fixed); };
      t.runList[1] = [](std::vector<Behaviour*>& l, std::size_t n) { runHook<T>(l, n, UpdateList::Update); };
      t.runList[2] = [](std::vector<Behaviour*>& l, std::size_t n) { runHook<T>(l, n, UpdateList::Late); };
      t.runList[3] = [](std::vector<Behaviour*>& l, std::size_t n) { runHook<T>(l, n, UpdateList::Gui); };
    }
    if constexpr (requires(Describe<T> & d) { T::describe(d); }) {
      Describe<T> d(t);
      T::describe(d);
    }
    return t;
  }
};

}  // namespace detail

template <class T>
class Describe {
 public:
  explicit Describe(TypeInfo& type) : type_(type) {}

  // A designer field: loaded from scene files, dumped in state reports. The member's own
  // initialiser is the default.
  template <class M, class U>
  requires std::is_base_of_v<U, T> Describe& field(const char* name, M U::*member) { return add(name, member, true); }

  // State the component fills itself: in state reports and scripts like a field, but a scene
  // or template that sets it fails to load.
  template <class M, class U>
  requires std::is_base_of_v<U, T> Describe& state(const char* name, M U::*member) { return add(name, member, false); }

  // The same, read through a getter and written through a setter: for state the component
  // derives more from, which a script's write must reach as the component's own would.
  template <class U, class G, class S>
  requires std::is_base_of_v<U, T> Describe& state(const char* name, G (U::*get)() const, void (U::*set)(S)) {
    using M = std::remove_cvref_t<G>;
    FieldInfo f;
    f.name = name;
    f.kind = FieldTraits<M>::kind;
    f.designer = false;
    f.read = [get](const Component* c, Json& out) { FieldTraits<M>::read((static_cast<const T*>(c)->*get)(), out); };
    f.write = [get, set](Component* c, const Json& in, FieldContext& ctx, std::string& why) {
      T* t = static_cast<T*>(c);
      M value = (t->*get)();
      if (!FieldTraits<M>::write(value, in, ctx, why)) return false;
      (t->*set)(std::move(value));
      return true;
    };
    return put(std::move(f));
  }

  template <class U>
  requires std::is_base_of_v<U, T> Describe& method(const char* name, void (U::*fn)()) {
    using Fn = void (U::*)();
    MessageEntry& m = entry(name, MessageEntry::Kind::Method, "nothing");
    storeMethod(m, fn);
    // Through T, which holds both the method and its Component base (a method of a base
    // that is not a component itself keeps to the invoker).
    if constexpr (std::is_base_of_v<Component, U>)
      m.plain = static_cast<void (Component::*)()>(static_cast<void (T::*)()>(fn));
    m.invoker = [](const MessageEntry& e, Component* c, const Value&, std::string*) {
      (static_cast<T*>(c)->*loadMethod<Fn>(e))();
      return true;
    };
    m.send = m.plain ? &detail::sendPlain : &detail::sendInvoked;
    return *this;
  }

  template <class U, class A>
  requires std::is_base_of_v<U, T> Describe& method(const char* name, void (U::*fn)(A)) {
    using D = std::remove_cvref_t<A>;
    using Fn = void (U::*)(A);
    MessageEntry& m = entry(name, MessageEntry::Kind::Method, detail::ArgTraits<D>::name());
    storeMethod(m, fn);
    m.invoker = [](const MessageEntry& e, Component* c, const Value& v, std::string* why) {
      D arg{};
      if (!detail::fetchArg(v, arg, why)) return false;
      (static_cast<T*>(c)->*loadMethod<Fn>(e))(arg);
      return true;
    };
    m.send = &detail::sendInvoked;
    return *this;
  }

  // The same two, with the method fixed at compile time.
  template <auto Fn>
  Describe& method(const char* name) {
    method(name, Fn);
    MessageEntry& m = type_.messages[Name(name).id()];
    m.send = &sendFixed<Fn>;
    return *this;
  }

  template <class U>
  requires std::is_base_of_v<U, T> Describe& routine(const char* name, Routine (U::*fn)()) {
    MessageEntry& m = entry(name, MessageEntry::Kind::Routine, "nothing");
    m.send = &detail::sendThroughWorld;
    m.make = [fn](Component* c, const Value&, Routine& out, std::string*) {
      out = (static_cast<T*>(c)->*fn)();
      return true;
    };
    return *this;
  }

  template <class U, class A>
  requires std::is_base_of_v<U, T> Describe& routine(const char* name, Routine (U::*fn)(A)) {
    static_assert(!std::is_reference_v<A>,
                  "routine arguments are taken by value: a reference would dangle at the first wait");
    MessageEntry& m = entry(name, MessageEntry::Kind::Routine, detail::ArgTraits<A>::name());
    m.send = &detail::sendThroughWorld;
    m.make = [fn](Component* c, const Value& v, Routine& out, std::string* why) {
      A arg{};
      if (!detail::fetchArg(v, arg, why)) return false;
      out = (static_cast<T*>(c)->*fn)(std::move(arg));
      return true;
    };
    return *this;
  }

 private:
  template <class M, class U>
  Describe& add(const char* name, M U::*member, bool designer) {
    FieldInfo f;
    f.name = name;
    f.kind = FieldTraits<M>::kind;
    f.designer = designer;
    f.read = [member](const Component* c, Json& out) { FieldTraits<M>::read(static_cast<const T*>(c)->*member, out); };
    f.write = [member](Component* c, const Json& in, FieldContext& ctx, std::string& why) {
      return FieldTraits<M>::write(static_cast<T*>(c)->*member, in, ctx, why);
    };
    return put(std::move(f));
  }

  // A field of the base's name is replaced in place, keeping the declaration order.
  Describe& put(FieldInfo f) {
    for (auto& e : type_.fields)
      if (e.name == f.name) return e = std::move(f), *this;
    type_.fields.push_back(std::move(f));
    return *this;
  }

  // A method fixed at compile time, called as a message: its argument taken out of the
  // value here, or the slow road when it does not fit (which says why).
  template <auto Fn>
  static void sendFixed(Component& c, const MessageEntry& m, const Value& v) {
    using A = typename detail::MethodTraits<decltype(Fn)>::Arg;
    // Through the method's own class: the base it belongs to may sit inside T at an offset.
    auto* target = static_cast<typename detail::MethodTraits<decltype(Fn)>::Class*>(static_cast<T*>(&c));
    if constexpr (std::is_void_v<A>) {
      (target->*Fn)();
    } else {
      std::remove_cvref_t<A> arg{};
      if (detail::ArgTraits<std::remove_cvref_t<A>>::get(v, arg))
        (target->*Fn)(arg);
      else
        detail::sendThroughWorld(c, m, v);
    }
  }

  template <class Fn>
  static void storeMethod(MessageEntry& m, Fn fn) {
    static_assert(sizeof(Fn) <= sizeof(m.method) && std::is_trivially_copyable_v<Fn>);
    std::memcpy(m.method, &fn, sizeof(Fn));
  }
  template <class Fn>
  static Fn loadMethod(const MessageEntry& m) {
    Fn fn;
    std::memcpy(&fn, m.method, sizeof(Fn));
    return fn;
  }

  MessageEntry& entry(const char* name, MessageEntry::Kind kind, const char* argType) {
    Name n(name);
    detail::forgetMessageRows();
    if (type_.messages.size() <= n.id()) type_.messages.resize(n.id() + 1);
    MessageEntry& m = type_.messages[n.id()];
    m = MessageEntry{};
    m.kind = kind;
    m.argType = argType;
    m.name = n;
    return m;
  }

  TypeInfo& type_;
};

namespace detail {
// World::pathOf, without making every registering file parse World.hpp.
std::string objectPath(const GameObject& object);
}  // namespace detail

// References as designer fields: the object's path in the file, resolved by the loader.
template <class T>
void FieldTraits<Ref<T>>::read(const Ref<T>& r, Json& out) {
  T* t = r.get();
  if (!t) {
    out = nullptr;
    return;
  }
  if constexpr (std::is_same_v<T, GameObject>)
    out = detail::objectPath(*t);
  else
    out = detail::objectPath(t->gameObject());
}

template <class T>
bool FieldTraits<Ref<T>>::write(Ref<T>& r, const Json& in, FieldContext& ctx, std::string& why) {
  if (in.is_null()) return r = nullptr, true;
  if (!in.is_string()) return why = "the path of an object (\"Root/Child\") or null", false;
  GameObject* o = ctx.resolveObject(in.get<std::string>(), why);
  if (!o) return false;
  if constexpr (std::is_same_v<T, GameObject>) {
    r = o;
  } else if constexpr (std::is_same_v<T, Transform>) {
    r = &o->transform();
  } else {
    T* c = o->getComponent<T>();
    if (!c) {
      ctx.reasonIsSentence = true;
      return why = "\"" + in.get<std::string>() + "\" has no " + T::staticType().name, false;
    }
    r = c;
  }
  return true;
}

}  // namespace sv

// Defines Type::staticType() and registers the type at start-up (so scene files find it by
// name). Use in the namespace of Type, with its unqualified name.
#define SV_REGISTER_COMPONENT(Type)                                                         \
  const ::sv::TypeInfo& Type::staticType() {                                                \
    static const ::sv::TypeInfo& type = ::sv::detail::Registrar::registerType<Type>(#Type); \
    return type;                                                                            \
  }                                                                                         \
  namespace {                                                                               \
  [[maybe_unused]] const ::sv::TypeInfo& svRegistered##Type = Type::staticType();           \
  }
