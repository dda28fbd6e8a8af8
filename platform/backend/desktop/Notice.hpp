#pragma once
// A notice the window puts over the game for the player: a scene that could not be built, a
// store that keeps nothing. Drawn last, over everything, in the interface's font.
#include <string_view>

namespace sv::desktop {

class Gui;

enum class NoticePlace {
  Centre,  // the whole story, in a panel in the middle (nothing else to see)
  Top,     // one panel along the top edge, the game still playable below it
};

// Draws into the current interface frame (between Gui::beginFrame and endFrame); the text is
// wrapped to the panel, and each line break in it starts a new line.
void drawNotice(const Gui& gui, std::string_view title, std::string_view text, NoticePlace place, int width,
                int height);

}  // namespace sv::desktop
