#include "platform/core/TypeInfo.hpp"

#include <unordered_map>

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

}  // namespace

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
  r.byName[t.name] = &t;
  r.all.push_back(&t);
  r.owned.push_back(std::move(type));
  return t;
}

}  // namespace sv
