// The yardstick for the game's own windows: an empty Qt 6 window of the splash's size and
// kind (frameless, 1024 × 768 at the top-left), with nothing loaded and nothing drawn on it.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
  window.setWindowTitle(QStringLiteral("Blank"));
  window.move(0, 0);
  window.setFixedSize(1024, 768);
  window.show();
  return QApplication::exec();
}
