#include "platform/core/World.hpp"

#include <algorithm>
#include <cassert>
#include <limits>
#include <new>
#include <string>
#include <utility>

#include "platform/core/Content.hpp"
#include "platform/core/Growth.hpp"
#include "platform/core/Log.hpp"

// Under the address sanitizer a freed slot is marked unusable until it is handed out again,
// so that a use after destruction is reported rather than landing on the slot's next tenant.
#if defined(__SANITIZE_ADDRESS__)
#define SV_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SV_ASAN 1
#endif
#endif
#ifdef SV_ASAN
#include <sanitizer/asan_interface.h>
#define SV_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define SV_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define SV_POISON(p, n) ((void)(p), (void)(n))
#define SV_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace sv {

namespace {

constexpr std::uint32_t kNoSlot = ~0u;

constexpr std::uint32_t hookOf(UpdateList list) {
  switch (list) {
    case UpdateList::Fixed: return kHookFixedUpdate;
    case UpdateList::Update: return kHookUpdate;
    case UpdateList::Late: return kHookLateUpdate;
    case UpdateList::Gui: return kHookGui;
    case UpdateList::Count: break;
  }
  return 0;
}

// A fixed step is owed when the accumulator reaches it, give or take float noise: 0.02 s
// added up in floats must not lose a step every few hundred frames.
constexpr double kFixedEpsilon = 1e-7;

// Entries of the start queue whose room is kept from one frame to the next.
constexpr std::size_t kKeptStartQueue = 1024;

}  // namespace

// Components of one type live in chunks of equal slots, so that an update pass over a type
// walks memory that sits together, and creating or destroying one never moves the others.
// A type's first chunks are small and each is twice the last, up to a full one: most types
// of a scene have a handful of instances, and a full chunk each would hold tens of KB for
// them.
struct World::Pool {
  std::size_t stride = 0, align = 0;
  static constexpr std::size_t kFirstChunk = 8, kPerChunk = 256;
  struct ChunkDeleter {
    std::size_t align;
    std::size_t bytes;
    void operator()(std::byte* p) const {
      SV_UNPOISON(p, bytes);
      ::operator delete[](p, std::align_val_t(align));
    }
  };
  std::vector<std::unique_ptr<std::byte[], ChunkDeleter>> chunks;
  std::size_t usedInLast = 0, lastChunk = 0;  // slots used in the last chunk, and its size
  std::vector<void*> freeSlots;

  void* allocate() {
    if (!freeSlots.empty()) {
      void* p = freeSlots.back();
      freeSlots.pop_back();
      SV_UNPOISON(p, stride);
      return p;
    }
    if (usedInLast == lastChunk) {
      lastChunk = lastChunk == 0 ? kFirstChunk : std::min(lastChunk * 2, kPerChunk);
      auto* mem = static_cast<std::byte*>(::operator new[](stride* lastChunk, std::align_val_t(align)));
      chunks.emplace_back(mem, ChunkDeleter{align, stride * lastChunk});
      usedInLast = 0;
    }
    return chunks.back().get() + stride * usedInLast++;
  }
  void release(void* p) {
    SV_POISON(p, stride);
    freeSlots.push_back(p);
  }
};

struct World::TypeState {
  const TypeInfo* type = nullptr;
  Pool pool;
  // Started, enabled behaviours per hook; entries go null when removed and are squeezed
  // out at the end of the frame, so a walk never sees the list reshuffled.
  std::vector<Behaviour*> lists[static_cast<int>(UpdateList::Count)];
  std::size_t holes[static_cast<int>(UpdateList::Count)] = {};
  // In creation order, null when destroyed; beside each, the world's count of components
  // made when it was (two lists: an entry of one would be padded to 16 bytes).
  std::vector<Component*> instances;
  std::vector<std::uint32_t> serials;
  std::size_t instanceHoles = 0;
};

const Value World::kNothing;

// The objects, in blocks laid out as GameObject.hpp says: each block's lists, then its
// objects, handed out in creation order (freed slots first).
struct World::ObjectBlocks {
  struct BlockDeleter {
    void operator()(std::byte* p) const {
      SV_UNPOISON(p, detail::kObjectBlockBytes);
      ::operator delete(p, std::align_val_t(detail::kObjectBlockBytes));
    }
  };
  std::vector<std::unique_ptr<std::byte[], BlockDeleter>> blocks;
  std::size_t usedInLast = detail::kObjectsPerBlock;
  std::vector<void*> freeSlots;

  // The memory of one object; its list's slot goes with it.
  void* allocate() {
    if (!freeSlots.empty()) {
      void* p = freeSlots.back();
      freeSlots.pop_back();
      unpoison(p);
      return p;
    }
    if (usedInLast == detail::kObjectsPerBlock) {
      auto* mem = static_cast<std::byte*>(
          ::operator new(detail::kObjectBlockBytes, std::align_val_t(detail::kObjectBlockBytes)));
      blocks.emplace_back(mem);
      SV_POISON(mem, detail::kObjectBlockBytes);
      usedInLast = 0;
    }
    void* p = blocks.back().get() + detail::kObjectsOffset + detail::kObjectStride * usedInLast++;
    unpoison(p);
    return p;
  }
  void release(void* p) {
    SV_POISON(p, detail::kObjectStride);
    SV_POISON(GameObject::listSlotOf(p), sizeof(ComponentList));
    freeSlots.push_back(p);
  }
  static void unpoison(void* p) {
    SV_UNPOISON(p, detail::kObjectStride);
    SV_UNPOISON(GameObject::listSlotOf(p), sizeof(ComponentList));
  }
};

World::World() : content_(std::make_unique<Content>()), objectPool_(std::make_unique<ObjectBlocks>()) {}

World::~World() {
  // Objects go first, while the services they unregister from still exist.
  buildDepth_ = 0;
  std::vector<Transform*> roots = roots_;
  for (Transform* t : roots)
    if (t) destroyImmediate(&t->gameObject());
  for (auto it = services_.rbegin(); it != services_.rend(); ++it) it->reset();
}

// ------------------------------------------------------------------------------------------
// Types and pools

World::TypeState& World::typeState(const TypeInfo& type) {
  if (types_.size() <= type.index) types_.resize(type.index + 1);
  auto& slot = types_[type.index];
  if (!slot) {
    slot = std::make_unique<TypeState>();
    slot->type = &type;
    // Slots follow one another at the type's own size, which is a multiple of its alignment
    // (a chunk itself is aligned to at least what operator new gives): rounding every slot
    // up to 16 bytes would cost a type of 8-byte alignment up to 8 bytes an instance.
    slot->pool.align = std::max<std::size_t>(type.align, alignof(std::max_align_t));
    slot->pool.stride = type.size;
    typeOrder_.push_back(slot.get());
  }
  return *slot;
}

Component* World::newComponent(GameObject& object, const TypeInfo& type) {
  TypeState& ts = typeState(type);
  void* mem = ts.pool.allocate();
  Component* c = type.construct(mem);
  c->gameObject_ = &object;
  c->world_ = this;
  c->type_ = &type;
  if (componentSerial_ == std::numeric_limits<std::uint32_t>::max()) renumberComponents();
  c->instanceSlot_ = static_cast<std::uint32_t>(ts.instances.size());
  detail::reserveOneMore(ts.instances);
  detail::reserveOneMore(ts.serials);
  ts.instances.push_back(c);
  ts.serials.push_back(++componentSerial_);
  ++componentCount_;
  return c;
}

void World::freeComponent(Component* c) {
  TypeState& ts = *types_[c->type().index];
  if (c->type().hooks & kHookVisibility) ++hierarchyVersion_;
  if (c->type().isBehaviour) scheduler_.forget(static_cast<Behaviour&>(*c));
  if (c->instanceSlot_ != kNoSlot) {
    ts.instances[c->instanceSlot_] = nullptr;
    ++ts.instanceHoles;
  }
  c->~Component();
  ts.pool.release(c);
  --componentCount_;
}

// ------------------------------------------------------------------------------------------
// Objects

GameObject* World::createObject(std::string name, Transform* parent) {
  auto* o = ::new (objectPool_->allocate()) GameObject(*this, std::move(name));
  ++objectCount_;
  o->transform_.parent_ = parent;
  if (parent) {
    parent->children_.push_back(&o->transform_);
    o->transform_.touch();
  } else {
    addRoot(o->transform_);
  }
  if (buildDepth_ > 0) {
    // Joins the live hierarchy (and wakes up) when the build scope ends.
    if (!parent || parent->gameObject().joined_) built_.push_back(o);
  } else {
    o->joined_ = true;
    refreshActive(*o, !parent || parent->gameObject().activeInHierarchy_);
  }
  return o;
}

GameObject* World::instantiate(const ObjectTemplate& tpl, Vec3 position, Quat rotation, Transform* parent) {
  beginBuild();
  GameObject* root = tpl.build(*this, parent);
  if (root) {
    if (parent) {
      root->transform().setLocalPosition(position);
      root->transform().setLocalRotation(rotation);
    } else {
      root->transform().setPositionAndRotation(position, rotation);
    }
  }
  endBuild();
  return root;
}

void World::beginBuild() { ++buildDepth_; }

void World::endBuild() {
  assert(buildDepth_ > 0);
  if (--buildDepth_ > 0) return;
  std::vector<GameObject*> built;
  built.swap(built_);
  // Every object joins before any wakes up, so that awake can find the whole new subtree.
  auto join = [](auto& self, GameObject& o) -> void {
    o.joined_ = true;
    for (Transform* c : o.transform_.children())
      if (!c->gameObject().joined_) self(self, c->gameObject());
  };
  for (GameObject* o : built) join(join, *o);
  for (GameObject* o : built) {
    Transform* p = o->transform_.parent();
    refreshActive(*o, !p || p->gameObject().activeInHierarchy_);
  }
}

void World::refreshActive(GameObject& o, bool parentActive) {
  bool now = parentActive && o.activeSelf_ && o.joined_ && !o.destroyingNow_;
  if (now == o.activeInHierarchy_) return;
  o.activeInHierarchy_ = now;
  for (Component* c : o.list())
    if (c->type_->isBehaviour) {
      auto& b = static_cast<Behaviour&>(*c);
      b.activeAndEnabled_ = b.enabled_ && now;
    }
  if (now) {
    // Components may be added by awake or onEnable; those run their own.
    for (std::size_t i = 0; i < o.list().size() && o.activeInHierarchy_; ++i) {
      Component* c = o.list()[i];
      if (c->destroying_ && c->awake_) continue;
      if (!c->awake_) {
        o.markAwake(i);
        if (c->type().hooks & kHookVisibility) ++hierarchyVersion_;
        c->awake();
        if (!o.activeInHierarchy_) break;
      }
      enableComponent(*c);
    }
  } else {
    for (std::size_t i = 0; i < o.list().size(); ++i) {
      Component* c = o.list()[i];
      disableComponent(*c);
      if (c->type().isBehaviour) scheduler_.stopAll(static_cast<Behaviour&>(*c), true, false);
    }
  }
  const std::span<Transform* const> kids = o.transform_.children();
  const std::vector<Transform*> children(kids.begin(), kids.end());
  for (Transform* c : children) refreshActive(c->gameObject(), o.activeInHierarchy_);
}

void World::enableComponent(Component& c) {
  if (c.enabledCalled_ || !c.awake_) return;
  if (c.type().isBehaviour && !static_cast<Behaviour&>(c).enabled_) return;
  c.enabledCalled_ = true;
  c.onEnable();
  if (!c.type().isBehaviour) return;
  auto& b = static_cast<Behaviour&>(c);
  if (!b.isActiveAndEnabled() || !b.enabledCalled_) return;
  if (b.started_) {
    addToLists(b);
  } else if (!b.startQueued_) {
    b.startQueued_ = true;
    startQueue_.push_back(&b);
  }
}

void World::disableComponent(Component& c) {
  if (!c.enabledCalled_) return;
  c.enabledCalled_ = false;
  if (c.type().isBehaviour) removeFromLists(static_cast<Behaviour&>(c));
  c.onDisable();
}

void World::addToLists(Behaviour& b) {
  TypeState& ts = *types_[b.type().index];
  for (int i = 0; i < static_cast<int>(UpdateList::Count); ++i) {
    if (!(b.type().hooks & hookOf(static_cast<UpdateList>(i))) || b.listSlot_[i] != kNoSlot) continue;
    b.listSlot_[i] = static_cast<std::uint32_t>(ts.lists[i].size());
    ts.lists[i].push_back(&b);
  }
}

void World::removeFromLists(Behaviour& b) {
  TypeState& ts = *types_[b.type().index];
  for (int i = 0; i < static_cast<int>(UpdateList::Count); ++i) {
    if (b.listSlot_[i] == kNoSlot) continue;
    ts.lists[i][b.listSlot_[i]] = nullptr;
    ++ts.holes[i];
    b.listSlot_[i] = kNoSlot;
  }
}

void World::destroy(GameObject* object) {
  if (!object || object->destroying_) return;
  auto mark = [](auto& self, GameObject& o) -> void {
    o.destroying_ = true;
    for (Transform* c : o.transform_.children()) self(self, c->gameObject());
  };
  mark(mark, *object);
  destroyQueue_.push_back(object->objectId());
}

void World::destroy(Component* component) {
  if (!component || component->destroying_) return;
  if (component == &component->gameObject().transform()) {
    Log::write(LogLevel::Error, "core", "a transform cannot be destroyed; destroy its object instead");
    return;
  }
  component->destroying_ = true;
  destroyQueue_.push_back(component->objectId());
}

void World::destroyImmediate(GameObject* object) {
  if (!object) return;
  if (buildDepth_ > 0) std::erase(built_, object);
  Transform* parent = object->transform_.parent();
  if (parent) {
    parent->children_.erase(&object->transform_);
    Transform::countTreeWrite(parent);
  } else {
    removeRoot(object->transform_);
  }
  object->transform_.parent_ = nullptr;
  // A destroyed object is disabled first (onDisable, routines end), then destroyed.
  auto deactivate = [](auto& self, GameObject& o) -> void {
    o.destroyingNow_ = true;
    o.destroying_ = true;
    for (Transform* c : o.transform_.children()) self(self, c->gameObject());
  };
  deactivate(deactivate, *object);
  refreshActive(*object, false);
  destroyTree(*object);
}

void World::destroyTree(GameObject& o) {
  for (Component* c : o.list())
    if (c->awake_ && c != &o.transform_) c->onDestroy();
  // onDestroy may have created children; take the list as it is now.
  const std::vector<Transform*> children(o.transform_.children_.begin(), o.transform_.children_.end());
  for (Transform* c : children) destroyTree(c->gameObject());
  for (Component* c : o.list()) {
    if (c == &o.transform_) continue;
    if (c->type().isBehaviour) {
      auto& b = static_cast<Behaviour&>(*c);
      scheduler_.stopAll(b, true, true);
      removeFromLists(b);
    }
    freeComponent(c);
  }
  o.list().clear();
  if (o.tag_ != 0) {
    auto& v = tagged_[o.tagName().id()];
    if (auto it = std::find(v.begin(), v.end(), &o); it != v.end()) v.erase(it);
  }
  --objectCount_;
  o.~GameObject();
  objectPool_->release(&o);
}

void World::destroyImmediate(Component* component) {
  if (!component) return;
  GameObject& o = component->gameObject();
  if (component == &o.transform_) {
    Log::write(LogLevel::Error, "core", "a transform cannot be destroyed; destroy its object instead");
    return;
  }
  disableComponent(*component);
  if (component->awake_) component->onDestroy();
  if (component->type().isBehaviour) {
    auto& b = static_cast<Behaviour&>(*component);
    scheduler_.stopAll(b, true, true);
    removeFromLists(b);
  }
  auto& list = o.list();
  if (auto it = std::find(list.begin(), list.end(), component); it != list.end()) list.erase(it);
  freeComponent(component);
}

void World::processDestroyQueue() {
  // Destroying may queue more (an onDestroy that destroys something else): run until dry.
  for (std::size_t i = 0; i < destroyQueue_.size(); ++i) {
    Object* target = detail::resolve(destroyQueue_[i]);
    if (!target) continue;
    if (auto* o = dynamic_cast<GameObject*>(target))
      destroyImmediate(o);
    else if (auto* c = dynamic_cast<Component*>(target))
      destroyImmediate(c);
  }
  destroyQueue_.clear();
}

void World::dontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  if (object->transform_.parent()) object->transform_.setParent(nullptr, true);
  object->persistent_ = true;
}

void World::addRoot(Transform& t) {
  t.rootSlot_ = static_cast<std::uint32_t>(roots_.size());
  roots_.push_back(&t);
}

void World::removeRoot(Transform& t) {
  if (t.rootSlot_ == kNoSlot) return;
  roots_[t.rootSlot_] = nullptr;
  t.rootSlot_ = kNoSlot;
  rootsDirty_ = true;
}

std::size_t World::rootIndex(const Transform& t) const {
  std::size_t n = 0;
  for (std::size_t i = 0; i < t.rootSlot_ && i < roots_.size(); ++i)
    if (roots_[i]) ++n;
  return n;
}

void World::tagChanged(GameObject& o, Name oldTag) {
  // An object is in the list of its tag unless it is "Untagged" (tag number 0).
  static const Name kUntagged("Untagged");
  if (oldTag != kUntagged) {
    auto& v = tagged_[oldTag.id()];
    if (auto it = std::find(v.begin(), v.end(), &o); it != v.end()) v.erase(it);
  }
  if (o.tag_ != 0) tagged_[o.tagName().id()].push_back(&o);
}

void World::compact() {
  for (TypeState* ts : typeOrder_) {
    for (int i = 0; i < static_cast<int>(UpdateList::Count); ++i) {
      if (!ts->holes[i]) continue;
      auto& list = ts->lists[i];
      std::size_t keep = 0;
      for (Behaviour* b : list)
        if (b) {
          b->listSlot_[i] = static_cast<std::uint32_t>(keep);
          list[keep++] = b;
        }
      list.resize(keep);
      ts->holes[i] = 0;
    }
    if (ts->instanceHoles > 64 && ts->instanceHoles * 2 > ts->instances.size()) {
      std::size_t keep = 0;
      for (std::size_t i = 0; i < ts->instances.size(); ++i)
        if (Component* c = ts->instances[i]) {
          c->instanceSlot_ = static_cast<std::uint32_t>(keep);
          ts->serials[keep] = ts->serials[i];
          ts->instances[keep++] = c;
        }
      ts->instances.resize(keep);
      ts->serials.resize(keep);
      ts->instanceHoles = 0;
    }
  }
  if (rootsDirty_) {
    std::size_t keep = 0;
    for (Transform* t : roots_)
      if (t) {
        t->rootSlot_ = static_cast<std::uint32_t>(keep);
        roots_[keep++] = t;
      }
    roots_.resize(keep);
    rootsDirty_ = false;
  }
}

// ------------------------------------------------------------------------------------------
// Find

GameObject* World::findWithTag(std::string_view tag) const {
  Name n = Name::find(tag);
  if (n.empty()) return nullptr;
  auto it = tagged_.find(n.id());
  if (it == tagged_.end()) return nullptr;
  for (GameObject* o : it->second)
    if (o->activeInHierarchy_) return o;
  return nullptr;
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  Name n = Name::find(tag);
  if (n.empty()) return out;
  if (auto it = tagged_.find(n.id()); it != tagged_.end())
    for (GameObject* o : it->second)
      if (o->activeInHierarchy_) out.push_back(o);
  return out;
}

GameObject* World::find(std::string_view path) const {
  if (path.empty()) return nullptr;
  if (std::size_t slash = path.find('/'); slash != std::string_view::npos) {
    std::string_view first = path.substr(0, slash);
    for (Transform* t : roots_) {
      if (!t || !t->gameObject().activeInHierarchy_ || t->gameObject().name() != first) continue;
      Transform* hit = t->find(path.substr(slash + 1));
      if (hit && hit->gameObject().activeInHierarchy_) return &hit->gameObject();
    }
    return nullptr;
  }
  auto search = [&](auto& self, Transform& t) -> GameObject* {
    GameObject& o = t.gameObject();
    if (!o.activeInHierarchy_) return nullptr;
    if (o.name() == path) return &o;
    for (Transform* c : t.children_)
      if (GameObject* hit = self(self, *c)) return hit;
    return nullptr;
  };
  for (Transform* t : roots_)
    if (t)
      if (GameObject* hit = search(search, *t)) return hit;
  return nullptr;
}

Component* World::findObjectOfType(const TypeInfo& type, bool includeInactive) const {
  Component* best = nullptr;
  std::uint64_t bestSerial = ~0ull;
  for (TypeState* ts : typeOrder_) {
    if (!ts->type->isA(type)) continue;
    for (std::size_t i = 0; i < ts->instances.size(); ++i) {
      Component* c = ts->instances[i];
      if (!c || ts->serials[i] >= bestSerial) continue;
      GameObject& o = c->gameObject();
      if (!o.joined_ || (!includeInactive && !o.activeInHierarchy_)) continue;
      best = c;
      bestSerial = ts->serials[i];
      break;
    }
  }
  return best;
}

std::vector<Component*> World::findObjectsOfType(const TypeInfo& type, bool includeInactive) const {
  std::vector<std::pair<std::uint32_t, Component*>> hits;
  for (TypeState* ts : typeOrder_) {
    if (!ts->type->isA(type)) continue;
    for (std::size_t i = 0; i < ts->instances.size(); ++i) {
      Component* c = ts->instances[i];
      if (!c) continue;
      GameObject& o = c->gameObject();
      if (o.joined_ && (includeInactive || o.activeInHierarchy_)) hits.emplace_back(ts->serials[i], c);
    }
  }
  std::sort(hits.begin(), hits.end(), [](auto& a, auto& b) { return a.first < b.first; });
  std::vector<Component*> out;
  out.reserve(hits.size());
  for (auto& h : hits) out.push_back(h.second);
  return out;
}

void World::renumberComponents() {
  // The count ran out: the live components are numbered again from 1 in the order they
  // were made, which is all their numbers are for.
  std::vector<std::pair<std::uint32_t, std::uint32_t*>> live;
  for (TypeState* ts : typeOrder_)
    for (std::size_t i = 0; i < ts->instances.size(); ++i)
      if (ts->instances[i]) live.emplace_back(ts->serials[i], &ts->serials[i]);
  std::sort(live.begin(), live.end());
  componentSerial_ = 0;
  for (auto& [serial, at] : live) *at = ++componentSerial_;
}

void detail::setNextComponentSerial(World& world, std::uint32_t next) { world.componentSerial_ = next - 1; }

std::vector<GameObject*> World::roots() const {
  std::vector<GameObject*> out;
  for (Transform* t : roots_)
    if (t && t->gameObject().joined_) out.push_back(&t->gameObject());
  return out;
}

std::string World::pathOf(const GameObject& object) {
  std::string path = object.name();
  for (const Transform* t = object.transform().parent(); t; t = t->parent()) path = t->gameObject().name() + "/" + path;
  return path;
}

// ------------------------------------------------------------------------------------------
// Messages

bool World::callMethod(Component& target, Name name, const Value& arg) {
  const MessageEntry* m = target.type().message(name);
  if (!m) return false;
  std::string why;
  if (m->kind == MessageEntry::Kind::Method) {
    if (!m->call(&target, arg, &why))
      Log::write(LogLevel::Error, "core", target.type().name + "." + std::string(name.str()) + ": " + why);
    return true;
  }
  if (!target.type().isBehaviour) return false;
  auto& b = static_cast<Behaviour&>(target);
  if (!b.gameObject().activeInHierarchy()) {
    Log::write(LogLevel::Warning, "core",
               "routine '" + std::string(name.str()) + "' not started: " + pathOf(b.gameObject()) + " is inactive");
    return true;
  }
  Routine r;
  if (!m->make(&target, arg, r, &why)) {
    Log::write(LogLevel::Error, "core", target.type().name + "." + std::string(name.str()) + ": " + why);
    return true;
  }
  scheduler_.start(b, name, std::move(r));
  return true;
}

std::size_t World::sendMessage(std::span<GameObject* const> targets, Name name, const Value& arg) {
  return sendMessage(targets, Message(name), arg);
}

std::size_t World::sendMessage(std::span<GameObject* const> targets, const Message& message, const Value& arg) {
  // The row is read once; a handler that builds or drops rows leaves it usable (its
  // arrays stay), and a type registered meanwhile is not covered and takes the slow road.
  const detail::MessageRow row = message.row_;
  const Name name = message.name_;
  // Asking for the next objects' lists ahead was measured and costs more than it saves: the
  // lists of objects made one after another sit one after another, and the processor
  // fetches those ahead by itself.
  const std::size_t n = targets.size();
  std::size_t heard = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (GameObject* o = targets[i]; o && deliver(*o, row, name, arg)) ++heard;
  }
  return heard;
}

bool World::deliverFrom(GameObject& target, std::size_t from, Name name, const Value& arg, bool any) {
  if (name.empty()) return any;  // reaches nobody
  // Built here when it was not; copied, as in the inline walk.
  const detail::MessageRow row = detail::messageRow(name);
  const ComponentList& cs = target.list();
  for (std::size_t i = from; i < cs.size(); ++i) {
    const std::uint32_t key = cs.key(i);
    if (key == 0) continue;  // not awake yet
    Component& c = *cs[i];
    const MessageEntry* m = key - 1u < row.types ? row.handlers[key].entry : c.type_->message(name);
    if (!m) continue;
    any = true;
    m->send(c, *m, arg);
  }
  return any;
}

namespace detail {
void sendThroughWorld(Component& target, const MessageEntry& entry, const Value& arg) {
  target.world().callMethod(target, entry.name, arg);
}
}  // namespace detail

// ------------------------------------------------------------------------------------------
// Frame

void World::runStarts() {
  static const Name kStart("Start");
  // Behaviours enabled by a start are appended and get theirs in this same pass.
  for (std::size_t i = 0; i < startQueue_.size(); ++i) {
    Behaviour* b = startQueue_[i].get();
    if (!b) continue;
    b->startQueued_ = false;
    if (b->started_ || !b->isActiveAndEnabled()) continue;
    b->started_ = true;
    if (b->type().hooks & kHookStart) b->start();
    if (const MessageEntry* m = b->type().message(kStart); m && m->kind == MessageEntry::Kind::Routine)
      callMethod(*b, kStart, {});
    if (b->isActiveAndEnabled() && b->enabledCalled_) addToLists(*b);
  }
  startQueue_.clear();
  // A scene's build queues every behaviour of it at once; the queue then holds a handful a
  // frame. Keeping the build's capacity would keep a scene-sized buffer for nothing.
  if (startQueue_.capacity() > kKeptStartQueue) std::vector<Ref<Behaviour>>().swap(startQueue_);
}

void World::runList(UpdateList list) {
  const auto li = static_cast<int>(list);
  const std::uint32_t hook = hookOf(list);
  ++iterating_;
  for (std::size_t t = 0; t < typeOrder_.size(); ++t) {
    TypeState* ts = typeOrder_[t];
    if (!(ts->type->hooks & hook)) continue;
    std::size_t n = ts->lists[li].size();
    if (n) ts->type->runList[li](ts->lists[li], n);
  }
  --iterating_;
}

template <class F>
void World::forEachService(F&& f) {
  if (serviceOrderDirty_) {
    serviceOrder_.clear();
    for (auto& s : services_) serviceOrder_.push_back(s.get());
    std::stable_sort(serviceOrder_.begin(), serviceOrder_.end(),
                     [](System* a, System* b) { return a->order() < b->order(); });
    serviceOrderDirty_ = false;
  }
  // A service made during a phase joins from the next phase on.
  std::size_t n = serviceOrder_.size();
  for (std::size_t i = 0; i < n; ++i) f(*serviceOrder_[i]);
}

void World::addService(std::type_index key, std::unique_ptr<System> s) {
  serviceIndex_[key] = services_.size();
  services_.push_back(std::move(s));
  serviceOrderDirty_ = true;
}

void World::step(double realDeltaSeconds) {
  // 1. time
  double real = std::clamp(realDeltaSeconds, 0.0, static_cast<double>(time_.maximumDeltaTime));
  // Time itself is plain state a caller may write; the loop only ever runs a scale in range.
  if (!(time_.timeScale >= 0.f && time_.timeScale <= Time::maximumTimeScale)) setTimeScale(time_.timeScale);
  double scaled = real * time_.timeScale;
  time_.unscaledDeltaTime = static_cast<float>(real);
  time_.deltaTime = static_cast<float>(scaled);
  time_.time += scaled;
  time_.unscaledTime += real;
  time_.timeSinceLevelLoad += scaled;
  ++time_.frameCount;
  forEachService([&](System& s) { s.beginFrame(*this); });

  // 2. first frames
  runStarts();

  // 3. fixed steps owed by scaled time
  time_.fixedAccumulator += scaled;
  const double fixed = time_.fixedDeltaTime;
  if (fixed > 0.0) {
    time_.inFixedStep = true;
    time_.deltaTime = time_.fixedDeltaTime;
    int steps = 0;
    while (time_.fixedAccumulator + kFixedEpsilon >= fixed) {
      if (steps == Time::maximumFixedSteps) {
        if (!droppedFixedTime_) {
          droppedFixedTime_ = true;
          Log::write(LogLevel::Warning, "time",
                     "a frame owed more than " + std::to_string(Time::maximumFixedSteps) +
                         " fixed steps; the scaled time beyond them is dropped (said once)");
        }
        time_.fixedAccumulator = 0.0;
        break;
      }
      ++steps;
      time_.fixedAccumulator -= fixed;
      runList(UpdateList::Fixed);
      forEachService([&](System& s) { s.fixedStep(*this, time_.fixedDeltaTime); });
    }
    if (time_.fixedAccumulator < 0.0) time_.fixedAccumulator = 0.0;
    time_.inFixedStep = false;
    time_.deltaTime = static_cast<float>(scaled);
  }

  // 4. input, 5. update
  forEachService([&](System& s) { s.input(*this); });
  runList(UpdateList::Update);
  // 6. routines and delayed calls, 7. animation and audio
  scheduler_.run(time_.time, time_.unscaledTime);
  forEachService([&](System& s) { s.afterRoutines(*this); });
  // 8. after-frame update, 9. visibility, 10. taps
  runList(UpdateList::Late);
  forEachService([&](System& s) { s.afterLateUpdate(*this); });
  forEachService([&](System& s) { s.tap(*this); });
  // 11. immediate-mode GUI
  forEachService([&](System& s) { s.beginGui(*this); });
  runList(UpdateList::Gui);
  forEachService([&](System& s) { s.endGui(*this); });
  // 12. destruction, scene loads
  processDestroyQueue();
  applySceneLoads();
  compact();
  forEachService([&](System& s) { s.endFrame(*this); });
}

void World::applySceneLoads() {
  if (scenes_.pending_.empty()) return;
  std::vector<Scenes::Pending> due;
  std::vector<Scenes::Pending> later;
  for (auto& p : scenes_.pending_) {
    if (p.framesToWait > 0) {
      --p.framesToWait;
      later.push_back(std::move(p));
    } else {
      due.push_back(std::move(p));
    }
  }
  scenes_.pending_ = std::move(later);
  // Only the last of several loads asked for in one frame matters; the others were
  // replaced before anyone could see them.
  for (std::size_t i = 0; i + 1 < due.size(); ++i)
    if (due[i].op) due[i].op->failed = due[i].op->done = true, due[i].op->error = "replaced by a later load";
  if (due.empty()) return;
  Scenes::Pending& p = due.back();

  std::vector<GameObject*> old;
  for (Transform* t : roots_)
    if (t && t->gameObject().joined_ && !t->gameObject().persistent_) old.push_back(&t->gameObject());

  // The new scene is built beside the old one and only replaces it once it built cleanly.
  beginBuild();
  std::string error;
  bool ok = false;
  try {
    ok = p.source->build(*this, error);
  } catch (const std::exception& e) {
    error = "scene \"" + p.name + "\": " + e.what();
  }
  if (!ok) {
    std::vector<GameObject*> built;
    built.swap(built_);
    buildDepth_ = 0;
    for (GameObject* o : built) destroyImmediate(o);
    scenes_.lastError_ = error.empty() ? "scene \"" + p.name + "\" failed to build" : error;
    Log::write(LogLevel::Error, "scene", scenes_.lastError_);
    if (p.op) p.op->failed = p.op->done = true, p.op->error = scenes_.lastError_;
    return;
  }
  forEachService([&](System& s) { s.sceneUnloading(*this); });
  for (GameObject* o : old) destroyImmediate(o);
  time_.timeSinceLevelLoad = 0.0;
  scenes_.current_ = p.name;
  scenes_.lastError_.clear();
  ++scenes_.loads_;
  endBuild();
  if (p.op) p.op->done = true;
}

}  // namespace sv
