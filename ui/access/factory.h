// The game's one accessibility factory: how screen readers get the game's own widgets that
// speak in their own way (the notices the window speaks through, the text cells and pictures
// the windows are made of, the main window itself). Whoever owns such a widget gives the
// factory the maker of its interface; every other object gets Qt's own interface.
#pragma once

#include <QAccessible>
#include <QObject>

namespace brenvola {

// The kinds of widget with an interface of their own, in the order the factory asks their
// makers. No widget is of two kinds, so the first maker that knows a widget is the only one.
enum class AccessibleKind { Notice, WindowElement, MainWindow };

// Makes the interface of a widget of its kind, or returns nullptr for any other object.
using AccessibleMaker = QAccessibleInterface* (*)(QObject* object);

// Gives the factory the maker of a kind, before the first widget of that kind is made; giving
// it again changes nothing. The factory is installed with the first maker, once in the program.
void SetAccessibleMaker(AccessibleKind kind, AccessibleMaker maker);

}  // namespace brenvola
