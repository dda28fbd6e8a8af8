/*
 * Stores each distinct text once in a process-wide table; its index there is the id, which str()
 * uses to read it back. Entries are never removed, so an id keeps its meaning.
 */
#include "platform/core/Name.hpp"

#include <deque>
#include <unordered_map>

namespace sv {
namespace {

struct Interner {
  std::deque<std::string> texts{std::string()};  // deque: views stay valid as it grows
  std::unordered_map<std::string_view, std::uint32_t> ids;
};

Interner& interner() {
  static Interner i;
  return i;
}

}  // namespace

Name::Name(std::string_view text) {
  if (text.empty()) return;
  Interner& in = interner();
  if (auto it = in.ids.find(text); it != in.ids.end()) {
    id_ = it->second;
    return;
  }
  in.texts.emplace_back(text);
  id_ = static_cast<std::uint32_t>(in.texts.size() - 1);
  // The key must view the stored copy, as the caller's text may not outlive this call.
  in.ids.emplace(in.texts.back(), id_);
}

Name Name::find(std::string_view text) {
  Interner& in = interner();
  Name n;
  if (auto it = in.ids.find(text); it != in.ids.end()) n.id_ = it->second;
  return n;
}

std::string_view Name::str() const { return interner().texts[id_]; }

std::uint32_t Name::count() { return static_cast<std::uint32_t>(interner().texts.size()); }

}  // namespace sv
