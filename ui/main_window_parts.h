// What the main window's files share: an element looked up by name and kind, the window as
// screen readers get it, and the text a board cell shows, which screen readers hear as well.
#pragma once

#include <QAccessible>
#include <QString>
#include <stdexcept>
#include <string>

#include "ui/main_window.h"

namespace brenvola {

template <typename T>
T* MainWindow::Typed(const std::string& name) const {
  auto* w = dynamic_cast<T*>(element(name));
  if (!w) throw std::logic_error("layout element missing or of another kind: " + name);
  return w;
}

// The window as screen readers get it (main_window_speech.cpp).
QAccessibleInterface* MainWindowInterface(QObject* object);

// "" for an empty cell, "X" for a number cell before the boards are generated, else the number.
const QString& CellText(int number);

}  // namespace brenvola
