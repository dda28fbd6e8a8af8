/*
 * Keeps the process-wide list of component types and, for each message name asked about, a row of
 * handlers indexed by type. messageRow builds a row from that list on first demand and returns the
 * same one afterwards. Registering a type gives it the next index and drops the built rows, so
 * that rows built later include it.
 */
#include "platform/core/TypeInfo.hpp"

#include <algorithm>
#include <unordered_map>

#include "platform/core/Component.hpp"
#include "platform/core/ComponentList.hpp"

namespace sv {
namespace {

struct Registry {
  // Owns the types that the other two members point to; growing it moves only the smart pointers,
  // so those addresses hold.
  std::vector<std::unique_ptr<TypeInfo>> owned;
  std::vector<const TypeInfo*> all;
  std::unordered_map<std::string, const TypeInfo*> byName;
};

Registry& registry() {
  // Built on first use, so a type registered during static initialisation finds it ready whatever
  // the order of the source files.
  static Registry r;
  return r;
}

struct Rows {
  std::vector<detail::MessageRow> later;  // past the fixed rows, by id - kFixedMessageRows
  std::uint32_t fixedUsed = 0;            // fixed rows below this may have been built
  std::vector<std::unique_ptr<detail::MessageHandler[]>> owned;
};

Rows& rows() {
  static Rows r;
  return r;
}

}  // namespace

namespace detail {

MessageRow fixedMessageRows[kFixedMessageRows];

const MessageRow& messageRow(Name name) {
  Rows& r = rows();
  const std::uint32_t id = name.id();
  MessageRow* row;
  if (id < kFixedMessageRows) {
    row = &fixedMessageRows[id];
  } else {
    // Id 4100 lands in slot 4. Growing moves the rows, so a caller that may cause another lookup
    // must copy the one it got.
    if (r.later.size() <= id - kFixedMessageRows) r.later.resize(id - kFixedMessageRows + 1);
    row = &r.later[id - kFixedMessageRows];
  }
  if (row->handlers) return *row;
  const auto& types = registry().all;
  // Types past what a key holds are looked up by type (ComponentList::kKeyByType).
  const std::size_t covered = std::min<std::size_t>(types.size(), ComponentList::kKeyByType - 1);
  // Slot 0 stays empty because key 0 means not awake: with 3 types, keys 1 to 3 are used.
  auto handlers = std::make_unique<MessageHandler[]>(covered + 1);
  // The empty name reaches nobody.
  for (std::size_t i = 0; i < covered && !name.empty(); ++i)
    if (const MessageEntry* m = types[i]->message(name)) handlers[i + 1] = {m->send, m};
  row->handlers = handlers.get();
  row->types = static_cast<std::uint32_t>(covered);
  const TypeInfo* transform = TypeRegistry::find("Transform");
  row->first = !name.empty() && transform && transform->message(name) ? 0 : 1;
  // A high-water mark: building id 5 and then id 2 leaves 6, and forgetMessageRows resets rows 0
  // to 5.
  if (id < kFixedMessageRows) r.fixedUsed = std::max(r.fixedUsed, id + 1);
  r.owned.push_back(std::move(handlers));
  return *row;
}

void forgetMessageRows() {
  // The handler arrays themselves stay: a send that is walking one keeps a pointer to it.
  Rows& r = rows();
  std::fill(fixedMessageRows, fixedMessageRows + r.fixedUsed, MessageRow{});
  r.fixedUsed = 0;
  r.later.clear();
}

void sendPlain(Component& target, const MessageEntry& entry, const Value&) { (target.*entry.plain)(); }

void sendInvoked(Component& target, const MessageEntry& entry, const Value& arg) {
  // On refusal World::callMethod runs the invoker again, this time with a string for the reason.
  if (!entry.invoker(entry, &target, arg, nullptr)) sendThroughWorld(target, entry, arg);
}

}  // namespace detail

const FieldInfo* TypeInfo::field(std::string_view fieldName) const {
  for (auto& f : fields)
    if (f.name == fieldName) return &f;
  return nullptr;
}

bool TypeInfo::isA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base)
    if (t == &other) return true;
  return false;
}

const TypeInfo* TypeRegistry::find(std::string_view name) {
  auto& r = registry();
  auto it = r.byName.find(std::string(name));
  return it == r.byName.end() ? nullptr : it->second;
}

const std::vector<const TypeInfo*>& TypeRegistry::all() { return registry().all; }

TypeInfo& TypeRegistry::add(std::unique_ptr<TypeInfo> type) {
  auto& r = registry();
  // Must be read before the push below, so that all[index] is the type itself.
  type->index = static_cast<std::uint32_t>(r.all.size());
  TypeInfo& t = *type;
  detail::forgetMessageRows();
  // A repeated name now finds the newer type, while both stay in the list.
  r.byName[t.name] = &t;
  r.all.push_back(&t);
  r.owned.push_back(std::move(type));
  return t;
}

}  // namespace sv
