// The few kinds of widget the windows are made of: text cells, pictures, shapes and panels,
// each drawn by itself from a handful of properties, and built from a layout element.
#pragma once

#include <QAccessible>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

#include "ui/layout.h"
#include "ui/text_fit.h"

namespace brenvola {

QColor ToQColor(Rgb c);

// A label: its text top-aligned and word-wrapped like any caption, horizontally aligned as
// the table says; optionally opaque and bordered. Setters repaint only on a change.
//
// The text keeps clear of its border and of the strips along its edges that the elements in
// front of it cover (the frame round a prize row, the cell beside it), and where its font
// would cut it there, it is drawn at the largest size that fits.
//
// A cell that takes clicks also takes the keyboard once it has the focus: Enter does what a
// click does, and Space does it as a press while held and a release, like the mouse button.
// A cell that got the focus from the keyboard draws a focus outline along its edge, over
// its own colour but never hiding it.
class TextCell final : public QWidget {
 public:
  TextCell(const Element& e, QWidget* parent);

  void SetText(const QString& text);
  void SetFore(Rgb fore);
  void SetBack(Rgb back);
  void SetOpaque(bool opaque);
  const QString& text() const { return text_; }
  // The strips along the edges that elements in front cover; the text keeps clear of them.
  void SetClearOf(const QMargins& covered);
  // Where the text is laid out: the box less its border and the covered strips.
  QRect textArea() const;
  // The text as drawn in textArea(): font, text and drawText's flags.
  const FittedText& drawn() const;
  Rgb fore() const { return fore_; }
  Rgb back() const { return back_; }
  bool opaque() const { return opaque_; }
  bool bordered() const { return border_; }

  // Mouse handlers, left unset for cells that ignore the mouse.
  std::function<void()> onPress, onRelease, onClick;
  // Called when the cell takes the focus, whatever moved it there.
  std::function<void()> onFocus;
  // What a click does, from the keyboard or a screen reader: press, release, click.
  void Activate();
  bool clickable() const { return static_cast<bool>(onClick); }

  // What a screen reader is told. The name defaults to the caption; the role says what
  // kind of thing the cell is; a menu button that stays pressed is a toggle; a value and a
  // key that reaches the cell may be added.
  enum class Toggle { None, Released, Pressed };
  void SetSpoken(const QString& name);
  void SetRole(QAccessible::Role role) { role_ = role; }
  void SetToggle(Toggle toggle);
  // A cell that can be marked is checkable, and checked once marked.
  enum class Check { None, Unchecked, Checked };
  void SetCheck(Check check);
  Check check() const { return check_; }
  void SetSpokenValue(const QString& value) { value_ = value; }
  void SetShortcutText(const QString& keys);
  QAccessible::Role role() const { return role_; }
  Toggle toggle() const { return toggle_; }
  const QString& spokenValue() const { return value_; }
  const QString& shortcutText() const { return keys_; }

  // Whether the focus outline is drawn while the cell has the focus: when the focus came
  // from the keyboard (Tab, arrows, a shortcut) or was put there for it, not from a mouse
  // click. A button (a menu entry, an answer, an option) draws it whenever it has the focus.
  bool focusFrameShown() const { return focusFrame_; }
  // Puts the outline on (or off) for the focus to come, as if it came from the keyboard: the
  // cell where the focus waits before the first key shows it from the first frame.
  void ShowFocusFrame(bool shown);
  static constexpr Rgb kFocusOutline = 0x0040D0;
  static constexpr int kFocusOutlineWidth = 2;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void changeEvent(QEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void mouseDoubleClickEvent(QMouseEvent*) override;
  void keyPressEvent(QKeyEvent*) override;
  void keyReleaseEvent(QKeyEvent*) override;
  void focusInEvent(QFocusEvent*) override;
  void focusOutEvent(QFocusEvent*) override;

 private:
  QString text_;
  Rgb fore_, back_;
  bool opaque_, border_;
  Align align_;
  QMargins covered_;
  mutable std::optional<FittedText> drawn_;  // measured at the first paint after a change
  bool pressed_ = false;
  bool spacePressed_ = false;
  bool focusFrame_ = false;
  QAccessible::Role role_ = QAccessible::StaticText;
  Toggle toggle_ = Toggle::None;
  Check check_ = Check::None;
  QString value_, keys_;
  // The cell of the last mouse click, only ever compared, never followed.
  static inline const TextCell* lastClicked_ = nullptr;
};

// A push button ("Ok!") that shows the focus as the text cells do: an outline along its
// edge whenever it has the focus, however the focus came.
class PushButton final : public QPushButton {
 public:
  PushButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {}

 protected:
  void paintEvent(QPaintEvent*) override;
};

// A picture stretched to its box. A picture that cannot be loaded leaves the box empty.
class PictureBox final : public QWidget {
 public:
  PictureBox(const Element& e, QWidget* parent);
  // The full path of the picture; "" empties the box.
  void SetPicture(const std::string& path);
  const std::string& picture() const { return path_; }
  bool loaded() const { return !picture_.isNull(); }

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void Decode();
  bool DecodedForThisBox() const;

  std::string path_;
  QPixmap picture_;  // at the box's size in device pixels, with the screen's pixel ratio
  bool border_;
};

// A rectangle, rounded rectangle or ellipse, filled and/or outlined. Shapes never take the
// mouse: a click goes to what lies beneath them.
class ShapeItem final : public QWidget {
 public:
  ShapeItem(const Element& e, QWidget* parent);
  void SetFill(Rgb fill);
  Rgb fill() const { return fill_; }
  bool filled() const { return filled_; }
  int lineWidth() const { return lineWidth_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  ShapeKind shape_;
  bool filled_;
  Rgb fill_;
  Rgb line_;
  int lineWidth_;
};

// A container filled with its background; its children move and hide with it.
class PanelFrame final : public QWidget {
 public:
  PanelFrame(const Element& e, QWidget* parent);
  void SetBack(Rgb back);
  Rgb back() const { return back_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  Rgb back_;
};

// The one-line name box of the start-up window: Enter and every other key are reported by
// their key code; the text is left to the box.
class NameBox final : public QLineEdit {
 public:
  NameBox(const Element& e, QWidget* parent);
  std::function<void(int keyCode)> onKeyDown;

 protected:
  void keyPressEvent(QKeyEvent*) override;
};

// Places a widget at its element's rectangle and sets its font, both in pixels.
void ApplyGeometry(QWidget& w, const Element& e);

// The widgets of a window by element name.
using WidgetMap = std::unordered_map<std::string, QWidget*>;
// Makes the widget of every element of the table: panels on the window, each panel's
// children inside it, every parent's children made back to front by their stacking, so
// later siblings lie in front. Hidden elements start hidden.
WidgetMap BuildElements(const Layout& layout, QWidget& window);
// Sizes and places the window and every element from the table, in pixels, and keeps each
// text cell's text clear of the strips along its edges that elements in front cover.
void PlaceElements(QWidget& window, const Layout& layout, const WidgetMap& widgets);
// The font of an element as pixels at 15 twips per pixel.
QFont ElementFont(const Element& e);

}  // namespace brenvola
