#include "platform/core/ObjectName.hpp"

#include <cassert>
#include <deque>
#include <functional>
#include <limits>
#include <stdexcept>
#include <vector>

namespace sv {
namespace {

struct Entry {
  std::string text;
  std::uint32_t bearers = 0;
  std::uint32_t hash = 0;
};

std::uint32_t hashOf(std::string_view text) {
  const std::size_t h = std::hash<std::string_view>{}(text);
  return static_cast<std::uint32_t>(h ^ (h >> 32));
}

// The entries, and an open-addressed index of them by text: four bytes a place, at most
// half of them taken (a herd's made-up names cost the entry and a few bytes, not a node).
struct Table {
  std::deque<Entry> entries{Entry{}};  // deque: a kept text never moves as the table grows
  std::vector<std::uint32_t> places = std::vector<std::uint32_t>(16, 0);  // entry numbers, 0 empty
  std::size_t used = 0;
  std::vector<std::uint32_t> free;

  std::size_t mask() const { return places.size() - 1; }
  // The place holding this text, or the empty place where it would go.
  std::size_t placeOf(std::string_view text, std::uint32_t hash) const {
    for (std::size_t i = hash & mask();; i = (i + 1) & mask()) {
      const std::uint32_t at = places[i];
      if (at == 0 || (entries[at].hash == hash && entries[at].text == text)) return i;
    }
  }
  void grow() {
    std::vector<std::uint32_t> old(places.size() * 2, 0);
    old.swap(places);
    for (std::uint32_t at : old)
      if (at != 0) {
        std::size_t i = entries[at].hash & mask();
        while (places[i] != 0) i = (i + 1) & mask();
        places[i] = at;
      }
  }
  // Empties place i, moving up the entries after it that would no longer be found.
  void erasePlace(std::size_t i) {
    for (std::size_t j = (i + 1) & mask(); places[j] != 0; j = (j + 1) & mask()) {
      const std::size_t home = entries[places[j]].hash & mask();
      // Whether j's home lies cyclically in (i, j]: then it stays.
      const bool stays = i <= j ? (home > i && home <= j) : (home > i || home <= j);
      if (stays) continue;
      places[i] = places[j];
      i = j;
    }
    places[i] = 0;
    --used;
  }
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
  const std::uint32_t hash = hashOf(text);
  std::size_t place = t.placeOf(text, hash);
  if (t.places[place] != 0) {
    index_ = t.places[place];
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
  e.hash = hash;
  if ((t.used + 1) * 2 > t.places.size()) {
    t.grow();
    place = t.placeOf(text, hash);
  }
  t.places[place] = i;
  ++t.used;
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
  t.erasePlace(t.placeOf(e.text, e.hash));
  std::string().swap(e.text);
  t.free.push_back(index_);
}

std::size_t ObjectName::keptCount() { return table().entries.size() - table().free.size(); }

}  // namespace sv
