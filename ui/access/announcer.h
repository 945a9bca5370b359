// The window's voice for screen readers: a few notifications that are never drawn and never
// take the focus. Each announcement renames one of them and shows it anew; a screen reader
// reads a notification out as soon as it appears, with no key pressed. They take turns, so
// that a screen reader that reads a notice a moment late still finds its own words there.
#pragma once

#include <QString>
#include <QWidget>
#include <array>

namespace brenvola {

// One notice: a pixel in the window's corner that paints nothing and lets every click through.
class Notice final : public QWidget {
 public:
  explicit Notice(QWidget* parent);
  void Show(const QString& text);
  const QString& text() const { return text_; }

 private:
  QString text_;
};

class Announcer {
 public:
  explicit Announcer(QWidget* window);
  // Says the text; an empty text says nothing.
  void Announce(const QString& text);
  // The last thing said.
  const QString& text() const { return last_; }

 private:
  std::array<Notice*, 4> notices_{};
  std::size_t next_ = 0;
  QString last_;
};

}  // namespace brenvola
