#include "platform/core/TypeInfo.hpp"

#include <algorithm>
#include <unordered_map>

#include "platform/core/ComponentList.hpp"

namespace sv {
namespace {

struct Registry {
  std::vector<std::unique_ptr<TypeInfo>> owned;
  std::vector<const TypeInfo*> all;
  std::unordered_map<std::string, const TypeInfo*> byName;
};

Registry& registry() {
  static Registry r;
  return r;
}

struct Rows {
  std::vector<detail::MessageRow> rows;
  std::vector<std::unique_ptr<detail::MessageHandler[]>> owned;
};

Rows& rows() {
  static Rows r;
  return r;
}

}  // namespace

namespace detail {

MessageRowsView messageRows;

const MessageRow& buildMessageRow(Name name) {
  Rows& r = rows();
  const auto& types = registry().all;
  if (r.rows.size() <= name.id()) r.rows.resize(name.id() + 1);
  // Types past what a key holds are looked up by type (ComponentList::kKeyByType).
  const std::size_t covered = std::min<std::size_t>(types.size(), ComponentList::kKeyByType - 1);
  auto handlers = std::make_unique<MessageHandler[]>(covered + 1);
  for (std::size_t i = 0; i < covered; ++i)
    if (const MessageEntry* m = types[i]->message(name)) handlers[i + 1] = {m->plain, m};
  MessageRow& row = r.rows[name.id()];
  row.handlers = handlers.get();
  row.types = static_cast<std::uint32_t>(covered);
  const TypeInfo* transform = TypeRegistry::find("Transform");
  row.first = transform && transform->message(name) ? 0 : 1;
  r.owned.push_back(std::move(handlers));
  messageRows = {r.rows.data(), static_cast<std::uint32_t>(r.rows.size())};
  return row;
}

void forgetMessageRows() {
  // The handler arrays themselves stay: a send that is walking one keeps a pointer to it.
  Rows& r = rows();
  r.rows.clear();
  messageRows = {};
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
  type->index = static_cast<std::uint32_t>(r.all.size());
  TypeInfo& t = *type;
  detail::forgetMessageRows();
  r.byName[t.name] = &t;
  r.all.push_back(&t);
  r.owned.push_back(std::move(type));
  return t;
}

}  // namespace sv
