// The caller's window offscreen, driven by keys and clicks: draws lit on the board and said
// aloud, the automatic draw and its interval, the confirmation before a new draw, the music,
// the claim check by code with the prize given, the print, and the saved evening offered again.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QTemporaryDir>
#include <set>

#include "game/caller.h"
#include "game/random.h"
#include "tests/support/doubles.h"
#include "ui/access/announcer.h"
#include "ui/caller_window.h"

namespace brenvola {
namespace {

using testing::FixedClock;

// The window on stand-in services that record what it asks of them.
struct Caller {
  // Builds the window on services that only record what is asked of them. Each lambda captures
  // this, so the Caller must stay where it was built for as long as the window lives. The tests
  // read record after each key or call to see what the window changed in it. The generator is
  // seeded so the draws come out the same on every run.
  explicit Caller(CallerRecord start = {}) : record(std::move(start)), rng(7), clock(10, 20) {
    CallerServices s;
    // The game folder is set one level above the tree directory that the build passes in as
    // BRENVOLA_TREE_DIR.
    s.gameFolder = BRENVOLA_TREE_DIR "/..";
    s.SayNumber = [this](int n) { said.push_back(n); };
    s.SwitchMusic = [this](bool on) { music.push_back(on); };
    // Every saved record is kept in order, and the call returns saveWorks, so a test can make
    // saving fail by setting it to false.
    s.Save = [this](const CallerRecord& r) {
      saved.push_back(r);
      return saveWorks;
    };
    // Only the question text is kept; the other three strings are ignored. The reply is whatever
    // answer holds at that moment, so a test sets answer before the key that asks.
    s.Ask = [this](const QString&, const QString& question, const QString&, const QString&) {
      questions << question;
      return answer;
    };
    // printChoice starts empty, so unless a test fills it in, the print dialog returns nothing.
    s.ChoosePrint = [this]() -> std::optional<std::pair<int, QString>> { return printChoice; };
    // Bytes are stored by path instead of being written to disk, and the write always reports
    // success.
    s.WriteFile = [this](const QString& path, const QByteArray& bytes) {
      written[path] = bytes;
      return true;
    };
    // A fixed seed lets a test expect exactly {4821, count} in record.prints.
    s.NewPrintSeed = [] { return 4821; };
    window = std::make_unique<CallerWindow>(record, rng, clock, s);
    window->resize(1920, 1080);
    window->show();
    window->activateWindow();
    // Key clicks go to the focus widget, so the tests only work once the window is active.
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
  // Lays out the cells with the same size and claim-panel state that the window paints with, then
  // samples a pixel just inside the cell's top-left corner. The 0xFFFFFF mask drops the alpha
  // byte, so the result compares equal to the kBoard colours on RGB alone.
  QRgb CellColour(int n) {
    const QImage img = window->grab().toImage();
    const QRect cell = PlaceCaller(window->size(), window->claimOpen()).cells[n];
    return img.pixel(cell.topLeft() + QPoint(4, 4)) & 0xFFFFFF;
  }
  // Returns the first label whose text starts with the prefix, or an empty string when there is
  // none. The tests read an empty string as "not shown".
  QString LabelText(const QString& startingWith) const {
    for (QLabel* l : window->findChildren<QLabel*>())
      if (l->text().startsWith(startingWith)) return l->text();
    return {};
  }
  // Sends the key where a real keypress would go: the focused widget, or the window when nothing
  // has the focus.
  void Key(int key) {
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window.get(),
                    static_cast<Qt::Key>(key));
  }

  CallerRecord record;
  SeededGenerator rng;
  FixedClock clock;
  std::vector<int> said;
  std::vector<bool> music;
  std::vector<CallerRecord> saved;
  bool saveWorks = true;
  QStringList questions;
  // What every call to Ask returns.
  bool answer = false;
  std::optional<std::pair<int, QString>> printChoice;
  std::map<QString, QByteArray> written;
  std::unique_ptr<CallerWindow> window;
};

TEST(CallerWindow, TitleSaysTabellone) {
  Caller c;
  EXPECT_TRUE(c.window->windowTitle().contains("Tabellone"));
}

// Cycles three ways of drawing: i % 3 == 1 presses Space (draws 1, 4, 7, 10), i % 3 == 2 presses
// Return (2, 5, 8), and i % 3 == 0 clicks (3, 6, 9).
TEST(CallerWindow, SpaceEnterAndAClickDrawAndEachDrawIsLitSaidSavedAndAnnounced) {
  Caller c;
  for (int i = 1; i <= 10; ++i) {
    if (i % 3 == 0)
    {
      // A click anywhere on the board, as the mouse would land there.
      const QPoint at = PlaceCaller(c.window->size(), false).cells[45].center();
      // childAt finds the widget actually under the point, and the click is sent there in that
      // widget's own coordinates, as a real mouse click would be.
      QWidget* under = c.window->childAt(at);
      ASSERT_NE(under, nullptr);
      QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(c.window.get(), at));
    }
    else
      c.Key(i % 3 == 1 ? Qt::Key_Space : Qt::Key_Return);
    // Each key or click must add exactly one draw.
    ASSERT_EQ(c.record.drawn.size(), static_cast<std::size_t>(i)) << "draw " << i;
    const int n = c.record.drawn.back();
    EXPECT_EQ(c.said.back(), n);
    EXPECT_EQ(c.saved.back(), c.record);
    EXPECT_TRUE(c.window->announcer().text().startsWith(QStringLiteral("Estratto %1,").arg(n)))
        << c.window->announcer().text().toStdString();
  }
  EXPECT_EQ(c.said, c.record.drawn);
  const std::set<int> drawn(c.record.drawn.begin(), c.record.drawn.end());
  EXPECT_EQ(drawn.size(), 10u);
  for (int n = 1; n <= 90; ++n) {
    // The newest draw has its own colour, earlier draws are lit, and undrawn numbers stay unlit.
    const QRgb expected = n == c.record.drawn.back() ? kBoardNewest : drawn.count(n) ? kBoardLit : kBoardUnlit;
    EXPECT_EQ(c.CellColour(n), expected) << n;
  }
  // 10 drawn leaves 90 - 10 = 80 in the bag.
  EXPECT_EQ(c.LabelText("Estratti"), QStringLiteral("Estratti 10 \u00B7 Rimasti 80"));
  QStringList five;
  // The last five draws, newest first: indices 9 down to 5, joined by two spaces.
  for (int i = 9; i >= 5; --i) five << QString::number(c.record.drawn[i]);
  EXPECT_EQ(c.LabelText("Ultimi"), QStringLiteral("Ultimi: ") + five.join("  "));
}

TEST(CallerWindow, TheDrawIsSaidWithItsMeaningAndShownWithItsPicture) {
  struct Case {
    int last;  // the only number left in the bag
    QString heard, shown;
  };
  const Case cases[] = {
      {45, QStringLiteral("Estratto 45, Il vino buono (\u00AB'O vino bbuono\u00BB). Estratti 90, rimasti 0"),
       QStringLiteral("Il vino buono<br><i>\u00AB'O vino bbuono\u00BB</i>")},
      // A number whose meaning has no Neapolitan words of its own.
      {71, QStringLiteral("Estratto 71, Il buono a nulla. Estratti 90, rimasti 0"), QStringLiteral("Il buono a nulla")},
  };
  for (const Case& k : cases) {
    CallerRecord start;
    // Every number except k.last is already drawn, so Space has to draw k.last.
    for (int n = 1; n <= 90; ++n)
      if (n != k.last) start.drawn.push_back(n);
    Caller c(start);
    c.Key(Qt::Key_Space);
    ASSERT_EQ(c.record.drawn.back(), k.last);
    EXPECT_EQ(c.window->announcer().text(), k.heard);
    EXPECT_FALSE(c.LabelText(k.shown).isEmpty()) << k.last;
    bool picture = false;
    // The picture is any label holding a pixmap wider than 200 pixels.
    for (QLabel* l : c.window->findChildren<QLabel*>()) picture |= !l->pixmap().isNull() && l->pixmap().width() > 200;
    EXPECT_TRUE(picture) << "the picture of " << k.last;
  }
}

TEST(CallerWindow, TheWholeBagThenNothingMore) {
  Caller c;
  // Five calls beyond the 90 numbers: they draw nothing and say nothing more, so said stays at 90.
  for (int i = 0; i < 95; ++i) c.window->DrawNext();
  EXPECT_EQ(c.record.drawn.size(), 90u);
  EXPECT_EQ(c.said.size(), 90u);
  EXPECT_EQ(c.window->announcer().text(), QStringLiteral("Tutti i 90 numeri sono stati estratti"));
  EXPECT_EQ(c.LabelText("Estratti"), QStringLiteral("Estratti 90 \u00B7 Rimasti 0"));
}

TEST(CallerWindow, PDrawsByItselfAndPausesAndTheIntervalStaysWithinItsChoices) {
  CallerRecord start;
  start.autoDrawSeconds = 5;
  Caller c(start);
  c.Key(Qt::Key_P);
  EXPECT_TRUE(c.window->autoDrawing());
  // 5600 ms is one five-second interval plus 600 ms of slack, so exactly one draw is expected.
  QTest::qWait(5600);
  EXPECT_EQ(c.record.drawn.size(), 1u) << "one draw after five seconds";
  c.Key(Qt::Key_P);
  EXPECT_FALSE(c.window->autoDrawing());
  QTest::qWait(5600);
  EXPECT_EQ(c.record.drawn.size(), 1u) << "no draw while paused";

  // Three presses of minus leave 5, so 5 is the lowest choice. Plus goes from 5 to 10, and ten
  // more presses stop at 30.
  for (int i = 0; i < 3; ++i) c.Key(Qt::Key_Minus);
  EXPECT_EQ(c.record.autoDrawSeconds, 5);
  c.Key(Qt::Key_Plus);
  EXPECT_EQ(c.record.autoDrawSeconds, 10);
  for (int i = 0; i < 10; ++i) c.Key(Qt::Key_Plus);
  EXPECT_EQ(c.record.autoDrawSeconds, 30);
  EXPECT_EQ(c.saved.back().autoDrawSeconds, 30);
}

TEST(CallerWindow, NewDrawOnlyAfterTheConfirmation) {
  Caller c;
  for (int i = 0; i < 4; ++i) c.window->DrawNext();
  // Answering no keeps the four draws. The question has to give their count.
  c.answer = false;
  c.Key(Qt::Key_N);
  ASSERT_EQ(c.questions.size(), 1);
  EXPECT_TRUE(c.questions[0].contains("4 numeri estratti")) << c.questions[0].toStdString();
  EXPECT_EQ(c.record.drawn.size(), 4u) << "answered no: nothing cleared";
  c.answer = true;
  c.Key(Qt::Key_N);
  EXPECT_EQ(c.questions.size(), 2);
  EXPECT_TRUE(c.record.drawn.empty());
  EXPECT_TRUE(c.saved.back().drawn.empty());
  // After a confirmed new draw, all 90 cells are painted unlit again.
  for (int n = 1; n <= 90; ++n) ASSERT_EQ(c.CellColour(n), kBoardUnlit) << n;
}

TEST(CallerWindow, MusicOnAndOffWithM) {
  Caller c;
  c.Key(Qt::Key_M);
  c.Key(Qt::Key_M);
  // The first M switches the music on, so it starts off. The saved record follows the second
  // press.
  EXPECT_EQ(c.music, (std::vector<bool>{true, false}));
  EXPECT_FALSE(c.saved.back().music);
}

TEST(CallerWindow, ClaimCheckByCodeMarksTheCardAndGivesThePrizesInOrder) {
  // Drawn: two numbers of the first row of card 48213-12-3, and one of its second row.
  const cards::CardCode code{48213, 12, 3};
  const cards::Cartella card = cards::CardOf(code);
  std::vector<int> firstRow, secondRow;
  // Zeros in a card row are empty cells, so only the numbers are kept.
  for (int n : card.cells[0])
    if (n) firstRow.push_back(n);
  for (int n : card.cells[1])
    if (n) secondRow.push_back(n);
  CallerRecord start;
  // Two numbers of row 1 and one of row 2: enough for an ambo on row 1, not for a terno.
  start.drawn = {firstRow[0], secondRow[0], firstRow[3]};
  Caller c(start);

  c.Key(Qt::Key_V);
  ASSERT_TRUE(c.window->claimOpen());
  auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(box, nullptr) << "the focus goes to the code box";
  // Letters typed into the box stay there: "n" asks nothing, Space draws nothing.
  QTest::keyClicks(box, "n 48213-12-3");
  EXPECT_TRUE(c.questions.isEmpty());
  // Replaces the typed text with the code alone before checking it.
  box->setText("48213-12-3");
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(c.record.drawn.size(), 3u) << "Enter in the code box checks, it does not draw";
  EXPECT_EQ(c.window->verdict(), QStringLiteral("Ambo valido: Ambo sulla riga 1"));
  EXPECT_TRUE(c.window->announcer().text().contains("Serie 12 \u00B7 Cartella 3"));

  // The card is shown with the drawn numbers marked.
  EXPECT_FALSE(c.LabelText("Serie 12").isEmpty());

  // A gives the ambo. The verdict then moves on to the terno, which fails with only two numbers on
  // row 1.
  c.Key(Qt::Key_A);
  EXPECT_EQ(c.record.prizesGiven, (std::vector<cards::Prize>{cards::Prize::Ambo}));
  EXPECT_EQ(c.saved.back().prizesGiven, c.record.prizesGiven);
  EXPECT_EQ(c.window->verdict(), QStringLiteral("Terno non valido: Ambo sulla riga 1"));
  // Giving a prize whose verdict does not hold adds nothing.
  c.window->GivePrize();
  EXPECT_EQ(c.record.prizesGiven.size(), 1u) << "a terno that does not hold is not given";

  box->setText("48213-12-9");
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_TRUE(c.window->verdict().startsWith("Codice non valido"));

  // Escape in the box closes the panel, and Space draws again once the focus has left the box.
  QTest::keyClick(box, Qt::Key_Escape);
  EXPECT_FALSE(c.window->claimOpen());
  c.Key(Qt::Key_Space);
  EXPECT_EQ(c.record.drawn.size(), 4u);
}

TEST(CallerWindow, PrintWritesThePdfAndKeepsItsSeed) {
  Caller c;
  c.printChoice = std::pair{2, QStringLiteral("/tmp/cartelle.pdf")};
  c.Key(Qt::Key_S);
  ASSERT_EQ(c.written.size(), 1u);
  // A written PDF file starts with the "%PDF-" header.
  EXPECT_TRUE(c.written.begin()->second.startsWith("%PDF-"));
  EXPECT_EQ(c.record.prints, (std::vector<CardPrint>{{4821, 2}}));
  EXPECT_EQ(c.saved.back().prints, c.record.prints);
  // Codes of that print may now be typed without its seed.
  c.Key(Qt::Key_V);
  auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(box, nullptr);
  // "2 6" carries no seed, yet resolves to series 2, card 6 through the print recorded just above.
  box->setText("2 6");
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_TRUE(c.window->announcer().text().startsWith("Serie 2 \u00B7 Cartella 6"))
      << c.window->announcer().text().toStdString();
}

TEST(CallerWindow, ASavedEveningIsOfferedAgain) {
  CallerRecord start;
  start.drawn = {12, 34, 56};
  {
    Caller c(start);
    c.answer = true;  // "Continua"
    c.window->OfferToContinue();
    ASSERT_EQ(c.questions.size(), 1);
    EXPECT_TRUE(c.questions[0].contains("3 numeri estratti")) << c.questions[0].toStdString();
    // 56 is the last of the three draws.
    EXPECT_TRUE(c.questions[0].contains("il 56"));
    EXPECT_EQ(c.record.drawn, start.drawn);
    EXPECT_EQ(c.CellColour(12), kBoardLit);
    EXPECT_EQ(c.CellColour(56), kBoardNewest);
  }
  {
    Caller c(start);
    c.answer = false;  // "Nuova estrazione"
    c.window->OfferToContinue();
    EXPECT_TRUE(c.record.drawn.empty());
    EXPECT_TRUE(c.saved.back().drawn.empty());
  }
  {
    Caller c;  // nothing drawn: nothing to ask
    c.window->OfferToContinue();
    EXPECT_TRUE(c.questions.isEmpty());
  }
}

TEST(CallerWindow, F11FillsTheScreenAndGivesTheWindowBack) {
  Caller c;
  c.window->setGeometry(40, 30, 700, 500);
  // processEvents lets the geometry change take effect before it is read.
  QApplication::processEvents();
  const QRect before = c.window->geometry();
  c.Key(Qt::Key_F11);
  QApplication::processEvents();
  EXPECT_TRUE(c.window->isFullScreen());
  EXPECT_EQ(c.window->geometry(), c.window->screen()->geometry());
  c.Key(Qt::Key_F11);
  QApplication::processEvents();
  EXPECT_FALSE(c.window->isFullScreen());
  // Leaving full screen restores the exact geometry the window had before.
  EXPECT_EQ(c.window->geometry(), before);
  // Esc leaves the full screen too.
  c.Key(Qt::Key_F11);
  c.Key(Qt::Key_Escape);
  EXPECT_FALSE(c.window->isFullScreen());
}

TEST(CallerWindow, AFailedSaveIsSaid) {
  Caller c;
  // Save returns false from now on, so the next draw's save fails.
  c.saveWorks = false;
  c.window->DrawNext();
  EXPECT_TRUE(c.LabelText("Attenzione").contains("salvare"));
}

TEST(CallerPlaces, NineRowsOfTenInsideTheBoardAtEverySize) {
  // Four sizes, each with the claim panel closed and open.
  for (QSize size : {QSize(1920, 1080), QSize(1280, 720), QSize(1024, 768), QSize(640, 400)})
    for (bool claim : {false, true}) {
      const CallerPlaces at = PlaceCaller(size, claim);
      EXPECT_TRUE(QRect(QPoint(0, 0), size).contains(at.board));
      // The claim area is empty exactly when the panel is closed.
      EXPECT_EQ(at.claim.isEmpty(), !claim);
      if (claim) {
        EXPECT_FALSE(at.claim.intersects(at.board));
      }
      for (int n = 1; n <= 90; ++n) {
        EXPECT_TRUE(at.board.contains(at.cells[n])) << n;
        // Cells 10, 20, … 90 end their rows, so they are compared only with the cell below them,
        // not with the next number.
        if (n % 10 != 0) {
          EXPECT_EQ(at.cells[n].top(), at.cells[n + 1].top());
          EXPECT_LT(at.cells[n].right(), at.cells[n + 1].left());
        }
        if (n <= 80) {
          EXPECT_LT(at.cells[n].bottom(), at.cells[n + 10].top());
        }
      }
      EXPECT_FALSE(at.number.intersects(at.board));
      EXPECT_FALSE(at.buttons.intersects(at.board));
    }
  // On a 1920 × 1080 television the number just drawn is a quarter of the height, and a board
  // cell is large enough for digits seen from across the room.
  const CallerPlaces tv = PlaceCaller(QSize(1920, 1080), false);
  // At least a quarter of 1080, that is 270 pixels.
  EXPECT_GE(tv.number.height(), 1080 / 4);
  EXPECT_GE(tv.cells[1].height(), 80);
  EXPECT_GE(tv.cells[1].width(), 110);
}

}  // namespace
}  // namespace brenvola
