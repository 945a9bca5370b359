// The filter between the windows and the screen reader's bridge.
#include "ui/access/quiet_events.h"

#include <QAccessible>
#include <algorithm>
#include <vector>

namespace brenvola {

namespace {

struct Scope {
  const QWidget* root;
  QuietEvents::Hold hold;
};
std::vector<Scope> scopes;
// Whoever listened before the first scope: the bridge itself when nothing did.
QAccessible::UpdateHandler next = nullptr;

bool Held(QAccessibleEvent* ev) {
  const auto* w = qobject_cast<const QWidget*>(ev->object());
  if (!w) return false;
  const bool showHide = ev->type() == QAccessible::ObjectShow || ev->type() == QAccessible::ObjectHide;
  return std::any_of(scopes.begin(), scopes.end(), [&](const Scope& s) {
    return (showHide || s.hold == QuietEvents::Hold::Everything) && w != s.root && s.root->isAncestorOf(w);
  });
}

void Filter(QAccessibleEvent* ev) {
  if (Held(ev)) return;
  if (next) {
    next(ev);
    return;
  }
  // On to the platform's bridge, which takes the events when no handler is installed.
  QAccessible::installUpdateHandler(nullptr);
  QAccessible::updateAccessibility(ev);
  QAccessible::installUpdateHandler(Filter);
}

}  // namespace

QuietEvents::QuietEvents(const QWidget* root, Hold hold)
    : root_(root), hold_(hold), active_(QAccessible::isActive()) {
  if (!active_) return;
  if (scopes.empty()) next = QAccessible::installUpdateHandler(Filter);
  scopes.push_back({root_, hold_});
}

QuietEvents::~QuietEvents() {
  if (!active_) return;
  scopes.pop_back();
  if (scopes.empty()) {
    QAccessible::installUpdateHandler(next);
    next = nullptr;
  }
}

}  // namespace brenvola
