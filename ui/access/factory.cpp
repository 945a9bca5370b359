// The one factory that hands screen readers the interfaces of the game's own widgets.
#include "ui/access/factory.h"

#include <array>
#include <cstddef>

namespace brenvola {

namespace {

// One maker for each kind, in the kinds' order.
constexpr std::size_t kKinds = static_cast<std::size_t>(AccessibleKind::MainWindow) + 1;
std::array<AccessibleMaker, kKinds>& Makers() {
  static std::array<AccessibleMaker, kKinds> makers{};
  return makers;
}

// Qt asks its factories about an object once for each of its classes, the most derived first;
// the makers look at the object itself, whatever the class asked about.
QAccessibleInterface* GameWidgetInterface(const QString&, QObject* object) {
  for (AccessibleMaker make : Makers())
    if (make)
      if (QAccessibleInterface* made = make(object)) return made;
  return nullptr;
}

}  // namespace

void SetAccessibleMaker(AccessibleKind kind, AccessibleMaker maker) {
  Makers().at(static_cast<std::size_t>(kind)) = maker;
  static const bool installed = [] {
    QAccessible::installFactory(GameWidgetInterface);
    return true;
  }();
  (void)installed;
}

}  // namespace brenvola
