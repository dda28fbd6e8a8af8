#pragma once
// A retained text element: its text, colour (the Graphic's), font size and alignment in its
// box.
#include <string>

#include "platform/ui/Graphic.hpp"
#include "platform/ui/TextAnchor.hpp"

namespace sv {

class Text final : public Graphic {
  SV_COMPONENT(Text, Graphic)

 public:
  std::string text;
  int fontSize = 14;  // interface units
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool bold = false;

  static void describe(Describe<Text>& d);
};

}  // namespace sv
