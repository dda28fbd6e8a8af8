#pragma once
// Forward declarations of the interface models.
namespace sv {
class Button;
class Canvas;
class GUIText;
class GUITexture;
class Graphic;
class Gui;
class Image;
class ScreenElement;
class Text;
class TextMesh;
class Ui;
struct GuiCall;
struct Tap;
}  // namespace sv
