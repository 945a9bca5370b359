// The start-up window splashWindow: built from its layout table, it mirrors the
// splash's cells and reports the name box's keys and text.
#pragma once

#include <QWidget>
#include <functional>
#include <string>

#include "flow/startup.h"
#include "ui/layout.h"
#include "ui/widgets.h"

namespace brenvola {

class SplashWindow final : public QWidget {
 public:
  struct Handlers {
    std::function<void(const std::string&)> TextChanged;  // the name box's text, as typed
    std::function<void(int keyCode)> OnNameKey;
  };

  SplashWindow(const SplashState& s, Handlers handlers, QWidget* parent = nullptr);

  void ScaleSplash(ScreenPixels screen);
  // Mirrors the splash's cells: the message line, the name box, the pictures' folder.
  void render(const SplashState& s);

  const Layout& layout() const { return layout_; }
  QWidget* element(const std::string& name) const;
  NameBox* nameBox() const { return box_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  const SplashState& s_;
  Handlers handlers_;
  Layout layout_;
  WidgetMap widgets_;
  NameBox* box_;
  TextCell* message_;
  // The folder the pictures were loaded from: none until the game folder is known.
  std::string gameFolder_;
  PictureBox* background_;
  bool selectOnce_ = true;
};

}  // namespace brenvola
