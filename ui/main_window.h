// The main window mainWindow: built from its layout table, it mirrors the game-state record
// after every handler and passes clicks on to the handlers that bear their names.
//
// The keyboard reaches everything the mouse does. Tab and Shift+Tab go round the menu, the
// exit answers, the human's board, the options, the rules text and "Ok!", whichever of them
// can be seen, and only the answers while the exit question or the dedication waits for one;
// the arrows move over the 81 cells of the human's board (and along the menu,
// the answers and the options); Space or Enter is a click; Alt+N, Alt+R, Alt+O and Alt+E are
// the four menu buttons, and the focus goes into the panel they open (the first option, the
// rules text, the answer "No") and back to the board when it closes; Esc answers "No" to the
// exit question. E takes the focus to the cell of the drawn number, S tells how the game
// stands. Screen readers hear every board cell as its number and state (the human's cells
// are checked once marked), the menu with its pressed state and the options with their
// values, as the record says at the last render; and without a key pressed they hear what
// happens in the game through the window's announcer.
#pragma once

#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/state.h"
#include "ui/access/announcer.h"
#include "ui/layout.h"
#include "ui/access/narration.h"
#include "ui/widgets.h"

namespace brenvola {

class MainWindow final : public QWidget {
 public:
  // Where the window's clicks go. Each is called with the cell's index or with the button,
  // answer or option clicked; after it the window renders the record again.
  struct Handlers {
    std::function<void(int)> OnHumanCellClicked;
    std::function<void(MenuButton)> OnMenuButton;
    std::function<void(ExitAnswer)> OnExitAnswer;
    std::function<void(Option)> OnOptionClicked;
    std::function<void(Option)> OnOptionPressed;
    std::function<void(Option)> OnOptionReleased;
    std::function<void()> OnDedicationOk;
    std::function<void()> CloseRequested;  // the system's close command
  };

  MainWindow(const GameState& s, Handlers handlers, QWidget* parent = nullptr);

  // The initialisation's two layout steps: the panels to their places, then, on a screen
  // that is not 768 pixels high, everything scaled to it.
  void PlacePanels();
  void ScaleMainWindow(ScreenPixels screen);

  // Mirrors every shown field of the record.
  void render(const GameState& s);

  const Layout& layout() const { return layout_; }
  // The widget of an element by its name ("humanBoard(12)"), or nullptr.
  QWidget* element(const std::string& name) const;
  TextCell* cell(const std::string& name) const;

  void setVisible(bool visible) override;

  // The keys of the menu buttons 1..4.
  static constexpr Qt::Key kMenuKeys[4] = {Qt::Key_N, Qt::Key_R, Qt::Key_O, Qt::Key_E};
  // The key that goes to the drawn number's cell, and the one that tells how the game stands.
  static constexpr Qt::Key kDrawnKey = Qt::Key_E;
  static constexpr Qt::Key kStatusKey = Qt::Key_S;

  // What the window says to screen readers by itself.
  Announcer& announcer() const { return *announcer_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void closeEvent(QCloseEvent*) override;
  void keyPressEvent(QKeyEvent*) override;
  bool focusNextPrevChild(bool next) override;

 private:
  // Building, placing and scaling (main_window.cpp).
  void Build();
  void ApplyLayout();
  // The elements the design puts wholly under a panel can reach a pixel past its edge once
  // the window is scaled (each rectangle is rounded by itself): while the panel shows, they
  // paint nothing past it.
  void FindCoveredEdges();
  void HideCoveredEdges();
  void After();  // renders the record after a handler
  template <typename T>
  T* Typed(const std::string& name) const;  // defined in main_window_parts.h

  // The render pass (main_window_render.cpp).
  // A problem with the data files: the line under the standings stops promising saves, and a
  // box tells the player, once, what happened (once the window can be seen).
  void TellDataProblem(const std::string& problem);

  // What screen readers are told (main_window_speech.cpp).
  void BuildSpeech();  // roles, the descriptions that never change, the announcer
  void Speak(const GameState& s);  // what screen readers are told
  void Announce(const QString& text);

  // The keyboard and the focus (main_window_keys.cpp).
  void BuildKeyboard();
  // After a menu key: the focus into the panel it opened, or home when it closed one.
  void FocusPanel(MenuButton button);
  // Whether the mouse could click the widget now: shown, and not under the dedication.
  bool Reachable(const QWidget* w) const;
  // The answers of a question waiting on screen: "Ok!" over the dedication, "Sì" and "No"
  // of the exit question until one is clicked; none otherwise. The focus stays among them.
  std::vector<QWidget*> OpenQuestion() const;
  // Whether the focus may go to the widget now: reachable, and inside the open question if any.
  bool MayFocus(const QWidget* w) const;
  // The Tab stops that can be reached now, in order: only the question's while one is open.
  std::vector<QWidget*> FocusStops() const;
  // Where the focus goes when it has nowhere else: the open question's safe answer ("Ok!",
  // "No"), otherwise the human's board.
  QWidget* Home() const;
  // The focus home; the outline stays shown if it was, or is shown for a key's reason.
  void FocusHome();
  void FocusHome(Qt::FocusReason reason);
  void KeepFocusReachable();
  bool MoveFocus(QWidget* from, int dRow, int dColumn);

  const GameState& s_;
  Handlers handlers_;
  Layout layout_;
  Rgb back_;
  std::string gameFolder_ = "\x01";  // the folder the design pictures were loaded from
  std::unordered_map<std::string, QWidget*> widgets_;
  struct Covered {
    PanelFrame* panel;
    QWidget* element;
    bool masked;
  };
  std::vector<Covered> covered_;

  // Direct reach for the render pass.
  std::array<std::array<TextCell*, 81>, 3> boards_{};  // lidiaBoard, humanBoard, massimoBoard
  std::array<TextCell*, 90> bigBoard_{};
  std::array<std::array<TextCell*, 5>, 3> standings_{};
  std::array<TextCell*, 6> prizeNames_{}, prizePoints_{}, prizeUnits_{};
  std::array<TextCell*, 4> menuButtons_{};
  std::array<ShapeItem*, 4> menuButtonShapes_{};
  std::array<TextCell*, 3> optionValues_{};
  std::array<QWidget*, 4> answers_{};  // exitAnswer(1), exitAnswerShape(1), exitAnswer(2), exitAnswerShape(2)
  std::array<TextCell*, 2> answerCells_{};  // "Sì", "No"
  std::array<TextCell*, 3> optionNames_{};
  QPushButton* dedicationOk_;
  int boardFocus_ = 1;  // the human's cell the board's Tab stop leads to
  bool focusHeld_ = false;  // a question holds the focus: nothing else takes it
  Qt::FocusPolicy rulesFocus_ = Qt::StrongFocus;  // the rules text's own, while held
  // The board cells and big-board numbers as last told to screen readers.
  std::array<std::array<BoardCell, 81>, 3> spokenCells_{};
  std::array<int, 90> spokenBig_{};
  std::array<TextCell*, 2> nameCaptions_{};
  std::vector<std::pair<PictureBox*, std::string>> designPictures_;
  // The line under the standings, and the problem with the data files last told in a box.
  TextCell* savedLine_;
  QString savedLineText_;
  std::string problemTold_;
  TextCell *combinationTitle_, *lidiaRemark_, *massimoRemark_, *tagline_,
      *gameNumberCaption_, *gameOverCaption_, *opponentsCaption_, *drawCaption_,
      *markPrompt_, *drawnNumber_, *bigBoardDrawnNumber_, *bigBoardPromptLeft_, *bigBoardPromptRight_,
      *farewellCaption_, *musicLine_;
  PictureBox *titlePicture_, *lidiaPortrait_, *massimoPortrait_, *numberPicture_, *opponentsPicture_;
  PanelFrame *drawnNumberPanel_, *bigBoardPanel_, *rulesPanel_, *optionsPanel_, *exitPanel_,
      *dedicationPanel_;
  QPlainTextEdit* rulesText_;
  std::string rules_;
  std::unique_ptr<Announcer> announcer_;
  std::unique_ptr<Narration> narration_;
  bool narrating_ = false;  // from the second render on: the first one only sets the scene
  // While a menu key moves the focus, what is to be said waits until the focus has moved, so
  // that the move does not cut it short.
  bool holdAnnouncements_ = false;
  QString held_;
};

}  // namespace brenvola
