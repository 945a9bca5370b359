// The notices the window speaks through.
#include "ui/access/announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "ui/access/factory.h"

namespace brenvola {

namespace {

// A notification named after its announcement, read from the widget when asked.
class NoticeAccessible final : public QAccessibleWidget {
 public:
  explicit NoticeAccessible(Notice* n) : QAccessibleWidget(n, QAccessible::Notification) {}
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return static_cast<const Notice*>(widget())->text();
    return QAccessibleWidget::text(t);
  }
};

QAccessibleInterface* NoticeInterface(QObject* object) {
  if (auto* n = dynamic_cast<Notice*>(object)) return new NoticeAccessible(n);
  return nullptr;
}

}  // namespace

Notice::Notice(QWidget* parent) : QWidget(parent) {
  static const bool installed = [] {
    SetAccessibleMaker(AccessibleKind::Notice, NoticeInterface);
    return true;
  }();
  (void)installed;
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  setGeometry(0, 0, 1, 1);
  hide();
}

void Notice::Show(const QString& text) {
  // Hidden, renamed while hidden, shown: the appearing is what the screen reader hears.
  hide();
  text_ = text;
  show();
}

Announcer::Announcer(QWidget* window) {
  for (Notice*& n : notices_) n = new Notice(window);
}

void Announcer::Announce(const QString& text) {
  if (text.isEmpty()) return;
  last_ = text;
  notices_[next_]->Show(text);
  next_ = (next_ + 1) % notices_.size();
}

}  // namespace brenvola
