// The splash window's widgets and its render pass.
#include "ui/splash_window.h"

#include <QPaintEvent>
#include <QPainter>

namespace brenvola {

SplashWindow::SplashWindow(const SplashState& s, Handlers handlers, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      s_(s),
      handlers_(std::move(handlers)),
      layout_(SplashLayout()) {
  setObjectName(QStringLiteral("splashWindow"));
  setWindowTitle(QStringLiteral("Brenvola"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  // The name box lays its text out as soon as it is made, in the font it inherits: given the
  // box's own font here, it does so once, instead of first in the default font (a font more
  // to find and load before the first paint) and again in its own.
  for (const Element& e : layout_.elements)
    if (e.kind == ElementKind::InputBox) setFont(ElementFont(e));
  widgets_ = BuildElements(layout_, *this);
  PlaceElements(*this, layout_, widgets_);
  box_ = dynamic_cast<NameBox*>(widgets_.at("nameBox"));
  message_ = dynamic_cast<TextCell*>(widgets_.at("splashPrompt"));
  background_ = dynamic_cast<PictureBox*>(widgets_.at("splashBackground"));
  box_->onKeyDown = [this](int key) {
    if (handlers_.OnNameKey) handlers_.OnNameKey(key);
    render(s_);
  };
  QObject::connect(box_, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (handlers_.TextChanged) handlers_.TextChanged(text.toStdString());
  });
  box_->setFocus();
  render(s_);
}

void SplashWindow::ScaleSplash(ScreenPixels screen) {
  brenvola::ScaleSplash(layout_, screen);
  PlaceElements(*this, layout_, widgets_);
}

QWidget* SplashWindow::element(const std::string& name) const {
  auto it = widgets_.find(name);
  return it == widgets_.end() ? nullptr : it->second;
}

void SplashWindow::render(const SplashState& s) {
  if (s.gameFolder != gameFolder_) {
    gameFolder_ = s.gameFolder;
    for (const Element& e : layout_.elements)
      if (e.kind == ElementKind::Picture && !e.picture.empty())
        if (auto* box = dynamic_cast<PictureBox*>(widgets_.at(e.name)))
          box->SetPicture(s.gameFolder + e.picture);
  }
  const QString message = QString::fromStdString(s.prompt);
  message_->SetText(message);
  // A screen reader hears the prompt, or why the name was refused, with the name box.
  if (box_->accessibleDescription() != message) box_->setAccessibleDescription(message);
  const QString name = QString::fromStdString(s.nameBox);
  if (box_->text() != name) {
    box_->setText(name);
    // The saved name is offered selected: typing replaces it, Enter keeps it.
    if (selectOnce_) box_->selectAll();
  }
  if (!name.isEmpty()) selectOnce_ = false;
}

void SplashWindow::paintEvent(QPaintEvent* ev) {
  // The big picture covers the whole window: its colour shows only where the picture is missing.
  if (background_->loaded() && background_->geometry().contains(ev->rect())) return;
  QPainter p(this);
  p.fillRect(ev->rect(), ToQColor(layout_.window.back));
}

}  // namespace brenvola
