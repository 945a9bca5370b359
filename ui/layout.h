// The windows' layout as data: one table per window lists every element with its kind,
// panel, rectangle in twips, font, colours, alignment, text and stacking. The widgets are
// built from it and the scaling to the screen walks it.
#pragma once

#include <string>
#include <vector>

#include "game/design_screen.h"
#include "game/state.h"
#include "ui/colours.h"

class QScreen;

namespace brenvola {

// The design surface: 15360 × 11520 twips, 1024 × 768 pixels at 15 twips per pixel.
inline constexpr float kDesignWidth = 15360;
inline constexpr float kDesignHeight = 11520;

enum class ElementKind { Text, Picture, Shape, Panel, TextBox, InputBox, Button };
enum class ShapeKind { Rectangle, RoundedRectangle, Ellipse };
enum class Align { Left, Centre, Right };

inline constexpr const char* kTimes = "Times New Roman";
inline constexpr const char* kArial = "Arial";

// One element of a window. Geometry is in twips, relative to the element's panel (or to
// the window when it lies on the window itself); font sizes are in points.
struct Element {
  std::string name;                  // "humanBoard(12)", "standingsBackground", "optionsPanel"
  ElementKind kind = ElementKind::Text;
  std::string panel;                 // "" = on the window
  float left = 0, top = 0, width = 0, height = 0;
  std::string font;                  // "" for elements without text
  float fontSize = 0;
  bool bold = false;
  Rgb fore = kBlack;                 // text colour; line colour of shapes
  bool opaque = false;               // fills its box with `back`
  Rgb back = kWhite;
  bool border = false;               // one-pixel black line round the box
  ShapeKind shape = ShapeKind::Rectangle;
  int lineWidth = 0;                 // shapes: pixels of outline, 0 = none
  Align align = Align::Centre;
  std::string text;
  bool visible = true;
  std::string picture;               // the design picture below the game folder, "" = none
  int stack = 0;                     // among the elements of one parent, higher lies in front

  bool CarriesText() const {
    return kind == ElementKind::Text || kind == ElementKind::TextBox ||
           kind == ElementKind::InputBox || kind == ElementKind::Button;
  }
};

// A window: its own rectangle (left, top, outer size) and background, and its elements in
// table order.
struct Layout {
  Element window;
  std::vector<Element> elements;

  Element* Find(const std::string& name);
  const Element* Find(const std::string& name) const;
};

// "humanBoard" and 12 → "humanBoard(12)".
std::string ElementName(const std::string& array, int index);

// The main window mainWindow as designed, before the panels are placed and before any
// scaling. The design pictures are relative to the game folder ("/Brenvola/Immagini/...").
Layout MainWindowLayout();
// The start-up window splashWindow as designed.
Layout SplashLayout();

// Where the main window's initialisation puts the six panels (left, top in twips).
struct PanelPlace {
  const char* panel;
  float left, top;
};
inline constexpr PanelPlace kPanelPlaces[6] = {
    {"rulesPanel", 630, 945},   {"optionsPanel", 10605, 945}, {"exitPanel", 5145, 945},
    {"drawnNumberPanel", 5145, 945}, {"bigBoardPanel", 5145, 945}, {"dedicationPanel", 0, 0}};
inline constexpr const char* kDedicationPanel = "dedicationPanel";

// Moves the panels to their places.
void PlacePanels(Layout& layout);

// Scales every element, panels and panel children included, and the window itself:
// heights and tops by fv = screen height ÷ 11520, widths and lefts by fh = screen width ÷
// 15360, the font of every element that carries text by ff = screen height ÷ 11550.
// Results are kept as single-precision twips, as the design keeps them.
void ScaleMainWindow(Layout& layout, ScreenPixels screen);
// The same rule for the start-up window.
void ScaleSplash(Layout& layout, ScreenPixels screen);

// The size of a screen the windows are scaled to; without a screen (none connected, or the
// last one just unplugged) the design's own 1024 × 768, which needs no scaling.
ScreenPixels ScreenPixelsOf(const QScreen* screen);
// The same for the system's primary screen.
ScreenPixels PrimaryScreenPixels();

// Twips to whole pixels, and a font size in points to a pixel size at 15 twips per pixel.
int TwipsToPixels(float twips);
int PointsToPixels(float points);

}  // namespace brenvola
