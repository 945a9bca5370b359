// Drawing of the windows' text cells, pictures, shapes and panels.
#include "ui/widgets.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "game/text.h"
#include "ui/access/factory.h"
#include "ui/picture_names.h"
#include "ui/picture_prefetch.h"

namespace brenvola {

QColor ToQColor(Rgb c) { return QColor::fromRgb(static_cast<QRgb>(0xFF000000u | c)); }

QFont ElementFont(const Element& e) {
  QFont f(QString::fromStdString(e.font));
  f.setPixelSize(PointsToPixels(e.fontSize));
  f.setBold(e.bold);
  f.setStyleStrategy(QFont::PreferAntialias);
  return f;
}

void ApplyGeometry(QWidget& w, const Element& e) {
  w.setGeometry(TwipsToPixels(e.left), TwipsToPixels(e.top), TwipsToPixels(e.width),
                TwipsToPixels(e.height));
  if (e.CarriesText()) w.setFont(ElementFont(e));
}

// --- TextCell ----------------------------------------------------------------------------------

namespace {

// The focus outline of cells and buttons, along the edge only: what lies inside stays in view.
void DrawFocusOutline(QPainter& p, const QRect& box) {
  const double half = TextCell::kFocusOutlineWidth / 2.0;
  QPen pen(ToQColor(TextCell::kFocusOutline), TextCell::kFocusOutlineWidth);
  pen.setJoinStyle(Qt::MiterJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(box).adjusted(half, half, -half, -half));
}

// A text cell as a screen reader sees it. Everything is read from the cell when asked, so
// what is said is always what the last render pass set.
class TextCellAccessible final : public QAccessibleWidget {
 public:
  explicit TextCellAccessible(TextCell* cell) : QAccessibleWidget(cell, cell->role()) {}

  QAccessible::Role role() const override { return cell()->role(); }

  QString text(QAccessible::Text t) const override {
    switch (t) {
      case QAccessible::Name: {
        const QString name = cell()->accessibleName();
        return name.isEmpty() ? cell()->text() : name;
      }
      case QAccessible::Value: return cell()->spokenValue();
      case QAccessible::Accelerator: return cell()->shortcutText();
      default: return QAccessibleWidget::text(t);
    }
  }

  QAccessible::State state() const override {
    QAccessible::State st = QAccessibleWidget::state();
    if (cell()->toggle() != TextCell::Toggle::None) {
      st.checkable = true;
      st.checked = st.pressed = cell()->toggle() == TextCell::Toggle::Pressed;
    }
    if (cell()->check() != TextCell::Check::None) {
      st.checkable = true;
      st.checked = cell()->check() == TextCell::Check::Checked;
    }
    return st;
  }

  QStringList actionNames() const override {
    QStringList names = QAccessibleWidget::actionNames();
    if (cell()->clickable()) names.prepend(pressAction());
    // A cell that can be marked is toggled by its click: screen readers then say whether it
    // is checked.
    if (cell()->clickable() && cell()->check() != TextCell::Check::None) names.prepend(kToggle);
    return names;
  }

  void doAction(const QString& action) override {
    if ((action == pressAction() || action == kToggle) && cell()->clickable()) {
      cell()->Activate();
      return;
    }
    QAccessibleWidget::doAction(action);
  }

 private:
  TextCell* cell() const { return static_cast<TextCell*>(widget()); }
  // Spelled as Orca looks for it ("toggle"); Qt's own name is "Toggle".
  static inline const QString kToggle = QStringLiteral("toggle");
};

QAccessibleInterface* WindowElementInterface(QObject* object) {
  if (auto* cell = dynamic_cast<TextCell*>(object)) return new TextCellAccessible(cell);
  // A picture box is a graphic named after what its picture shows (set with the picture).
  if (auto* box = dynamic_cast<PictureBox*>(object)) return new QAccessibleWidget(box, QAccessible::Graphic);
  return nullptr;
}

// Once per program, before any element is asked for by a screen reader.
void InstallWindowAccessibility() {
  static const bool installed = [] {
    SetAccessibleMaker(AccessibleKind::WindowElement, WindowElementInterface);
    return true;
  }();
  (void)installed;
}

void TellScreenReader(QWidget* w, QAccessible::Event what) {
  if (!QAccessible::isActive()) return;
  QAccessibleEvent ev(w, what);
  QAccessible::updateAccessibility(&ev);
}

}  // namespace

TextCell::TextCell(const Element& e, QWidget* parent)
    : QWidget(parent),
      text_(QString::fromStdString(e.text)),
      fore_(e.fore),
      back_(e.back),
      opaque_(e.opaque),
      border_(e.border),
      align_(e.align) {
  InstallWindowAccessibility();
  setObjectName(QString::fromStdString(e.name));
}

void TextCell::SetText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  drawn_.reset();
  update();
  if (accessibleName().isEmpty()) TellScreenReader(this, QAccessible::NameChanged);
}
void TextCell::SetFore(Rgb fore) {
  if (fore == fore_) return;
  fore_ = fore;
  update();
}
void TextCell::SetBack(Rgb back) {
  if (back == back_) return;
  back_ = back;
  if (opaque_) update();
}
void TextCell::SetOpaque(bool opaque) {
  if (opaque == opaque_) return;
  opaque_ = opaque;
  update();
}

void TextCell::SetSpoken(const QString& name) {
  if (name != accessibleName()) setAccessibleName(name);
}

void TextCell::SetToggle(Toggle toggle) {
  if (toggle == toggle_) return;
  toggle_ = toggle;
  if (QAccessible::isActive()) {
    QAccessible::State changed;
    changed.checked = changed.pressed = true;
    QAccessibleStateChangeEvent ev(this, changed);
    QAccessible::updateAccessibility(&ev);
  }
}

void TextCell::SetCheck(Check check) {
  if (check == check_) return;
  const bool wasChecked = check_ == Check::Checked;
  check_ = check;
  if (QAccessible::isActive() && wasChecked != (check == Check::Checked)) {
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent ev(this, changed);
    QAccessible::updateAccessibility(&ev);
  }
}

void TextCell::SetShortcutText(const QString& keys) {
  keys_ = keys;
  setToolTip(keys);
}

void TextCell::Activate() {
  if (onPress) onPress();
  if (onRelease) onRelease();
  if (onClick) onClick();
}

void TextCell::SetClearOf(const QMargins& covered) {
  if (covered == covered_) return;
  covered_ = covered;
  drawn_.reset();
  update();
}

QRect TextCell::textArea() const {
  QRect area = rect();
  if (border_) area.adjust(1, 1, -1, -1);
  return area.marginsRemoved(covered_);
}

const FittedText& TextCell::drawn() const {
  if (!drawn_) {
    int flags = Qt::AlignTop | Qt::TextWordWrap;
    flags |= align_ == Align::Left    ? Qt::AlignLeft
             : align_ == Align::Right ? Qt::AlignRight
                                      : Qt::AlignHCenter;
    drawn_ = FitText(text_, font(), textArea(), flags);
  }
  return *drawn_;
}

void TextCell::resizeEvent(QResizeEvent*) { drawn_.reset(); }

void TextCell::changeEvent(QEvent* ev) {
  if (ev->type() == QEvent::FontChange) drawn_.reset();
  QWidget::changeEvent(ev);
}

void TextCell::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect box = rect();
  if (opaque_) p.fillRect(box, ToQColor(back_));
  if (border_) {
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(box.adjusted(0, 0, -1, -1));
  }
  if (!text_.isEmpty()) {
    const FittedText& text = drawn();
    p.setPen(ToQColor(fore_));
    p.setFont(text.font);
    p.drawText(textArea(), text.flags, text.text);
  }
  if (hasFocus() && (focusFrame_ || role_ == QAccessible::Button)) DrawFocusOutline(p, box);
}

void TextCell::ShowFocusFrame(bool shown) {
  if (shown == focusFrame_) return;
  focusFrame_ = shown;
  if (hasFocus()) update();
}

void TextCell::mousePressEvent(QMouseEvent* ev) {
  if (ev->button() != Qt::LeftButton) return;
  pressed_ = true;
  if (onPress) onPress();
}

void TextCell::mouseDoubleClickEvent(QMouseEvent* ev) {
  // The second press of a double-click on the cell just clicked is no second click: a
  // double-click on a menu entry must not open its panel and close it again. When it lands
  // on another cell (two quick clicks side by side), it is that cell's own press.
  if (ev->button() == Qt::LeftButton && lastClicked_ == this) return;
  mousePressEvent(ev);
}

void TextCell::mouseReleaseEvent(QMouseEvent* ev) {
  if (ev->button() != Qt::LeftButton || !pressed_) return;
  pressed_ = false;
  if (onRelease) onRelease();
  // A click is a press and a release on the same cell.
  if (onClick && rect().contains(ev->position().toPoint())) {
    lastClicked_ = this;
    onClick();
  }
}

namespace {
bool IsEnter(const QKeyEvent* ev) {
  return (ev->key() == Qt::Key_Return || ev->key() == Qt::Key_Enter) &&
         (ev->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}
bool IsSpace(const QKeyEvent* ev) {
  return ev->key() == Qt::Key_Space && ev->modifiers() == Qt::NoModifier;
}
}  // namespace

void TextCell::keyPressEvent(QKeyEvent* ev) {
  if (!clickable() || !(IsEnter(ev) || IsSpace(ev))) {
    ev->ignore();  // arrows and the rest go on to the window
    return;
  }
  ev->accept();
  if (ev->isAutoRepeat()) return;  // a held key is one click, like a held mouse button
  if (IsEnter(ev)) {
    Activate();
  } else if (!spacePressed_) {
    spacePressed_ = true;
    if (onPress) onPress();
  }
}

void TextCell::keyReleaseEvent(QKeyEvent* ev) {
  if (ev->key() != Qt::Key_Space || ev->isAutoRepeat() || !spacePressed_) {
    ev->ignore();
    return;
  }
  ev->accept();
  spacePressed_ = false;
  if (onRelease) onRelease();
  if (onClick) onClick();
}

void TextCell::focusInEvent(QFocusEvent* ev) {
  switch (ev->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
      focusFrame_ = true;
      break;
    case Qt::ActiveWindowFocusReason:
      break;  // back to the window: the outline is as it was
    default:
      focusFrame_ = false;
  }
  update();
  if (onFocus) onFocus();
}

void TextCell::focusOutEvent(QFocusEvent*) {
  update();
  // Space let go elsewhere: the press ends without a click, as a mouse dragged away.
  if (spacePressed_) {
    spacePressed_ = false;
    if (onRelease) onRelease();
  }
}

// --- PushButton --------------------------------------------------------------------------------

void PushButton::paintEvent(QPaintEvent* ev) {
  QPushButton::paintEvent(ev);
  if (!hasFocus()) return;
  QPainter p(this);
  DrawFocusOutline(p, rect());
}

// --- PictureBox --------------------------------------------------------------------------------

PictureBox::PictureBox(const Element& e, QWidget* parent) : QWidget(parent), border_(e.border) {
  InstallWindowAccessibility();
  setObjectName(QString::fromStdString(e.name));
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PictureBox::SetPicture(const std::string& path) {
  if (path == path_) return;
  path_ = path;
  Decode();
  // An empty box says nothing; a shown picture says what it shows.
  setAccessibleName(picture_.isNull() ? QString() : DescribePicture(path_));
  update();
}

// The picture is decoded straight at the box's size in the screen's own pixels (a JPEG
// shrinks while it is decoded), and only that copy is kept: never the full-size picture beside
// a scaled one. On a HiDPI screen it is drawn pixel for pixel, as sharp as the texts beside it.
void PictureBox::Decode() {
  picture_ = QPixmap();
  if (path_.empty()) return;
  const qreal ratio = devicePixelRatioF();
  const QSize pixels = DevicePixels(size(), ratio);
  QImage image = TakePrefetchedPicture(path_, pixels);
  // A picture that cannot be read leaves the box empty; nothing is reported.
  if (image.isNull()) image = DecodePicture(path_, pixels);
  if (image.isNull()) return;
  picture_ = QPixmap::fromImage(image);
  picture_.setDevicePixelRatio(ratio);
}

bool PictureBox::DecodedForThisBox() const {
  const qreal ratio = devicePixelRatioF();
  return picture_.devicePixelRatio() == ratio && picture_.size() == DevicePixels(size(), ratio);
}

void PictureBox::resizeEvent(QResizeEvent*) {
  if (!picture_.isNull() && !DecodedForThisBox()) Decode();
}

void PictureBox::paintEvent(QPaintEvent*) {
  // Moved to a screen of another pixel ratio: decoded again for it.
  if (!picture_.isNull() && !DecodedForThisBox()) Decode();
  QPainter p(this);
  if (!picture_.isNull()) p.drawPixmap(rect(), picture_);
  if (border_) {
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
  }
}

// --- ShapeItem ---------------------------------------------------------------------------------

ShapeItem::ShapeItem(const Element& e, QWidget* parent)
    : QWidget(parent),
      shape_(e.shape),
      filled_(e.opaque),
      fill_(e.back),
      line_(e.fore),
      lineWidth_(e.lineWidth) {
  setObjectName(QString::fromStdString(e.name));
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ShapeItem::SetFill(Rgb fill) {
  if (fill == fill_) return;
  fill_ = fill;
  update();
}

void ShapeItem::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (shape_ != ShapeKind::Rectangle) p.setRenderHint(QPainter::Antialiasing);
  // The line lies inside the box, as wide as the element says.
  const double inset = lineWidth_ / 2.0;
  const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
  p.setBrush(filled_ ? QBrush(ToQColor(fill_)) : Qt::NoBrush);
  if (lineWidth_ > 0) {
    QPen pen(ToQColor(line_), lineWidth_);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
  } else {
    p.setPen(Qt::NoPen);
  }
  QRectF drawn = box;
  if (shape_ == ShapeKind::Rectangle && lineWidth_ == 1)
    drawn = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  switch (shape_) {
    case ShapeKind::Rectangle:
      p.drawRect(drawn);
      break;
    case ShapeKind::RoundedRectangle: {
      // Gently rounded corners: a quarter of the short side, never more than 16 pixels.
      const double r = std::min(16.0, std::min(box.width(), box.height()) / 4.0);
      p.drawRoundedRect(box, r, r);
      break;
    }
    case ShapeKind::Ellipse:
      p.drawEllipse(box);
      break;
  }
}

// --- PanelFrame --------------------------------------------------------------------------------

PanelFrame::PanelFrame(const Element& e, QWidget* parent) : QWidget(parent), back_(e.back) {
  setObjectName(QString::fromStdString(e.name));
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PanelFrame::SetBack(Rgb back) {
  if (back == back_) return;
  back_ = back;
  update();
}

void PanelFrame::paintEvent(QPaintEvent* ev) {
  QPainter p(this);
  p.fillRect(ev->rect(), ToQColor(back_));
}

// --- NameBox -----------------------------------------------------------------------------------

NameBox::NameBox(const Element& e, QWidget* parent) : QLineEdit(parent) {
  setObjectName(QString::fromStdString(e.name));
  // A name longer than this, typed or pasted, is cut here already.
  setMaxLength(static_cast<int>(kLongestName));
  setAccessibleName(QStringLiteral("Il tuo nome"));
  setFrame(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Text, ToQColor(e.fore));
  pal.setColor(QPalette::Base, ToQColor(e.back));
  setPalette(pal);
  setText(QString::fromStdString(e.text));
}

void NameBox::keyPressEvent(QKeyEvent* ev) {
  if (ev->key() == Qt::Key_Return || ev->key() == Qt::Key_Enter) {
    if (onKeyDown) onKeyDown(13);
    return;
  }
  QLineEdit::keyPressEvent(ev);
}

// --- Building a window from its table ------------------------------------------------------------

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }

QWidget* MakeWidget(const Element& e, QWidget* parent) {
  switch (e.kind) {
    case ElementKind::Text: return new TextCell(e, parent);
    case ElementKind::Picture: return new PictureBox(e, parent);
    case ElementKind::Shape: return new ShapeItem(e, parent);
    case ElementKind::Panel: return new PanelFrame(e, parent);
    case ElementKind::InputBox: return new NameBox(e, parent);
    case ElementKind::TextBox: {
      auto* box = new QPlainTextEdit(parent);
      box->setObjectName(Q(e.name));
      box->setReadOnly(true);
      box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
      box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
      QPalette pal = box->palette();
      pal.setColor(QPalette::Base, ToQColor(e.back));
      pal.setColor(QPalette::Text, ToQColor(e.fore));
      box->setPalette(pal);
      box->setPlainText(Q(e.text));
      return box;
    }
    case ElementKind::Button: {
      auto* button = new PushButton(Q(e.text), parent);
      button->setObjectName(Q(e.name));
      return button;
    }
  }
  throw std::logic_error("unknown element kind");
}

}  // namespace

WidgetMap BuildElements(const Layout& layout, QWidget& window) {
  WidgetMap widgets;
  auto build = [&](const std::string& panel, QWidget* parent) {
    std::vector<const Element*> rows;
    for (const Element& e : layout.elements)
      if (e.panel == panel) rows.push_back(&e);
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Element* a, const Element* b) { return a->stack < b->stack; });
    for (const Element* e : rows) {
      QWidget* w = MakeWidget(*e, parent);
      if (!e->visible) w->hide();
      widgets.emplace(e->name, w);
    }
  };
  build("", &window);
  for (const Element& e : layout.elements)
    if (e.kind == ElementKind::Panel) build(e.name, widgets.at(e.name));
  return widgets;
}

namespace {

// What an element in front covers of the ones behind it: its whole box when it is opaque (a
// filled cell or shape, a picture), or the lines of its frame.
struct Cover {
  QRect box;
  int line = 0;  // 0: the whole box; otherwise the width of the frame's line
};

std::optional<Cover> CoverOf(const QWidget& w) {
  if (const auto* t = dynamic_cast<const TextCell*>(&w)) {
    if (t->opaque()) return Cover{w.geometry()};
    if (t->bordered()) return Cover{w.geometry(), 1};
  } else if (const auto* s = dynamic_cast<const ShapeItem*>(&w)) {
    if (s->filled()) return Cover{w.geometry()};
    if (s->lineWidth() > 0) return Cover{w.geometry(), s->lineWidth()};
  } else if (dynamic_cast<const PictureBox*>(&w)) {
    return Cover{w.geometry()};
  }
  // Panels show and hide over whole regions: what they lie over is hidden whole.
  return std::nullopt;
}

// Adds to `margins` the strip of `box` that `piece` covers along one of its edges. Only a
// thin strip over a whole side counts, a quarter of the box at most: a cell covered further
// is meant to be hidden there, as the title under its picture.
void AddStrip(const QRect& box, const QRect& piece, QMargins& margins) {
  const QRect r = piece.intersected(box);
  if (r.isEmpty()) return;
  if (r.top() <= box.top() && r.bottom() >= box.bottom() && r.width() * 4 <= box.width()) {
    if (r.left() <= box.left())
      margins.setLeft(std::max(margins.left(), r.right() - box.left() + 1));
    else if (r.right() >= box.right())
      margins.setRight(std::max(margins.right(), box.right() - r.left() + 1));
  }
  if (r.left() <= box.left() && r.right() >= box.right() && r.height() * 4 <= box.height()) {
    if (r.top() <= box.top())
      margins.setTop(std::max(margins.top(), r.bottom() - box.top() + 1));
    else if (r.bottom() >= box.bottom())
      margins.setBottom(std::max(margins.bottom(), box.bottom() - r.top() + 1));
  }
}

// Each text cell of a parent, with the strips of it that its siblings in front cover. The
// covers are sorted into squares of the parent, so that each cell meets only its neighbours.
void ClearTextsOfCovers(QWidget& parent) {
  constexpr int kSquare = 64;
  const int columns = parent.width() / kSquare + 1, rows = parent.height() / kSquare + 1;
  std::vector<std::vector<std::size_t>> squares(static_cast<std::size_t>(columns * rows));
  auto eachSquare = [&](const QRect& r, auto&& visit) {
    const QRect in = r.intersected(parent.rect());
    if (in.isEmpty()) return;
    for (int y = in.top() / kSquare; y <= in.bottom() / kSquare; ++y)
      for (int x = in.left() / kSquare; x <= in.right() / kSquare; ++x)
        visit(squares[static_cast<std::size_t>(y * columns + x)]);
  };
  std::vector<std::pair<std::size_t, Cover>> covers;  // by the place among the children
  std::vector<std::pair<std::size_t, TextCell*>> cells;
  const QObjectList& children = parent.children();  // back to front
  for (std::size_t i = 0; i < static_cast<std::size_t>(children.size()); ++i) {
    auto* w = qobject_cast<QWidget*>(children[static_cast<qsizetype>(i)]);
    if (!w) continue;
    if (auto* t = dynamic_cast<TextCell*>(w)) cells.emplace_back(i, t);
    if (auto cover = CoverOf(*w)) {
      const std::size_t k = covers.size();
      eachSquare(cover->box, [k](std::vector<std::size_t>& square) { square.push_back(k); });
      covers.emplace_back(i, *cover);
    }
  }
  std::vector<std::size_t> near;
  for (auto [at, cell] : cells) {
    const QRect box = cell->geometry();
    near.clear();
    eachSquare(box, [&](const std::vector<std::size_t>& square) {
      near.insert(near.end(), square.begin(), square.end());
    });
    std::sort(near.begin(), near.end());
    near.erase(std::unique(near.begin(), near.end()), near.end());
    QMargins margins;
    for (std::size_t k : near) {
      const auto& [z, cover] = covers[k];
      if (z <= at || !cover.box.intersects(box)) continue;
      const QRect& r = cover.box;
      const int l = cover.line;
      if (l == 0) {
        AddStrip(box, r, margins);
        continue;
      }
      AddStrip(box, QRect(r.left(), r.top(), r.width(), l), margins);
      AddStrip(box, QRect(r.left(), r.bottom() - l + 1, r.width(), l), margins);
      AddStrip(box, QRect(r.left(), r.top(), l, r.height()), margins);
      AddStrip(box, QRect(r.right() - l + 1, r.top(), l, r.height()), margins);
    }
    cell->SetClearOf(margins);
  }
}

}  // namespace

void PlaceElements(QWidget& window, const Layout& layout, const WidgetMap& widgets) {
  const Element& w = layout.window;
  window.move(TwipsToPixels(w.left), TwipsToPixels(w.top));
  window.setFixedSize(TwipsToPixels(w.width), TwipsToPixels(w.height));
  for (const Element& e : layout.elements) ApplyGeometry(*widgets.at(e.name), e);
  ClearTextsOfCovers(window);
  for (const Element& e : layout.elements)
    if (e.kind == ElementKind::Panel) ClearTextsOfCovers(*widgets.at(e.name));
}

}  // namespace brenvola
