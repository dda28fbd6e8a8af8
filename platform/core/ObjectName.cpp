#include "platform/core/ObjectName.hpp"

#include <cassert>
#include <deque>
#include <limits>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace sv {
namespace {

struct Entry {
  std::string text;
  std::uint32_t bearers = 0;
};

struct Table {
  std::deque<Entry> entries{Entry{}};  // deque: a kept text never moves as the table grows
  std::unordered_map<std::string_view, std::uint32_t> index;
  std::vector<std::uint32_t> free;
};

Table& table() {
  // Never destroyed: objects of worlds that outlive it (statics) still give their names back.
  static Table* t = new Table;
  return *t;
}

}  // namespace

ObjectName::ObjectName(std::string_view text) {
  if (text.empty()) return;
  Table& t = table();
  if (auto it = t.index.find(text); it != t.index.end()) {
    index_ = it->second;
    ++t.entries[index_].bearers;
    return;
  }
  std::uint32_t i;
  if (!t.free.empty()) {
    i = t.free.back();
    t.free.pop_back();
  } else {
    if (t.entries.size() >= std::numeric_limits<std::uint32_t>::max()) throw std::length_error("too many object names");
    i = static_cast<std::uint32_t>(t.entries.size());
    t.entries.emplace_back();
  }
  Entry& e = t.entries[i];
  e.text.assign(text);
  e.bearers = 1;
  t.index.emplace(e.text, i);
  index_ = i;
}

ObjectName& ObjectName::operator=(const ObjectName& other) {
  other.hold();  // first: assigning a name to itself keeps it
  drop();
  index_ = other.index_;
  return *this;
}

ObjectName& ObjectName::operator=(ObjectName&& other) noexcept {
  if (this != &other) {
    drop();
    index_ = other.index_;
    other.index_ = 0;
  }
  return *this;
}

const std::string& ObjectName::str() const { return table().entries[index_].text; }

void ObjectName::hold() const {
  if (index_ != 0) ++table().entries[index_].bearers;
}

void ObjectName::drop() const {
  if (index_ == 0) return;
  Table& t = table();
  Entry& e = t.entries[index_];
  assert(e.bearers > 0);
  if (--e.bearers != 0) return;
  t.index.erase(e.text);
  std::string().swap(e.text);
  t.free.push_back(index_);
}

std::size_t ObjectName::keptCount() { return table().entries.size() - table().free.size(); }

}  // namespace sv
