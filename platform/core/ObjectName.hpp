#pragma once
// A scene object's name. The objects of a herd repeat a handful of names, so each text is
// kept once with a count of the objects that bear it, and goes when the last of them is
// renamed or destroyed: names made up at run time (a number per object) do not pile up.
// The text of a name stays where it is for as long as any object bears it.
#include <cstdint>
#include <string>
#include <string_view>

namespace sv {

class ObjectName {
 public:
  ObjectName() = default;  // the empty name
  explicit ObjectName(std::string_view text);
  ObjectName(const ObjectName& other) : index_(other.index_) { hold(); }
  ObjectName(ObjectName&& other) noexcept : index_(other.index_) { other.index_ = 0; }
  ObjectName& operator=(const ObjectName& other);
  ObjectName& operator=(ObjectName&& other) noexcept;
  ~ObjectName() { drop(); }

  const std::string& str() const;
  bool operator==(const ObjectName& o) const { return index_ == o.index_; }

  // How many texts are kept now (the empty one included).
  static std::size_t keptCount();

 private:
  void hold() const;
  void drop() const;
  std::uint32_t index_ = 0;  // 0 is the empty name, which is never counted
};

}  // namespace sv
