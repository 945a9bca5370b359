// Holds back the screen-reader events that only repeat what one other event already says, so
// that a screen reader is not flooded: a panel that shows or hides is one event, not one
// more for each of its ninety numbers; a window that is not on screen yet says nothing.
#pragma once

#include <QWidget>

namespace brenvola {

class QuietEvents {
 public:
  enum class Hold {
    ShowAndHide,  // the appearing and disappearing of the root's descendants
    Everything,   // every event of the root's descendants
  };
  // From now until the object goes, the root's descendants (never the root itself) keep the
  // events held back to themselves. Scopes nest.
  QuietEvents(const QWidget* root, Hold hold);
  ~QuietEvents();
  QuietEvents(const QuietEvents&) = delete;
  QuietEvents& operator=(const QuietEvents&) = delete;

 private:
  const QWidget* root_;
  Hold hold_;
  bool active_;
};

}  // namespace brenvola
