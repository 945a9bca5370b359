// The element tables of the main window and of the start-up window, the places of the
// panels and the scaling of both windows to the screen.
#include "ui/layout.h"

#include <algorithm>
#include <cmath>

#include "game/board_pattern.h"
#include "game/text.h"
#include <QGuiApplication>
#include <QScreen>

namespace brenvola {

namespace {

using K = ElementKind;

// Stacking on the main window, back to front. The pink backgrounds of the standings and the
// prize table lie behind everything; the coloured card stripes behind the board cells; the
// photos and shapes behind the captions, cells and lines drawn over them. Panels lie in
// front of every element of the window.
enum Stack : int {
  kBackmost = 0,    // standingsBackground, prizeTableBackground
  kStripe = 1,      // the coloured vertical cards
  kUnder = 2,       // button and title shapes, photos, the drawn number's picture
  kMiddle = 3,      // cells, captions, the idle picture, combinationTitle
  kOver = 4,        // card and photo outlines, titlePicture, menu captions, prize frames
  kFront = 5,       // remarks over the photos, captions over the idle picture
  kPanels = 10,     // drawnNumberPanel 10 … dedicationPanel 15
};

// kButtonBlue is only another name for kReleasedButton, so changing that constant recolours every
// menu shape and exit-answer shape built here.
constexpr Rgb kButtonBlue = kReleasedButton;
constexpr Rgb kStandingsPink = 0xFFC0C0;
constexpr Rgb kPanelBeige = 0xEACAB9;
constexpr Rgb kCream = 0xFFFEE3;
// The two opponent colours are read from the backgrounds of their caption styles, so each name
// caption and the middle vertical card of that opponent's board share one colour.
constexpr Rgb kLidiaGreen = kLidiaCaption.back;
constexpr Rgb kMassimoBlue = kMassimoCaption.back;
constexpr Rgb kGrey = 0xC0C0C0;
constexpr Rgb kTeal = 0x00C0C0;
constexpr Rgb kDedicationBlue = 0x4E9CCB;
constexpr Rgb kCreditYellow = 0xFFFF80;

// Picture("Titolo.jpg") gives "/Brenvola/Immagini/Titolo.jpg"; the prefix already ends in a slash,
// so file names are passed without one.
constexpr const char* kPictures = "/Brenvola/Immagini/";

std::string Picture(const char* file) { return std::string(kPictures) + file; }

// A text cell: transparent, black, centred unless changed after.
Element Text(std::string name, float l, float t, float w, float h, const char* font,
             float size, bool bold, std::string text, int stack) {
  // Only name, kind, geometry, font, text and stack are set here; fore, opaque, back, border,
  // align and visible keep Element's defaults until a wrapper below changes them.
  Element e;
  e.name = std::move(name);
  e.kind = K::Text;
  e.left = l, e.top = t, e.width = w, e.height = h;
  e.font = font, e.fontSize = size, e.bold = bold;
  e.text = std::move(text);
  e.stack = stack;
  return e;
}
// Each wrapper takes the element by value and returns the changed copy, so they nest, as in
// Bordered(Opaque(Text(...))); Opaque without a colour fills white.
Element Opaque(Element e, Rgb back = kWhite) {
  e.opaque = true;
  e.back = back;
  return e;
}
Element Bordered(Element e) {
  e.border = true;
  return e;
}
Element Fore(Element e, Rgb fore) {
  e.fore = fore;
  return e;
}
Element Aligned(Element e, Align a) {
  e.align = a;
  return e;
}
Element Hidden(Element e) {
  e.visible = false;
  return e;
}
// For a shape, opaque means filled and back is the fill colour; a lineWidth of 0 draws no outline,
// which the coloured vertical cards and the discs rely on.
Element Shape(std::string name, ShapeKind shape, float l, float t, float w, float h,
              bool filled, Rgb fill, int line, int stack) {
  Element e;
  e.name = std::move(name);
  e.kind = K::Shape;
  e.shape = shape;
  e.left = l, e.top = t, e.width = w, e.height = h;
  e.opaque = filled;
  e.back = fill;
  e.lineWidth = line;
  e.stack = stack;
  return e;
}
// A shape that draws only its one-pixel black line.
Element Outline(std::string name, float l, float t, float w, float h, int stack) {
  // Opaque is false, so nothing under the rectangle is covered and the kWhite fill goes unused;
  // only the one-pixel line shows.
  return Shape(std::move(name), ShapeKind::Rectangle, l, t, w, h, false, kWhite, 1, stack);
}
Element Image(std::string name, float l, float t, float w, float h, bool flatBorder,
              std::string picture, int stack) {
  Element e;
  e.name = std::move(name);
  e.kind = K::Picture;
  e.left = l, e.top = t, e.width = w, e.height = h;
  // For pictures the border flag asks for a flat frame; the portraits pass false and get a
  // separate Outline element stacked over them instead.
  e.border = flatBorder;
  e.picture = std::move(picture);
  e.stack = stack;
  return e;
}
Element Panel(std::string name, float w, float h, Rgb back, int stack) {
  Element e;
  e.name = std::move(name);
  e.kind = K::Panel;
  e.width = w, e.height = h;  // placed by the main window's initialisation
  e.opaque = true;
  e.back = back;
  // Every panel starts hidden, with no place of its own until PlacePanels gives it left and top.
  e.visible = false;
  e.stack = stack;
  return e;
}

// Adds a panel's children, given front first as in the panel's table.
void AddPanelChildren(Layout& layout, const std::string& panel, std::vector<Element> rows) {
  // The first row gets the highest stack, equal to the row count, and the last gets 1; three rows
  // get 3, 2, 1. Any stack the caller passed, here always 0, is overwritten, so the list order
  // alone decides what lies in front.
  int stack = static_cast<int>(rows.size());
  for (Element& e : rows) {
    // Setting panel makes the child's left and top relative to that panel rather than to the
    // window.
    e.panel = panel;
    e.stack = stack--;
    layout.elements.push_back(std::move(e));
  }
}

// Board cell i (1..81) lies in column (i-1) div 9 and row (i-1) mod 9; a gap 105 twips
// wider than the pitch separates the cards.
void AddBoard(Layout& layout, const char* array, float x0, float y0, float pitch, float cell,
              float fontSize) {
  for (int i = 1; i <= 81; ++i) {
    const int c = ColumnOf(i) - 1;
    const int r = RowOf(i) - 1;
    // The gap term adds 105 twips after every third column or row. For c = 4 on a side board: 735
    // + 420 × 4 + 105 × 1 = 2520.
    const float left = x0 + pitch * c + 105 * (c / 3);
    const float top = y0 + pitch * r + 105 * (r / 3);
    // Cells start empty and white at kMiddle, so they cover the kStripe cards behind them, while
    // the kOver card outlines stay visible on top.
    layout.elements.push_back(
        Opaque(Text(ElementName(array, i), left, top, cell, cell, kArial, fontSize, true, "",
                    kMiddle)));
  }
}

void AddMenuAndTitle(Layout& l) {
  // Two items sit on each side of the title. Each caption, 435 high from top 315, and its shape,
  // 540 high from top 210, both end at 750, so the caption fills the shape's lower part.
  const float lefts[4] = {630, 1785, 12495, 13650};
  const char* captions[4] = {"Nuovo", "Regole", "Opzioni", "Esci"};
  // Indices start at 1, giving "menuButton(1)" to "menuButton(4)", the names the main window looks
  // up and numbers as in the game.
  for (int i = 1; i <= 4; ++i) {
    l.elements.push_back(Text(ElementName("menuButton", i), lefts[i - 1], 315, 1065, 435,
                              kTimes, 12, true, captions[i - 1], kOver));
    l.elements.push_back(Shape(ElementName("menuButtonShape", i), ShapeKind::RoundedRectangle,
                               lefts[i - 1], 210, 1065, 540, true, kButtonBlue, 1, kUnder));
  }
  // titlePicture, combinationTitle and titleShape share one rectangle; their stacks kOver, kMiddle
  // and kUnder, not their order in the table, decide which lies in front.
  l.elements.push_back(Image("titlePicture", 2940, 210, 9465, 540, true, Picture("Titolo.jpg"), kOver));
  l.elements.push_back(
      Fore(Text("combinationTitle", 3045, 265, 9255, 540, kTimes, 18, true, "Combinazione", kMiddle),
           kWhite));
  l.elements.push_back(Shape("titleShape", ShapeKind::RoundedRectangle, 2940, 210, 9465, 540,
                             true, kRed, 1, kUnder));
}

void AddLeftColumn(Layout& l) {
  l.elements.push_back(
      Text("standingsHeading", 840, 1155, 3690, 435, kTimes, 15.75f, true,
           "Classifica", kMiddle));
  // Index 0 of each array is the heading row and indices 1 to 3 are the player rows, so the
  // heading of the points column is "standingsPoints(0)".
  const char* arrays[5] = {"standingsPlace", "standingsName", "standingsPoints", "standingsGranpieno",
                           "standingsTombola"};
  const char* headings[5] = {"N.", "Nome", "Punti", "T+", "T"};
  const float headLeft[5] = {840, 1260, 2625, 3615, 4095};
  const float headWidth[5] = {330, 1275, 855, 435, 435};
  for (int c = 0; c < 5; ++c)
    l.elements.push_back(Text(ElementName(arrays[c], 0), headLeft[c], 1600, headWidth[c], 330,
                              kTimes, 12, true, headings[c], kMiddle));
  // Rows lie about 367 twips apart; the cells are 330 high, leaving a gap of roughly 37 twips
  // between bordered rows.
  const float rowTop[3] = {1995, 2362, 2730};
  const float rowLeft[5] = {840, 1230, 2670, 3600, 4095};
  const float rowWidth[5] = {330, 1380, 855, 435, 435};
  const char* names[3] = {"Lidia", "Giocatore", "Massimo"};
  for (int i = 1; i <= 3; ++i)
    for (int c = 0; c < 5; ++c) {
      // Column 0 holds the place 1 to 3, column 1 the player's name and the other three columns
      // start at "0".
      const std::string text = c == 0 ? std::to_string(i) : c == 1 ? names[i - 1] : "0";
      l.elements.push_back(Bordered(Opaque(Text(ElementName(arrays[c], i), rowLeft[c],
                                                rowTop[i - 1], rowWidth[c], 330, kTimes, 12,
                                                true, text, kMiddle))));
    }
  l.elements.push_back(Text("standingsNote", 735, 3255, 3900, 435, kTimes,
                            11.25f, false, "Punteggi aggiornati ad ogni combinazione", kMiddle));
  // Added after the cells, but kBackmost puts it behind all of them; table order does not decide
  // painting.
  l.elements.push_back(Shape("standingsBackground", ShapeKind::Rectangle, 630, 945, 4110,
                             2745, true, kStandingsPink, 1, kBackmost));
  l.elements.push_back(
      Text("lidiaRemark", 840, 3945, 2430, 540, kTimes, 18, true, "", kFront));
  l.elements.push_back(Outline("lidiaPortraitFrame", 630, 3780, 4110, 2745, kOver));
  // The empty picture keeps this portrait out of the main window's list of design pictures, which
  // takes only Picture elements with a non-empty path.
  l.elements.push_back(Image("lidiaPortrait", 630, 3780, 4110, 2745, false, "", kUnder));
  l.elements.push_back(Bordered(Opaque(Text("lidiaNameCaption", 630, 6615, 4110,
                                            435, kTimes, 18, true, "Lidia", kMiddle),
                                       kLidiaGreen)));
}

void AddRightColumn(Layout& l) {
  // rowTop[i] is row i's top, so index 0 is never read. The rows climb as i grows: row 1 at 3195
  // is the lowest and row 6 at 1155 the highest.
  const float rowTop[7] = {0, 3195, 2790, 2385, 1980, 1560, 1155};
  for (int i = 1; i <= 6; ++i) {
    const float t = rowTop[i];
    l.elements.push_back(Bordered(Opaque(
        Text(ElementName("prizeName", i), 10920, t, 1695, 330, kTimes, 12, true,
             std::string(CombinationName(CombinationAtRow(i))),
             kMiddle))));
    l.elements.push_back(Aligned(Opaque(Text(ElementName("prizePoints", i), 12705, t, 855, 330,
                                             kTimes, 12, true, std::to_string(kBasePrize[i]),
                                             kMiddle)),
                                 Align::Right));
    l.elements.push_back(Opaque(
        Text(ElementName("prizeUnit", i), 13545, t, 855, 330, kTimes, 12, true, "Punti", kMiddle)));
    // One frame round the points cell and the "Punti" cell of the row.
    l.elements.push_back(Bordered(
        Text(ElementName("prizeFrame", i), 12705, t, 1695, 330, kTimes, 12, true, "", kOver)));
  }
  // The same 4110 × 2745 size as the standings background, placed in the right column at left
  // 10605.
  l.elements.push_back(Shape("prizeTableBackground", ShapeKind::Rectangle, 10605, 945, 4110,
                             2745, true, kStandingsPink, 1, kBackmost));
  l.elements.push_back(
      Text("massimoRemark", 12075, 3945, 2430, 435, kTimes, 18, true, "", kFront));
  l.elements.push_back(Outline("massimoPortraitFrame", 10605, 3780, 4110, 2745, kOver));
  l.elements.push_back(Image("massimoPortrait", 10605, 3780, 4110, 2745, false, "", kUnder));
  l.elements.push_back(Bordered(Opaque(Text("massimoNameCaption", 10605, 6615,
                                            4110, 435, kTimes, 18, true, "Massimo", kMiddle),
                                       kMassimoBlue)));
}

void AddMiddleColumn(Layout& l) {
  l.elements.push_back(Text("tagline", 5145, 1065, 5055, 435, kTimes, 12, true,
                            "Un gioco di Natale per tutta la famiglia", kMiddle));
  // gameNumberCaption sits over the tagline's area, 945 against 1065 at the top, and starts
  // hidden, so only the tagline shows at first.
  l.elements.push_back(Hidden(Bordered(Opaque(Text("gameNumberCaption", 5145, 945, 5055, 435,
                                                   kTimes, 14.25f, true, "Gioco N. ", kMiddle)))));
  l.elements.push_back(Hidden(Fore(Text("gameOverCaption", 5250, 4830, 5055, 540, kTimes, 18,
                                        true, "Gioco terminato!", kFront),
                                   kWhite)));
  l.elements.push_back(Fore(Text("opponentsCaption", 5145, 4935, 5055, 435, kTimes, 12, true,
                                 "Lidia e Massimo, i tuoi avversari", kFront),
                            kWhite));
  // opponentsPicture and numberPicture share one rectangle; opponentsPicture at kMiddle lies in
  // front, and numberPicture at kUnder starts with no picture.
  l.elements.push_back(Image("opponentsPicture", 5145, 1575, 5055, 3795, true,
                             Picture("LidiaeMassimo.jpg"), kMiddle));
  l.elements.push_back(Bordered(Opaque(Text("drawCaption", 5145, 5565, 5055, 435, kTimes,
                                            14.25f, true, "Per iniziare clicca su 'Nuovo'",
                                            kMiddle))));
  l.elements.push_back(Image("numberPicture", 5145, 1575, 5055, 3795, false, "", kUnder));
}

// Behind each board: three coloured vertical cards and the outlines of the three
// horizontal cards, which lie over the cells.
void AddBoardBackgrounds(Layout& l) {
  struct Background {
    const char* owner;  // "lidia", "massimo", "human"
    float stripeLefts[3];
    Rgb stripeColours[3];
    float stripeTop, stripeWidth, stripeHeight;
    float outlineLeft, outlineTops[3], outlineWidth, outlineHeight;
  };
  // The side boards use 1380-wide stripes and 1380-high outlines from top 7140. The human board
  // uses 1695 and starts at 6195, matching its larger pitch of 525 and cell of 435 in
  // MainWindowLayout.
  const Background boards[3] = {
      {"lidia", {630, 1995, 3360}, {kGrey, kLidiaGreen, kGrey}, 7140, 1380, 4110, 630,
       {7140, 8505, 9870}, 4110, 1380},
      {"massimo", {10605, 11970, 13335}, {kGrey, kMassimoBlue, kGrey}, 7140, 1380, 4110, 10605,
       {7140, 8505, 9870}, 4110, 1380},
      {"human", {5145, 6825, 8505}, {kTeal, kGrey, kTeal}, 6195, 1695, 5055, 5145,
       {6195, 7875, 9555}, 5055, 1695},
  };
  for (const Background& b : boards) {
    const std::string owner = b.owner;
    for (int card = 1; card <= 3; ++card)
      l.elements.push_back(Shape(ElementName(owner + "VerticalCard", card), ShapeKind::Rectangle,
                                 b.stripeLefts[card - 1], b.stripeTop, b.stripeWidth,
                                 b.stripeHeight, true, b.stripeColours[card - 1], 0, kStripe));
    for (int card = 1; card <= 3; ++card)
      l.elements.push_back(Outline(ElementName(owner + "HorizontalCard", card), b.outlineLeft,
                                   b.outlineTops[card - 1], b.outlineWidth, b.outlineHeight, kOver));
  }
}

void AddRulesPanel(Layout& l) {
  l.elements.push_back(Panel("rulesPanel", 4110, 2745, kStandingsPink, kPanels + 1));
  // The kind is changed to TextBox after Text(), and it still carries text, so Scale also scales
  // its font.
  Element rules = Text("rulesText", 105, 735, 3900, 1905, kTimes, 12, false, "", 0);
  rules.kind = K::TextBox;
  rules.opaque = true;
  rules.align = Align::Left;
  AddPanelChildren(l, "rulesPanel",
                   {rules,
                    Text("rulesHeading", 105, 210, 3900, 435, kTimes, 15.75f,
                         true, "Regole del Gioco", 0),
                    Outline("rulesPanelOutline", 0, 0, 4110, 2745, 0)});
}

void AddOptionsPanel(Layout& l) {
  l.elements.push_back(Panel("optionsPanel", 4110, 2745, kStandingsPink, kPanels + 2));
  auto value = [](int i, float top, const char* text) {
    // Yellow only while the option's name is pressed; transparent otherwise.
    Element e = Text(ElementName("optionValue", i), 2520, top, 540, 330, kArial, 11.25f, true,
                     text, 0);
    e.back = kYellow;
    return e;
  };
  auto name = [](int i, float top, const char* text) {
    return Aligned(Text(ElementName("optionName", i), 630, top, 1800, 330, kArial, 11.25f, true,
                        text, 0),
                   Align::Right);
  };
  // Listed front first: musicLine gets the highest stack, 9, and the outline the lowest, 1. Values
  // and names are listed 3, 2, 1, which only changes their stacks, not their places.
  AddPanelChildren(
      l, "optionsPanel",
      {Text("musicLine", 105, 2285, 3900, 435, kTimes, 11.25f, false,
            "Clicca sulla voce per modificarla", 0),
       value(3, 1680, "1"), value(2, 1305, "S\xC3\xAC"), value(1, 945, "No"),
       name(3, 1680, "Colore sfondo:"), name(2, 1312, "Cartellone:"), name(1, 945, "Musiche:"),
       Text("optionsHeading", 105, 210, 3900, 435, kTimes, 15.75f, true,
            "Opzioni", 0),
       Outline("optionsPanelOutline", 0, 0, 4110, 2745, 0)});
}

void AddExitPanel(Layout& l) {
  // A 5055-square panel at kPanels + 4; kPanelPlaces puts it at 5145, 945, the same place as the
  // drawn-number and big-board panels.
  l.elements.push_back(Panel("exitPanel", 5055, 5055, kPanelBeige, kPanels + 4));
  AddPanelChildren(
      l, "exitPanel",
      {Hidden(Fore(Text("farewellCaption", 630, 3675, 3795, 750, kTimes, 21.75f, true, "Ciao Ciao!", 0),
                   kWhite)),
       Text("exitGoodbyeLine", 105, 4565, 4845, 330, kArial, 9, true,
            "Lidia e Massimo ti aspettano alla prossima!", 0),
       Text(ElementName("exitAnswer", 2), 2625, 3780, 1065, 435, kTimes, 12, true, "No", 0),
       Text(ElementName("exitAnswer", 1), 1365, 3780, 1065, 435, kTimes, 12, true, "S\xC3\xAC", 0),
       Shape(ElementName("exitAnswerShape", 2), ShapeKind::RoundedRectangle, 2625, 3675, 1065, 540, true,
             kButtonBlue, 1, 0),
       Shape(ElementName("exitAnswerShape", 1), ShapeKind::RoundedRectangle, 1365, 3675, 1065, 540, true,
             kButtonBlue, 1, 0),
       Image("exitPicture", 420, 840, 4215, 3585, true, Picture("Esci.jpg"), 0),
       Text("exitQuestion", 105, 210, 4845, 435, kTimes, 15.75f, true,
            "Vuoi davvero uscire?", 0),
       Outline("exitPanelOutline", 0, 0, 5055, 5055, 0)});
}

void AddDrawnNumberPanel(Layout& l) {
  l.elements.push_back(Panel("drawnNumberPanel", 5055, 5055, kPanelBeige, kPanels + 0));
  AddPanelChildren(
      l, "drawnNumberPanel",
      {Text("markPrompt", 105, 4515, 4845, 435, kArial, 9.75f, true, "", 0),
       Fore(Text("drawnNumber", 945, 1365, 3165, 1905, kArial, 99.75f, true, "", 0), kRed),
       Shape("drawnNumberDiscCentre", ShapeKind::Ellipse, 1155, 1155, 2745, 2745, true, kCream,
             0, 0),
       Shape("drawnNumberDisc", ShapeKind::Ellipse, 735, 735, 3585, 3585, true, kRed, 0,
             0),
       Outline("drawnNumberPanelOutline", 0, 0, 5055, 5055, 0)});
}

void AddBigBoardPanel(Layout& l) {
  l.elements.push_back(Panel("bigBoardPanel", 5055, 5055, kPanelBeige, kPanels + 3));
  std::vector<Element> rows = {
      Outline("bigBoardNumbersOutline", 420, 420, 4215, 3225, 0),
      Hidden(Text("bigBoardPromptRight", 3045, 4095, 1170, 645, kArial, 9.75f, true,
                  " sulla tua Cartella!", 0)),
      Hidden(Text("bigBoardPromptLeft", 840, 4095, 1170, 645, kArial, 9.75f, true, " Clicca il Numero",
                  0)),
      Fore(Text("bigBoardDrawnNumber", 2100, 4010, 855, 540, kArial, 26.25f, true, "", 0), kRed),
      Shape("bigBoardDrawnDiscCentre", ShapeKind::Ellipse, 2130, 3925, 795, 795, true, kCream, 0,
            0),
      Shape("bigBoardDrawnDisc", ShapeKind::Ellipse, 1995, 3800, 1065, 1065, true, kRed, 0,
            0)};
  // Ten numbers a row, 1 to 10 in the top row. A few cells sit a little off their column.
  const float lefts[10] = {525, 945, 1365, 1755, 2160, 2565, 2970, 3375, 3795, 4200};
  // The row is (n - 1) / 10 and the column (n - 1) % 10; n = 45 gives row 4 and column 4, so left
  // 2160 and top 1890, while n = 90 lands on the last row at 3255.
  const float tops[9] = {525, 870, 1200, 1545, 1890, 2235, 2565, 2910, 3255};
  for (int n = 1; n <= 90; ++n) {
    float left = lefts[(n - 1) % 10];
    // These overrides run after the table lookup, so only numbers 2, 3 and 82 move.
    if (n == 2 || n == 82) left = 930;
    if (n == 3) left = 1335;
    rows.push_back(Opaque(Text(ElementName("bigBoard", n), left, tops[(n - 1) / 10], 330, 285, kArial,
                               9.75f, true, std::to_string(n), 0)));
  }
  rows.push_back(Outline("bigBoardPanelOutline", 0, 0, 5055, 5055, 0));
  // With 6 + 90 + 1 = 97 rows, bigBoardNumbersOutline gets stack 97, bigBoard(n) gets 92 - n (91
  // down to 2) and the panel outline gets 1.
  AddPanelChildren(l, "bigBoardPanel", std::move(rows));
}

// The dedication: a thank-you to the players and the credits of what the game is made of.
void AddDedicationPanel(Layout& l) {
  // The panel covers the whole design surface, and kPanelPlaces puts it at 0, 0. At kPanels + 5,
  // the highest panel stack, it lies over every other panel.
  l.elements.push_back(Panel(kDedicationPanel, 15360, 11520, kDedicationBlue, kPanels + 5));
  struct Line {
    const char* text;
    bool heading;
  };
  // The loop below reads exactly 18 entries, so lines added here also need the loop bound changed.
  const Line lines[18] = {
      {"Grazie di cuore!", true},
      {"Brenvola \xC3\xA8 nata per le sere di Natale in famiglia.", false},
      {"Grazie a chi l'ha giocata, a chi ha fatto Ambo", false},
      {"e a chi ha fatto Granpieno, e a chi ha perso", false},
      {"con il sorriso: alla prossima partita!", false},
      {"Chi ha fatto Brenvola", true},
      {"Le voci dei numeri e dei commenti: una sintesi", false},
      {"vocale italiana, preparata apposta per il gioco.", false},
      {"Le musiche: melodie natalizie della tradizione,", false},
      {"suonate dal nostro piccolo sintetizzatore.", false},
      {"Le immagini: stelle, agrifoglio e palline,", false},
      {"disegnate una per una dal programma stesso.", false},
      {"I rumori del sacchetto: creati per il gioco.", false},
      {"Il programma: la squadra di Brenvola.", false},
      {"Brenvola - Tombola di Natale", true},
      {"Vers. 1.0 - Novembre 2019", false},
      {"Buone Feste a tutti!", true},
      {"Clicca su 'Ok!' per chiudere il gioco.", false},
  };
  std::vector<Element> rows;
  Element ok = Text("dedicationOk", 9345, 10395, 1170, 645, kTimes, 12, true, "Ok!", 0);
  // The kind is switched to Button after Text(), so the main window can find it as a push button
  // and Scale still scales its font.
  ok.kind = K::Button;
  rows.push_back(ok);
  for (int i = 0; i < 18; ++i) {
    // Lines 0..9 fill the space left of the first photo, 10..17 the space right of the second.
    const bool first = i < 10;
    const float left = first ? 420 : 5040;
    const float width = first ? 9555 : 9975;
    const float top = first ? 600 + 540 * i : 6510 + 465 * (i - 10);
    Element e = Text(ElementName("dedicationLine", i), left, top, width, 435, kTimes,
                     lines[i].heading ? 15.75f : 14.25f, true, lines[i].text, 0);
    // Headings turn white; the other lines keep Element's black.
    if (lines[i].heading) e.fore = kWhite;
    rows.push_back(e);
  }
  rows.push_back(Image("dedicationPhoto", 10395, 525, 4110, 5580, true, Picture("Dedica1.jpg"), 0));
  rows.push_back(Image("creditsPhoto", 210, 6825, 4455, 4455, true, Picture("Dedica2.jpg"), 0));
  Element around1 = Shape("dedicationThanksFrame", ShapeKind::RoundedRectangle, 210, 420, 9975,
                          5640, false, kWhite, 2, 0);
  Element around2 = Shape("dedicationCreditsFrame", ShapeKind::RoundedRectangle, 4875, 6405,
                          10275, 3930, false, kWhite, 2, 0);
  rows.push_back(around1);
  rows.push_back(around2);
  rows.push_back(Outline("dedicationPanelOutline", 0, 0, 15360, 11520, 0));
  // With 24 rows, the Ok button gets stack 24 and lies in front of everything in the panel, while
  // the outline gets 1.
  AddPanelChildren(l, kDedicationPanel, std::move(rows));
}

// fv, fh and ff applied to every element of the table and to the window.
void Scale(Layout& layout, ScreenPixels screen) {
  // At 15 twips per pixel, a 1280 × 1024 screen gives 19200 × 15360 twips, so fh = 1.25, fv ≈
  // 1.3333 and ff ≈ 1.3299.
  const double screenWidth = static_cast<double>(screen.width) * kTwipsPerPixel;
  const double screenHeight = static_cast<double>(screen.height) * kTwipsPerPixel;
  const double fv = screenHeight / 11520.0;
  const double fh = screenWidth / 15360.0;
  // Because ff divides by 11550, not 11520, even the design's own 768-pixel height gives ff ≈
  // 0.9974, so fonts shrink slightly while fv and fh stay 1.
  const double ff = screenHeight / 11550.0;
  auto scale = [&](Element& e) {
    e.height = static_cast<float>(e.height * fv);
    e.width = static_cast<float>(e.width * fh);
    e.top = static_cast<float>(e.top * fv);
    e.left = static_cast<float>(e.left * fh);
    // Shapes, pictures and panels keep their fontSize; only the kinds that CarriesText accepts are
    // changed.
    if (e.CarriesText()) e.fontSize = static_cast<float>(e.fontSize * ff);
  };
  Element& w = layout.window;
  // Each call multiplies the current values, so a second call scales again; the factors fit the
  // design values only on the first call.
  w.height = static_cast<float>(w.height * fv);
  w.width = static_cast<float>(w.width * fh);
  w.top = static_cast<float>(w.top * fv);
  w.left = static_cast<float>(w.left * fh);
  // Panel children keep coordinates relative to their panel, and both are scaled by the same
  // factors, so children keep their place inside the scaled panel.
  for (Element& e : layout.elements) scale(e);
}

}  // namespace

std::string ElementName(const std::string& array, int index) {
  return array + "(" + std::to_string(index) + ")";
}

Element* Layout::Find(const std::string& name) {
  // A linear search that returns the first match, so with a duplicate name the later element is
  // never found. The pointer becomes invalid if elements grows.
  for (Element& e : elements)
    if (e.name == name) return &e;
  return nullptr;
}
const Element* Layout::Find(const std::string& name) const {
  // Reuses the non-const search, which only reads the vector and returns a pointer into it.
  return const_cast<Layout*>(this)->Find(name);
}

// The order of these calls fixes table order, which decides where a Find stops and in what order
// elements are walked; painting follows each element's stack.
Layout MainWindowLayout() {
  Layout l;
  l.window.name = "mainWindow";
  l.window.kind = K::Panel;
  l.window.width = kDesignWidth;
  l.window.height = kDesignHeight;
  l.window.opaque = true;
  l.window.back = BackgroundColour(1);
  AddMenuAndTitle(l);
  AddLeftColumn(l);
  AddBoard(l, "lidiaBoard", 735, 7245, 420, 330, 12);
  AddRightColumn(l);
  AddBoard(l, "massimoBoard", 10710, 7245, 420, 330, 12);
  AddMiddleColumn(l);
  AddBoard(l, "humanBoard", 5250, 6300, 525, 435, 15.75f);
  AddBoardBackgrounds(l);
  AddRulesPanel(l);
  AddOptionsPanel(l);
  AddExitPanel(l);
  AddDrawnNumberPanel(l);
  AddBigBoardPanel(l);
  AddDedicationPanel(l);
  return l;
}

Layout SplashLayout() {
  Layout l;
  l.window.name = "splashWindow";
  l.window.kind = K::Panel;
  l.window.width = kDesignWidth;
  l.window.height = kDesignHeight;
  l.window.opaque = true;
  l.window.back = 0x4E9CCB;
  // Splash elements lie on the window itself with stacks 0 to 3 set directly, as no
  // AddPanelChildren call renumbers them.
  l.elements.push_back(Image("splashBackground", 0, 0, 15360, 11520, false, Picture("Splash.jpg"), 0));
  l.elements.push_back(
      Image("titlePicture", 2633, 4530, 10095, 1380, false, Picture("TitoloSplash.jpg"), 1));
  l.elements.push_back(Fore(Text("splashTitleLine", 2978, 5840, 9405, 495, kArial,
                                 14.25f, true, "La Tombola di Natale di Lidia e Massimo", 2),
                            kCreditYellow));
  l.elements.push_back(Fore(Text("splashVersionLine", 4868, 6230, 5625, 495, kArial,
                                 9.75f, true, " Vers. 1.0 - Novembre 2019", 2),
                            kWhite));
  Element box = Fore(Opaque(Text("nameBox", 6413, 8820, 2535, 480, kArial, 15.75f, true,
                                 "", 3)),
                     kRed);
  // InputBox still carries text, so the box's 15.75-point font is scaled with the window.
  box.kind = K::InputBox;
  box.align = Align::Left;
  l.elements.push_back(box);
  l.elements.push_back(Shape("splashPromptShape", ShapeKind::RoundedRectangle, 4680, 9765,
                             6000, 500, true, 0x2B6E9B, 1, 1));
  l.elements.push_back(
      Fore(Text("splashPrompt", 4665, 9870, 6030, 735, kArial, 9.75f, true,
                "Digita il tuo nome nella casella di testo e poi premi INVIO!", 2),
           kWhite));
  return l;
}

void PlacePanels(Layout& layout) {
  for (const PanelPlace& p : kPanelPlaces)
    if (Element* e = layout.Find(p.panel)) {
      e->left = p.left;
      e->top = p.top;
    }
}

// Both windows share one scaling rule; the two names let callers pick the window without knowing
// that.
void ScaleMainWindow(Layout& layout, ScreenPixels screen) { Scale(layout, screen); }
void ScaleSplash(Layout& layout, ScreenPixels screen) { Scale(layout, screen); }

int TwipsToPixels(float twips) {
  // lround rounds halves away from zero: 22 twips ÷ 15 ≈ 1.47 gives 1 pixel and 23 ÷ 15 ≈ 1.53
  // gives 2.
  return static_cast<int>(std::lround(static_cast<double>(twips) / kTwipsPerPixel));
}

int PointsToPixels(float points) {
  // Points × 4 ÷ 3 gives pixels: 12 points give 16 and 9.75 give 13. The max keeps the result at
  // least 1, so 0 or 0.3 points still give 1 pixel.
  return std::max(1, static_cast<int>(std::lround(static_cast<double>(points) * 4.0 / 3.0)));
}

ScreenPixels ScreenPixelsOf(const QScreen* screen) {
  if (!screen) return ScreenPixels{};
  const QSize size = screen->size();
  // A screen reporting a zero or negative size is treated like no screen and gets the same
  // default.
  if (size.width() <= 0 || size.height() <= 0) return ScreenPixels{};
  return {size.width(), size.height()};
}

// QGuiApplication::primaryScreen can return null when no screen is present, which ScreenPixelsOf
// turns into the default size.
ScreenPixels PrimaryScreenPixels() { return ScreenPixelsOf(QGuiApplication::primaryScreen()); }

}  // namespace brenvola
