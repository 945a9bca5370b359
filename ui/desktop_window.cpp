// The game's windows on the desktop: icon, fullscreen state and staying on screen.
#include "ui/desktop_window.h"

#include <QEvent>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace brenvola {

namespace {

// The sizes a window's icon is offered at: a taskbar's 16 to 32 pixels, a switcher's 48 to
// 128 (twice as many on a screen at double scale).
constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128};

// Puts a window back on its screen after anything moved it partly off: the window manager
// placing it below a panel, a move by the player, a screen that changed. The check waits
// until the events of the move have all arrived, and a window already on screen is left alone.
class ScreenKeeper final : public QObject {
 public:
  static constexpr const char* kName = "screenKeeper";
  explicit ScreenKeeper(QWidget* window) : QObject(window), window_(window) {
    setObjectName(QString::fromLatin1(kName));
    window->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* ev) override {
    if (watched == window_ && (ev->type() == QEvent::Move || ev->type() == QEvent::Resize ||
                               ev->type() == QEvent::Show ||
                               ev->type() == QEvent::WindowStateChange) &&
        !pending_) {
      pending_ = true;
      QTimer::singleShot(0, this, [this] { Check(); });
    }
    return false;
  }

 private:
  void Check() {
    pending_ = false;
    if (!window_ || !window_->isVisible() || window_->isMinimized()) return;
    QScreen* screen = window_->screen();
    if (!screen) return;
    const QRect area = screen->geometry();
    const QRect frame = window_->frameGeometry();
    if (area.contains(frame)) return;
    // Along each side: back inside the screen, or at its top left when it is larger.
    auto place = [](int at, int size, int from, int length) {
      return size >= length ? from : std::clamp(at, from, from + length - size);
    };
    const QPoint to(place(frame.left(), frame.width(), area.left(), area.width()),
                    place(frame.top(), frame.height(), area.top(), area.height()));
    if (to != frame.topLeft()) window_->move(to);
  }

  QPointer<QWidget> window_;
  bool pending_ = false;
};

// Waits for a window's first paint, then calls its function from the event loop.
class FirstPaint final : public QObject {
 public:
  FirstPaint(QWidget* window, std::function<void()> then)
      : QObject(window), window_(window), then_(std::move(then)) {
    window->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* ev) override {
    if (watched == window_ && ev->type() == QEvent::Paint && then_) {
      window_->removeEventFilter(this);
      QTimer::singleShot(0, this, [this] {
        auto then = std::move(then_);
        then_ = nullptr;
        then();
        deleteLater();
      });
    }
    return false;
  }

 private:
  QWidget* window_;
  std::function<void()> then_;
};

}  // namespace

void AfterFirstPaint(QWidget& window, std::function<void()> then) {
  new FirstPaint(&window, std::move(then));
}

QIcon GameIcon(const std::string& gameFolder) {
  QImage big(QString::fromStdString(gameFolder + kIconPicture));
  if (big.isNull()) return {};
  big = big.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QIcon icon;
  for (int size : kIconSizes)
    icon.addPixmap(QPixmap::fromImage(
        big.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
  return icon;
}

bool CoversScreen(const QRect& window, const QRect& screen) {
  return window.left() <= screen.left() && window.top() <= screen.top() &&
         window.bottom() >= screen.bottom();
}

void ShowOnDesktop(QWidget& window) {
  QScreen* screen = window.screen();
  if (screen && CoversScreen(window.geometry(), screen->geometry())) {
    // The window manager gives a fullscreen window the whole screen: on a screen wider than
    // the design it grows to the right, painted in the window's colour.
    window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    window.setWindowState(window.windowState() | Qt::WindowFullScreen);
  }
  if (!window.findChild<QObject*>(QString::fromLatin1(ScreenKeeper::kName),
                                  Qt::FindDirectChildrenOnly))
    new ScreenKeeper(&window);
  window.show();
}

}  // namespace brenvola
