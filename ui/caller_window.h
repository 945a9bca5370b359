// The caller's window (Tabellone) for a family game with paper cards: the number just drawn,
// very large, with its picture and meaning; the 1–90 board in 9 rows of 10 with the drawn
// numbers lit; the last five and the count; the claim check by card code. Readable from across
// a room on a television, and every part of it reachable from the keyboard.
#pragma once

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "game/caller.h"
#include "game/services.h"

namespace brenvola {

class Announcer;

// The board's colours, as a screenshot reads them.
inline constexpr QRgb kCallerBackground = 0x0F2E1E;  // deep Christmas green
inline constexpr QRgb kBoardUnlit = 0x1C4430;        // a number still in the bag
inline constexpr QRgb kBoardLit = 0xFFE070;          // a number drawn
inline constexpr QRgb kBoardNewest = 0xFF8080;       // the number just drawn

// Where everything lies in a window of `size`: a pure function of the size, so that the
// window lays itself out from it and a test knows where to look.
struct CallerPlaces {
  QRect number, picture, meaning, lastFive, count, status;
  QRect board;
  std::array<QRect, 91> cells{};  // cells[n] for n in 1..90: 9 rows of 10, 1–10 on top
  QRect buttons;                  // the row of commands along the bottom
  QRect claim;                    // the claim check, or empty while it is closed
};
CallerPlaces PlaceCaller(QSize size, bool claimOpen);

// What the window asks of the program around it.
struct CallerServices {
  std::string gameFolder;                                // the game folder, for the number pictures
  std::function<void(int)> SayNumber;                // the number's own voice (1..90)
  std::function<void(bool)> SwitchMusic;             // the Christmas music on or off
  std::function<bool(const CallerRecord&)> Save;     // whole or not at all; false on failure
  // A yes/no question: true for `yes`.
  std::function<bool(const QString& title, const QString& question, const QString& yes, const QString& no)> Ask;
  // How many sheets and where to put them; nothing when the caller changes their mind.
  std::function<std::optional<std::pair<int, QString>>()> ChoosePrint;
  std::function<bool(const QString& path, const QByteArray& bytes)> WriteFile;
  std::function<int()> NewPrintSeed;  // 1..cards::kLargestPrintSeed
};

class CardView;

class CallerWindow final : public QWidget {
 public:
  CallerWindow(CallerRecord& record, RandomGenerator& rng, Clock& clock, CallerServices services);
  ~CallerWindow() override;

  // What happens, each named for the caller's action and reached by a key and a click.
  void DrawNext();             // Space, Enter, a click on the board or on "Estrai"
  void SwitchAutoDraw();       // P: draw by itself every few seconds, or pause
  // + and -: the seconds between automatic draws, one choice up or down (stopping at either
  // end, or going round from 30 s to 5 s when `round`).
  void ChangeInterval(int step, bool round = false);
  void SwitchMusic();          // M
  void AskForNewDraw();        // N, after a confirmation
  void SwitchClaimCheck();     // V: the claim check opens (focus on the code) or closes
  void CheckClaim();           // Enter in the code box
  void GivePrize();            // A: the next prize goes to the card shown
  void PrintCards();           // S: "Stampa cartelle"
  void SwitchFullScreen();     // F11
  // Asks whether to go on with the evening saved last (when it has numbers drawn); a new draw
  // otherwise.
  void OfferToContinue();

  // The window mirrors the record.
  void render();

  bool autoDrawing() const { return autoDraw_.isActive(); }
  bool claimOpen() const { return claimOpen_; }
  const Announcer& announcer() const { return *announcer_; }
  QString verdict() const;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void Save();
  // The verdict on the code in the box, against the numbers drawn now.
  void RefreshClaim();
  void PlaceWidgets();
  void ShowStatus(const QString& text);
  QString DescribeNumber(int n) const;

  CallerRecord& record_;
  CallerDraw draw_;
  RandomGenerator& rng_;
  Clock& clock_;
  CallerServices services_;
  std::unique_ptr<Announcer> announcer_;
  QTimer autoDraw_;

  QLabel* number_ = nullptr;
  QLabel* picture_ = nullptr;
  QImage pictureImage_;
  int pictureOf_ = 0;
  QLabel* meaning_ = nullptr;
  QLabel* lastFive_ = nullptr;
  QLabel* count_ = nullptr;
  QLabel* status_ = nullptr;
  QWidget* board_ = nullptr;
  std::array<QLabel*, 91> cells_{};
  QPushButton* drawButton_ = nullptr;
  QPushButton* autoButton_ = nullptr;
  QPushButton* intervalButton_ = nullptr;
  QPushButton* musicButton_ = nullptr;
  QPushButton* claimButton_ = nullptr;
  QPushButton* printButton_ = nullptr;
  QPushButton* newDrawButton_ = nullptr;
  QPushButton* fullScreenButton_ = nullptr;
  std::array<QPushButton*, 8> commands_{};

  // The claim check.
  bool claimOpen_ = false;
  QWidget* claim_ = nullptr;
  QLabel* claimTitle_ = nullptr;
  QLineEdit* code_ = nullptr;
  CardView* card_ = nullptr;
  QLabel* cardCaption_ = nullptr;
  QLabel* verdict_ = nullptr;
  QLabel* prizes_ = nullptr;
  QPushButton* giveButton_ = nullptr;
  QPushButton* closeClaimButton_ = nullptr;
  std::optional<cards::CardCode> shownCard_;
  QRect normalGeometry_;  // where the window was before the full screen
};

}  // namespace brenvola
